// Starts a program on the X server in DISPLAY, waits until its first
// top-level window is mapped, ends it and prints what the start cost:
//
//   startup_watch [--timeout SECONDS] PROGRAM [ARGS...]
//   -> wall_ms=212.40 cpu_ms=180.00 maxrss_kib=30512
//
// Wall time runs from just before the fork to the MapNotify; CPU time and
// peak RSS are the child's own, from wait4. The child is killed at once so
// that its shut-down is not counted. Meant for a server of its own with no
// window manager: the top-level's MapNotify then comes to the root window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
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

int Fail(const std::string& message) {
  std::fprintf(stderr, "startup_watch: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  int first = 1;
  double timeoutSeconds = 30;
  if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
    timeoutSeconds = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc) return Fail("usage: startup_watch [--timeout SECONDS] PROGRAM [ARGS...]");

  // A server just started may not take connections yet.
  Display* display = XOpenDisplay(nullptr);
  for (int tries = 0; !display && tries < 100; ++tries) {
    usleep(50000);
    display = XOpenDisplay(nullptr);
  }
  if (!display) return Fail("cannot open the display");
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
  Clock::time_point mapTime;
  int status = 0;
  rusage usage{};
  bool reaped = false;
  while (!mapped) {
    while (!mapped && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      mapTime = Clock::now();
      // Another client's window on the same server is not ours.
      const long pid = WindowPid(display, event.xmap.window);
      mapped = pid == 0 || pid == child;
    }
    if (mapped) break;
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
  if (!mapped) {
    if (reaped) return Fail("the program ended without mapping a window");
    return Fail("no window was mapped within the timeout");
  }

  const double wall = std::chrono::duration<double, std::milli>(mapTime - start).count();
  const double cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  std::printf("wall_ms=%.2f cpu_ms=%.2f maxrss_kib=%ld\n", wall, cpu, usage.ru_maxrss);
  return 0;
}
