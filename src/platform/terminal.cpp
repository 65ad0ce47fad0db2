/*
 * Asks the system about the standard streams: whether they reach a terminal and how wide it is,
 * through the console API on Windows and isatty and ioctl elsewhere.
 */
#include "platform/terminal.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace pixolan {

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

std::optional<int> StandardOutputColumns() {
#if defined(_WIN32)
  if (_isatty(_fileno(stdout)) == 0) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return std::nullopt;
  // Both edges are inclusive, hence the 1: Left 0 and Right 79 make 80 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
#else
  if (isatty(STDOUT_FILENO) == 0) return std::nullopt;
  winsize size{};
  // A terminal that does not know its size reports 0 columns, which counts as no answer.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
#endif
}

void UseBinaryStandardStreams() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

}  // namespace pixolan
