#include "exporter/export_run.h"

#include "app/output_paths.h"
#include "exporter/border_export.h"
#include "exporter/export_job.h"
#include "exporter/map_export.h"
#include "exporter/metasprite_export.h"
#include "exporter/palette_export.h"
#include "exporter/property_export.h"
#include "exporter/tile_palette_export.h"
#include "exporter/tileset_export.h"
#include "exporter/unpacker.h"

namespace pixolan {

bool NothingToExport(const Options& o) {
  return !o.export_palette && !o.export_tileset && !o.export_rows && !o.export_columns &&
         !o.export_tile_palettes && !o.export_properties && !o.export_unpacker &&
         !o.export_metasprites && !o.sgb_border;
}

void ExportRun(const Options& options, const Workspace& ws, const Folder& folder, Readout& readout,
               Prompts& prompts, Controls& controls) {
  RunOutputs outputs(folder, prompts);
  ExportRun(options, ws, folder, readout, prompts, controls, outputs);
}

void ExportRun(const Options& options, const Workspace& ws, const Folder& folder, Readout& readout,
               Prompts& prompts, Controls& controls, RunOutputs& outputs,
               std::vector<std::string>* warnings) {
  for (Control id : {Control::kOptimize, Control::kExport, Control::kBrowse}) controls.disable(id);
  // An "exported" that is a link or a file is refused here, and then every output in it too.
  outputs.make_folder(kExportedFolder);
  MapCache kept;
  ExportJob job{{options, ws, folder, readout, prompts, outputs},
                options.export_rows && options.export_columns ? &kept : nullptr};
  job.warnings = warnings;
  // After the batch of several tilesets the button is on with no tileset named; there is
  // nothing to export then, rather than a file of no name that "could not open".
  const bool has_tileset = !ws.tileset_name.empty();
  if (options.export_palette && has_tileset) ExportPalette(job);
  if (options.export_tileset && has_tileset) ExportTileset(job);
  // The batch of several tilesets loads none: it has no tile palettes to write.
  if (options.export_tile_palettes && has_tileset && ws.tile_count > 0) ExportTilePalettes(job);
  readout.set_position(0);
  const auto maps = static_cast<std::size_t>(ws.map_count);
  if (options.export_rows) {
    for (std::size_t i = 0; i < maps; ++i) ExportMapRows(job, i);
  }
  if (options.export_columns) {
    for (std::size_t i = 0; i < maps; ++i) ExportMapColumns(job, i);
  }
  if (options.export_properties) {
    for (std::size_t i = 0; i < maps; ++i) ExportMapProperties(job, i);
  }
  if (options.export_metasprites && has_tileset) ExportMetasprites(job);
  if (options.sgb_border) ExportBorders(job);
  // The packed outputs are of no use to a game without the routine that unpacks them.
  const bool packed_tileset = options.compact_tileset && options.export_tileset && has_tileset;
  const bool packed_maps =
      options.compact_maps && (options.export_rows || options.export_columns) && maps > 0;
  if (options.export_unpacker || packed_tileset || packed_maps) ExportUnpacker(job);
  readout.set_text(TextArea::kExport, kExportReadout);
  for (Control id : {Control::kOptimize, Control::kExport, Control::kBrowse}) controls.enable(id);
}

}  // namespace pixolan
