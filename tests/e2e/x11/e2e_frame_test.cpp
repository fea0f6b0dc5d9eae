// The window's frame as the X server saw it from the very first map: a
// watcher on a connection of its own records every configure and map of the
// root's children, the frames that openbox puts around the windows.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QRect>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/e2e/x11/e2e_harness.h"

// Readable rectangles in failure messages.
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
}

namespace {

using namespace e2e;
using namespace Qt::StringLiterals;

class FrameWatcher {
 public:
  FrameWatcher() : connection_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // Past the round trip the selection is in force for all that follows.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  ~FrameWatcher() { xcb_disconnect(connection_); }

  // Each outer rectangle the frame around the client has had since its first
  // map, that one first; empty while it has not been mapped.
  std::vector<QRect> MappedShapes(xcb_window_t client) {
    Read();
    const auto frame = frameOf_.find(client);
    if (frame == frameOf_.end()) return {};
    const Frame& f = frames_[frame->second];
    return f.mapped ? f.shapes : std::vector<QRect>{};
  }

 private:
  struct Frame {
    QRect shape;
    bool mapped = false;
    std::vector<QRect> shapes;  // from the first map on
  };

  void Shape(xcb_window_t window, int x, int y, int width, int height, int border) {
    Frame& f = frames_[window];
    f.shape = QRect(x, y, width + 2 * border, height + 2 * border);
    if (f.mapped) f.shapes.push_back(f.shape);
  }

  void Read() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
      switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
          const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
          Shape(e->window, e->x, e->y, e->width, e->height, e->border_width);
          break;
        }
        case XCB_CONFIGURE_NOTIFY: {
          const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
          if (e->event == root_) Shape(e->window, e->x, e->y, e->width, e->height, e->border_width);
          break;
        }
        case XCB_REPARENT_NOTIFY: {
          const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
          if (e->parent != root_) frameOf_[e->window] = e->parent;
          break;
        }
        case XCB_MAP_NOTIFY: {
          const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
          Frame& f = frames_[e->window];
          if (e->event == root_ && !f.mapped) {
            f.mapped = true;
            f.shapes.push_back(f.shape);
          }
          break;
        }
      }
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::map<xcb_window_t, Frame> frames_;
  std::map<xcb_window_t, xcb_window_t> frameOf_;
};

xcb_window_t Id(const QString& window) { return window.toUInt(); }

// The frame is known before the first map, so that map is already at the
// settled size and place: centred, 457 wide, and nothing moves after it.
TEST(EndToEndFrame, FirstMapIsAlreadyAtTheSettledGeometry) {
  FrameWatcher watcher;
  Program program;
  ASSERT_TRUE(program.Framed());
  const Geometry settled = program.Settled();
  EXPECT_EQ(settled.Outer().width(), 457);
  const std::vector<QRect> shapes = watcher.MappedShapes(Id(program.Window()));
  ASSERT_FALSE(shapes.empty());
  for (const QRect& shape : shapes)
    EXPECT_EQ(shape, settled.Outer()) << "first of " << shapes.size();
}

// openbox offers full screen to any window; this one refuses it and stays
// where it was, framed, after the window manager has had its way.
TEST(EndToEndFrame, AFullScreenRequestIsRefusedAndTheWindowStaysWhereItWas) {
  FrameWatcher watcher;
  Program program;
  ASSERT_TRUE(program.Framed());
  const Geometry before = program.Settled();
  const xcb_window_t id = Id(program.Window());
  const size_t shapesBefore = watcher.MappedShapes(id).size();

  ASSERT_TRUE(
      Tool(u"wmctrl"_s, {u"-i"_s, u"-r"_s, program.Window(), u"-b"_s, u"add,fullscreen"_s}));
  // The window manager has acted: the frame took another shape.
  ASSERT_TRUE(WaitFor([&] {
    for (const QRect& shape : watcher.MappedShapes(id))
      if (shape != before.Outer()) return true;
    return false;
  }));
  EXPECT_GT(watcher.MappedShapes(id).size(), shapesBefore);
  EXPECT_TRUE(WaitFor([&] {
    const std::optional<Geometry> now = program.Measure();
    return now && *now == before;
  }));
  EXPECT_EQ(program.Settled(), before);
  const std::optional<QString> state =
      Tool(u"xprop"_s, {u"-id"_s, program.Window(), u"_NET_WM_STATE"_s});
  EXPECT_TRUE(state && !state->contains(u"FULLSCREEN"_s))
      << state.value_or(QString()).toStdString();
}

}  // namespace
