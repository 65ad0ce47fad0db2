#include "optimizer/merge_tilesets.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "app/output_paths.h"
#include "app/scan_folder.h"
#include "files/appender.h"
#include "files/classify_file.h"
#include "files/gbo0.h"
#include "files/map_cells.h"
#include "files/object_file.h"
#include "files/tileset_content.h"
#include "optimizer/optimize_file.h"
#include "platform/scratch_folder.h"
#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::size_t kPalettes = kTilesetPalettes;

// A file of the folder: the name it is shown and matched by, and the name it is opened under.
struct Named {
  std::string name;
  std::string file;
};

// One tileset of the merge and the maps that go with it.
struct Part {
  Named tileset;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t count = 0;
  std::uint32_t first = 0;  // the merged number of its tile 0
  std::vector<std::uint32_t> tile_palettes;
  std::vector<std::uint32_t> second_table;  // the tile palette record's second table
  std::uint16_t palette_count = 0;
  std::array<RawPalette, kPalettes> palettes{};  // zeros where the file defines none
  std::array<bool, kPalettes> used{};            // by a tile or a cell of its maps
  std::array<std::uint16_t, kPalettes> palette_map{0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<Named> maps;
};

// What the merge is made of, first tileset first.
struct Merge {
  std::vector<Part> parts;
  std::vector<std::uint8_t> pixels;  // every tile, one colour index a byte
  std::uint32_t tiles = 0;
  std::array<RawPalette, kPalettes> palettes{};
  std::uint16_t palette_count = 0;
};

// The palettes a tile of the part or a cell of its maps names.
void MarkUsedPalettes(const Folder& folder, Part& part) {
  for (const std::uint32_t p : part.tile_palettes) {
    if (p < kPalettes) part.used[p] = true;
  }
  for (const Named& map : part.maps) {
    std::optional<File> file = folder.open_for_reading(map.file);
    if (!file) continue;
    ForEachCellValue(*file, [&](const CellValues& cell) {
      if (cell.palette < kPalettes) part.used[cell.palette] = true;
    });
  }
}

// Whether the tileset part can join the merge: tiles of the size of the first tileset's, and no
// more tiles and pixel bytes in all than a tileset holds. False after a message box.
bool FitsTheMerge(const Part& part, const Merge& merge, Prompts& prompts) {
  if (!merge.parts.empty() &&
      (part.width != merge.parts.front().width || part.height != merge.parts.front().height)) {
    const Part& first = merge.parts.front();
    prompts.message_box(
        kCannotMerge,
        Format("%s has %dx%d tiles and %s %dx%d tiles; only tilesets of one tile size are "
               "merged, and nothing is written",
               first.tileset.name.c_str(), first.width, first.height, part.tileset.name.c_str(),
               part.width, part.height));
    return false;
  }
  const std::uint64_t tiles = std::uint64_t{merge.tiles} + part.count;
  const std::uint64_t bytes = tiles * static_cast<std::uint64_t>(part.width * part.height);
  if (tiles <= kMaxTiles && bytes <= kMaxPixelBytes) return true;
  prompts.message_box(
      kCannotMerge,
      Format("the tilesets hold %llu tiles of %llu pixel bytes up to %s, more than the %d "
             "tiles and %d pixel bytes a tileset holds; nothing is written",
             static_cast<unsigned long long>(tiles), static_cast<unsigned long long>(bytes),
             part.tileset.name.c_str(), static_cast<int>(kMaxTiles),
             static_cast<int>(kMaxPixelBytes)));
  return false;
}

// Loads the tileset and takes the maps valid for it that no tileset before took. False after a
// message box.
bool LoadPart(const Folder& folder, const FolderEntry& entry, std::vector<bool>& taken,
              const std::vector<FolderEntry>& maps, Merge& merge, Prompts& prompts) {
  Part part;
  part.tileset = {LowerCase(entry.name), entry.name};
  std::string reason;
  std::optional<File> file = folder.open_for_reading(entry.name, &reason);
  if (!file) {
    prompts.message_box(kCouldNotOpen,
                        WithReason(part.tileset.name, reason) + "; the tilesets are not merged");
    return false;
  }
  auto ws = std::make_unique<Workspace>();
  SilentReadout unseen;
  std::optional<TilesetContent> content = ReadTilesetContent(folder, entry.name, *ws, unseen);
  if (!content) {
    prompts.message_box(kCannotMerge, Format("%s is not a valid tileset; nothing is written",
                                             part.tileset.name.c_str()));
    return false;
  }
  part.width = content->width;
  part.height = content->height;
  part.count = content->count;
  part.first = merge.tiles;
  if (!FitsTheMerge(part, merge, prompts)) return false;
  merge.pixels.insert(merge.pixels.end(), content->pixels.begin(), content->pixels.end());
  part.tile_palettes = std::move(content->tile_palettes);
  part.second_table = std::move(content->second_table);
  part.palette_count = content->palette_count;
  part.palettes = content->palettes;
  merge.tiles += part.count;

  for (std::size_t m = 0; m < maps.size(); ++m) {
    if (taken[m] || HoldsControlCharacter(maps[m].name)) continue;
    const FileKind kind = ClassifyFile(folder, maps[m].name, *ws, unseen, TilesetLoad::kKeep);
    if (kind != FileKind::kOldMap && kind != FileKind::kNewMap) continue;
    taken[m] = true;
    part.maps.push_back({maps[m].name, maps[m].name});
  }
  MarkUsedPalettes(folder, part);
  merge.parts.push_back(std::move(part));
  return true;
}

// Gives each used palette of each tileset its place among the merged ones: the first tileset's
// where they are; a later one's where an equal one is (its own place first), else its own place
// if free, else the first free one. False after a message box when more than 8 are needed.
bool MergePalettes(Merge& merge, Prompts& prompts) {
  std::vector<RawPalette> distinct;
  for (const Part& part : merge.parts) {
    for (std::size_t p = 0; p < kPalettes; ++p) {
      if (part.used[p] &&
          std::find(distinct.begin(), distinct.end(), part.palettes[p]) == distinct.end()) {
        distinct.push_back(part.palettes[p]);
      }
    }
  }
  if (distinct.size() > kPalettes) {
    prompts.message_box(
        kCannotMerge,
        Format("the tiles and maps of the tilesets use %d different palettes, more than the 8 "
               "a tileset holds; nothing is written",
               static_cast<int>(distinct.size())));
    return false;
  }
  const Part& first = merge.parts.front();
  merge.palettes = first.palettes;  // the places no tileset uses keep the first one's
  merge.palette_count = std::min<std::uint16_t>(first.palette_count, kPalettes);
  std::array<bool, kPalettes> taken{};
  for (Part& part : merge.parts) {
    for (std::size_t p = 0; p < kPalettes; ++p) {
      if (!part.used[p]) continue;
      const RawPalette& colours = part.palettes[p];
      std::size_t place = kPalettes;
      if (taken[p] && merge.palettes[p] == colours) place = p;
      for (std::size_t q = 0; q < kPalettes && place == kPalettes; ++q) {
        if (taken[q] && merge.palettes[q] == colours) place = q;
      }
      if (place == kPalettes && !taken[p]) place = p;
      for (std::size_t q = 0; q < kPalettes && place == kPalettes; ++q) {
        if (!taken[q]) place = q;
      }
      taken[place] = true;
      merge.palettes[place] = colours;
      part.palette_map[p] = static_cast<std::uint16_t>(place);
      merge.palette_count = std::max(merge.palette_count, static_cast<std::uint16_t>(place + 1));
    }
  }
  return true;
}

// merged.gbr: the first tileset's records, its tiles, palettes and tile palettes those of all.
void WriteMergedRecords(File& in, Appender& out, const Merge& merge) {
  const Part& first = merge.parts.front();
  TilesetContent merged;
  merged.width = static_cast<std::uint16_t>(first.width);
  merged.height = static_cast<std::uint16_t>(first.height);
  merged.count = merge.tiles;
  merged.pixels = merge.pixels;
  for (const Part& part : merge.parts) {
    for (std::uint32_t t = 0; t < part.count; ++t) {
      // A tile keeps its colours: its palette's merged number.
      const std::uint32_t entry = part.tile_palettes[t];
      merged.tile_palettes.push_back(entry < kPalettes ? part.palette_map[entry] : entry);
      merged.second_table.push_back(part.second_table[t]);
    }
  }
  merged.palette_count = merge.palette_count;
  merged.palettes = merge.palettes;
  WriteTilesetContent(in, out, merged, first.count, DeletedRecords::kDropped);
}

bool WriteMergedTileset(const Folder& folder, const Merge& merge, RunOutputs& outputs,
                        Prompts& prompts) {
  const Named& template_file = merge.parts.front().tileset;
  std::string reason;
  std::optional<File> in = folder.open_for_reading(template_file.file, &reason);
  if (!in) {
    prompts.message_box(kCouldNotOpen, WithReason(template_file.name, reason));
    return false;
  }
  const std::string path(kMergedTileset);
  std::optional<OutputFile> out = outputs.create(path, template_file.file);
  if (!out) return false;
  Appender appender(out->file(), 0);
  WriteMergedRecords(*in, appender, merge);
  appender.flush();
  return outputs.read_well(*in, template_file.name, path, template_file.file) &&
         outputs.finish(*out, path);
}

// The maps of a part, naming merged.gbr with the merged numbers, written as Optimize writes
// them: the cells' tiles and palettes renumbered, nothing else changed. A cell that names no
// tile of its own tileset is made to name none of the merged one either.
bool WritePartMaps(const Folder& folder, const Merge& merge, const Part& part, RunOutputs& outputs,
                   Prompts& prompts) {
  auto ws = std::make_unique<Workspace>();
  ws->tileset_name = std::string(kMergedTileset);
  ws->tile_width = part.width;
  ws->tile_height = part.height;
  ws->tile_count = static_cast<std::int32_t>(kMaxTiles);
  ws->used_count = ws->tile_count;
  for (std::uint32_t t = 0; t < kMaxTiles; ++t) {
    const std::uint32_t to = t < part.count ? part.first + t : t - part.count + merge.tiles;
    ws->tile_relocation[t] = static_cast<std::int32_t>(std::min<std::uint32_t>(to, 0xffff));
    const std::uint32_t palette = t < part.count ? part.tile_palettes[t] : 0;
    ws->tile_palettes[t] = palette < kPalettes ? part.palette_map[palette] : palette;
  }
  const Options renumber;
  SilentReadout unseen;
  OptimizeJob job{
      {renumber, *ws, folder, unseen, prompts, outputs}, {}, CellRewrites(renumber, *ws)};
  job.palette_map = &part.palette_map;
  bool all = true;
  for (const Named& map : part.maps) {
    OptimizeFile(job, map.name, map.name, map.file);
    all = all && std::find(outputs.written().begin(), outputs.written().end(), map.name) !=
                     outputs.written().end();
  }
  return all;
}

}  // namespace

