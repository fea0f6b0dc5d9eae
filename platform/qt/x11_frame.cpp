#include "platform/qt/x11_frame.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace qtui {

namespace {

// The manager answers at once; a slow one costs the start-up at most this.
constexpr std::chrono::milliseconds kPatience(200);

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Owned<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Owned<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type, uint32_t length) {
  return {xcb_get_property_reply(
              connection, xcb_get_property(connection, false, window, property, type, 0, length),
              nullptr),
          &std::free};
}

// A live manager (its check window exists) that lists the request.
bool ManagerOffersRequest(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  const auto check =
      Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
  if (!check || xcb_get_property_value_length(check.get()) != 4) return false;
  const xcb_window_t checkWindow = *static_cast<xcb_window_t*>(xcb_get_property_value(check.get()));
  const auto alive = Property(connection, checkWindow, Atom(connection, "_NET_SUPPORTING_WM_CHECK"),
                              XCB_ATOM_WINDOW, 1);
  if (!alive || xcb_get_property_value_length(alive.get()) != 4) return false;

  const auto supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
  if (!supported) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  return std::find(atoms, atoms + count, request) != atoms + count;
}

}  // namespace

std::optional<QMargins> FrameBeforeMap(const QWindow& window) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return std::nullopt;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (!ManagerOffersRequest(connection, root, request)) return std::nullopt;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, false, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  // Qt's own thread reads the connection's events; asking for the property
  // is the one way to see the answer from here.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  do {
    const auto reply = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
    if (reply && xcb_get_property_value_length(reply.get()) == 16) {
      // left, right, top, bottom
      const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
      return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

}  // namespace qtui
