#include "window/icon.h"

#include <QPainter>
#include <QPixmap>
#include <iterator>

QIcon AppIcon() {
  QPixmap image(32, 32);
  image.fill(Qt::transparent);
  QPainter painter(&image);

  // Pins on both long sides of the package.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(192, 192, 192));
  for (int y = 7; y <= 23; y += 4) {
    painter.drawRect(4, y, 4, 2);
    painter.drawRect(24, y, 4, 2);
  }
  painter.setBrush(QColor(0, 0, 0));
  painter.drawRect(8, 4, 16, 24);
  painter.setBrush(QColor(255, 255, 255));
  painter.drawEllipse(10, 6, 3, 3);

  // A square wave across the package for the serial line.
  painter.setPen(QPen(QColor(255, 255, 0), 2));
  const QPoint wave[] = {{9, 22},  {12, 22}, {12, 14}, {16, 14},
                         {16, 22}, {20, 22}, {20, 14}, {23, 14}};
  painter.drawPolyline(wave, std::size(wave));
  painter.end();
  return QIcon(image);
}
