#include "platform/qt/icon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>

#include "settings/usart_settings.h"
#include "tests/platform/qt/helpers.h"
#include "window/form.h"

namespace {

using namespace Qt::StringLiterals;

// The sizes the icon theme gets; the window must offer the same pictures.
const QList<QSize> kThemeSizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};

TEST(AppIcon, OffersEveryThemeSize) {
  QList<QSize> sizes = qtui::AppIcon().availableSizes();
  std::sort(sizes.begin(), sizes.end(),
            [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, kThemeSizes);
}

// A point of the picture on its 32 x 32 design grid, away from every edge
// of the shape it lies in, and the colour it must have.
struct Probe {
  const char* what;
  double x, y;
  QColor colour;
};

const Probe kProbes[] = {
    {"corner, outside the chip", 1, 1, QColor(0, 0, 0, 0)},
    {"left pin", 6, 8, QColor(192, 192, 192)},
    {"right pin", 26, 24, QColor(192, 192, 192)},
    {"package", 16, 10, QColor(0, 0, 0)},
    {"pin-1 mark", 11.5, 7.5, QColor(255, 255, 255)},
    {"wave, low", 10, 22, QColor(255, 255, 0)},
    {"wave, high", 14, 14, QColor(255, 255, 0)},
    {"wave, rising edge", 16, 18, QColor(255, 255, 0)},
};

// The chip with its square wave at every size from the design size up
// (smaller renderings blur the 1-unit details by design).
TEST(AppIcon, ShowsTheChipAtEverySize) {
  const QIcon icon = qtui::AppIcon();
  for (const QSize& size : kThemeSizes) {
    if (size.width() < 32) continue;
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), size);
    const double scale = size.width() / 32.0;
    for (const Probe& probe : kProbes) {
      const QColor seen = image.pixelColor(int(probe.x * scale), int(probe.y * scale));
      EXPECT_EQ(seen.name(QColor::HexArgb), probe.colour.name(QColor::HexArgb))
          << probe.what << " at " << size.width() << " px";
    }
  }
}

TEST(AppIcon, IsTheWindowsIcon) {
  Made made;
  EXPECT_EQ(Window(made.form).windowIcon().pixmap(32).toImage(),
            qtui::AppIcon().pixmap(32).toImage());
}

// The PNGs the build installs in the icon theme, one per size.
QStringList ThemePngs() {
  QStringList paths;
  for (const QSize& size : kThemeSizes)
    paths << u"%1/icon-%2.png"_s.arg(QStringLiteral(ICON_PNG_DIR)).arg(size.width());
  return paths;
}

TEST(AppIcon, IsTheThemesPngsPixelForPixel) {
  const QIcon icon = qtui::AppIcon();
  for (const QString& path : ThemePngs()) {
    SCOPED_TRACE(path.toStdString());
    const QImage png = QImageReader(path).read();
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(icon.pixmap(png.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              png.convertToFormat(QImage::Format_ARGB32));
  }
}

// libpng and Qt's own reader must see the same pixels, in the icon and in
// the picture the style draws group boxes with.
TEST(ReadPng, GivesWhatQtsReaderGives) {
  const QStringList paths = ThemePngs()
                            << u":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"_s;
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    const QImage ours = qtui::ReadPng(path);
    const QImage qts = QImageReader(path).read();
    ASSERT_FALSE(qts.isNull());
    ASSERT_EQ(ours.size(), qts.size());
    EXPECT_EQ(ours.convertToFormat(QImage::Format_ARGB32),
              qts.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(ReadPng, NullForWhatIsNoPng) {
  EXPECT_TRUE(qtui::ReadPng(u":/no/such.png"_s).isNull());
  QTemporaryFile notPng;
  ASSERT_TRUE(notPng.open());
  notPng.write("\x89PNG\r\n\x1a\n but then no header");
  notPng.close();
  EXPECT_TRUE(qtui::ReadPng(notPng.fileName()).isNull());
}

}  // namespace
