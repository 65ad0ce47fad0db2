#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_export.h"
#include "app/controls.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/sample_options.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// How a scan ended, one value for each row of the window's possible states.
enum class ScanOutcome {
  kInvalidDirectory,
  kNoTileset,
  kSeveralTilesets,
  kInvalidTileset,
  kNoValidMap,
  kValidMaps,
};

// The runs that a scan hands over to. They live in the layers above the scan, which wire them
// in; a missing one does nothing.
struct ScanRuns {
  // Converts one wave file of the folder (the dialog was accepted and exported/ exists).
  // Their outputs are claimed in outputs, which the wave files of one scan share.
  std::function<void(const Folder& folder, const FoundFile& wave, const SampleOptions& options,
                     RunOutputs& outputs)>
      export_wave_sample;
  // After the wave files of an accepted dialog, or when the folder holds none: their outputs,
  // all put in place or refused (none).
  std::function<void(const RunOutputs& outputs)> waves_done;
  // One export run of the tileset that the Workspace names (the batch of several tilesets).
  ExportRunFn export_run;
  // Where the exports of the scan go when not into the folder's exported/ (the command line's
  // -o DIR): the outputs of both runs above are claimed in a view of the folder that puts
  // them there.
  std::optional<OutputsElsewhere> exports_elsewhere;
};

// A file of the folder the scan passed over as no valid map, and why.
struct PassedOver {
  std::string name;
  std::string why;
};

struct ScanResult {
  ScanOutcome outcome;
  // The folder the scan made the working folder; nothing when it could not be entered.
  std::optional<Folder> folder;
  // The .gbm files that are no valid map of the tileset, as the scan passed over them without
  // a word (the command line's --strict names them).
  std::vector<PassedOver> passed_over;
};

// Scans the folder at path: shows it, converts its wave files if the user wants that, finds its
// one tileset and the valid maps that use it, fills the Workspace and enables the controls that
// make sense. A folder with several tilesets goes to the batch export instead.
ScanResult ScanFolder(std::string_view path, Workspace& ws, Controls& controls, Readout& readout,
                      Prompts& prompts, const ScanRuns& runs);

// The number of tiles among the first tile_count whose tile_used entry is non-zero.
std::int32_t CountUsedTiles(const Workspace& ws);

}  // namespace pixolan
