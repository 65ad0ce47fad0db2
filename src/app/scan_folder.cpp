#include "app/scan_folder.h"

#include <initializer_list>
#include <vector>

#include "app/output_paths.h"
#include "files/classify_file.h"
#include "files/object_file.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The files of a wildcard search, in the listing's order. The first name is turned to lower
// case for use, as the window has always shown it; every file keeps its real name for opening.
// Folders whose names match are no files and are passed over. A name that holds a control
// character is left out with a message box: it would become a label or a line of the text
// outputs, where a line break starts a line of its own.
std::vector<FoundFile> Search(const Folder& folder, std::string_view pattern, Prompts& prompts) {
  std::vector<FoundFile> found;
  for (const FolderEntry& entry : folder.list(pattern)) {
    if (entry.is_folder) continue;
    if (HoldsControlCharacter(entry.name)) {
      prompts.message_box(kInvalidFileName, Escaped(entry.name));
      continue;
    }
    // The first file kept, not the first entry listed, gets the lower-case name: when a folder
    // A.gbm is skipped before the file B.gbm, the result starts with name b.gbm and file B.gbm.
    found.push_back({found.empty() ? LowerCase(entry.name) : entry.name, entry.name});
  }
  return found;
}

// The folder whose exported/ the scan's runs write: the folder itself, or a view of it that
// puts the outputs where the command line said.
Folder OutputsView(const Folder& folder, const ScanRuns& runs) {
  return runs.exports_elsewhere ? folder.with_outputs(*runs.exports_elsewhere) : folder;
}

void ConvertWaveFiles(const Folder& folder, Controls& controls, Readout& readout, Prompts& prompts,
                      const ScanRuns& runs) {
  readout.set_text(TextArea::kFile, "searching for wav files...");
  const std::vector<FoundFile> waves = Search(folder, "*.wav", prompts);
  if (waves.empty()) {
    readout.set_text(TextArea::kFile, "no wavfiles found");
    // No sample has a source any more: the run of none, whose list says what went.
    if (runs.waves_done) {
      const Folder exports = OutputsView(folder, runs);
      runs.waves_done(RunOutputs(exports, prompts));
    }
    return;
  }
  controls.enable(Control::kExportText);
  const SampleOptions options = prompts.ask_sample_options();
  if (options.accepted) {
    const Folder exports = OutputsView(folder, runs);
    RunOutputs outputs(exports, prompts);
    outputs.make_folder(kExportedFolder);
    for (const FoundFile& wave : waves) {
      if (runs.export_wave_sample) runs.export_wave_sample(folder, wave, options, outputs);
    }
    if (runs.waves_done) runs.waves_done(outputs);
  }
  controls.disable(Control::kExportText);
}

// Whether the file can be opened; a message box with the system's reason when not: a file that
// cannot be read would otherwise vanish from the run without a word.
bool Opens(const Folder& folder, const FoundFile& found, Prompts& prompts) {
  std::string reason;
  // The opened file is only a probe and is dropped at the end of this condition; the callers then
  // classify the file by its name.
  if (folder.open_for_reading(found.file, &reason)) return true;
  prompts.message_box(kCouldNotOpen, WithReason(found.name, reason));
  return false;
}

void ReportTooManyRecords(const FoundFile& found, Prompts& prompts) {
  prompts.message_box(
      kTooManyRecordsCaption,
      Format("%s: more than %llu records, far more than any file of the tile designer or the map "
             "builder holds; it is not read further and is left out",
             found.name.c_str(), static_cast<unsigned long long>(RecordWalker::kMaxRecords)));
}

// Runs after the tileset has been loaded, since its texts and counts come from the tileset's
// fields in the Workspace. Files that cannot be opened or hold too many records get a message box;
// those that are no map, or are a tileset under a map's extension, go to passed_over with the
// reason instead.
void CollectMaps(const Folder& folder, Workspace& ws, Readout& readout, Prompts& prompts,
                 std::vector<PassedOver>& passed_over) {
  for (const FoundFile& map : Search(folder, "*.gbm", prompts)) {
    if (!Opens(folder, map, prompts)) continue;
    const FileKind kind = ClassifyFile(folder, map.file, ws, readout, TilesetLoad::kKeep);
    if (kind == FileKind::kTooManyRecords) ReportTooManyRecords(map, prompts);
    if (kind == FileKind::kNotValid || kind == FileKind::kTileset) {
      passed_over.push_back({map.name, WhyNoMap(folder, map.file, ws)});
    }
    if (kind != FileKind::kOldMap && kind != FileKind::kNewMap) continue;
    // The two arrays run in parallel: the same index gives a map's shown name and its real file
    // name. The count is raised only after both are stored, so it is at once the next free index
    // and the number of maps.
    ws.map_names[static_cast<std::size_t>(ws.map_count)] = map.name;
    ws.map_files[static_cast<std::size_t>(ws.map_count)] = map.file;
    ++ws.map_count;
    readout.set_text(TextArea::kFile,
                     Format("found one valid %dx%d tileset: %s and %d valid maps - searching...",
                            ws.tile_width, ws.tile_height, ws.tileset_name.c_str(), ws.map_count));
    // Counted afresh over the whole tile_used table after each map, not summed per map, because a
    // tile that two maps use must count once.
    ws.used_count = CountUsedTiles(ws);
    readout.set_text(TextArea::kOptimization,
                     Format("maps are using %d/%d tiles", ws.used_count, ws.tile_count));
    // Leaves before map_count could index past the last of the kMaxMaps places; further .gbm files
    // are then neither opened nor listed in passed_over.
    if (ws.map_count >= static_cast<std::int32_t>(kMaxMaps)) break;
  }
}

