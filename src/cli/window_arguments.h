#pragma once

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace pixolan {

// What pixolan-gui is started with, on every system it is built for.
struct WindowArguments {
  std::string folder;      // scanned once the window shows; absolute
  std::string screenshot;  // draw the window into this PNG file and exit; absolute
  std::vector<int> clicks;
  bool accept_waves = false;
};

// The window program's arguments (after its name), or the exit status when they asked for
// --help or --version (printed to out) or were wrong (said on err).
std::variant<WindowArguments, int> ParseWindowArguments(const std::vector<std::string>& args,
                                                        std::ostream& out, std::ostream& err);

}  // namespace pixolan
