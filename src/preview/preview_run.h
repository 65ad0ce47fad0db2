#pragma once

#include <string>
#include <vector>

#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

inline constexpr std::string_view kPreviewFolder = "preview";
// The caption of the message box that names an optimized map which does not draw as its
// original.
inline constexpr std::string_view kNotLossless = "optimized map differs";

struct PreviewReport {
  std::vector<std::string> written;  // the pictures, by their paths
  std::vector<std::string> same;     // the optimized maps that draw as their originals
  std::vector<std::string> differ;   // and those that do not
};

// Pictures of the working folder's tileset and valid maps in preview/: <tileset>_tiles.png
// (every tile in its tile palette, 16 a row) and <map>.png (drawn through the tileset with its
// palettes and flips, cells that name no tile marked), scaled up for viewing. With optimized,
// the same of optimized/ beside them (<name>_optimized.png), and whether each optimized map
// draws pixel for pixel as its original: the optimizer's promise, checked for the user.
// Its pictures claim their names in outputs, which the device check of the same run shares.
// scale, when not 0, makes each pixel a square of that many (1: the pictures at their own
// size, as an imported picture is). With sprites the maps are frames of sprites: each drawn on
// a checker where its colour 0, the transparent one, stands (DrawFrame), and beside them each
// sheet's frames side by side, <sheet>_sheet.png (the sheet of the maps SHEET_N).
PreviewReport RunPreview(bool optimized, const Workspace& ws, const Folder& folder,
                         Readout& readout, RunOutputs& outputs, Prompts& prompts,
                         std::uint32_t scale = 0, bool sprites = false);

// Pictures of the working folder's Super Game Boy borders in preview/: <border>_border.png
// (DrawBorderPicture), scaled as the others; a file that is no border is said and left out.
void WriteBorders(const Folder& folder, Readout& readout, RunOutputs& outputs, Prompts& prompts,
                  PreviewReport& report, std::uint32_t scale = 0);

}  // namespace pixolan
