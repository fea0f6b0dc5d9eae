#include "window/icon.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <cstddef>

namespace {

// Qt's own hex form of a number in a pixmap cache key: each byte in memory
// order, low nibble first.
template <class Number>
QString CacheKeyHex(Number value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  QString hex;
  for (std::size_t i = 0; i < sizeof value; ++i) {
    hex += QLatin1Char(kDigits[bytes[i] & 0xf]);
    hex += QLatin1Char(kDigits[bytes[i] >> 4]);
  }
  return hex;
}

}  // namespace

QIcon AppIcon() {
  // The build puts one PNG per size here; the sizes are the build's choice.
  const QDir renderings(QStringLiteral(":/icon"));
  QIcon icon;
  for (const QString& name : renderings.entryList(QDir::Files))
    icon.addPixmap(QPixmap::fromImage(ReadPng(renderings.filePath(name))));
  return icon;
}

QImage ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

void PreloadStylePixmaps() {
  // The group box frame. QPixmap::load looks a file up in the cache under
  // this key (Qt 6's own form) before it reads it; under another Qt the key
  // misses and Qt reads the file itself, as before.
  const QFileInfo file(
      QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
  const QImage image = ReadPng(file.filePath());
  if (image.isNull()) return;
  const QString key = QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
                      CacheKeyHex(static_cast<uint>(file.lastModified().toSecsSinceEpoch())) +
                      CacheKeyHex(static_cast<quint64>(file.size())) +
                      CacheKeyHex(0u);  // a plain pixmap's type
  QPixmapCache::insert(key, QPixmap::fromImage(image));
}
