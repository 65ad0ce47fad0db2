#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return pixolan::RunCommandLine(args, std::cout, std::cerr, pixolan::StandardErrorIsTerminal());
}
