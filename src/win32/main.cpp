#include <windows.h>

#include <iostream>
#include <variant>

#include "cli/window_arguments.h"
#include "platform/interruption.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "win32/run_window.h"

namespace {

// A fault ends the program with a status that says so, not with 0 after a debugger's dialog.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

// pixolan-gui: the window. pixolan gui runs it with the same arguments.
int main(int argc, char** argv) {
  pixolan::EndCleanlyOnInterruption();
  SetUnhandledExceptionFilter(EndOnFault);
  pixolan::UseBinaryStandardStreams();
  const auto parsed =
      pixolan::ParseWindowArguments(pixolan::ProgramArguments(argc, argv), std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  return pixolan::RunWindow(std::get<pixolan::WindowArguments>(parsed));
}