MergeReport RunMergedOptimization(const Options& options, const Folder& folder, Readout& readout,
                                  Prompts& prompts, RunOutputs& outputs) {
  MergeReport report;
  const std::vector<FolderEntry> tilesets = folder.list("*.gbr");
  std::vector<FolderEntry> maps = folder.list("*.gbm");
  std::erase_if(maps, [](const FolderEntry& e) { return e.is_folder; });
  std::vector<bool> taken(maps.size(), false);
  Merge merge;
  readout.set_text(TextArea::kOptimization, "merging tilesets...");
  for (const FolderEntry& entry : tilesets) {
    if (entry.is_folder || HoldsControlCharacter(entry.name)) continue;
    if (!LoadPart(folder, entry, taken, maps, merge, prompts)) return report;
  }
  if (merge.parts.size() < 2) {
    prompts.message_box(kCannotMerge, "the folder holds no two tilesets to merge");
    return report;
  }
  for (const Part& part : merge.parts) {
    report.read.push_back(part.tileset.file);
    for (const Named& map : part.maps) report.read.push_back(map.file);
  }
  if (!MergePalettes(merge, prompts)) return report;

  // The merged folder, made where no user's folder is touched, then optimized as any folder.
  std::optional<ScratchFolder> scratch = ScratchFolder::Create();
  if (!scratch) {
    prompts.message_box(kCannotMerge, "no scratch folder could be made in the temporary folder");
    return report;
  }
  RunOutputs merged(scratch->folder(), prompts);
  if (!WriteMergedTileset(folder, merge, merged, prompts)) return report;
  for (const Part& part : merge.parts) {
    if (!WritePartMaps(folder, merge, part, merged, prompts)) return report;
  }
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  SilentReadout unseen;
  const ScanResult scan = ScanFolder(scratch->folder().path(), *ws, controls, unseen, prompts, {});
  if (!scan.folder || !controls.enabled(Control::kOptimize)) {
    prompts.message_box(kCannotMerge, "the merged tileset could not be read back");
    return report;
  }
  // What the merged tileset allows, as its own scan enables it.
  Options merged_options = options;
  merged_options.convert_to_8x8 =
      options.convert_to_8x8 && controls.enabled(Control::kConvertTo8x8);
  merged_options.convert_to_gameboy_format =
      options.convert_to_gameboy_format && controls.enabled(Control::kConvertToGameboyFormat);
  report.optimization =
      RunOptimization(merged_options, *ws, *scan.folder, readout, prompts, controls, outputs);
  report.merged = !report.optimization.too_many_tiles;
  return report;
}

}  // namespace pixolan
