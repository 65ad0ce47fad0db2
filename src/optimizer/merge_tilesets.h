#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/controls.h"
#include "app/options.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "optimizer/optimization_run.h"
#include "platform/folder.h"

namespace pixolan {

// The name of the one tileset a merge writes, in optimized/.
inline constexpr std::string_view kMergedTileset = "merged.gbr";
// The caption of the message box of tilesets that cannot become one.
inline constexpr std::string_view kCannotMerge = "cannot merge";

struct MergeReport {
  // The files the merge read: every tileset, then every map it took, in order.
  std::vector<std::string> read;
  // False when nothing was written (a message box said why).
  bool merged = false;
  OptimizationReport optimization;
};

// Optimize for a folder of several tilesets, with "Merge Tilesets": the tiles of every tileset
// (in the order of their names) one after the other become one tileset, merged.gbr, whose
// palettes hold those of all (the first tileset's where they are, each other one where it
// equals one already there, else in a free place); every valid map of any of them (of the first
// in that order that it is valid for) names merged.gbr with the tiles' and palettes' new
// numbers. That folder is then optimized as one tileset with its maps, with options as they
// stand, into optimized/ (outputs). Made in a scratch folder: nothing but outputs is written
// into the user's folders. Tilesets of different tile sizes, more tiles or pixel bytes together
// than a tileset holds, or more than 8 different palettes are refused with a message box, and
// nothing is written.
MergeReport RunMergedOptimization(const Options& options, const Folder& folder, Readout& readout,
                                  Prompts& prompts, RunOutputs& outputs);

}  // namespace pixolan
