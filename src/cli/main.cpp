#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/terminal.h"

#if defined(PIXOLAN_HAS_GUI)
#include "gui/run_gui.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  pixolan::GuiLauncher gui;
#if defined(PIXOLAN_HAS_GUI)
  gui = pixolan::RunGui;
#endif
  return pixolan::RunCommandLine(args, std::cout, std::cerr, pixolan::StandardErrorIsTerminal(),
                                 gui);
}
