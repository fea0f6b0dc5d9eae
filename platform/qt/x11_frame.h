#pragma once

#include <QMargins>
#include <QWindow>
#include <optional>

namespace qtui {

// The frame that an X11 window manager will put around a window that it has
// not mapped yet, by _NET_REQUEST_FRAME_EXTENTS: the manager answers with the
// window's _NET_FRAME_EXTENTS before the map. Waits briefly for the answer;
// nothing on another platform, without a manager that offers the request, or
// when no answer came in time.
std::optional<QMargins> FrameBeforeMap(const QWindow& window);

}  // namespace qtui
