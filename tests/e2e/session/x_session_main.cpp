// x-session [--screen WxHxD] [--no-window-manager] COMMAND [ARG]...
// Runs a command on an X session of its own (Xvfb with openbox, as the
// end-to-end tests have it), DISPLAY set, and ends with the command's exit
// status once it ends; the session goes with it.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tests/e2e/session/x_session.h"

int main(int argc, char** argv) {
  std::string screen = "1280x1024x24";
  bool windowManager = true;
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    if (std::strcmp(argv[first], "--screen") == 0 && first + 1 < argc) {
      screen = argv[++first];
    } else if (std::strcmp(argv[first], "--no-window-manager") == 0) {
      windowManager = false;
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr,
                 "usage: x-session [--screen WxHxD] [--no-window-manager] COMMAND [ARG]...\n");
    return 2;
  }
  try {
    session::XSession x(screen, windowManager);
    const pid_t pid = fork();
    if (pid == 0) {
      execvp(argv[first], argv + first);
      std::fprintf(stderr, "x-session: cannot run %s: %s\n", argv[first], std::strerror(errno));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "x-session: %s\n", e.what());
    return 1;
  }
}
