#pragma once

#include <QIcon>

// The program's icon, a chip with a serial line, at every size installed in
// the icon theme (16 to 256 px). The PNGs are rendered from icon.svg at
// build time and built into the program.
QIcon AppIcon();
