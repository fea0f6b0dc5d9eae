#!/usr/bin/env python3
"""Reports a running program's windows through AT-SPI as they change.

    atspi_watch.py APP_NAME

Prints, for every look at the application (several a second), one line: the
names of its windows, tab-separated, or "-" while it is not on the bus. A
look costs one call per window, so that a busy program is not slowed; a
program that does not answer holds the line back, which the reader sees as
a hang.
"""
import sys
import time

import pyatspi


def windows_of(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return [(w.name or "").replace("\t", " ") for w in app if w is not None]
    return None


def main():
    name = sys.argv[1]
    while True:
        try:
            names = windows_of(name)
        except Exception:  # gone while we looked
            names = None
        try:
            print("-" if names is None else "\t".join(names), flush=True)
        except BrokenPipeError:  # the reader has gone
            return
        time.sleep(0.2)


if __name__ == "__main__":
    main()
