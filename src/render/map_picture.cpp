#include "render/map_picture.h"

#include "files/gbo0.h"
#include "files/gbo1.h"
#include "files/object_file.h"

namespace pixolan {

namespace {

struct Tiles {
  std::uint32_t width = 0, height = 0, count = 0;
  std::vector<std::uint8_t> pixels;
};

struct Cell {
  std::uint16_t tile = 0;
  bool hflip = false, vflip = false;
};

struct Cells {
  std::uint32_t width = 0, height = 0;
  std::vector<Cell> cells;
};

std::optional<Tiles> ReadTiles(const Folder& folder, std::string_view name) {
  std::optional<File> file = folder.open_for_reading(name);
  if (!file || ReadGeneration(*file) != Generation::kGbo0) return std::nullopt;
  for (RecordWalker walk = Gbo0Walker(*file); auto record = walk.next();) {
    if (record->type != gbo0::kTileData) continue;
    const TileDataHead head = ReadTileDataHead(*file, *record);
    if (head.pixel_bytes() > file->size()) return std::nullopt;
    Tiles tiles{head.width, head.height, head.count, std::vector<std::uint8_t>(head.pixel_bytes())};
    ReadZeroFilled(*file, TileDataPixelsOffset(*record), tiles.pixels.data(), tiles.pixels.size());
    return tiles;
  }
  return std::nullopt;
}

std::optional<Cells> ReadCells(const Folder& folder, std::string_view name) {
  std::optional<File> file = folder.open_for_reading(name);
  if (!file) return std::nullopt;
  Cells out;
  const std::uint64_t size = file->size();
  if (ReadGeneration(*file) == Generation::kGbo0) {
    for (RecordWalker walk = Gbo0Walker(*file); auto record = walk.next();) {
      if (record->type != gbo0::kOldMap) continue;
      const OldMapHead head = ReadOldMapHead(*file, *record);
      if (head.cell_count() * kOldMapCellSize > size) return std::nullopt;
      out.width = head.width;
      out.height = head.height;
      std::vector<std::uint8_t> bytes(head.cell_count() * kOldMapCellSize);
      ReadZeroFilled(*file, OldMapCellsOffset(*record), bytes.data(), bytes.size());
      for (std::size_t i = 0; i < head.cell_count(); ++i) {
        const OldMapCell c = DecodeOldMapCell(bytes.data() + i * kOldMapCellSize);
        out.cells.push_back({c.tile, c.hflip != 0, c.vflip != 0});
      }
      return out;
    }
    return std::nullopt;
  }
  if (ReadGeneration(*file) != Generation::kGbo1) return std::nullopt;
  std::optional<Record> tile_data;
  for (RecordWalker walk = Gbo1Walker(*file); auto record = walk.next();) {
    if (record->type == gbo1::kMap) {
      const MapRecord map = ReadMapRecord(*file, *record);
      out.width = map.width;
      out.height = map.height;
    } else if (record->type == gbo1::kMapTileData && !tile_data) {
      tile_data = record;
    }
  }
  const std::uint64_t cells = std::uint64_t{out.width} * out.height;
  if (!tile_data || SaturatingProduct(cells, kNewMapCellSize) > size) return std::nullopt;
  std::vector<std::uint8_t> bytes(cells * kNewMapCellSize);
  ReadZeroFilled(*file, tile_data->payload_offset, bytes.data(), bytes.size());
  for (std::size_t i = 0; i < cells; ++i) {
    const NewMapCell c = DecodeNewMapCell(bytes.data() + i * kNewMapCellSize);
    out.cells.push_back({c.tile, c.hflip(), c.vflip()});
  }
  return out;
}

}  // namespace

std::optional<MapPicture> RenderMap(const Folder& folder, std::string_view tileset,
                                    std::string_view map, std::uint64_t max_pixels) {
  const std::optional<Tiles> tiles = ReadTiles(folder, tileset);
  const std::optional<Cells> cells = tiles ? ReadCells(folder, map) : std::nullopt;
  if (!cells) return std::nullopt;
  const std::uint64_t w = std::uint64_t{cells->width} * tiles->width;
  const std::uint64_t h = std::uint64_t{cells->height} * tiles->height;
  if (SaturatingProduct(w, h) > max_pixels) return std::nullopt;
  MapPicture picture{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                     std::vector<std::uint8_t>(w * h, kNoTile)};
  const std::uint32_t tw = tiles->width, th = tiles->height;
  for (std::size_t i = 0; i < cells->cells.size(); ++i) {
    const Cell& cell = cells->cells[i];
    if (cell.tile >= tiles->count) continue;
    const std::uint64_t cx = i % cells->width, cy = i / cells->width;
    const std::uint8_t* tile = tiles->pixels.data() + std::size_t{cell.tile} * tw * th;
    for (std::uint32_t r = 0; r < th; ++r) {
      for (std::uint32_t c = 0; c < tw; ++c) {
        const std::uint32_t sr = cell.vflip ? th - 1 - r : r;
        const std::uint32_t sc = cell.hflip ? tw - 1 - c : c;
        picture.pixels[(cy * th + r) * w + cx * tw + c] = tile[sr * tw + sc];
      }
    }
  }
  return picture;
}

}  // namespace pixolan
