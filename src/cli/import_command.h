#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

#include "cli/request.h"

namespace pixolan {

// import: PNG pictures made into a folder's tileset and maps.
void DescribeImport(CLI::App& command, std::string_view name, Request& request);
int RunImportCommand(std::string_view name, const Request& request, const Streams& streams);

}  // namespace pixolan
