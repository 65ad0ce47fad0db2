/*
 * Finds the words for why a ticked box does nothing after a scan. WhyNoEffect goes from the
 * general to the particular and stops at the first answer: a folder without one usable tileset,
 * then other boxes whose tick would enable this one, then what the scan found. The result holds
 * either needs or a reason, not both.
 */
#include "app/no_effect.h"

#include <optional>
#include <string>

#include "platform/text.h"

namespace pixolan {

namespace {

// Why a conversion box has no effect on the tilesets Merge Tilesets makes one, by their tile
// size (the first one's); nothing when the size is not known or takes the conversion.
std::optional<std::string> MergedTilesReason(Control id, const Controls& controls) {
  // A width of 0 means the size is not known, and the caller then falls back on its general
  // reason.
  if (!controls.checked(Control::kMergeTilesets) || controls.merged_tile_width() == 0) {
    return std::nullopt;
  }
  const int w = controls.merged_tile_width(), h = controls.merged_tile_height();
  // Tiles of 16x16 pass this test, since they can be converted, but get the Game Boy reason below;
  // 8x8 tiles are the other way round.
  if (id == Control::kConvertTo8x8 && w == 8 && h == 8) return "the tiles to merge are 8x8 already";
  if (id == Control::kConvertToGameboyFormat && (w != 8 || h != 8)) {
    return Format(
        "the tiles to merge are %dx%d, not the original Game Boy's 8x8; merge them with "
        "--convert-to-8x8 first, then convert the optimized folder",
        w, h);
  }
  return std::nullopt;
}

}  // namespace

NoEffect WhyNoEffect(Control id, const Controls& controls, ScanOutcome outcome,
                     const Workspace& ws) {
  NoEffect why;
  switch (outcome) {
    case ScanOutcome::kInvalidDirectory:
    case ScanOutcome::kNoTileset:
    case ScanOutcome::kInvalidTileset:
      why.reason = "the folder holds no valid tileset";
      return why;
    case ScanOutcome::kSeveralTilesets:
      // Merged, they are one tileset of the first one's tile size, which each conversion
      // takes or not.
      why.reason = MergedTilesReason(id, controls).value_or("the folder holds several tilesets");
      return why;
    case ScanOutcome::kNoValidMap:
    case ScanOutcome::kValidMaps:
      break;
  }
  if (!controls.enabled(id)) {
    // Ticks each candidate alone on a fresh copy, so the real controls stay untouched and every
    // box in needs is enough by itself. A box that would take two ticks together to enable is not
    // found. Boxes that are disabled or already ticked are passed over, as the user could not tick
    // them.
    for (const CheckBox& box : CheckBoxes()) {
      if (box.id == id || !controls.enabled(box.id) || controls.checked(box.id)) continue;
      Controls tried = controls;
      tried.tick(box.id);
      if (tried.enabled(id)) why.needs.push_back(box.id);
    }
    if (!why.needs.empty()) return why;
  }
  // The order decides which reason wins, the particular ones before the general. The Game Boy size
  // reason asks for valid maps, so 16x16 tiles without a valid map get "no valid map uses the
  // tileset" instead.
  if (id == Control::kConvertTo8x8 && ws.tile_width == 8 && ws.tile_height == 8) {
    why.reason = "the tiles are 8x8 already";
  } else if (id == Control::kConvertToGameboyFormat && outcome == ScanOutcome::kValidMaps &&
             (ws.tile_width != 8 || ws.tile_height != 8)) {
    why.reason = Format(
        "the tiles are %dx%d, not the original Game Boy's 8x8; optimize with "
        "--convert-to-8x8 first, then convert the optimized folder",
        ws.tile_width, ws.tile_height);
  } else if (id == Control::kMergeTilesets && outcome != ScanOutcome::kSeveralTilesets) {
    why.reason = "the folder does not hold several tilesets";
  } else if ((id == Control::kHflipRedundancy || id == Control::kVflipRedundancy) &&
             controls.checked(Control::kConvertToGameboyFormat)) {
    why.reason = "--convert-to-gameboy-format undoes it";
  } else if (outcome == ScanOutcome::kNoValidMap) {
    why.reason = "no valid map uses the tileset";
  } else {
    why.reason = "the scan turned it off";
  }
  return why;
}

}  // namespace pixolan
