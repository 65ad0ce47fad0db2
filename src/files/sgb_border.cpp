/*
 * Packs a border into bytes, reads it back with checks, and draws it as RGB. On the way in,
 * ReadBorder loads a bounded number of bytes and hands them to ReadBorderFile, which settles the
 * counts and the exact size before it takes the parts in file order. On the way out,
 * BorderFileBytes joins the header and tiles to the same map and palette bytes that the separate
 * outputs use. DrawBorder looks up each pixel through its map entry, tile and palette.
 */
#include "files/sgb_border.h"

#include <algorithm>

#include "files/bytes.h"
#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::uint8_t kMagic[4] = {'S', 'G', 'B', 'B'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kMapBytes = std::size_t{kBorderColumns} * kBorderRows * 2;
constexpr std::size_t kPaletteBytes = kBorderPaletteColours * 2;

// A 5-bit channel as the device shows it.
std::uint8_t Widened(unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); }

// Why an entry of a border of that many tiles and palettes cannot be, or "".
std::string WhyNoEntry(std::uint16_t entry, std::size_t tiles, std::size_t palettes) {
  const unsigned palette = (entry >> kBorderPaletteShift) & 7;
  if ((entry & kBorderTileMask) >= tiles) return "an entry of the map names a tile it lacks";
  // The three palette bits can say 0 to 7, but a border with two palettes has only 4 and 5.
  if (palette < kFirstBorderPalette || palette - kFirstBorderPalette >= palettes)
    return "an entry of the map names a palette it lacks";
  if ((entry & 0x2000) != 0) return "an entry of the map has its priority bit set";
  return {};
}

}  // namespace

// The masks cut numbers that are too large instead of refusing them: tile 1024 would become 0.
// Tile 5 in palette 1 with hflip gives 0x0005 | 0x1400 | 0x4000 = 0x5405. Bit 13, the priority bit
// that WhyNoEntry refuses, stays clear.
std::uint16_t BorderEntry(std::size_t tile, std::size_t palette, bool hflip, bool vflip) {
  return static_cast<std::uint16_t>((tile & kBorderTileMask) |
                                    ((kFirstBorderPalette + palette) & 7) << kBorderPaletteShift |
                                    (hflip ? kBorderHflip : 0) | (vflip ? kBorderVflip : 0));
}

std::array<std::uint8_t, kBorderTileBytes> BorderTileBytes(std::span<const std::uint8_t> pixels) {
  std::array<std::uint8_t, kBorderTileBytes> out{};
  // Fewer than 64 pixels leave the rest at colour 0.
  for (std::size_t i = 0; i < 64 && i < pixels.size(); ++i) {
    const std::size_t row = i / 8;
    const auto bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
    for (unsigned plane = 0; plane < 4; ++plane) {
      if ((pixels[i] >> plane & 1) == 0) continue;
      // Pixel 10 of colour 5 is in row 1 with bit 0x20; its planes 0 and 2 are set, so bytes 2 and
      // 18 take the bit.
      out[(plane >= 2 ? 16 : 0) + 2 * row + (plane & 1)] |= bit;
    }
  }
  return out;
}

// Undoes BorderTileBytes for one pixel. Nothing is checked here: the caller keeps t below
// tile_count() and x and y within 0 to 7.
std::uint8_t BorderPixel(const SgbBorder& border, std::size_t t, unsigned x, unsigned y) {
  const std::uint8_t* tile = border.tiles.data() + t * kBorderTileBytes;
  const unsigned bit = 7 - x;
  std::uint8_t c = 0;
  for (unsigned plane = 0; plane < 4; ++plane) {
    const std::uint8_t byte = tile[(plane >= 2 ? 16 : 0) + 2 * y + (plane & 1)];
    c = static_cast<std::uint8_t>(c | ((byte >> bit) & 1) << plane);
  }
  return c;
}

std::vector<std::uint8_t> BorderMapBytes(const SgbBorder& border) {
  std::vector<std::uint8_t> out;
  out.reserve(kMapBytes);
  for (const std::uint16_t entry : border.map) append_le16(out, entry);
  return out;
}

std::vector<std::uint8_t> BorderPaletteBytes(const SgbBorder& border) {
  std::vector<std::uint8_t> out;
  for (const auto& palette : border.palettes) {
    for (const std::uint16_t colour : palette) append_le16(out, colour);
  }
  return out;
}

std::vector<std::uint8_t> BorderFileBytes(const SgbBorder& border) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.push_back(kVersion);
  out.push_back(static_cast<std::uint8_t>(border.palettes.size()));
  // The tiles go out whole while their count is rounded down, so tiles must hold a multiple of 32
  // bytes or ReadBorderFile will refuse the size.
  append_le16(out, static_cast<std::uint16_t>(border.tile_count()));
  out.insert(out.end(), border.tiles.begin(), border.tiles.end());
  const std::vector<std::uint8_t> map = BorderMapBytes(border);
  out.insert(out.end(), map.begin(), map.end());
  const std::vector<std::uint8_t> palettes = BorderPaletteBytes(border);
  out.insert(out.end(), palettes.begin(), palettes.end());
  return out;
}

