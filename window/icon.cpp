#include "window/icon.h"

#include <QDir>

QIcon AppIcon() {
  // The build puts one PNG per size here; the sizes are the build's choice.
  const QDir renderings(QStringLiteral(":/icon"));
  QIcon icon;
  for (const QString& file : renderings.entryList(QDir::Files))
    icon.addFile(renderings.filePath(file));
  return icon;
}
