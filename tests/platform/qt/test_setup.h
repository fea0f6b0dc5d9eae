#pragma once

// The test programs' servers: an X server of the program's own, and a
// set-up that failed (no X server, no weston, no bus), which ends the test
// program with a failure that says what failed. Through GoogleTest's own
// assertions it would print its tests as skipped, and CTest would count them
// as skipped, not failed.

#include <sys/prctl.h>

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace setup {

using namespace Qt::StringLiterals;

// The last lines of what a program wrote, for a failure message.
inline QString LastLines(const QByteArray& output, int count = 12) {
  const QStringList lines =
      QString::fromLocal8Bit(output).trimmed().split(u'\n', Qt::SkipEmptyParts);
  return lines.mid(qMax(0, lines.size() - count)).join(u'\n');
}

// How a started program stands: its command, whether it runs or how it
// ended, and the last lines it wrote to either channel.
inline QString Report(QProcess& process) {
  QString text = process.program() + u' ' + process.arguments().join(u' ');
  if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart) {
    text += u": could not be started ("_s + process.errorString() + u')';
  } else if (process.state() == QProcess::Running && !process.waitForFinished(0)) {
    text += u": still running"_s;
  } else if (process.exitStatus() == QProcess::CrashExit) {
    text += u": killed by a signal"_s;
  } else {
    text += u": exit status "_s + QString::number(process.exitCode());
  }
  const QString output =
      LastLines(process.readAllStandardError() + process.readAllStandardOutput());
  if (!output.isEmpty()) text += u"; its last output:\n"_s + output;
  return text;
}

// Starts Xvfb with this screen on a display number of its own, and gives
// the number once the server takes clients; an empty text when it never
// does. -displayfd alone takes the lowest free number, and the server of a
// test that is just ending can still hold that number's socket, so that the
// new server's clients reach the old one. So the number is drawn at random
// from a wide range; one in use ends Xvfb at once, and another is drawn.
inline QString StartXvfb(QProcess& xvfb, const QString& screen) {
  xvfb.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
  for (int attempt = 0; attempt < 20; ++attempt) {
    const QString display = u":%1"_s.arg(QRandomGenerator::global()->bounded(1000, 30000));
    xvfb.start(u"Xvfb"_s, {display, u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, screen,
                           u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
    // It writes the number when it takes clients, or ends.
    if (xvfb.waitForStarted() && xvfb.waitForReadyRead(60000)) return display;
    xvfb.waitForFinished();
  }
  return {};
}

// Ends the test program with a failure; the child processes die with it.
[[noreturn]] inline void Fail(const QString& what) {
  std::fprintf(stderr, "The tests' set-up failed: %s\n", qPrintable(what));
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace setup