// The buttons and boxes of a folder with one valid tileset, each by the rule of what it needs:
// maps to pack, tiles of the size a conversion works on.
void EnableTheRuns(const Workspace& ws, Controls& controls) {
  controls.enable({Control::kOptimize, Control::kOptimizationGroup, Control::kSamePaletteRedundancy,
                   Control::kDifferentPaletteRedundancy, Control::kHflipRedundancy,
                   Control::kVflipRedundancy, Control::kWriteRelocationList});
  if (ws.tile_width == 8 && ws.tile_height == 8) {
    controls.set_checked(Control::kConvertTo8x8, false);
  } else {
    controls.enable(Control::kConvertTo8x8);
  }
  controls.enable({Control::kExport, Control::kExportGroup, Control::kExportPalette,
                   Control::kExportTileset, Control::kCompactTileset});
  // Packed maps need maps to pack.
  if (ws.map_count > 0) {
    controls.enable(Control::kCompactMaps);
  } else {
    controls.set_checked(Control::kCompactMaps, false);
  }

  // The conversion to the original Game Boy's format works on 8x8 tiles, the handheld's own; a
  // larger tileset is cut to 8x8 by Optimize first.
  if (controls.enabled(Control::kOptimize) && ws.tile_width == 8 && ws.tile_height == 8) {
    controls.enable(Control::kConvertToGameboyFormat);
  } else {
    controls.set_checked(Control::kConvertToGameboyFormat, false);
    controls.disable(Control::kConvertToGameboyFormat);
  }
  controls.apply_rule(Control::kConvertToGameboyFormat);
  controls.apply_rule(Control::kSamePaletteRedundancy);
  controls.apply_rule(Control::kMap16bit);
  controls.apply_rule(Control::kExportRows);
  controls.apply_rule(Control::kExportColumns);
}

// What the scan enables and reports once the folder's one tileset has been loaded.
ScanOutcome ReportTileset(Workspace& ws, Controls& controls, Readout& readout) {
  ScanOutcome outcome;
  if (ws.map_count > 0) {
    controls.enable({Control::kRemoveUnusedTiles, Control::kCopyPaletteProperties,
                     Control::kMap8bit, Control::kMap16bit, Control::kExportRows,
                     Control::kExportColumns, Control::kAdd80ToTileNumbers,
                     Control::kSeparateAttributes});
    readout.set_text(TextArea::kFile,
                     Format("found one valid %dx%d tileset: %s and %d valid maps", ws.tile_width,
                            ws.tile_height, ws.tileset_name.c_str(), ws.map_count));
    outcome = ScanOutcome::kValidMaps;
  } else {
    for (Control id : {Control::kRemoveUnusedTiles, Control::kExportRows, Control::kExportColumns,
                       Control::kAdd80ToTileNumbers, Control::kCopyPaletteProperties}) {
      controls.set_checked(id, false);
    }
    readout.set_text(
        TextArea::kFile,
        Format("found one valid %dx%d tileset: %s and 0 valid maps - make sure that the maps are "
               "in the same directory and point to the tileset (doesn't matter what directory it "
               "points to, though).",
               ws.tile_width, ws.tile_height, ws.tileset_name.c_str()));
    // Without maps every tile counts as used.
    ws.tile_used.fill(1);
    ws.used_count = ws.tile_count;
    readout.set_text(TextArea::kOptimization,
                     Format("using %d/%d tiles", ws.tile_count, ws.tile_count));
    outcome = ScanOutcome::kNoValidMap;
  }

  EnableTheRuns(ws, controls);
  return outcome;
}

