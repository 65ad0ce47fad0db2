#pragma once

#include <cstddef>

#include "exporter/export_job.h"

namespace pixolan {

// Writes each location property of map i (a new map; an old map's cells have no place for
// more) other than "palette" and "priority" as an output of its own, exported/<base>_prop_<NAME>
// (the name cleaned as labels are): one byte a cell where its largest value is below 256, else
// two, low byte first; in rows, or in columns where only the column export is asked for.
void ExportMapProperties(const ExportJob& job, std::size_t i);

}  // namespace pixolan
