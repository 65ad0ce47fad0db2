#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

#include "cli/request.h"

namespace pixolan {

// The commands that scan a folder and press a button, as the window does: scan (no button),
// optimize, export and preview.

// The flags of the command name.
void DescribeRunCommand(CLI::App& command, std::string_view name, Request& request);
// Scans the folder, presses the button and says how it went: the program's status.
int RunScanCommand(std::string_view name, const Request& request, const Streams& streams);

}  // namespace pixolan