ScanOutcome ScanTilesets(const Folder& folder, Workspace& ws, Controls& controls, Readout& readout,
                         Prompts& prompts, const ScanRuns& runs,
                         std::vector<PassedOver>& passed_over) {
  readout.set_text(TextArea::kFile, "searching for tilesets...");
  const std::vector<FoundFile> tilesets = Search(folder, "*.gbr", prompts);
  if (tilesets.empty()) {
    readout.set_text(TextArea::kFile, kNoTilesetsFound);
    return ScanOutcome::kNoTileset;
  }
  if (tilesets.size() > 1) {
    RunBatchExport(folder, OutputsView(folder, runs), tilesets, ws, controls, prompts,
                   runs.export_run);
    readout.set_text(TextArea::kFile, "more than one gbr file (tileset) found - we just need one");
    ws.tileset_name.clear();
    ws.tileset_file.clear();
    // Several tilesets can become one: Optimize merges them when the box is ticked. The batch
    // exports each tileset, packed when asked. The merge takes the first one's tile size.
    const auto first = std::make_unique<Workspace>();
    SilentReadout unseen;
    const bool known = ClassifyFile(folder, tilesets.front().file, *first, unseen,
                                    TilesetLoad::kLoad) == FileKind::kTileset;
    controls.set_merged_tile_size(known ? first->tile_width : 0, known ? first->tile_height : 0);
    controls.enable({Control::kMergeTilesets, Control::kCompactTileset});
    if (controls.checked(Control::kMergeTilesets)) controls.apply_rule(Control::kMergeTilesets);
    return ScanOutcome::kSeveralTilesets;
  }
  controls.set_checked(Control::kMergeTilesets, false);
  controls.disable(Control::kMergeTilesets);

  ws.tileset_name = tilesets.front().name;
  ws.tileset_file = tilesets.front().file;
  const FileKind kind = Opens(folder, tilesets.front(), prompts)
                            ? ClassifyFile(folder, ws.tileset_file, ws, readout)
                            : FileKind::kNotValid;
  if (kind == FileKind::kTooManyRecords) ReportTooManyRecords(tilesets.front(), prompts);
  if (kind != FileKind::kTileset) {
    readout.set_text(TextArea::kFile, "found one gbr file, but it is not a valid tileset.");
    return ScanOutcome::kInvalidTileset;
  }

  controls.enable({Control::kFolderText, Control::kOptimizationText, Control::kExportText});
  readout.set_text(TextArea::kOptimization, Format("maps are using 0/%d tiles", ws.tile_count));
  readout.set_text(TextArea::kFile,
                   Format("found one valid %dx%d tileset: %s and 0 valid maps - searching...",
                          ws.tile_width, ws.tile_height, ws.tileset_name.c_str()));
  CollectMaps(folder, ws, readout, prompts, passed_over);
  return ReportTileset(ws, controls, readout);
}

}  // namespace

std::int32_t CountUsedTiles(const Workspace& ws) {
  std::int32_t used = 0;
  const auto count = static_cast<std::size_t>(ws.tile_count);
  // The second bound stops the loop at kMaxTiles even when tile_count is larger. Entries count
  // once whatever their value: 1, 0, 5 with a tile_count of 3 give 2.
  for (std::size_t t = 0; t < count && t < kMaxTiles; ++t) {
    if (ws.tile_used[t] != 0) ++used;
  }
  return used;
}

ScanResult ScanFolder(std::string_view path, Workspace& ws, Controls& controls, Readout& readout,
                      Prompts& prompts, const ScanRuns& runs) {
  readout.set_text(TextArea::kFolder, path);
  // The reset comes before the folder is opened, so even an invalid directory leaves nothing of
  // the previous folder in the Workspace.
  ws.Reset();
  // Everything starts disabled, and the steps below enable only what suits this folder. Browse is
  // among them, so the user cannot choose another folder through it while this scan runs.
  controls.disable({Control::kFolderText,
                    Control::kBrowse,
                    Control::kOptimize,
                    Control::kOptimizationGroup,
                    Control::kOptimizationText,
                    Control::kSamePaletteRedundancy,
                    Control::kDifferentPaletteRedundancy,
                    Control::kHflipRedundancy,
                    Control::kVflipRedundancy,
                    Control::kConvertTo8x8,
                    Control::kRemoveUnusedTiles,
                    Control::kCopyPaletteProperties,
                    Control::kExport,
                    Control::kExportGroup,
                    Control::kExportText,
                    Control::kExportPalette,
                    Control::kExportTileset,
                    Control::kMap8bit,
                    Control::kMap16bit,
                    Control::kExportRows,
                    Control::kExportColumns,
                    Control::kAdd80ToTileNumbers,
                    Control::kSeparateAttributes,
                    Control::kWriteRelocationList,
                    Control::kConvertToGameboyFormat,
                    Control::kMergeTilesets,
                    Control::kCompactTileset,
                    Control::kCompactMaps});
  readout.set_text(TextArea::kOptimization, kNoTilesUsed);
  readout.set_position(0);

  // The result starts as a failure holding whatever Folder::Open gave; the outcome is replaced
  // only when there is a folder to scan.
  ScanResult result{ScanOutcome::kInvalidDirectory, Folder::Open(path)};
  if (!result.folder) {
    readout.set_text(TextArea::kFile, "invalid directory");
  } else {
    ConvertWaveFiles(*result.folder, controls, readout, prompts, runs);
    result.outcome =
        ScanTilesets(*result.folder, ws, controls, readout, prompts, runs, result.passed_over);
  }

  // Reached on every outcome, the invalid directory included; without it Browse would stay
  // disabled and no other folder could be chosen there.
  readout.set_position(0);
  controls.enable(Control::kBrowse);
  return result;
}

}  // namespace pixolan
