#include "platform/qt/icon.h"

#include <png.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>
#include <QSysInfo>
#include <cstddef>

#include "platform/qt/icon_pixels.h"

namespace qtui {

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
  QIcon icon;
  for (const IconPixels& rendering : kIconRenderings) {
    // Already in the pixmap's own format: the pixmap shares the words.
    const QImage image(reinterpret_cast<const uchar*>(rendering.argb), rendering.width,
                       rendering.height, QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QImage ReadPng(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.constData(), std::size_t(bytes.size())))
    return {};
  // QImage's ARGB32 is one 0xAARRGGBB word a pixel, whatever the byte order.
  png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
  if (image.isNull() || !png_image_finish_read(&png, nullptr, image.bits(),
                                               png_int_32(image.bytesPerLine()), nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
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

}  // namespace qtui
