#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/controls.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// The message box of an Export that would write nothing, with the boxes that make it write.
inline constexpr std::string_view kNothingToExport = "nothing to export";
inline constexpr std::string_view kNothingToExportText =
    "tick Export Tileset, Export Palette, Export Rows or Export Columns (or give their flags)";

// Whether the options choose no output at all: no exporter, no table, no unpacker.
bool NothingToExport(const Options& options);

// The Export button: writes the selected outputs of the working tileset and of every valid map
// into exported/, as ISAS text or raw binary. Reads its sources from the working folder again.
void ExportRun(const Options& options, const Workspace& ws, const Folder& folder, Readout& readout,
               Prompts& prompts, Controls& controls);
// The same, its outputs claimed in outputs, which a batch of several tilesets shares; its
// warnings (a line each, the run goes on) into warnings when given.
void ExportRun(const Options& options, const Workspace& ws, const Folder& folder, Readout& readout,
               Prompts& prompts, Controls& controls, RunOutputs& outputs,
               std::vector<std::string>* warnings = nullptr);

}  // namespace pixolan
