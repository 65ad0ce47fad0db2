#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importer/picture_tiles.h"

namespace pixolan {

// The frames of sprite sheets, in order: each sheet cut into frames of the frame's size, left
// to right, then top to bottom, each a picture of its own ("SHEET.png, frame N"), and the name
// of its map, SHEET_N.gbm, N from 0 in each sheet.
struct SheetFrames {
  std::vector<RgbaPicture> frames;
  std::vector<std::string> maps;
};

// The sheets cut into frames; bases are the sheets' file names less ".png". Nothing when a
// frame is no whole number of sprites (8 wide, sprite.height high) or a sheet no whole number
// of frames: problems then says so of each.
std::optional<SheetFrames> CutSheets(const std::vector<RgbaPicture>& sheets,
                                     const std::vector<std::string>& bases, TileSize frame,
                                     TileSize sprite, std::vector<std::string>& problems);

// The frames' size and the sprites' of a text "WxH" or "WxH 8x16": W a multiple of 8, H of the
// sprites' height, each 1 to 256; nothing for another text.
struct SpriteFrames {
  TileSize frame;
  TileSize sprite;
};
std::optional<SpriteFrames> ParseSpriteFrames(std::string_view text);

// One sprite of fully transparent pixels: cut first, it is tile 0, the blank tile that every
// fully transparent piece of a frame names.
RgbaPicture BlankSprite(TileSize sprite);

}  // namespace pixolan
