#include "preview/preview_run.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/output_paths.h"
#include "app/run_outputs.h"
#include "formats/metasprite.h"
#include "platform/png_encoder.h"
#include "platform/text.h"
#include "preview/frame_pictures.h"
#include "render/map_picture.h"

namespace pixolan {

namespace {

// Small pictures are scaled up more: a tileset of 8x8 tiles is hard to see at its own size.
std::uint32_t ViewScale(std::uint64_t width, std::uint64_t height) {
  const std::uint64_t side = std::max(width, height);
  return side <= 256 ? 4 : side <= 1024 ? 2 : 1;
}

// PNG's largest side.
constexpr std::uint64_t kMaxSide = 0x7fffffff;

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

// What one picture is written from: its size, how many bytes a pixel of its rows takes, its
// palette (none: RGB) and its rows, filled one at a time, top first; false after failure says
// why a row could not be drawn.
struct PictureRows {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<PngColour> palette;
  std::function<bool(std::uint64_t y, std::uint8_t* row, RenderFailure& failure)> row;
  std::uint32_t scale = 0;  // each pixel a square of this many; 0: the view's scale
};

// Writes the picture at path, each pixel made a square of the view's scale, row by row into
// the output: no picture of the whole is ever held. A row that could not be drawn or a picture
// larger than PNG's sides is said in a box, and an earlier picture at path removed: it would
// stand as if it showed the file as it is now.
bool WriteRows(PictureRows& picture, const std::string& path, std::string_view source,
               RunOutputs& outputs, Prompts& prompts) {
  const std::uint32_t scale =
      picture.scale != 0 ? picture.scale : ViewScale(picture.width, picture.height);
  const std::uint64_t width = picture.width * scale, height = picture.height * scale;
  const auto not_written = [&](const RenderFailure& failure) {
    prompts.message_box(CaptionOf(failure.kind),
                        Format("%s; %s is not written", failure.text.c_str(), path.c_str()));
    outputs.remove_stale(path, source);
    return false;
  };
  if (width > kMaxSide || height > kMaxSide) {
    return not_written(
        {RenderFailure::Kind::kTooLarge,
         Format("%s: the picture would be %llu x %llu pixels, more than a PNG's side of %llu",
                std::string(source).c_str(), static_cast<unsigned long long>(width),
                static_cast<unsigned long long>(height),
                static_cast<unsigned long long>(kMaxSide))});
  }
  std::optional<OutputFile> out = outputs.create(path, source);
  if (!out) return false;
  File& file = out->file();
  std::uint64_t offset = 0;
  const std::unique_ptr<PngWriter> png =
      PngWriter::Start(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                       picture.palette, [&file, &offset](const std::uint8_t* bytes, std::size_t n) {
                         if (file.write_at(offset, bytes, n) != n) return false;
                         offset += n;
                         return true;
                       });
  const std::size_t pixel = picture.palette.empty() ? 3 : 1;
  std::vector<std::uint8_t> drawn(static_cast<std::size_t>(picture.width) * pixel);
  std::vector<std::uint8_t> scaled(scale > 1 ? static_cast<std::size_t>(width) * pixel : 0);
  bool written = png != nullptr;
  RenderFailure failure;
  for (std::uint64_t y = 0; written && y < picture.height; ++y) {
    if (!picture.row(y, drawn.data(), failure)) return not_written(failure);
    if (scale > 1) {
      for (std::size_t x = 0; x < picture.width; ++x) {
        for (std::uint32_t k = 0; k < scale; ++k) {
          std::copy_n(drawn.data() + x * pixel, pixel, scaled.data() + (x * scale + k) * pixel);
        }
      }
    }
    const std::uint8_t* row = scale > 1 ? scaled.data() : drawn.data();
    for (std::uint32_t k = 0; written && k < scale; ++k) written = png->write_row(row);
  }
  written = written && png->finish();
  if (!written && file.write_error() == 0) {
    prompts.message_box(kCouldNotWrite, Format("%s: the picture could not be made", path.c_str()));
    return false;
  }
  // A failed write is said by finish with the system's reason.
  return outputs.finish(*out, path);
}

std::string PicturePath(const RunOutputs& outputs, std::string_view name, std::string_view suffix) {
  return JoinPath(outputs.folder_name(kPreviewFolder),
                  MakeLabelName(BaseName(name)) + std::string(suffix) + ".png");
}

// The picture's colours as a palette and each pixel's number in it, where they are at most 256
// (a tileset's palettes, the lines between the tiles): an indexed picture deflates in a
// fraction of an RGB one's time. Nothing for more colours.
struct IndexedPicture {
  std::vector<PngColour> palette;
  std::vector<std::uint8_t> numbers;
};
std::optional<IndexedPicture> Indexed(const ColourPicture& picture) {
  IndexedPicture out;
  out.numbers.resize(std::size_t{picture.width} * picture.height);
  std::uint32_t last = ~0u;
  std::uint8_t last_number = 0;
  for (std::size_t i = 0; i < out.numbers.size(); ++i) {
    const std::uint8_t* c = picture.rgb.data() + 3 * i;
    const std::uint32_t rgb = std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
    if (rgb != last) {
      // Neighbours are mostly of one colour: the palette is searched only where one changes.
      const auto at = std::find_if(out.palette.begin(), out.palette.end(), [&](const PngColour& p) {
        return p.red == c[0] && p.green == c[1] && p.blue == c[2];
      });
      if (at == out.palette.end() && out.palette.size() == 256) return std::nullopt;
      last_number = static_cast<std::uint8_t>(at - out.palette.begin());
      if (at == out.palette.end()) out.palette.push_back({c[0], c[1], c[2]});
      last = rgb;
    }
    out.numbers[i] = last_number;
  }
  return out;
}

// The picture written as the previews are, in the colours of indexed where it holds them, else
// in RGB.
void WriteIndexed(const ColourPicture& picture, const std::optional<IndexedPicture>& indexed,
                  const std::string& path, std::string_view source, std::uint32_t scale,
                  RunOutputs& outputs, Prompts& prompts, PreviewReport& report) {
  PictureRows rows{picture.width, picture.height,
                   indexed ? indexed->palette : std::vector<PngColour>{},
                   [&picture, &indexed](std::uint64_t y, std::uint8_t* row, RenderFailure&) {
                     if (indexed) {
                       std::copy_n(indexed->numbers.data() + y * picture.width, picture.width, row);
                       return true;
                     }
                     const std::size_t bytes = std::size_t{picture.width} * 3;
                     std::copy_n(picture.rgb.data() + y * bytes, bytes, row);
                     return true;
                   },
                   scale};
  if (WriteRows(rows, path, source, outputs, prompts)) report.written.push_back(path);
}

void WriteTileset(const Folder& folder, std::string_view tileset, const std::string& path,
                  std::uint32_t scale, RunOutputs& outputs, Prompts& prompts,
                  PreviewReport& report) {
  RenderFailure failure;
  // Drawn as the picture's numbers where its colours are at most 256 (a tileset's palettes hold
  // 32): no picture in RGB is made, searched and thrown away.
  std::optional<NumberedPicture> numbered = RenderTilesetNumbered(folder, tileset, 16, &failure);
  std::optional<ColourPicture> picture;
  if (numbered && numbered->fits) {
    picture = ColourPicture{numbered->width, numbered->height, {}};
  } else if (numbered) {
    picture = RenderTileset(folder, tileset, 16, &failure);
  }
  if (!picture) {
    prompts.message_box(CaptionOf(failure.kind),
                        Format("%s; %s is not written", failure.text.c_str(), path.c_str()));
    outputs.remove_stale(path, tileset);
    return;
  }
  std::optional<IndexedPicture> indexed;
  if (numbered->fits) {
    indexed.emplace();
    for (const Colour& c : numbered->colours) indexed->palette.push_back({c.red, c.green, c.blue});
    indexed->numbers = std::move(numbered->numbers);
  } else {
    indexed = Indexed(*picture);
  }
  WriteIndexed(*picture, indexed, path, tileset, scale, outputs, prompts, report);
}

// The map in colour, a row of cells drawn at a time: indexed where its colours are at most
// 256 (the tile designer's palettes hold 32), else RGB.
void WriteMap(const Folder& folder, std::string_view tileset, std::string_view map,
              const std::string& path, std::uint32_t scale, RunOutputs& outputs, Prompts& prompts,
              PreviewReport& report) {
  RenderFailure failure;
  std::optional<MapDrawing> drawing = MapDrawing::Open(folder, tileset, map, &failure);
  if (!drawing) {
    prompts.message_box(CaptionOf(failure.kind),
                        Format("%s; %s is not written", failure.text.c_str(), path.c_str()));
    outputs.remove_stale(path, map);
    return;
  }
  // The colours the map's pixels take, numbered anew in their order: a map of few colours is
  // written in as few bits a pixel, and its rows deflate in a fraction of the time.
  const std::optional<std::vector<bool>> used = drawing->used_colours(&failure);
  if (!used) {
    prompts.message_box(CaptionOf(failure.kind),
                        Format("%s; %s is not written", failure.text.c_str(), path.c_str()));
    outputs.remove_stale(path, map);
    return;
  }
  std::vector<PngColour> colours;
  std::vector<std::uint8_t> index_of((*used).size(), 0);
  const std::vector<Colour> table = drawing->colours();
  for (std::size_t n = 0; n < table.size(); ++n) {
    if (!(*used)[n]) continue;
    index_of[n] = static_cast<std::uint8_t>(colours.size());
    colours.push_back({table[n].red, table[n].green, table[n].blue});
  }
  if (colours.empty()) colours.push_back({table[0].red, table[0].green, table[0].blue});
  const bool indexed = colours.size() <= 256;
  MapDrawing::Band band;
  std::vector<std::uint8_t> indexed_band;  // the band as the picture numbers its colours
  std::uint64_t drawn_band = ~std::uint64_t{0};
  const std::uint32_t th = drawing->band_height();
  const auto width = static_cast<std::size_t>(drawing->width());
  PictureRows rows{drawing->width(), drawing->height(),
                   indexed ? colours : std::vector<PngColour>{},
                   [&](std::uint64_t y, std::uint8_t* row, RenderFailure& why) {
                     if (y / th != drawn_band) {
                       drawn_band = y / th;
                       const bool drawn =
                           indexed ? drawing->draw_band_in(drawn_band, index_of, indexed_band, &why)
                                   : drawing->draw_band(drawn_band, band, &why);
                       if (!drawn) return false;
                     }
                     if (indexed) {
                       std::copy_n(indexed_band.data() + (y % th) * width, width, row);
                       return true;
                     }
                     const std::uint16_t* numbers = band.colours.data() + (y % th) * width;
                     for (std::size_t x = 0; x < width; ++x) {
                       const Colour& c = table[numbers[x]];
                       row[3 * x] = c.red;
                       row[3 * x + 1] = c.green;
                       row[3 * x + 2] = c.blue;
                     }
                     return true;
                   },
                   scale};
  if (WriteRows(rows, path, map, outputs, prompts)) report.written.push_back(path);
}

// A picture drawn whole (a frame, a sheet) written as the others are.
void WritePicture(const ColourPicture& picture, const std::string& path, std::string_view source,
                  std::uint32_t scale, RunOutputs& outputs, Prompts& prompts,
                  PreviewReport& report) {
  WriteIndexed(picture, Indexed(picture), path, source, scale, outputs, prompts, report);
}

// The frames of sprites and each sheet of them: the frames as DrawFrame draws them, the sheets
// after.
void WriteFrames(const Workspace& ws, const Folder& folder, std::uint32_t scale, Readout& readout,
                 RunOutputs& outputs, Prompts& prompts, PreviewReport& report) {
  std::map<std::string, std::vector<ColourPicture>> sheets;
  std::map<std::string, std::string> sheet_source;
  for (std::size_t i = 0; i < static_cast<std::size_t>(ws.map_count); ++i) {
    const std::string path = PicturePath(outputs, ws.map_names[i], "");
    readout.set_text(TextArea::kExport, Format("writing preview: %s", path.c_str()));
    RenderFailure failure;
    std::optional<ColourPicture> frame =
        DrawFrame(folder, ws.tileset_file, ws.map_files[i], &failure);
    if (!frame) {
      prompts.message_box(CaptionOf(failure.kind),
                          Format("%s; %s is not written", failure.text.c_str(), path.c_str()));
      outputs.remove_stale(path, ws.map_files[i]);
      continue;
    }
    WritePicture(*frame, path, ws.map_files[i], scale, outputs, prompts, report);
    const std::string sheet = MetaspriteSheetOf(BaseName(ws.map_names[i]));
    sheet_source.emplace(sheet, ws.map_files[i]);
    sheets[sheet].push_back(std::move(*frame));
  }
  for (const auto& [sheet, frames] : sheets) {
    const std::string path =
        JoinPath(outputs.folder_name(kPreviewFolder), MakeLabelName(sheet) + "_sheet.png");
    WritePicture(SheetOfFrames(frames), path, sheet_source[sheet], scale, outputs, prompts, report);
  }
}

// Whether the two maps draw pixel for pixel alike, their colour indices compared a row of
// cells at a time; nothing when either cannot be drawn (it was named already).
std::optional<bool> DrawAlike(const Folder& folder, std::string_view tileset_a,
                              std::string_view map_a, std::string_view tileset_b,
                              std::string_view map_b) {
  std::optional<MapDrawing> a = MapDrawing::Open(folder, tileset_a, map_a);
  std::optional<MapDrawing> b = MapDrawing::Open(folder, tileset_b, map_b);
  if (!a || !b) return std::nullopt;
  if (a->width() != b->width() || a->height() != b->height() ||
      a->band_height() != b->band_height()) {
    return false;
  }
  MapDrawing::Band band_a, band_b;
  for (std::uint64_t i = 0; i < a->bands(); ++i) {
    if (!a->draw_band(i, band_a) || !b->draw_band(i, band_b)) return std::nullopt;
    if (band_a.indices != band_b.indices) return false;
  }
  return true;
}

}  // namespace

PreviewReport RunPreview(bool optimized, const Workspace& ws, const Folder& folder,
                         Readout& readout, RunOutputs& outputs, Prompts& prompts,
                         std::uint32_t scale, bool sprites) {
  PreviewReport report;
  outputs.make_folder(kPreviewFolder);
  const auto maps = static_cast<std::size_t>(ws.map_count);
  const auto tileset_picture = [&](const std::string& tileset, std::string_view suffix) {
    const std::string path = PicturePath(outputs, ws.tileset_name, suffix);
    readout.set_text(TextArea::kExport, Format("writing preview: %s", path.c_str()));
    WriteTileset(folder, tileset, path, scale, outputs, prompts, report);
  };
  const auto map_picture = [&](const std::string& tileset, const std::string& map, std::size_t i,
                               std::string_view suffix) {
    const std::string path = PicturePath(outputs, ws.map_names[i], suffix);
    readout.set_text(TextArea::kExport, Format("writing preview: %s", path.c_str()));
    WriteMap(folder, tileset, map, path, scale, outputs, prompts, report);
  };
  tileset_picture(ws.tileset_file, "_tiles");
  if (sprites) {
    WriteFrames(ws, folder, scale, readout, outputs, prompts, report);
  } else {
    for (std::size_t i = 0; i < maps; ++i) map_picture(ws.tileset_file, ws.map_files[i], i, "");
  }
  if (optimized) {
    const std::string tileset = JoinPath("optimized", ws.tileset_name);
    tileset_picture(tileset, "_tiles_optimized");
    for (std::size_t i = 0; i < maps; ++i) {
      const std::string map = JoinPath("optimized", ws.map_names[i]);
      map_picture(tileset, map, i, "_optimized");
      // The lossless check compares the colour indices: copying the tile palettes into the
      // cells changes colours on purpose, never pixels. A map that could not be drawn was
      // named above: nothing is known of how it differs.
      const std::optional<bool> alike =
          DrawAlike(folder, ws.tileset_file, ws.map_files[i], tileset, map);
      if (!alike) continue;
      if (*alike) {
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

void WriteBorders(const Folder& folder, Readout& readout, RunOutputs& outputs, Prompts& prompts,
                  PreviewReport& report, std::uint32_t scale) {
  outputs.make_folder(kPreviewFolder);
  for (const std::string& name : BorderFiles(folder)) {
    const std::string path = JoinPath(outputs.folder_name(kPreviewFolder),
                                      MakeLabelName(BorderBase(name)) + "_border.png");
    readout.set_text(TextArea::kExport, Format("writing preview: %s", path.c_str()));
    std::string why;
    const std::optional<SgbBorder> border = ReadBorder(folder, name, why);
    if (!border) {
      prompts.message_box(kCouldNotRead, Format("%s: %s; %s is not written", Escaped(name).c_str(),
                                                why.c_str(), path.c_str()));
      outputs.remove_stale(path, name);
      continue;
    }
    WritePicture(DrawBorderPicture(*border), path, name, scale, outputs, prompts, report);
  }
}

}  // namespace pixolan
