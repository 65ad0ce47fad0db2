/*
 * Turns the palette entry of each exported tile into one byte per 8x8 block and writes the bytes
 * as db lines or raw. BlockPalettes builds the whole list first, so its size is known for the text
 * heading and for the SIZE constant given to FinishExport. BeginExport, OpenSink and FinishExport
 * must run in that order around the writing.
 */
#include "exporter/tile_palette_export.h"

#include <algorithm>
#include <vector>

#include "app/output_paths.h"
#include "files/appender.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The palette bytes of the blocks, tile by tile.
std::vector<std::uint8_t> BlockPalettes(const ExportJob& job) {
  const Workspace& ws = job.ws;
  const auto count = static_cast<std::uint64_t>(ws.tile_count);
  const std::optional<Options::TileRange>& range = job.options.tile_range;
  const std::uint64_t from = range ? std::min<std::uint64_t>(range->first, count) : 0;
  // The sum is made in 64 bits, so a last tile of the largest unsigned value does not wrap to 0.
  // With 4 tiles, a range 2-5 gives from 2 and to 4; one that starts past the end gives no bytes.
  const std::uint64_t to =
      range ? std::min<std::uint64_t>(std::uint64_t{range->last} + 1, count) : count;
  const auto blocks = static_cast<std::uint64_t>(ws.tile_width / 8) *
                      static_cast<std::uint64_t>(ws.tile_height / 8);
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t t = from; t < to; ++t) {
    // An entry of 0x0102 is written as 2; a 16x16 tile repeats it 2 * 2 = 4 times.
    bytes.insert(bytes.end(), static_cast<std::size_t>(blocks),
                 static_cast<std::uint8_t>(ws.tile_palettes[static_cast<std::size_t>(t)]));
  }
  return bytes;
}

}  // namespace

void ExportTilePalettes(const ExportJob& job) {
  const std::string path = job.output_path(BaseName(job.ws.tileset_name), "_tile_palettes");
  std::optional<OpenedExport> opened =
      BeginExport(job, job.ws.tileset_name, job.ws.tileset_file, path,
                  Format("exporting tile palettes: %s", path.c_str()));
  if (!opened) return;
  const std::vector<std::uint8_t> bytes = BlockPalettes(job);
  ExportSink sink;
  OpenSink(job, opened->output, opened->path, sink);
  Appender& out = *sink.out;
  if (job.text()) {
    out.write_text(LabelLine(job.kind(), opened->base, "_tile_palettes", job.options.label_prefix));
    out.write_text(
        Format("; size: %s\r\n\r\n; the palette of each 8x8 block, as the tileset "
               "export orders them\r\n\r\n",
               FormatHexWord(bytes.size()).c_str()));
    // 16 values a line, with the number of its first block.
    TextLine line;
    // 40 bytes make lines of 16, 16 and 8, numbered 0, 16 and 32. The numbers count from the first
    // exported block, even when a range starts at a later tile.
    for (std::size_t first = 0; first < bytes.size(); first += 16) {
      const std::size_t n = std::min<std::size_t>(16, bytes.size() - first);
      line.clear();
      line.text("\tdb ");
      line.hex_bytes(bytes.data() + first, n);
      line.text(" ; ");
      line.decimal(static_cast<long long>(first));
      line.text("\r\n");
      out.write_text(line.view());
    }
  } else {
    out.write(bytes.data(), bytes.size());
  }
  FinishExport(job, opened->output, opened->path, sink, {{"SIZE", bytes.size()}}, opened->source,
               job.ws.tileset_name, job.ws.tileset_file);
  job.readout.set_position(0);
}

}  // namespace pixolan
