// Starts a program on the X server in DISPLAY, waits until its first
// top-level window is mapped (or, with --until paint, until the program
// first draws into it once mapped), ends it and prints what the start cost:
//
//   startup_watch [--timeout SECONDS] [--until map|paint] PROGRAM [ARGS...]
//   -> wall_ms=212.40 cpu_ms=180.00 maxrss_kib=30512
//
// Wall time runs from just before the fork to the MapNotify or the first
// DamageNotify; CPU time and peak RSS are the child's own, from wait4. The
// child is killed at once so that its shut-down is not counted. Meant for a
// server of its own with no window manager: the top-level's CreateNotify and
// MapNotify then come to the root window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// The window's _NET_WM_PID, or 0 where it has none.
long WindowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// Whether the window shows one colour only, as it does before the program
// has drawn anything into it.
bool OneColour(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return true;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return true;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool one = true;
  for (int y = 0; one && y < image->height; ++y)
    for (int x = 0; one && x < image->width; ++x) one = XGetPixel(image, x, y) == first;
  XDestroyImage(image);
  return one;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "startup_watch: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  int first = 1;
  double timeoutSeconds = 30;
  bool untilPaint = false;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (std::strcmp(argv[first], "--timeout") == 0) {
      timeoutSeconds = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--until") == 0 &&
               (std::strcmp(argv[first + 1], "map") == 0 ||
                std::strcmp(argv[first + 1], "paint") == 0)) {
      untilPaint = std::strcmp(argv[first + 1], "paint") == 0;
    } else {
      break;
    }
    first += 2;
  }
  if (first >= argc || argv[first][0] == '-')
    return Fail("usage: startup_watch [--timeout SECONDS] [--until map|paint] PROGRAM [ARGS...]");

  // A server just started may not take connections yet.
  Display* display = XOpenDisplay(nullptr);
  for (int tries = 0; !display && tries < 100; ++tries) {
    usleep(50000);
    display = XOpenDisplay(nullptr);
  }
  if (!display) return Fail("cannot open the display");
  int damageEvent = 0, damageError = 0;
  if (untilPaint && !XDamageQueryExtension(display, &damageEvent, &damageError))
    return Fail("the X server has no DAMAGE extension");
  const Window root = DefaultRootWindow(display);
  // Listening before the fork, so that no map can come first.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return Fail(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "startup_watch: cannot start %s: %s\n", argv[first], std::strerror(errno));
    _exit(127);
  }

  const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeoutSeconds));
  bool mapped = false;
  Window ours = None;
  Clock::time_point endTime;
  int status = 0;
  rusage usage{};
  bool reaped = false;
  bool done = false;
  while (!done) {
    while (!done && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (untilPaint && event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
        // Watched from its creation, so that no drawing after the map is missed.
        XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
      } else if (!mapped && event.type == MapNotify && !event.xmap.override_redirect) {
        // Another client's window on the same server is not ours.
        const long pid = WindowPid(display, event.xmap.window);
        if (pid != 0 && pid != child) continue;
        mapped = true;
        ours = event.xmap.window;
        endTime = Clock::now();
        done = !untilPaint;
      } else if (mapped && event.type == damageEvent + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (damage.drawable != ours) continue;
        const Clock::time_point now = Clock::now();
        XDamageSubtract(display, damage.damage, None, None);
        // The server's fill of the background on the map is damage too;
        // the program's own paint is the first that is not one colour.
        if (!OneColour(display, ours)) {
          endTime = now;
          done = true;
        }
      }
    }
    if (done) break;
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      reaped = true;
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // A short slice, so that an exit without a window is noticed too.
    poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }

  if (!reaped) {
    kill(child, SIGKILL);
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
  }
  XCloseDisplay(display);
  if (!done) {
    if (reaped) return Fail("the program ended before its window was mapped and drawn");
    return Fail(mapped ? "the window was not drawn within the timeout"
                       : "no window was mapped within the timeout");
  }

  const double wall = std::chrono::duration<double, std::milli>(endTime - start).count();
  const double cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  std::printf("wall_ms=%.2f cpu_ms=%.2f maxrss_kib=%ld\n", wall, cpu, usage.ru_maxrss);
  return 0;
}
