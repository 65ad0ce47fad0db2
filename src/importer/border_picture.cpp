#include "importer/border_picture.h"

#include "importer/sprite_sheets.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The first pixel of the middle that is not fully transparent, or nothing.
std::optional<std::pair<std::uint32_t, std::uint32_t>> OpaqueInTheMiddle(
    const RgbaPicture& picture, const ImportOptions& options) {
  for (std::uint32_t y = kBorderScreenY; y < kBorderScreenY + 144; ++y) {
    for (std::uint32_t x = kBorderScreenX; x < kBorderScreenX + 160; ++x) {
      if (!FullyTransparent(picture.rgba.data() + (std::size_t{y} * picture.width + x) * 4,
                            options))
        return std::pair{x, y};
    }
  }
  return std::nullopt;
}

// A colour of 8 bits a channel as the Super Game Boy's 15 bits: red low.
std::uint16_t BorderColour(Rgb c) {
  return static_cast<std::uint16_t>(((c >> 19) & 31) | ((c >> 11) & 31) << 5 |
                                    ((c >> 3) & 31) << 10);
}

// The palettes in the order of the first cell of the picture that takes each (the search
// orders them by the blank tile, which takes any): the border's first tile's is palette 4.
std::vector<std::size_t> PaletteOrder(const ImportedTiles& cut) {
  std::vector<std::size_t> number(cut.palettes.size(), cut.palettes.size());
  std::size_t next = 0;
  for (const ImportedCell& cell : cut.maps.back().cells) {
    if (cell.tile != 0 && cell.palette < number.size() && number[cell.palette] == number.size())
      number[cell.palette] = next++;
  }
  for (std::size_t& n : number) {
    if (n == number.size()) n = next++;
  }
  return number;
}

SgbBorder BorderOf(const ImportedTiles& cut) {
  SgbBorder border;
  for (const std::vector<std::uint8_t>& tile : cut.tiles) {
    const auto bytes = BorderTileBytes(tile);
    border.tiles.insert(border.tiles.end(), bytes.begin(), bytes.end());
  }
  const std::vector<std::size_t> number = PaletteOrder(cut);
  // The picture's map is the second: the blank tile's comes first. A blank cell names palette 4,
  // whichever the search gave it: it draws nothing.
  const ImportedMap& map = cut.maps.back();
  for (std::size_t i = 0; i < border.map.size() && i < map.cells.size(); ++i) {
    const ImportedCell& cell = map.cells[i];
    const std::size_t palette = cell.tile == 0 ? 0 : number[cell.palette];
    border.map[i] = BorderEntry(cell.tile, palette, cell.hflip, cell.vflip);
  }
  border.palettes.resize(cut.palettes.size());
  for (std::size_t p = 0; p < cut.palettes.size(); ++p) {
    const std::vector<Rgb>& colours = cut.palettes[p];
    auto& palette = border.palettes[number[p]];
    palette.fill(0);
    // Colour 0 is the transparent one: it shows what lies behind, whatever it holds.
    for (std::size_t c = 1; c < colours.size() && c < palette.size(); ++c) {
      palette[c] = colours[c] == kClearColour ? 0 : BorderColour(colours[c]);
    }
  }
  return border;
}

}  // namespace

ImportOptions BorderOptions(const ImportOptions& options) {
  ImportOptions border;
  border.tile = {8, 8};
  border.hflip_redundancy = border.vflip_redundancy = true;
  border.alpha_threshold = options.alpha_threshold;
  border.border = true;
  border.limits.palettes = kMaxBorderPalettes;
  border.limits.colours = kBorderPaletteColours;
  return border;
}

std::optional<MadeBorder> MakeBorder(const RgbaPicture& picture, const ImportOptions& options,
                                     std::vector<std::string>& problems) {
  const std::string name = Escaped(picture.name);
  if (picture.width != kBorderWidth || picture.height != kBorderHeight) {
    problems.push_back(Format("%s: %ux%u pixels, and a border is %ux%u", name.c_str(),
                              picture.width, picture.height, kBorderWidth, kBorderHeight));
    return std::nullopt;
  }
  if (const auto at = OpaqueInTheMiddle(picture, options)) {
    problems.push_back(
        Format("%s: the pixel at (%u, %u) is not fully transparent, in the middle "
               "160x144 where the Game Boy's screen shows through the border",
               name.c_str(), at->first, at->second));
    return std::nullopt;
  }
  const ImportOptions cut_options = BorderOptions(options);
  std::optional<ImportedTiles> cut =
      CutIntoTiles({BlankSprite(cut_options.tile), picture}, cut_options, problems);
  if (!cut) return std::nullopt;
  if (cut->tiles.size() > kMaxBorderTiles) {
    problems.push_back(
        Format("%s makes %s different tiles of 8x8 (mirror images one), more than "
               "the %s a border holds",
               name.c_str(), std::to_string(cut->tiles.size()).c_str(),
               std::to_string(kMaxBorderTiles).c_str()));
    return std::nullopt;
  }
  return MadeBorder{BorderOf(*cut), cut->proven, cut->warnings};
}

}  // namespace pixolan
