#!/usr/bin/env python3
"""Lists what a screen reader sees of a running program through AT-SPI.

    atspi_tree.py APP_NAME [WINDOW_TITLE_PATTERN]

Waits for the application (and, where given, a window whose name matches the
pattern), then prints every accessible object of its windows, one a line:
depth, role, name, description, its text (for an object that has one) and
its states "checked" and "focused" where it has them, tab-separated; a table's line is followed
by a "column header" line per column, a "row header" line per row that has
one, and its first row's cells. Exits 1 when nothing came in time.
"""
import re
import sys
import time

import pyatspi

PATIENCE = 30.0


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def one_line(text):
    return (text or "").replace("\n", "\\n").replace("\t", " ")


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, -1)


def states_of(node):
    states = node.getState()
    return ",".join(word for word, state in (("checked", pyatspi.STATE_CHECKED),
                                             ("focused", pyatspi.STATE_FOCUSED))
                    if states.contains(state))


def walk(node, depth, out):
    try:
        role = node.getRoleName()
        name, description = node.name, node.description
        text, states = text_of(node), states_of(node)
    except Exception:  # gone while we looked
        return
    out.append(f"{depth}\t{role}\t{one_line(name)}\t{one_line(description)}\t"
               f"{one_line(text)}\t{states}")
    if role == "table":
        table = node.queryTable()
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            out.append(f"{depth + 1}\tcolumn header\t{one_line(header.name if header else '')}"
                       "\t\t\t")
        for row in range(table.nRows):
            header = table.getRowHeader(row)
            if header is not None:
                out.append(f"{depth + 1}\trow header\t{one_line(header.name)}\t\t\t")
        # The cells are many and alike; the first row stands for them.
        for column in range(table.nColumns):
            cell = table.getAccessibleAt(0, column)
            if cell is not None:
                out.append(f"{depth + 1}\t{cell.getRoleName()}\t{one_line(cell.name)}\t"
                           f"{one_line(cell.description)}\t\t")
        return
    for child in node:
        if child is not None:
            walk(child, depth + 1, out)


def main():
    name = sys.argv[1]
    pattern = re.compile(sys.argv[2]) if len(sys.argv) > 2 else None
    deadline = time.monotonic() + PATIENCE
    while True:
        app = application(name)
        windows = [w for w in app] if app is not None else []
        if windows and (pattern is None or any(pattern.search(w.name or "") for w in windows)):
            break
        if time.monotonic() > deadline:
            print(f"no application {name!r} with such a window", file=sys.stderr)
            return 1
        time.sleep(0.2)
    out = []
    for window in windows:
        if pattern is None or pattern.search(window.name or ""):
            walk(window, 0, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
