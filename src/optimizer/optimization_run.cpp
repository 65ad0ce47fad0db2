#include "optimizer/optimization_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>

#include "files/map_cells.h"
#include "optimizer/cell_rewrite.h"
#include "optimizer/optimize_file.h"
#include "optimizer/redundancy.h"
#include "platform/text.h"

namespace pixolan {

namespace {

void SetButtons(Controls& controls, bool on) {
  for (Control id : {Control::kBrowse, Control::kOptimize, Control::kExport}) {
    on ? controls.enable(id) : controls.disable(id);
  }
}

// The optimization text a run ends with; added tiles (the flipped forms of a conversion to the
// original Game Boy's format) count as tiles the tileset holds and the maps use.
std::string UsingText(const Workspace& ws, int added) {
  return Format("maps are using %d/%d tiles", ws.used_count + added, ws.tile_count + added);
}

void WriteRelocationList(const Workspace& ws, const std::array<std::int32_t, kMaxTiles>& used_copy,
                         const std::array<bool, kMaxTiles>& took_part, RunOutputs& outputs,
                         Readout& readout) {
  const std::string path =
      JoinPath(outputs.folder_name(kOptimizedFolder), "tile_relocation_list.txt");
  readout.set_text(TextArea::kOptimization,
                   Format("maps are using %d/%d tiles\r\nwriting relocation list: %s",
                          ws.used_count, ws.tile_count, path.c_str()));
  readout.set_position(0);
  // Left unsaid, the user would take the list for written: create() shows the message.
  std::optional<OutputFile> file = outputs.create(path, ws.tileset_file);
  if (!file) return;
  const std::string text = RelocationList(ws, used_copy, took_part);
  file->file().write_at(0, text.data(), text.size());
  outputs.finish(*file, path);
}

// The flipped forms that the maps use once they are rewritten, in the order of the maps and
// their cells. A map that cannot be read adds none; its rewrite says why.
FlippedForms CollectFlippedForms(const OptimizeJob& job) {
  const Workspace& ws = job.ws;
  FlippedForms forms(static_cast<std::uint16_t>(ws.used_count));
  for (std::size_t k = 0; k < static_cast<std::size_t>(ws.map_count); ++k) {
    std::optional<File> file = job.folder.open_for_reading(ws.map_files[k]);
    if (!file) continue;
    ForEachCellValue(*file, [&](const CellValues& cell) {
      const CellRewrite rewrite = job.rewrites(cell.tile);
      if (!rewrite.known) return;
      forms.add(rewrite.tile, (cell.hflip != 0) != rewrite.invert_hflip,
                (cell.vflip != 0) != rewrite.invert_vflip);
    });
  }
  return forms;
}

// The most tiles the original Game Boy's background holds.
constexpr std::size_t kGameBoyTiles = 256;

}  // namespace

std::string RelocationList(const Workspace& ws,
                           const std::array<std::int32_t, kMaxTiles>& used_copy,
                           const std::array<bool, kMaxTiles>& took_part) {
  std::string text = "old tile -> new tile (unused), palette flip\r\n\r\n";
  for (std::size_t t = 0; t < static_cast<std::size_t>(ws.tile_count) && t < kMaxTiles; ++t) {
    text +=
        Format("%d -> %d , %d %s %s %s\r\n", static_cast<int>(t),
               took_part[t] ? ws.tile_relocation[t] : -1,
               static_cast<std::int32_t>(ws.tile_palettes[t]), used_copy[t] == 0 ? "unused" : "",
               ws.tile_hflip[t] != 0 ? "hflip" : "", ws.tile_vflip[t] != 0 ? "vflip" : "");
  }
  return text;
}

namespace {

// Whether the tiles and the flipped forms the maps use are more than the original Game Boy's
// background holds; a box then says so, and nothing is written.
bool TooManyForTheGameBoy(const Workspace& ws, const FlippedForms& forms, Prompts& prompts) {
  const std::size_t tiles = static_cast<std::size_t>(ws.used_count) + forms.forms().size();
  if (tiles <= kGameBoyTiles) return false;
  prompts.message_box(
      kTooManyTiles,
      Format("the tileset would hold %d tiles and %d flipped forms the maps use, %d in all, more "
             "than the 256 of the original Game Boy's background; nothing is written",
             ws.used_count, static_cast<int>(forms.forms().size()), static_cast<int>(tiles)));
  return true;
}

// Writes the optimized tileset and every map into optimized/, each announced; the maps whose
// cells name no tile of the tileset go into report.
void OptimizeFiles(const OptimizeJob& job, OptimizationReport& report) {
  const Workspace& ws = job.ws;
  Readout& readout = job.readout;
  const std::string tileset_path =
      JoinPath(job.outputs.folder_name(kOptimizedFolder), ws.tileset_name);
  std::string text = Format("maps are using %d/%d tiles\r\noptimizing tileset: %s", ws.used_count,
                            ws.tile_count, tileset_path.c_str());
  if (job.split.converts()) {
    text = Format("%s %dx%d->8x8 tiles", text.c_str(), ws.tile_width, ws.tile_height);
  }
  readout.set_text(TextArea::kOptimization, text);
  readout.set_position(0);
  OptimizeFile(job, tileset_path, ws.tileset_name, ws.tileset_file);

  for (std::size_t k = 0; k < static_cast<std::size_t>(ws.map_count); ++k) {
    const std::string path = JoinPath(job.outputs.folder_name(kOptimizedFolder), ws.map_names[k]);
    readout.set_text(TextArea::kOptimization,
                     Format("maps are using %d/%d tiles\r\noptimizing map: %s", ws.used_count,
                            ws.tile_count, path.c_str()));
    readout.set_position(0);
    const std::uint64_t unknown = OptimizeFile(job, path, ws.map_names[k], ws.map_files[k]);
    if (unknown > 0) report.unknown_cells.push_back({ws.map_names[k], unknown});
  }
}

}  // namespace

OptimizationReport RunOptimization(const Options& options, Workspace& ws, const Folder& folder,
                                   Readout& readout, Prompts& prompts, Controls& controls) {
  RunOutputs outputs(folder, prompts);
  return RunOptimization(options, ws, folder, readout, prompts, controls, outputs);
}

OptimizationReport RunOptimization(const Options& options, Workspace& ws, const Folder& folder,
                                   Readout& readout, Prompts& prompts, Controls& controls,
                                   RunOutputs& outputs) {
  OptimizationReport report;
  SetButtons(controls, false);
  const std::array<std::int32_t, kMaxTiles> used_copy = ws.tile_used;
  ws.tile_hflip.fill(0);
  ws.tile_vflip.fill(0);
  readout.set_position(0);
  if (!options.remove_unused_tiles) {
    ws.tile_used.fill(1);
    ws.used_count = ws.tile_count;
  }
  std::array<bool, kMaxTiles> took_part{};
  for (std::size_t t = 0; t < kMaxTiles; ++t) took_part[t] = ws.tile_used[t] != 0;

  const ProgressCount counted(readout, static_cast<std::uint32_t>(ws.used_count));
  RemoveRedundantTiles(options, ws, readout);
  // An "optimized" that is a link or a file is refused here, and then every output in it is
  // refused as one that cannot be created: nothing is written or replaced through it.
  outputs.make_folder(kOptimizedFolder);
  if (options.write_relocation_list) {
    WriteRelocationList(ws, used_copy, took_part, outputs, readout);
  }

  // On the heap: the table of cell rewrites is 12 KiB.
  const auto job =
      std::make_unique<OptimizeJob>(OptimizeJob{{options, ws, folder, readout, prompts, outputs},
                                                SplitFor(options, ws),
                                                CellRewrites(options, ws)});
  report.conversion_skipped = options.convert_to_8x8 && !job->split.converts();
  // For the original Game Boy (its tiles are 8x8, as the scan's rule requires): every flipped
  // form the maps use becomes a tile, and none of it is written when they would be too many.
  std::optional<FlippedForms> forms;
  if (options.convert_to_gameboy_format && !job->split.converts()) {
    forms = CollectFlippedForms(*job);
    report.too_many_tiles = TooManyForTheGameBoy(ws, *forms, prompts);
    job->forms = &*forms;
  }
  if (!report.too_many_tiles) OptimizeFiles(*job, report);

  ws.tile_used = used_copy;
  SetButtons(controls, true);
  // The converted tileset holds every flipped form beside the tiles, and the maps use them:
  // counted as written.
  const int added = forms && !report.too_many_tiles ? static_cast<int>(forms->forms().size()) : 0;
  readout.set_text(TextArea::kOptimization, UsingText(ws, added));
  readout.set_position(0);
  return report;
}

}  // namespace pixolan
