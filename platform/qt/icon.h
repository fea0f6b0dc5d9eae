#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace qtui {

// The program's icon, a chip with a serial line, at every size installed in
// the icon theme (16 to 256 px). The PNGs are rendered from icon.svg at
// build time and built into the program as pixels.
QIcon AppIcon();

// A PNG read with libpng, which Qt links already; a null image where it
// cannot be read. Qt's image reader, even told the format, first opens every
// image plugin installed (svg, jpeg, gif...) to read its metadata.
QImage ReadPng(const QString& path);

// Puts the pictures that Qt's Fusion style draws with into the pixmap
// cache, read with ReadPng, so that the first paint loads no image plugin.
void PreloadStylePixmaps();

}  // namespace qtui