std::optional<SgbBorder> ReadBorderFile(std::span<const std::uint8_t> bytes, std::string& why) {
  // The length is tested first, as the header bytes read below must exist.
  if (bytes.size() < kHeaderBytes ||
      !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
    why = "it is no border file (it does not start with SGBB)";
    return std::nullopt;
  }
  if (bytes[4] != kVersion) {
    why = "a border file of a later version";
    return std::nullopt;
  }
  const std::size_t palettes = bytes[5];
  const std::size_t tiles = le16(bytes.data() + 6);
  if (palettes == 0 || palettes > kMaxBorderPalettes || tiles == 0 || tiles > kMaxBorderTiles) {
    why = "its counts of tiles and palettes are out of bounds";
    return std::nullopt;
  }
  const std::size_t tile_bytes = tiles * kBorderTileBytes;
  // One tile and one palette make 8 + 32 + 1792 + 32 = 1864 bytes. Once the size matches exactly,
  // the reads through at below need no bounds checks of their own.
  if (bytes.size() != kHeaderBytes + tile_bytes + kMapBytes + palettes * kPaletteBytes) {
    why = "its size is not what its counts of tiles and palettes make";
    return std::nullopt;
  }
  SgbBorder border;
  const std::uint8_t* at = bytes.data() + kHeaderBytes;
  border.tiles.assign(at, at + tile_bytes);
  at += tile_bytes;
  for (std::uint16_t& entry : border.map) {
    entry = le16(at);
    at += 2;
    // The assignment also clears why when the entry is good, so it is empty on success.
    if (why = WhyNoEntry(entry, tiles, palettes); !why.empty()) return std::nullopt;
  }
  border.palettes.resize(palettes);
  for (auto& palette : border.palettes) {
    for (std::uint16_t& colour : palette) {
      // The top bit is dropped, as a colour has only 15 bits.
      colour = static_cast<std::uint16_t>(le16(at) & 0x7fff);
      at += 2;
    }
  }
  return border;
}

std::vector<std::string> BorderFiles(const Folder& folder) {
  std::vector<std::string> names;
  for (const FolderEntry& e : folder.list("*" + std::string(kBorderExtension))) {
    if (e.is_folder || HoldsControlCharacter(e.name)) continue;
    names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string BorderBase(std::string_view file) {
  // Cuts by length without looking at the ending: frame.border gives frame, and a name shorter
  // than the extension gives an empty one.
  return std::string(file.substr(0, file.size() - std::min(file.size(), kBorderExtension.size())));
}

std::optional<SgbBorder> ReadBorder(const Folder& folder, std::string_view name, std::string& why) {
  std::optional<File> file = folder.open_for_reading(name, &why);
  if (!file) return std::nullopt;
  // One byte over the limit is enough for ReadBorderFile to refuse a larger file, since no valid
  // counts add up to that size.
  const std::uint64_t size = std::min(file->size(), kMostBorderFile + 1);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  // Asked before parsing, so that a failed read is reported with the system's reason and not as a
  // wrong size.
  if (file->read_error() != 0) {
    why = SystemReason(file->read_error());
    return std::nullopt;
  }
  return ReadBorderFile(bytes, why);
}

BorderPicture DrawBorder(const SgbBorder& border, std::uint32_t clear) {
  BorderPicture out{std::vector<std::uint8_t>(std::size_t{kBorderWidth} * kBorderHeight * 3),
                    std::vector<bool>(std::size_t{kBorderWidth} * kBorderHeight)};
  for (std::uint32_t y = 0; y < kBorderHeight; ++y) {
    for (std::uint32_t x = 0; x < kBorderWidth; ++x) {
      const std::uint16_t entry = border.map[(y / 8) * kBorderColumns + x / 8];
      const std::size_t tile = entry & kBorderTileMask;
      // Palette bits below 4 wrap to a huge unsigned number, which the test against
      // palettes.size() then turns away.
      const std::size_t palette = ((entry >> kBorderPaletteShift) & 7) - kFirstBorderPalette;
      // A flip mirrors within the tile: at x = 9 the column is 1, or 6 when flipped.
      const unsigned px = (entry & kBorderHflip) != 0 ? 7 - x % 8 : x % 8;
      const unsigned py = (entry & kBorderVflip) != 0 ? 7 - y % 8 : y % 8;
      const std::size_t at = std::size_t{y} * kBorderWidth + x;
      const std::uint8_t c = tile < border.tile_count() && palette < border.palettes.size()
                                 ? BorderPixel(border, tile, px, py)
                                 : 0;
      std::uint8_t* rgb = out.rgb.data() + at * 3;
      out.transparent[at] = c == 0;
      // Entries that name a missing tile or palette also arrive here as colour 0, so the palette
      // lookup below is reached only with a valid index.
      if (c == 0) {
        rgb[0] = static_cast<std::uint8_t>(clear >> 16);
        rgb[1] = static_cast<std::uint8_t>(clear >> 8);
        rgb[2] = static_cast<std::uint8_t>(clear);
        continue;
      }
      const std::uint16_t colour = border.palettes[palette][c];
      // Red is in the low five bits, then green, then blue. Widening takes 16 to 132 and 31 to
      // 255, so full intensity stays full.
      rgb[0] = Widened(colour & 31);
      rgb[1] = Widened((colour >> 5) & 31);
      rgb[2] = Widened((colour >> 10) & 31);
    }
  }
  return out;
}

}  // namespace pixolan
