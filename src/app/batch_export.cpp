#include "app/batch_export.h"

namespace pixolan {

void RunBatchExport(const Folder& folder, const Folder& exports,
                    std::span<const FoundFile> tilesets, Workspace& ws, Controls& controls,
                    Prompts& prompts, const ExportRunFn& export_run) {
  const BatchExportChoice choice = prompts.ask_batch_export();
  controls.set_checked(Control::kExportPalette, choice.palettes);
  controls.set_checked(Control::kExportTileset, choice.tilesets);
  // A.gbr and a.gbr would both write exported/a_palette.bin: the batch is one run, so the
  // second is refused rather than overwriting the first.
  RunOutputs outputs(exports, prompts);
  for (const FoundFile& tileset : tilesets) {
    ws.tileset_name = tileset.name;
    ws.tileset_file = tileset.file;
    if (export_run) export_run(folder, outputs);
  }
}

}  // namespace pixolan
