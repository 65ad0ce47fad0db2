/*
 * Starts the process and hands its arguments to RunCommandLine, whose result is the exit status.
 * RunWindow goes along as a callback that runs the window's separate program.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/interruption.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

// pixolan gui: the window's own program, beside this one or else on PATH.
int RunWindow(const std::vector<std::string>& args) {
  const std::optional<std::string> program =
      pixolan::FindProgram("pixolan-gui", pixolan::ProgramSearch::kBesideThenPath);
  if (!program) {
    std::cerr << "pixolan gui: the window is not installed: there is no pixolan-gui beside this "
                 "program or on PATH (it is built where Qt 6 is, Debian's qt6-base-dev)\n";
    return pixolan::kExitWithMessages;
  }
  // An empty status means the program never started; a failure of its own comes back as a number
  // and is passed on unchanged.
  const std::optional<int> status = pixolan::RunProgram(*program, args);
  if (!status) {
    std::cerr << "pixolan gui: " << *program << " could not be started\n";
    return pixolan::kExitWithMessages;
  }
  return *status;
}

}  // namespace

int main(int argc, char** argv) {
  // These three set up the whole process, so they precede the reading of arguments and any output.
  pixolan::EndCleanlyOnInterruption();
  pixolan::KeepFreedMemory();
  pixolan::UseBinaryStandardStreams();
  const std::vector<std::string> args = pixolan::ProgramArguments(argc, argv);
  return pixolan::RunCommandLine(args, std::cout, std::cerr, pixolan::StandardErrorIsTerminal(),
                                 RunWindow, pixolan::StandardOutputColumns().value_or(80));
}
