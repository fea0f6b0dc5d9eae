#pragma once

#include <QIcon>

// The program's 32 x 32 icon, drawn at start-up: a chip with a serial line.
QIcon AppIcon();
