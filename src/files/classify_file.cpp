#include "files/classify_file.h"

#include <array>
#include <optional>

#include "files/bytes.h"
#include "files/gbo0.h"
#include "files/gbo1.h"
#include "files/map_cells.h"
#include "files/object_file.h"
#include "files/tileset_records.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The map test: the stored name may carry any folder and any letter case; it only has to
// contain the tileset's lower-case file name.
bool NamesTileset(std::string_view stored, const Workspace& ws) {
  return LowerCase(stored).find(ws.tileset_name) != std::string::npos;
}

// Marks tile_used for the tiles of every cell of every record of cells of the map: a map uses
// what any of its records names.
void MarkUsedTiles(File& file, Workspace& ws, Progress& progress) {
  for (const CellRecord& record : ReadCellRecords(file)) {
    const ProgressCount counted(progress, record.count());
    BatchedSteps steps(progress, counted.scale());
    ForEachCellChunk(file, record, [&](std::uint64_t, const std::uint8_t* cells, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t tile = CellTile(record, cells + k * record.cell_size);
        if (tile < kMaxTiles) ws.tile_used[tile] = 1;
      }
      steps.step(static_cast<std::uint32_t>(n));
    });
  }
}

// A tileset larger than the Workspace holds, or one whose pixels or entries the file does not
// hold in full, is refused as not valid. So is a tileset without tiles, or of tiles without
// pixels, or whose one tile is larger than the Workspace: its sizes are no tile, and the 8x8
// conversion of maps that use it would multiply them into gigabytes.
bool FitsWorkspace(File& file, const Record& tile_data, const Record& tile_palette) {
  const TileDataHead head = ReadTileDataHead(file, tile_data);
  const std::uint16_t entries = ReadTilePaletteCount(file, tile_palette);
  if (head.count == 0 || head.width == 0 || head.height == 0 ||
      std::uint64_t{head.width} * head.height > kMaxPixelBytes) {
    return false;
  }
  if (head.pixel_bytes() > kMaxPixelBytes || head.count > kMaxTiles || entries > kMaxTiles) {
    return false;
  }
  const std::uint64_t size = file.size();
  const std::uint64_t pixels_end = TileDataPixelsOffset(tile_data) + head.pixel_bytes();
  const std::uint64_t entries_end =
      tile_palette.payload_offset + kTilePaletteEntriesOffset + kTilePaletteEntrySize * entries;
  return pixels_end <= size && entries_end <= size;
}

// Loads the tileset from its tile data and tile palette records; a refused one leaves the
// Workspace as it was.
bool LoadTileset(File& file, const Record& tile_data, const Record& tile_palette, Workspace& ws,
                 Progress& progress) {
  if (!FitsWorkspace(file, tile_data, tile_palette)) return false;
  const TileDataHead head = ReadTileDataHead(file, tile_data);
  const std::uint16_t entries = ReadTilePaletteCount(file, tile_palette);

  ws.tile_width = head.width;
  ws.tile_height = head.height;
  ws.tile_count = head.count;
  file.read_at(TileDataPixelsOffset(tile_data), ws.pixels.data(),
               static_cast<std::size_t>(head.pixel_bytes()));

  const ProgressCount counted(progress, entries);
  // Entries the record does not give are 0, not left over from the last folder.
  ws.tile_palettes.fill(0);
  ReadTilePaletteEntries(file, tile_palette, {ws.tile_palettes.data(), entries});
  for (std::uint16_t i = 0; i < entries; ++i) progress.step();
  return true;
}

FileKind ClassifyGbo0(File& file, Workspace& ws, Progress& progress, TilesetLoad load) {
  bool names_tileset = false, properties = false;
  RecordWalker survey = Gbo0Walker(file);
  for (auto record = survey.next(); record; record = survey.next()) {
    switch (record->type) {
      case gbo0::kOldMap:
        if (NamesTileset(ReadOldMapHead(file, *record).tileset_name, ws)) names_tileset = true;
        break;
      case gbo0::kOldMapProperties:
        properties = true;
        break;
      default:
        break;
    }
  }
  if (survey.stopped_at_bound()) return FileKind::kTooManyRecords;

  if (names_tileset && properties) {
    MarkUsedTiles(file, ws, progress);
    return FileKind::kOldMap;
  }
  // A tileset: its last tile data and tile palette records, and palettes of its own.
  const TilesetRecords records = ReadTilesetRecords(file);
  if (records.tile_data.empty() || records.tile_palettes.empty() || records.palettes.empty()) {
    return FileKind::kNotValid;
  }
  const Record& tile_data = records.tile_data.back();
  const Record& tile_palette = records.tile_palettes.back();
  if (load == TilesetLoad::kKeep) {
    return FitsWorkspace(file, tile_data, tile_palette) ? FileKind::kTileset : FileKind::kNotValid;
  }
  return LoadTileset(file, tile_data, tile_palette, ws, progress) ? FileKind::kTileset
                                                                  : FileKind::kNotValid;
}

