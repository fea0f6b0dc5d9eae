// Build tool: renders the program's SVG icon to a square PNG.
//   render_icon <icon.svg> <size> <out.png>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon <icon.svg> <size> <out.png>\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  bool sizeOk = false;
  // sizeOk turns false for text that is no whole number, such as "64px"; zero and negative sizes
  // convert and need the separate test below.
  const int size = QByteArray(argv[2]).toInt(&sizeOk);
  if (!svg.isValid() || !sizeOk || size <= 0) {
    std::fprintf(stderr, "render_icon: cannot render %s at %s px\n", argv[1], argv[2]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves the
  // background uncovered.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  // Finishes painting on the image before it is saved.
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
