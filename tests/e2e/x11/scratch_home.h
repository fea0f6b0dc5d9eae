#pragma once

// The desktop's per-user folders (XDG) pointed into a scratch folder of the
// test program's own, for it and every program it starts: openbox's log,
// GTK's dconf cache and the like stay out of the user's home. A folder a
// test's own environment sets (the font set-ups' GTK settings) stays.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace setup {

inline void ScratchHome() {
  static QTemporaryDir scratch;
  if (!scratch.isValid()) return;
  for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                           "XDG_RUNTIME_DIR"}) {
    if (qEnvironmentVariableIsSet(name) && qstrcmp(name, "XDG_CONFIG_HOME") == 0) continue;
    const QString folder = scratch.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(name, QFile::encodeName(folder));
  }
}

}  // namespace setup
