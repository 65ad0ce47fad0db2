#pragma once

#include <cstdint>
#include <string_view>

#include "optimizer/optimize_file.h"
#include "platform/file.h"

namespace pixolan {

// Rewrites everything after the magic of a GBO1 map: cells for the optimized tileset, the
// palette and priority properties made sure of, the property data record moved to the end.
// Tells the cells that named no tile of the tileset, and whether the map was whole.
Rewritten RewriteNewMap(File& in, File& out, const OptimizeJob& job, std::string_view output_path);

}  // namespace pixolan
