#include "optimizer/optimization_run.h"

#include <array>
#include <memory>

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

std::string UsingText(const Workspace& ws) {
  return Format("maps are using %d/%d tiles", ws.used_count, ws.tile_count);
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
  const auto job = std::make_unique<const OptimizeJob>(
      OptimizeJob{{options, ws, folder, readout, prompts, outputs},
                  SplitFor(options, ws),
                  CellRewrites(options, ws)});
  report.conversion_skipped = options.convert_to_8x8 && !job->split.converts();

  const std::string tileset_path = JoinPath(outputs.folder_name(kOptimizedFolder), ws.tileset_name);
  std::string text = Format("maps are using %d/%d tiles\r\noptimizing tileset: %s", ws.used_count,
                            ws.tile_count, tileset_path.c_str());
  if (job->split.converts()) {
    text = Format("%s %dx%d->8x8 tiles", text.c_str(), ws.tile_width, ws.tile_height);
  }
  readout.set_text(TextArea::kOptimization, text);
  readout.set_position(0);
  OptimizeFile(*job, tileset_path, ws.tileset_name, ws.tileset_file);

  for (std::size_t k = 0; k < static_cast<std::size_t>(ws.map_count); ++k) {
    const std::string path = JoinPath(outputs.folder_name(kOptimizedFolder), ws.map_names[k]);
    readout.set_text(TextArea::kOptimization,
                     Format("maps are using %d/%d tiles\r\noptimizing map: %s", ws.used_count,
                            ws.tile_count, path.c_str()));
    readout.set_position(0);
    const std::uint64_t unknown = OptimizeFile(*job, path, ws.map_names[k], ws.map_files[k]);
    if (unknown > 0) report.unknown_cells.push_back({ws.map_names[k], unknown});
  }

  ws.tile_used = used_copy;
  SetButtons(controls, true);
  readout.set_text(TextArea::kOptimization, UsingText(ws));
  readout.set_position(0);
  return report;
}

}  // namespace pixolan