FileKind ClassifyGbo1(File& file, Workspace& ws, Progress& progress) {
  bool names_tileset = false, properties = false;
  RecordWalker survey = Gbo1Walker(file);
  for (auto record = survey.next(); record; record = survey.next()) {
    if (record->type == gbo1::kMap) {
      const MapRecord map = ReadMapRecord(file, *record);
      if (NamesTileset(map.tileset_name, ws)) names_tileset = true;
    } else if (record->type == gbo1::kMapProperties) {
      properties = true;
    }
  }
  if (survey.stopped_at_bound()) return FileKind::kTooManyRecords;
  if (!names_tileset || !properties) return FileKind::kNotValid;

  MarkUsedTiles(file, ws, progress);
  return FileKind::kNewMap;
}

}  // namespace

namespace {

// What a map's records say of it: whether it has a map record (and the tileset name the first
// stores), and a properties record.
struct MapSurvey {
  bool map = false;
  bool names_tileset = false;
  bool properties = false;
  std::string stored;
};

MapSurvey SurveyAsMap(File& file, const Workspace& ws) {
  MapSurvey s;
  const bool old_map = ReadGeneration(file) == Generation::kGbo0;
  RecordWalker walk = old_map ? Gbo0Walker(file) : Gbo1Walker(file);
  while (const std::optional<Record> record = walk.next()) {
    const bool is_map = old_map ? record->type == gbo0::kOldMap : record->type == gbo1::kMap;
    const bool is_properties =
        old_map ? record->type == gbo0::kOldMapProperties : record->type == gbo1::kMapProperties;
    if (is_map) {
      const std::string stored = old_map ? ReadOldMapHead(file, *record).tileset_name
                                         : ReadMapRecord(file, *record).tileset_name;
      if (!s.map) s.stored = stored;
      s.map = true;
      if (NamesTileset(stored, ws)) s.names_tileset = true;
    }
    if (is_properties) s.properties = true;
  }
  return s;
}

}  // namespace

std::string WhyNoMap(const Folder& folder, std::string_view name, const Workspace& ws) {
  std::optional<File> file = folder.open_for_reading(name);
  if (!file) return "it cannot be opened";
  if (ReadGeneration(*file) == Generation::kUnknown) {
    return "it is no file of the map builder (its first bytes are neither GBO0 nor GBO1)";
  }
  const MapSurvey s = SurveyAsMap(*file, ws);
  if (!s.map) {
    return ReadTilesetRecords(*file).tile_data.empty()
               ? "it holds no map record (a file cut short, or of another kind)"
               : "it is a tileset, not a map";
  }
  if (!s.names_tileset) {
    return Format("it names the tileset \"%s\", not %s", Escaped(s.stored).c_str(),
                  ws.tileset_name.c_str());
  }
  if (!s.properties) return "it holds no map properties record";
  return "it is no map of the tileset";
}

FileKind ClassifyFile(const Folder& folder, std::string_view name, Workspace& ws,
                      Progress& progress, TilesetLoad load) {
  progress.set_position(0);
  FileKind kind = FileKind::kNotValid;
  if (std::optional<File> file = folder.open_for_reading(name)) {
    switch (ReadGeneration(*file)) {
      case Generation::kGbo0:
        kind = ClassifyGbo0(*file, ws, progress, load);
        break;
      case Generation::kGbo1:
        kind = ClassifyGbo1(*file, ws, progress);
        break;
      case Generation::kUnknown:
        break;
    }
  }
  progress.set_position(0);
  return kind;
}

}  // namespace pixolan
