/*
 * Turns each border file of the folder into three outputs, one file at a time. ExportBorders reads
 * a file, PartsOf lays its tiles, map and palettes out as BorderPart records, and WritePart takes
 * each through BeginExport, a sink and FinishExport, as text lines or plain bytes. A file that
 * cannot be read costs only its own outputs: the older ones are removed and the loop goes on.
 */
#include "exporter/border_export.h"

#include <algorithm>

#include "app/output_paths.h"
#include "files/appender.h"
#include "files/sgb_border.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// One of a border's outputs: its suffix, what its comment says, the bytes, how many of them a
// comment names (a tile, a row of the map, a palette) and what, and its constants beyond its
// SIZE, which is its bytes'.
struct BorderPart {
  std::string_view suffix;
  std::string_view what;
  std::vector<std::uint8_t> bytes;
  // Must not be 0 in a text run, where WritePart divides by it.
  std::size_t group = 0;
  std::string_view each;
  std::vector<OutputConstant> constants;
  std::size_t first = 0;  // the number of the first that a comment names
};

// The border of the file, or nothing after a box that says why.
std::optional<SgbBorder> ReadBorderBox(const ExportJob& job, const std::string& name) {
  std::string why;
  std::optional<SgbBorder> border = ReadBorder(job.folder, name, why);
  if (!border) {
    job.prompts.message_box(kCouldNotRead, Format("%s: %s; its border is not exported",
                                                  Escaped(name).c_str(), why.c_str()));
  }
  return border;
}

void WritePart(const ExportJob& job, const std::string& name, const std::string& base,
               const BorderPart& part) {
  const std::string path = job.output_path(base, part.suffix);
  // The border is parsed already, but its file is opened again: FinishExport needs the open source
  // to ask whether it read well. The bytes written below come from the part alone.
  std::optional<OpenedExport> opened =
      BeginExport(job, name, name, path, Format("exporting the border: %s", path.c_str()));
  // Only this part is dropped; the caller goes on to the border's next one.
  if (!opened) return;
  ExportSink sink;
  OpenSink(job, opened->output, opened->path, sink);
  Appender& out = *sink.out;
  if (job.text()) {
    out.write_text(LabelLine(job.kind(), base, part.suffix, job.options.label_prefix));
    out.write_text(Format("; size: %s\r\n\r\n; %s (docs/sgb-border.md)\r\n\r\n",
                          FormatHexWord(part.bytes.size()).c_str(),
                          std::string(part.what).c_str()));
    TextLine line;
    // Sixteen bytes a line, the last one shorter if need be. A line gets a comment only where a
    // group starts: with 32 bytes a palette and the first numbered 4, the line at 32 says "palette
    // 5" and the one at 16 says nothing.
    for (std::size_t at = 0; at < part.bytes.size(); at += 16) {
      line.clear();
      line.text("\tdb ");
      line.hex_bytes(part.bytes.data() + at, std::min<std::size_t>(16, part.bytes.size() - at));
      if (at % part.group == 0) {
        line.text(" ; ");
        line.text(part.each);
        line.text(" ");
        line.decimal(static_cast<long long>(part.first + at / part.group));
      }
      line.text("\r\n");
      out.write_text(line.view());
    }
  } else {
    out.write(part.bytes.data(), part.bytes.size());
  }
  std::vector<OutputConstant> constants = {{"SIZE", part.bytes.size()}};
  constants.insert(constants.end(), part.constants.begin(), part.constants.end());
  FinishExport(job, opened->output, opened->path, sink, constants, opened->source, name, name);
}

// Tiles and map leave first at 0, so their comments count from 0, while the palettes' count from
// kFirstBorderPalette.
std::vector<BorderPart> PartsOf(const SgbBorder& border) {
  const std::uint64_t tiles = border.tile_count(), palettes = border.palettes.size();
  std::vector<std::uint8_t> map = BorderMapBytes(border);
  std::vector<std::uint8_t> colours = BorderPaletteBytes(border);
  return {
      {kBorderTilesSuffix,
       "8x8 tiles, 4 bits a pixel: planes 0 and 1 of the rows, then planes 2 and 3; CHR_TRN "
       "sends tiles 0-127, then 128-255",
       border.tiles,
       kBorderTileBytes,
       "tile",
       {{"COUNT", tiles}}},
      {kBorderMapSuffix,
       "32x28 entries, low byte first: tile (bits 0-9), palette 4-6 (bits 10-12), horizontal "
       "flip (bit 14), vertical flip (bit 15); PCT_TRN sends them from $000",
       std::move(map),
       kBorderColumns * 2,
       "row",
       {{"WIDTH", kBorderColumns}, {"HEIGHT", kBorderRows}}},
      {kBorderPalettesSuffix,
       "palettes of 16 colours %0bbbbbgggggrrrrr, low byte first, palette 4 first, colour 0 "
       "transparent; PCT_TRN sends them from $800",
       std::move(colours),
       kBorderPaletteColours * 2,
       "palette",
       {{"COUNT", palettes}},
       kFirstBorderPalette},
  };
}

}  // namespace

void ExportBorders(const ExportJob& job) {
  const std::vector<std::string> names = BorderFiles(job.folder);
  // A folder without borders is no error: the warning is added when there is a list to take it,
  // and the loop below then does nothing.
  if (names.empty() && job.warnings != nullptr) {
    job.warnings->push_back(
        "--sgb-border: the folder holds no border (NAME.border, which import --sgb-border "
        "makes)");
  }
  for (const std::string& name : names) {
    const std::string base = BorderBase(name);
    const std::optional<SgbBorder> border = ReadBorderBox(job, name);
    if (!border) {
      // Its earlier outputs would stand as if they were the file's as it is now.
      for (const std::string_view suffix : kBorderSuffixes) {
        const std::string path = job.output_path(base, suffix);
        job.outputs.remove_stale(path, name);
        // A kind with a header has a second file to each output, which has to go as well.
        if (const std::optional<std::string> header = HeaderPath(job.kind(), path))
          job.outputs.remove_stale(*header, name);
      }
      continue;
    }
    for (const BorderPart& part : PartsOf(*border)) WritePart(job, name, base, part);
  }
  // Reached on every path, so the bar is also reset when the last file was skipped.
  job.readout.set_position(0);
}

}  // namespace pixolan
