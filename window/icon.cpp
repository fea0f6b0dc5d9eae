#include "window/icon.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

QIcon AppIcon() {
  // The build puts one PNG per size here; the sizes are the build's choice.
  const QDir renderings(QStringLiteral(":/icon"));
  QIcon icon;
  for (const QString& name : renderings.entryList(QDir::Files)) {
    QFile file(renderings.filePath(name));
    // Qt's own PNG reader: left to guess the format, the reader would load
    // every image plugin installed (svg, gif, jpeg...) to ask it first.
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}
