#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

#include "cli/request.h"

namespace pixolan {

// fitterize: the Fitterizer's bank list of a folder, which is not scanned.
void DescribeFitterize(CLI::App& command, std::string_view name, Request& request);
int RunFitterizeCommand(std::string_view name, const Request& request, const Streams& streams);

}  // namespace pixolan
