/*
 * Turns the command line into a run of the window, or into an exit status returned before any
 * window opens.
 */
#include <iostream>
#include <variant>

#include "cli/window_arguments.h"
#include "gui/run_gui.h"
#include "platform/interruption.h"
#include "platform/process.h"

// pixolan-gui: the window. pixolan gui runs it with the same arguments.
int main(int argc, char** argv) {
  pixolan::EndCleanlyOnInterruption();
  pixolan::KeepFreedMemory();
  const auto parsed =
      pixolan::ParseWindowArguments(pixolan::ProgramArguments(argc, argv), std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  // A reference into parsed, which lives until RunGui() has returned.
  const auto& a = std::get<pixolan::WindowArguments>(parsed);
  return pixolan::RunGui(a.folder, a.screenshot, a.clicks, a.accept_waves);
}
