#include "preview/preview_run.h"

#include <optional>

#include "app/output_paths.h"
#include "app/run_outputs.h"
#include "platform/text.h"
#include "preview/png_image.h"
#include "render/map_picture.h"

namespace pixolan {

namespace {

// Small pictures are scaled up more: a tileset of 8x8 tiles is hard to see at its own size.
std::uint32_t ViewScale(const ColourPicture& picture) {
  const std::uint64_t side = std::max(picture.width, picture.height);
  return side <= 256 ? 4 : side <= 1024 ? 2 : 1;
}

// The largest picture drawn: 16 million pixels, 48 MB of colour, before scaling.
constexpr std::uint64_t kMaxPixels = 1u << 24;

std::string_view CaptionOf(RenderFailure::Kind kind) {
  switch (kind) {
    case RenderFailure::Kind::kCannotOpen:
      return kCouldNotOpen;
    case RenderFailure::Kind::kCannotRead:
      return kCouldNotRead;
    case RenderFailure::Kind::kTooLarge:
      return kMapTooLarge;
    case RenderFailure::Kind::kNotDrawable:
      break;
  }
  return kIncompleteFile;
}

// A picture drawn, or why not.
struct Drawn {
  std::optional<ColourPicture> picture;
  RenderFailure failure;
};

void WritePicture(const Drawn& drawn, const std::string& path, std::string_view source,
                  RunOutputs& outputs, Readout& readout, Prompts& prompts, PreviewReport& report) {
  readout.set_text(TextArea::kExport, Format("writing preview: %s", path.c_str()));
  const std::optional<ColourPicture>& picture = drawn.picture;
  if (!picture) {
    prompts.message_box(CaptionOf(drawn.failure.kind),
                        Format("%s; %s is not written", drawn.failure.text.c_str(), path.c_str()));
    // An earlier picture would stand as if it showed the file as it is now.
    outputs.remove_stale(path, source);
    return;
  }
  const std::optional<std::vector<std::uint8_t>> png =
      EncodePng(Scaled(*picture, ViewScale(*picture)));
  if (!png) {
    prompts.message_box(kCouldNotWrite, Format("%s: the picture could not be made", path.c_str()));
    return;
  }
  std::optional<OutputFile> out = outputs.create(path, source);
  if (!out) return;
  out->file().write_at(0, png->data(), png->size());
  if (outputs.finish(*out, path)) report.written.push_back(path);
}

std::string PicturePath(const RunOutputs& outputs, std::string_view name,
                        std::string_view suffix) {
  return JoinPath(outputs.folder_name(kPreviewFolder), MakeLabelName(BaseName(name)) + std::string(suffix) + ".png");
}

Drawn DrawTileset(const Folder& folder, std::string_view tileset) {
  Drawn drawn;
  drawn.picture = RenderTileset(folder, tileset, 16, &drawn.failure);
  return drawn;
}

Drawn DrawMap(const Folder& folder, std::string_view tileset, std::string_view map) {
  Drawn drawn;
  drawn.picture = RenderMapInColour(folder, tileset, map, kMaxPixels, &drawn.failure);
  return drawn;
}

}  // namespace

PreviewReport RunPreview(bool optimized, const Workspace& ws, const Folder& folder,
                         Readout& readout, RunOutputs& outputs, Prompts& prompts) {
  PreviewReport report;
  outputs.make_folder(kPreviewFolder);
  const auto maps = static_cast<std::size_t>(ws.map_count);
  WritePicture(DrawTileset(folder, ws.tileset_file), PicturePath(outputs, ws.tileset_name, "_tiles"),
               ws.tileset_file, outputs, readout, prompts, report);
  for (std::size_t i = 0; i < maps; ++i) {
    WritePicture(DrawMap(folder, ws.tileset_file, ws.map_files[i]),
                 PicturePath(outputs, ws.map_names[i], ""), ws.map_files[i], outputs, readout, prompts,
                 report);
  }
  if (optimized) {
    const std::string tileset = JoinPath("optimized", ws.tileset_name);
    WritePicture(DrawTileset(folder, tileset), PicturePath(outputs, ws.tileset_name, "_tiles_optimized"),
                 tileset, outputs, readout, prompts, report);
    for (std::size_t i = 0; i < maps; ++i) {
      const std::string map = JoinPath("optimized", ws.map_names[i]);
      WritePicture(DrawMap(folder, tileset, map), PicturePath(outputs, ws.map_names[i], "_optimized"), map,
                   outputs, readout, prompts, report);
      // The lossless check compares the colour indices: copying the tile palettes into the
      // cells changes colours on purpose, never pixels. A map that could not be drawn was
      // named above: nothing is known of how it differs.
      const std::optional<MapPicture> before =
          RenderMap(folder, ws.tileset_file, ws.map_files[i], kMaxPixels);
      const std::optional<MapPicture> after = RenderMap(folder, tileset, map, kMaxPixels);
      if (!before || !after) continue;
      if (*before == *after) {
        report.same.push_back(map);
      } else {
        report.differ.push_back(map);
        prompts.message_box(kNotLossless,
                            Format("%s does not draw as %s", map.c_str(), ws.map_names[i].c_str()));
      }
    }
  }
  readout.set_text(TextArea::kExport, Format("previews written: %d pictures in %s",
                                             static_cast<int>(report.written.size()),
                                             outputs.folder_name(kPreviewFolder).c_str()));
  return report;
}

}  // namespace pixolan
