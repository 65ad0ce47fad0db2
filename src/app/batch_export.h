#pragma once

#include <functional>
#include <span>
#include <string>

#include "app/controls.h"
#include "app/prompts.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// A file the scan found: the name it uses (shown, and the base of output names) and the name
// under which the file is opened. They differ only on a file system that tells letter case
// apart, for the first name of a search, which the scan turns to lower case.
struct FoundFile {
  std::string name;
  std::string file;
};

// One export run for the tileset that ws.tileset_name and ws.tileset_file name, its outputs
// claimed in outputs, which the whole batch shares.
using ExportRunFn = std::function<void(const Folder& folder, RunOutputs& outputs)>;

// The batch export of a folder with several tilesets: asks what to export, sets export_palette
// and export_tileset from the answer, then runs the export once for each tileset, in order.
// The outputs go into exports (the folder, or a view of it that puts them elsewhere).
void RunBatchExport(const Folder& folder, const Folder& exports,
                    std::span<const FoundFile> tilesets, Workspace& ws, Controls& controls,
                    Prompts& prompts, const ExportRunFn& export_run);

}  // namespace pixolan
