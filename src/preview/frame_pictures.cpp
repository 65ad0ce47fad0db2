/*
 * Turns sprite frames and Super Game Boy borders into whole RGB pictures held in memory, three
 * bytes a pixel, row by row from the top. Frames are copied out of the map renderer band by band,
 * while a border comes drawn in one piece and has its transparent pixels painted over. Both
 * results can be joined into a sheet, and the same checker fills every gap. No state is kept
 * between calls.
 */
#include "preview/frame_pictures.h"

#include <algorithm>

#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::uint64_t kLargestFrame = 256;

std::uint8_t Checker(std::uint32_t x, std::uint32_t y) {
  // Squares alternate with the parity of their column plus row: at (5, 2) that is 1 + 0, odd, so
  // dark; at (5, 6) it is 1 + 1, even, so light.
  return ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? kCheckerLight : kCheckerDark;
}

void PutChecker(ColourPicture& picture, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t c = Checker(x, y);
  std::uint8_t* p = picture.rgb.data() + (std::size_t{y} * picture.width + x) * 3;
  p[0] = p[1] = p[2] = c;
}

}  // namespace

std::optional<ColourPicture> DrawFrame(const Folder& folder, std::string_view tileset,
                                       std::string_view map, RenderFailure* failure) {
  std::optional<MapDrawing> drawing = MapDrawing::Open(folder, tileset, map, failure);
  if (!drawing) return std::nullopt;
  if (drawing->width() > kLargestFrame || drawing->height() > kLargestFrame) {
    if (failure != nullptr) {
      *failure = {
          RenderFailure::Kind::kTooLarge,
          Format("%s: %llux%llu pixels, larger than a frame of sprites (256x256)",
                 std::string(map).c_str(), static_cast<unsigned long long>(drawing->width()),
                 static_cast<unsigned long long>(drawing->height()))};
    }
    return std::nullopt;
  }
  // The size check above keeps both sides at 256 or less, so narrowing to 32 bits loses nothing.
  const auto width = static_cast<std::uint32_t>(drawing->width());
  const auto height = static_cast<std::uint32_t>(drawing->height());
  ColourPicture out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
  const std::vector<Colour> colours = drawing->colours();
  MapDrawing::Band band;
  for (std::uint64_t b = 0; b < drawing->bands(); ++b) {
    if (!drawing->draw_band(b, band, failure)) return std::nullopt;
    const std::uint64_t first = b * drawing->band_height();
    // The second condition stops a band that reaches below the picture from writing past the end
    // of its pixels.
    for (std::uint32_t r = 0; r < drawing->band_height() && first + r < out.height; ++r) {
      const auto y = static_cast<std::uint32_t>(first + r);
      for (std::uint32_t x = 0; x < out.width; ++x) {
        const std::size_t at = std::size_t{r} * out.width + x;
        // Transparency goes by the index within the palette, not by the resulting colour, so an
        // opaque pixel of the same colour as a transparent one stays.
        if (band.indices[at] == 0) {
          PutChecker(out, x, y);
          continue;
        }
        const Colour& c = colours[band.colours[at]];
        std::uint8_t* p = out.rgb.data() + (std::size_t{y} * out.width + x) * 3;
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
      }
    }
  }
  return out;
}

ColourPicture DrawBorderPicture(const SgbBorder& border) {
  BorderPicture drawn = DrawBorder(border);
  ColourPicture out{kBorderWidth, kBorderHeight, std::move(drawn.rgb)};
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      if (drawn.transparent[std::size_t{y} * out.width + x]) PutChecker(out, x, y);
    }
  }
  return out;
}

ColourPicture SheetOfFrames(const std::vector<ColourPicture>& frames) {
  std::uint32_t width = 0, height = 0;
  for (const ColourPicture& f : frames) {
    width += f.width;
    height = std::max(height, f.height);
  }
  ColourPicture sheet{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
  std::uint32_t left = 0;
  for (const ColourPicture& f : frames) {
    for (std::uint32_t y = 0; y < sheet.height; ++y) {
      for (std::uint32_t x = 0; x < f.width; ++x) {
        // The checker counts from the sheet's corner, a frame's own from the frame's, so the two
        // patterns meet evenly only where left is a multiple of 8.
        if (y >= f.height) {
          PutChecker(sheet, left + x, y);
          continue;
        }
        std::copy_n(f.rgb.data() + (std::size_t{y} * f.width + x) * 3, 3,
                    sheet.rgb.data() + (std::size_t{y} * sheet.width + left + x) * 3);
      }
    }
    left += f.width;
  }
  return sheet;
}

}  // namespace pixolan
