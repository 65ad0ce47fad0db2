/*
 * Splits sprite sheets into separate RGBA pictures, one a frame, and gives each a map file name at
 * the same index. ParseSpriteFrames turns a text into the two sizes that CutSheets takes, and
 * CutSheets checks sizes before FrameOf copies pixels. Nothing is shared between calls; problems
 * only grows.
 */
#include "importer/sprite_sheets.h"

#include <algorithm>

#include "platform/text.h"

namespace pixolan {

namespace {

RgbaPicture FrameOf(const RgbaPicture& sheet, TileSize frame, std::uint32_t x0, std::uint32_t y0,
                    std::size_t n) {
  RgbaPicture out{Format("%s, frame %s", sheet.name.c_str(), std::to_string(n).c_str()),
                  frame.width,
                  frame.height,
                  {}};
  out.rgba.reserve(std::size_t{frame.width} * frame.height * 4);
  // The frame must lie inside the sheet, which the divisibility checks in CutSheets ensure. In a
  // sheet 32 wide, the frame at (16, 16) starts at byte (16 * 32 + 16) * 4 = 2112.
  for (std::uint32_t y = y0; y < y0 + frame.height; ++y) {
    const auto row =
        sheet.rgba.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * sheet.width + x0) * 4);
    out.rgba.insert(out.rgba.end(), row, row + static_cast<std::ptrdiff_t>(frame.width) * 4);
  }
  return out;
}

}  // namespace

std::optional<SheetFrames> CutSheets(const std::vector<RgbaPicture>& sheets,
                                     const std::vector<std::string>& bases, TileSize frame,
                                     TileSize sprite, std::vector<std::string>& problems) {
  // The zero tests come first because the sheets' sizes are divided by the frame's below.
  // sprite.height must not be 0 either.
  if (frame.width == 0 || frame.height == 0 || frame.width % 8 != 0 ||
      frame.height % sprite.height != 0) {
    problems.push_back(Format("frames of %ux%u are no whole number of sprites of %ux%u",
                              frame.width, frame.height, sprite.width, sprite.height));
    return std::nullopt;
  }
  SheetFrames out;
  bool whole = true;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const RgbaPicture& sheet = sheets[s];
    if (sheet.width % frame.width != 0 || sheet.height % frame.height != 0) {
      problems.push_back(Format("%s: %ux%u pixels are no whole number of frames of %ux%u",
                                Escaped(sheet.name).c_str(), sheet.width, sheet.height, frame.width,
                                frame.height));
      // Goes on to the next sheet, so that one call reports every sheet that does not fit.
      whole = false;
      continue;
    }
    std::size_t n = 0;
    for (std::uint32_t y = 0; y < sheet.height; y += frame.height) {
      for (std::uint32_t x = 0; x < sheet.width; x += frame.width, ++n) {
        out.frames.push_back(FrameOf(sheet, frame, x, y, n));
        out.maps.push_back(bases[s] + "_" + std::to_string(n) + ".gbm");
      }
    }
  }
  // One bad sheet drops the frames of the good ones too.
  if (!whole) return std::nullopt;
  return out;
}

std::optional<SpriteFrames> ParseSpriteFrames(std::string_view text) {
  SpriteFrames out{{}, {8, 8}};
  const std::size_t space = text.find(' ');
  // The sprite size is read first, since the frame's height is checked against it: "16x32 8x16"
  // passes, "16x24 8x16" does not, as 24 % 16 is 8.
  if (space != std::string_view::npos) {
    const std::string_view sprite = text.substr(space + 1);
    if (sprite == "8x16") {
      out.sprite.height = 16;
    } else if (sprite != "8x8") {
      return std::nullopt;
    }
    text = text.substr(0, space);
  }
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint32_t> w = ParseNumber(text.substr(0, x), 256);
  const std::optional<std::uint32_t> h = ParseNumber(text.substr(x + 1), 256);
  if (!w || !h || *w == 0 || *h == 0 || *w % 8 != 0 || *h % out.sprite.height != 0) {
    return std::nullopt;
  }
  out.frame = {*w, *h};
  return out;
}

RgbaPicture BlankSprite(TileSize sprite) {
  // Alpha 0 is below every threshold from 1 to 255, so these pixels count as transparent with or
  // without one.
  return {"the blank sprite", sprite.width, sprite.height,
          std::vector<std::uint8_t>(std::size_t{sprite.width} * sprite.height * 4, 0)};
}

}  // namespace pixolan
