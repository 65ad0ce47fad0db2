#include "render/map_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "files/file_sizes.h"
#include "files/gbo0.h"
#include "files/gbo1.h"
#include "files/map_cells.h"
#include "files/object_file.h"
#include "files/tileset_records.h"
#include "platform/file.h"
#include "platform/text.h"

namespace pixolan {

namespace {

struct Tiles {
  std::uint32_t width = 0, height = 0, count = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Palette> palettes;             // as the tileset defines them
  std::vector<std::uint32_t> tile_palettes;  // each tile's palette, where the file gives one
};

// Nothing, with failure (when given) saying why.
std::nullopt_t Fail(RenderFailure* failure, RenderFailure::Kind kind, std::string text) {
  if (failure != nullptr) *failure = {kind, std::move(text)};
  return std::nullopt;
}

std::string NameAndReason(std::string_view name, const std::string& reason) {
  return std::string(name) + ": " + reason;
}

// The file, or nothing after failure says why not.
std::optional<File> OpenSource(const Folder& folder, std::string_view name,
                               RenderFailure* failure) {
  std::string reason;
  std::optional<File> file = folder.open_for_reading(name, &reason);
  if (!file) return Fail(failure, RenderFailure::Kind::kCannotOpen, NameAndReason(name, reason));
  return file;
}

// Whether every read of file went well; failure says otherwise: what a failed read left is no
// byte of the file.
bool ReadWell(const File& file, std::string_view name, RenderFailure* failure) {
  if (file.read_error() == 0) return true;
  Fail(failure, RenderFailure::Kind::kCannotRead,
       NameAndReason(name, SystemReason(file.read_error())));
  return false;
}

std::optional<Tiles> ReadTiles(const Folder& folder, std::string_view name,
                               RenderFailure* failure) {
  std::optional<File> file = OpenSource(folder, name, failure);
  if (!file) return std::nullopt;
  const auto not_drawable = [&] {
    return Fail(failure, RenderFailure::Kind::kNotDrawable,
                std::string(name) + ": no tiles that can be drawn");
  };
  if (ReadGeneration(*file) != Generation::kGbo0) return not_drawable();
  // The first tile data record (the tiles the export writes first, which a map's numbers name
  // first), the last palettes and tile palette records.
  const TilesetRecords records = ReadTilesetRecords(*file);
  if (records.tile_data.empty()) return not_drawable();
  const Record& tile_data = records.tile_data.front();
  const TileDataHead head = ReadTileDataHead(*file, tile_data);
  // Tiles of no pixels are no tiles: a count of them would draw a picture of their frames
  // alone, as large as the sides claim (some gigabytes), out of a file of a few bytes.
  if (head.width == 0 || head.height == 0) return not_drawable();
  if (head.pixel_bytes() > file->size()) return not_drawable();
  std::optional<Tiles> tiles = Tiles{
      head.width, head.height, head.count, std::vector<std::uint8_t>(head.pixel_bytes()), {}, {}};
  ReadZeroFilled(*file, TileDataPixelsOffset(tile_data), tiles->pixels.data(),
                 tiles->pixels.size());
  const std::optional<Record> palettes =
      records.palettes.empty() ? std::nullopt : std::optional<Record>(records.palettes.back());
  const std::optional<Record> tile_palette =
      records.tile_palettes.empty() ? std::nullopt
                                    : std::optional<Record>(records.tile_palettes.back());
  const std::uint64_t size = file->size();
  if (palettes) {
    const std::uint16_t count = ReadPaletteCount(*file, *palettes);
    const std::uint64_t held =
        HeldItems(size, palettes->payload_offset + kPalettesOffset, count, kPaletteSize);
    for (std::size_t p = 0; p < held; ++p)
      tiles->palettes.push_back(ReadPalette(*file, *palettes, p));
  }
  if (tile_palette) {
    tiles->tile_palettes.resize(
        std::min<std::size_t>(ReadTilePaletteCount(*file, *tile_palette), tiles->count));
    tiles->tile_palettes.resize(ReadTilePaletteEntries(*file, *tile_palette, tiles->tile_palettes));
  }
  if (!ReadWell(*file, name, failure)) return std::nullopt;
  return tiles;
}

constexpr const char* kClaimsTooMuch = "its cells are far more than the file holds";
constexpr const char* kNoCells = "no map cells that can be drawn";

std::nullopt_t NotDrawable(RenderFailure* failure, std::string_view name, const char* what) {
  return Fail(failure, RenderFailure::Kind::kNotDrawable, std::string(name) + ": " + what);
}

}  // namespace

// The tiles, and the map's record of cells with its file: an old map's first record of cells,
// a new map's last (the one its export takes).
struct MapDrawing::Source {
  Tiles tiles;
  File file;
  CellRecord record;
  std::string name;
  // Rows of cells read at once, from first_row on.
  std::vector<CellValues> values;
  std::uint64_t first_row = 0;
  std::uint64_t rows = 0;
};

namespace {

// The cells read at once: a row of a map is a few hundred bytes, and a read for each cost more
// than drawing it (three reads a row of a new map: its cells and two planes).
constexpr std::uint64_t kCellsAhead = 16384;

// The cells of the map's row `row`, read with the rows after it where they are not read yet;
// false after failure says why.
bool CellRow(MapDrawing::Source& s, std::uint64_t row, const CellValues*& cells,
             RenderFailure* failure) {
  const std::uint64_t width = s.record.width;
  if (row < s.first_row || row >= s.first_row + s.rows) {
    const std::uint64_t rows =
        std::min(std::max<std::uint64_t>(1, kCellsAhead / std::max<std::uint64_t>(width, 1)),
                 s.record.height - std::min(row, s.record.height));
    s.values.assign(static_cast<std::size_t>(rows * width), CellValues{});
    ReadCellValues(s.file, s.record, row * width, s.values);
    s.first_row = row;
    s.rows = rows;
    if (!ReadWell(s.file, s.name, failure)) {
      s.rows = 0;
      return false;
    }
  }
  cells = s.values.data() + static_cast<std::size_t>((row - s.first_row) * width);
  return true;
}

}  // namespace

MapDrawing::MapDrawing(std::unique_ptr<Source> source) : source_(std::move(source)) {}
MapDrawing::MapDrawing(MapDrawing&&) noexcept = default;
MapDrawing& MapDrawing::operator=(MapDrawing&&) noexcept = default;
MapDrawing::~MapDrawing() = default;

std::optional<MapDrawing> MapDrawing::Open(const Folder& folder, std::string_view tileset,
                                           std::string_view map, RenderFailure* failure) {
  std::optional<Tiles> tiles = ReadTiles(folder, tileset, failure);
  if (!tiles) return std::nullopt;
  std::optional<File> file = OpenSource(folder, map, failure);
  if (!file) return std::nullopt;
  const std::vector<CellRecord> records = ReadCellRecords(*file);
  if (!ReadWell(*file, map, failure)) return std::nullopt;
  if (records.empty()) return NotDrawable(failure, map, kNoCells);
  const CellRecord& record =
      records.front().generation == Generation::kGbo0 ? records.front() : records.back();
  // Cells a cut file lacks are tile 0, as the exporter writes them; only a count no file
  // could back is no picture.
  if (ClaimsTooMuch(SaturatingProduct(record.count(), record.cell_size), file->size())) {
    return NotDrawable(failure, map, kClaimsTooMuch);
  }
  if (record.width == 0 || record.height == 0) return NotDrawable(failure, map, kNoCells);
  return MapDrawing(std::unique_ptr<Source>(
      new Source{std::move(*tiles), std::move(*file), record, std::string(map), {}}));
}

std::uint64_t MapDrawing::width() const { return source_->record.width * source_->tiles.width; }
std::uint64_t MapDrawing::height() const { return source_->record.height * source_->tiles.height; }
std::uint32_t MapDrawing::band_height() const { return source_->tiles.height; }
std::uint64_t MapDrawing::bands() const { return source_->record.height; }

std::vector<Colour> MapDrawing::colours() const {
  std::vector<Colour> table;
  for (const Palette& palette : source_->tiles.palettes) {
    table.insert(table.end(), palette.begin(), palette.end());
  }
  // A palette the tileset does not define shows as four greys, so that its cells still read.
  for (int c = 0; c < 4; ++c) {
    const auto grey = static_cast<std::uint8_t>(255 - 85 * c);
    table.push_back({grey, grey, grey});
  }
  table.push_back({255, 0, 255});
  table.push_back({0, 0, 0});
  return table;
}

std::optional<std::vector<bool>> MapDrawing::used_colours(RenderFailure* failure) {
  Source& s = *source_;
  const std::size_t tile_pixels = std::size_t{s.tiles.width} * s.tiles.height;
  // The colour indices each tile holds, as a mask of four bits.
  std::vector<std::uint8_t> held(s.tiles.count, 0);
  for (std::size_t t = 0; t < held.size(); ++t) {
    const std::uint8_t* pixels = s.tiles.pixels.data() + t * tile_pixels;
    for (std::size_t i = 0; i < tile_pixels; ++i)
      held[t] |= static_cast<std::uint8_t>(1u << (pixels[i] & 3));
  }
  const auto palettes = static_cast<std::uint32_t>(s.tiles.palettes.size());
  const std::size_t grey = 4 * std::size_t{palettes};
  std::vector<bool> used(grey + 6, false);
  const bool old_map = s.record.generation == Generation::kGbo0;
  for (std::uint64_t band = 0; band < s.record.height; ++band) {
    const CellValues* row = nullptr;
    if (!CellRow(s, band, row, failure)) return std::nullopt;
    for (const CellValues& cell : std::span(row, static_cast<std::size_t>(s.record.width))) {
      if (cell.tile >= s.tiles.count) {
        used[grey + 4] = used[grey + 5] = true;  // the checker
        continue;
      }
      const std::uint32_t palette = old_map ? cell.palette : (cell.palette & 0xffu);
      const std::size_t base = palette < palettes ? 4 * std::size_t{palette} : grey;
      for (std::size_t c = 0; c < 4; ++c) {
        if ((held[cell.tile] >> c & 1) != 0) used[base + c] = true;
      }
    }
  }
  return used;
}

namespace {

// The cells of one band read, and each handed to paint(x, cell's tile pixels or null for a
// cell naming no tile, the cell's first colour number, the cell): what both drawings share.
// False when a read failed.
template <typename Paint>
bool PaintBand(MapDrawing::Source& s, std::uint64_t band, RenderFailure* failure, Paint paint) {
  const auto cells = static_cast<std::size_t>(s.record.width);
  const CellValues* row = nullptr;
  if (!CellRow(s, band, row, failure)) return false;
  const std::uint32_t tw = s.tiles.width, th = s.tiles.height;
  const auto palettes = static_cast<std::uint32_t>(s.tiles.palettes.size());
  const auto grey = static_cast<std::uint16_t>(4 * palettes);
  // A new map's palette is the low byte of its "palette" value, as the exporter takes it; an
  // old map's the cell's own field.
  const bool old_map = s.record.generation == Generation::kGbo0;
  for (std::size_t x = 0; x < cells; ++x) {
    const CellValues& cell = row[x];
    const std::uint32_t palette = old_map ? cell.palette : (cell.palette & 0xffu);
    const auto base = static_cast<std::uint16_t>(palette < palettes ? 4 * palette : grey);
    const std::uint8_t* tile = cell.tile < s.tiles.count
                                   ? s.tiles.pixels.data() + std::size_t{cell.tile} * tw * th
                                   : nullptr;
    paint(x, tile, base, cell);
  }
  return true;
}

}  // namespace

bool MapDrawing::draw_band(std::uint64_t band, Band& out, RenderFailure* failure) {
  Source& s = *source_;
  const std::uint32_t tw = s.tiles.width, th = s.tiles.height;
  const std::size_t row = static_cast<std::size_t>(s.record.width) * tw;
  out.colours.resize(row * th);
  out.indices.resize(row * th);
  const auto grey = static_cast<std::uint16_t>(4 * s.tiles.palettes.size());
  return PaintBand(
      s, band, failure,
      [&](std::size_t x, const std::uint8_t* tile, std::uint16_t base, const CellValues& cell) {
        for (std::uint32_t r = 0; r < th; ++r) {
          const std::uint32_t sr = cell.vflip != 0 ? th - 1 - r : r;
          std::uint16_t* colours = out.colours.data() + r * row + x * tw;
          std::uint8_t* indices = out.indices.data() + r * row + x * tw;
          for (std::uint32_t c = 0; c < tw; ++c) {
            if (tile == nullptr) {
              // A cell that names no tile of the set: a magenta and black checker, which no
              // palette of the handheld's tools is likely to hold.
              const std::uint64_t px = x * tw + c, py = band * th + r;
              colours[c] = static_cast<std::uint16_t>(grey + 4 + ((px / 2 + py / 2) % 2));
              indices[c] = kNoTile;
              continue;
            }
            const std::uint8_t index = tile[sr * tw + (cell.hflip != 0 ? tw - 1 - c : c)];
            indices[c] = index;
            colours[c] = static_cast<std::uint16_t>(base + (index & 3));
          }
        }
      });
}

bool MapDrawing::draw_band_in(std::uint64_t band, const std::vector<std::uint8_t>& picture_index,
                              std::vector<std::uint8_t>& out, RenderFailure* failure) {
  Source& s = *source_;
  const std::uint32_t tw = s.tiles.width, th = s.tiles.height;
  const std::size_t row = static_cast<std::size_t>(s.record.width) * tw;
  out.resize(row * th);
  const std::size_t grey = 4 * s.tiles.palettes.size();
  const std::uint8_t checker[2] = {picture_index[grey + 4], picture_index[grey + 5]};
  // The tiles' width a constant where it is 8, as most are: the compiler unrolls each row.
  const auto paint = [&](auto width) {
    const std::uint32_t w = width;
    return PaintBand(
        s, band, failure,
        [&](std::size_t x, const std::uint8_t* tile, std::uint16_t base, const CellValues& cell) {
          // The cell's four colours as the picture numbers them.
          const std::uint8_t own[4] = {picture_index[base], picture_index[base + 1u],
                                       picture_index[base + 2u], picture_index[base + 3u]};
          // Numbered one after another (a palette of four colours the picture all holds), a row of
          // 8 is its tile's row, eight bytes at once, plus the first number; mirrored, its bytes
          // reversed.
          if constexpr (std::is_same_v<decltype(width), std::integral_constant<std::uint32_t, 8>>) {
            if (tile != nullptr && own[1] == own[0] + 1 && own[2] == own[0] + 2 &&
                own[3] == own[0] + 3) {
              const std::uint64_t first = 0x0101010101010101ull * own[0];
              for (std::uint32_t r = 0; r < th; ++r) {
                std::uint64_t pixels;
                std::memcpy(&pixels, tile + std::size_t{cell.vflip != 0 ? th - 1 - r : r} * 8, 8);
                pixels &= 0x0303030303030303ull;
                if (cell.hflip != 0) pixels = __builtin_bswap64(pixels);
                pixels += first;
                std::memcpy(out.data() + r * row + x * 8, &pixels, 8);
              }
              return;
            }
          }
          for (std::uint32_t r = 0; r < th; ++r) {
            std::uint8_t* pixels = out.data() + r * row + x * w;
            if (tile == nullptr) {
              for (std::uint32_t c = 0; c < w; ++c) {
                const std::uint64_t px = x * w + c, py = band * th + r;
                pixels[c] = checker[(px / 2 + py / 2) % 2];
              }
              continue;
            }
            const std::uint8_t* from = tile + std::size_t{cell.vflip != 0 ? th - 1 - r : r} * w;
            if (cell.hflip != 0) {
              for (std::uint32_t c = 0; c < w; ++c) pixels[c] = own[from[w - 1 - c] & 3];
            } else {
              for (std::uint32_t c = 0; c < w; ++c) pixels[c] = own[from[c] & 3];
            }
          }
        });
  };
  return tw == 8 ? paint(std::integral_constant<std::uint32_t, 8>{}) : paint(tw);
}

std::optional<ColourDifference> FirstColourDifference(MapDrawing& a, MapDrawing& b, bool& read,
                                                      RenderFailure* failure) {
  read = true;
  const std::vector<Colour> colours_a = a.colours(), colours_b = b.colours();
  if (a.width() != b.width() || a.height() != b.height() || a.band_height() != b.band_height()) {
    return ColourDifference{0, 0, colours_a.front(), colours_b.front()};
  }
  MapDrawing::Band band_a, band_b;
  const auto width = static_cast<std::size_t>(a.width());
  for (std::uint64_t band = 0; band < a.bands(); ++band) {
    if (!a.draw_band(band, band_a, failure) || !b.draw_band(band, band_b, failure)) {
      read = false;
      return std::nullopt;
    }
    for (std::size_t k = 0; k < band_a.colours.size(); ++k) {
      const Colour& x = colours_a[band_a.colours[k]];
      const Colour& y = colours_b[band_b.colours[k]];
      if (x.red == y.red && x.green == y.green && x.blue == y.blue) continue;
      return ColourDifference{k % width, band * a.band_height() + k / width, x, y};
    }
  }
  return std::nullopt;
}

namespace {

// The whole map drawn band by band: put(band, drawn) for each; nothing when the picture
// would be larger than max_pixels or a read failed.
template <typename Put>
std::optional<MapDrawing> DrawWhole(const Folder& folder, std::string_view tileset,
                                    std::string_view map, std::uint64_t max_pixels,
                                    RenderFailure* failure, Put put) {
  std::optional<MapDrawing> d = MapDrawing::Open(folder, tileset, map, failure);
  if (!d) return std::nullopt;
  const std::uint64_t w = d->width(), h = d->height();
  if (SaturatingProduct(w, h) > max_pixels) {
    return Fail(
        failure, RenderFailure::Kind::kTooLarge,
        Format("%s: the picture would be %llu x %llu pixels, more than the %llu drawn",
               std::string(map).c_str(), static_cast<unsigned long long>(w),
               static_cast<unsigned long long>(h), static_cast<unsigned long long>(max_pixels)));
  }
  MapDrawing::Band band;
  for (std::uint64_t b = 0; b < d->bands(); ++b) {
    if (!d->draw_band(b, band, failure)) return std::nullopt;
    put(*d, b, band);
  }
  return d;
}

}  // namespace

std::optional<MapPicture> RenderMap(const Folder& folder, std::string_view tileset,
                                    std::string_view map, std::uint64_t max_pixels,
                                    RenderFailure* failure) {
  MapPicture picture;
  const auto put = [&](const MapDrawing& d, std::uint64_t, const MapDrawing::Band& band) {
    picture.width = static_cast<std::uint32_t>(d.width());
    picture.height = static_cast<std::uint32_t>(d.height());
    picture.pixels.insert(picture.pixels.end(), band.indices.begin(), band.indices.end());
  };
  if (!DrawWhole(folder, tileset, map, max_pixels, failure, put)) return std::nullopt;
  return picture;
}

std::optional<ColourPicture> RenderMapInColour(const Folder& folder, std::string_view tileset,
                                               std::string_view map, std::uint64_t max_pixels,
                                               RenderFailure* failure) {
  ColourPicture picture;
  std::vector<Colour> colours;
  const auto put = [&](const MapDrawing& d, std::uint64_t b, const MapDrawing::Band& band) {
    if (b == 0) colours = d.colours();
    picture.width = static_cast<std::uint32_t>(d.width());
    picture.height = static_cast<std::uint32_t>(d.height());
    for (const std::uint16_t n : band.colours) {
      picture.rgb.insert(picture.rgb.end(), {colours[n].red, colours[n].green, colours[n].blue});
    }
  };
  if (!DrawWhole(folder, tileset, map, max_pixels, failure, put)) return std::nullopt;
  return picture;
}

namespace {

// The colour of index c of palette p, as the tile designer shows it; a palette the tileset does
// not define shows as four greys, so that its cells still read.
std::array<std::uint8_t, 3> ColourOf(const Tiles& tiles, std::uint32_t p, std::uint8_t c) {
  if (p < tiles.palettes.size()) {
    const Colour& colour = tiles.palettes[p][c & 3];
    return {colour.red, colour.green, colour.blue};
  }
  const auto grey = static_cast<std::uint8_t>(255 - 85 * (c & 3));
  return {grey, grey, grey};
}

void Put(ColourPicture& picture, std::uint64_t x, std::uint64_t y,
         std::array<std::uint8_t, 3> rgb) {
  std::copy(rgb.begin(), rgb.end(),
            picture.rgb.begin() + static_cast<std::ptrdiff_t>((y * picture.width + x) * 3));
}

}  // namespace

namespace {

// The grey of the lines between the tiles.
constexpr std::uint8_t kLineGrey = 0x60;

// Each pixel of the tileset's picture as a key of its colour, into keys (w x h of them): 4p + c
// for colour c of palette p, then four for the greys of a palette the tileset does not define,
// then the lines'.
template <typename Key>
void DrawKeys(const Tiles& tiles, std::uint32_t per_row, std::uint64_t w, std::vector<Key>& keys) {
  const std::uint64_t palettes = tiles.palettes.size();
  const auto grey = static_cast<Key>(4 * palettes);
  std::fill(keys.begin(), keys.end(), static_cast<Key>(grey + 4));
  const std::uint32_t tw = tiles.width, th = tiles.height;
  for (std::uint32_t t = 0; t < tiles.count; ++t) {
    const std::uint32_t palette = t < tiles.tile_palettes.size() ? tiles.tile_palettes[t] : 0;
    const auto base = static_cast<Key>(palette < palettes ? 4 * palette : grey);
    const std::uint64_t left = (t % per_row) * std::uint64_t{tw + 1} + 1;
    const std::uint64_t top = (t / per_row) * std::uint64_t{th + 1} + 1;
    const std::uint8_t* tile = tiles.pixels.data() + std::size_t{t} * tw * th;
    for (std::uint32_t r = 0; r < th; ++r) {
      Key* row = keys.data() + static_cast<std::size_t>((top + r) * w + left);
      for (std::uint32_t c = 0; c < tw; ++c)
        row[c] = static_cast<Key>(base + (tile[r * tw + c] & 3));
    }
  }
}

// The colour of a key of DrawKeys.
Colour KeyColour(const Tiles& tiles, std::uint16_t key) {
  const std::size_t palettes = tiles.palettes.size();
  if (key < 4 * palettes) return tiles.palettes[key / 4][key % 4];
  if (key == 4 * palettes + 4) return {kLineGrey, kLineGrey, kLineGrey};
  const auto grey = static_cast<std::uint8_t>(255 - 85 * (key % 4));
  return {grey, grey, grey};
}

}  // namespace

std::optional<NumberedPicture> RenderTilesetNumbered(const Folder& folder, std::string_view tileset,
                                                     std::uint32_t per_row,
                                                     RenderFailure* failure) {
  const std::optional<Tiles> tiles = ReadTiles(folder, tileset, failure);
  if (!tiles) return std::nullopt;
  if (tiles->count == 0 || per_row == 0) {
    return Fail(failure, RenderFailure::Kind::kNotDrawable,
                std::string(tileset) + ": no tiles that can be drawn");
  }
  NumberedPicture picture;
  const std::uint32_t columns = std::min(per_row, tiles->count);
  const std::uint32_t rows = (tiles->count + per_row - 1) / per_row;
  const std::uint64_t w = std::uint64_t{columns} * (tiles->width + 1) + 1;
  const std::uint64_t h = std::uint64_t{rows} * (tiles->height + 1) + 1;
  picture.width = static_cast<std::uint32_t>(w);
  picture.height = static_cast<std::uint32_t>(h);
  // The keys drawn where the numbers go when a byte holds them (a tileset of up to 62
  // palettes), else beside them in 16 bits; a tileset of more keys than that has more colours
  // than an indexed picture holds, but for palettes of one colour: drawn in RGB.
  const std::size_t key_count = 4 * tiles->palettes.size() + 5;
  if (key_count > 0xffff) {
    picture.fits = false;
    return picture;
  }
  const auto pixels = static_cast<std::size_t>(w * h);
  picture.numbers = std::vector<std::uint8_t>(pixels, 0);
  std::vector<std::uint16_t> wide;
  if (key_count <= 256) {
    DrawKeys(*tiles, per_row, w, picture.numbers);
  } else {
    wide.resize(pixels);
    DrawKeys(*tiles, per_row, w, wide);
  }
  const auto key_at = [&](std::size_t i) -> std::size_t {
    return wide.empty() ? picture.numbers[i] : wide[i];
  };
  // Each key's number, given where the rows first meet it: a colour met before under another
  // key (two palettes of one colour) keeps its number.
  std::vector<int> number_of(key_count, -1);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::size_t key = key_at(i);
    int& number = number_of[key];
    if (number < 0) {
      const Colour c = KeyColour(*tiles, static_cast<std::uint16_t>(key));
      const auto at =
          std::find_if(picture.colours.begin(), picture.colours.end(), [&](const Colour& o) {
            return o.red == c.red && o.green == c.green && o.blue == c.blue;
          });
      if (at == picture.colours.end() && picture.colours.size() == 256) {
        picture.fits = false;
        picture.numbers.clear();
        return picture;
      }
      number = static_cast<int>(at - picture.colours.begin());
      if (at == picture.colours.end()) picture.colours.push_back(c);
    }
    picture.numbers[i] = static_cast<std::uint8_t>(number);
  }
  return picture;
}

