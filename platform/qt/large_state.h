#pragma once

#include <QEvent>
#include <QObject>

namespace qtui {

// Fixed-size windows (the main window, the error box) under a Wayland
// compositor that maximises them anyway: a maximised window must draw every
// frame at the size it is given, or the compositor ends the connection, and
// the compositor only takes "back to normal" from a window whose large frame
// it has seen. So such a window's platform window takes any size, draws one
// large frame, asks to go back, and the widget returns to its own size.
// Elsewhere this does nothing.
//
// Called for every event once it has been delivered.
void FollowLargeStates(QObject* receiver, QEvent* event);

}  // namespace qtui
