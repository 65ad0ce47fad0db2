#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/run_job.h"
#include "files/workspace.h"
#include "optimizer/cell_rewrite.h"
#include "platform/folder.h"

namespace pixolan {

// What every file of one optimization run is rewritten with.
struct OptimizeJob : RunJob {
  Split split;
  CellRewrites rewrites;  // made after the redundancy removal, from its tables
  // With the conversion to the original Game Boy's format: the flipped forms the maps use.
  const FlippedForms* forms = nullptr;
  // With the merge of several tilesets: the palette numbers of the merged tileset, a map cell's
  // palette p (below 8) becoming palettes[p].
  const std::array<std::uint16_t, 8>* palette_map = nullptr;
};

// What the rewrite of one file found. A map that claims cells or property values its file does
// not hold, or whose optimized form its format cannot hold, is no output: written with the old
// tile numbers beside the renumbered tileset, it would be a wrong map.
struct Rewritten {
  std::uint64_t unknown = 0;  // cells that named no tile of the tileset, carried over as they were
  struct Missing {
    std::string_view what;  // "cells", "property values"
    std::uint64_t claimed = 0;
    std::uint64_t held = 0;
  };
  std::optional<Missing> missing;
  bool too_large = false;

  bool complete() const { return !missing && !too_large; }
};

// The message box for a map whose optimized form the file format cannot hold.
void ReportMapTooLarge(const OptimizeJob& job, std::string_view output_path,
                       std::uint64_t out_width, std::uint64_t out_height);

// Writes the optimized copy of one file of the working folder (the tileset or a valid map) to
// output_path: record by record, the tiles, tile palettes and map cells rewritten for the
// survivors of the redundancy removal. `name` is the file as the Workspace shows it, `file`
// the name it is opened under. Returns the number of map cells that named no tile of the
// tileset, which are carried over as they were. A file that cannot be read in full, or a map
// that is no output (see Rewritten), is reported and not written, and its earlier output is
// removed: it would stand as if it were this run's.
std::uint64_t OptimizeFile(const OptimizeJob& job, std::string_view output_path,
                           std::string_view name, std::string_view file);

}  // namespace pixolan