std::optional<ColourPicture> RenderTileset(const Folder& folder, std::string_view tileset,
                                           std::uint32_t per_row, RenderFailure* failure) {
  const std::optional<Tiles> tiles = ReadTiles(folder, tileset, failure);
  if (!tiles) return std::nullopt;
  if (tiles->count == 0 || per_row == 0) {
    return Fail(failure, RenderFailure::Kind::kNotDrawable,
                std::string(tileset) + ": no tiles that can be drawn");
  }
  // A line of one pixel between the tiles and around them.
  const std::uint32_t columns = std::min(per_row, tiles->count);
  const std::uint32_t rows = (tiles->count + per_row - 1) / per_row;
  const std::uint64_t w = std::uint64_t{columns} * (tiles->width + 1) + 1;
  const std::uint64_t h = std::uint64_t{rows} * (tiles->height + 1) + 1;
  ColourPicture picture{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                        std::vector<std::uint8_t>(w * h * 3, kLineGrey)};
  const std::uint32_t tw = tiles->width, th = tiles->height;
  for (std::uint32_t t = 0; t < tiles->count; ++t) {
    const std::uint32_t palette = t < tiles->tile_palettes.size() ? tiles->tile_palettes[t] : 0;
    const std::uint64_t left = (t % per_row) * std::uint64_t{tw + 1} + 1;
    const std::uint64_t top = (t / per_row) * std::uint64_t{th + 1} + 1;
    const std::uint8_t* tile = tiles->pixels.data() + std::size_t{t} * tw * th;
    for (std::uint32_t r = 0; r < th; ++r) {
      for (std::uint32_t c = 0; c < tw; ++c) {
        Put(picture, left + c, top + r, ColourOf(*tiles, palette, tile[r * tw + c]));
      }
    }
  }
  return picture;
}

}  // namespace pixolan
