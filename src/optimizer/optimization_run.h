#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// Where Optimize writes its copies in the working folder.
inline constexpr std::string_view kOptimizedFolder = "optimized";
// The caption of the message box of a conversion to the original Game Boy's format whose
// tiles its background cannot hold.
inline constexpr std::string_view kTooManyTiles = "too many tiles";

// What a run met that the window does not show but a command line should say.
struct OptimizationReport {
  struct UnknownCells {
    std::string map;
    std::uint64_t cells = 0;
  };
  // Maps with cells that name no tile of the tileset; those cells were carried over unchanged.
  std::vector<UnknownCells> unknown_cells;
  // The 8x8 conversion was asked for but the tiles are no whole multiple of 8.
  bool conversion_skipped = false;
  // The conversion to the original Game Boy's format wrote nothing: too many tiles.
  bool too_many_tiles = false;
};

// The Optimize button: removes the redundant tiles of the loaded tileset and writes the
// optimized tileset, every valid map and, when asked, the relocation list into optimized/.
// The working folder's own files are never changed.
OptimizationReport RunOptimization(const Options& options, Workspace& ws, const Folder& folder,
                                   Readout& readout, Prompts& prompts, Controls& controls);
// The same with the outputs claimed in outputs, which the caller keeps (to list them).
OptimizationReport RunOptimization(const Options& options, Workspace& ws, const Folder& folder,
                                   Readout& readout, Prompts& prompts, Controls& controls,
                                   RunOutputs& outputs);

// The relocation list as it is written: a header, then one line per old tile. took_part tells
// which tiles took part in the run; the others show -1 as their new number.
std::string RelocationList(const Workspace& ws,
                           const std::array<std::int32_t, kMaxTiles>& used_copy,
                           const std::array<bool, kMaxTiles>& took_part);

}  // namespace pixolan
