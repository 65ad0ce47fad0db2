#include "exporter/tileset_export.h"

#include <array>
#include <vector>

#include "app/output_paths.h"
#include "files/appender.h"
#include "files/file_sizes.h"
#include "files/gbo0.h"
#include "files/tileset_records.h"
#include "formats/syntax.h"
#include "formats/text_line.h"
#include "platform/io_buffer.h"
#include "platform/text.h"

namespace pixolan {

PlaneBytes ToPlanes(const std::uint8_t* pixels) {
  PlaneBytes planes;
  for (int k = 0; k < 8; ++k) {
    const auto bit = static_cast<std::uint8_t>(1 << (7 - k));
    int c = pixels[k];
    if (c >= 2) {
      planes.high |= bit;
      c -= 2;
    }
    if (c != 0) planes.low |= bit;
  }
  return planes;
}

namespace {

// The warning of a --tile-range that reaches past the last of the tileset's count tiles.
void WarnOfARangePastTheEnd(const ExportJob& job, const Options::TileRange& range,
                            std::uint64_t count) {
  if (job.warnings == nullptr || std::uint64_t{range.last} < count) return;
  const unsigned first = range.first, last = range.last, tiles = static_cast<unsigned>(count);
  job.warnings->push_back(
      std::uint64_t{first} >= count
          ? Format("the range %u-%u holds no tile of %s, which has %u", first, last,
                   job.ws.tileset_name.c_str(), tiles)
          : Format("the range %u-%u ends past the last tile of %s, which has %u: tiles %u-%u "
                   "are exported",
                   first, last, job.ws.tileset_name.c_str(), tiles, first, tiles - 1));
}

// The 2bpp planes of n tiles of w x h pixels (a byte a pixel), tile by tile, each column of 8
// pixels top to bottom: raw, or as text lines of 8 rows with the tile's number (from on), the
// column and the block of 8 rows.
void WriteTilePlanes(const std::uint8_t* pixels, std::uint64_t n, std::uint64_t w, std::uint64_t h,
                     std::uint64_t from, bool text, Appender& out, BatchedSteps& steps) {
  std::array<std::uint8_t, 16> slots{};
  std::size_t row_counter = 0;
  TextLine line;
  for (std::uint64_t t = 0; t < n; ++t) {
    for (std::uint64_t bx = 0; bx < w / 8; ++bx) {
      for (std::uint64_t y = 0; y < h; ++y) {
        const PlaneBytes planes = ToPlanes(pixels + (t * h + y) * w + bx * 8);
        steps.step();
        if (!text) {
          const std::uint8_t two[] = {planes.low, planes.high};
          out.write(two, 2);
          continue;
        }
        slots[2 * row_counter] = planes.low;
        slots[2 * row_counter + 1] = planes.high;
        if (++row_counter < 8) continue;
        line.clear();
        line.text("\tdb ");
        line.hex_bytes(slots.data(), slots.size());
        // " ; %d (%d,%d)\r\n" with the tile, the column of 8 pixels and the block of 8 rows.
        line.text(" ; ");
        line.decimal(static_cast<int>(from + t));
        line.text(" (");
        line.decimal(static_cast<int>(bx));
        line.text(",");
        line.decimal(static_cast<int>(y / 8));
        line.text(")\r\n");
        out.write_text(line.view());
        row_counter = 0;
      }
    }
  }
}

void ExportTileData(File& source, const Record& record, Appender& out, const ExportJob& job,
                    const std::string& path, bool text, std::vector<OutputConstant>& constants) {
  const TileDataHead head = ReadTileDataHead(source, record);
  const std::uint64_t w = head.width, h = head.height;
  // The tiles exported: a range of the record's, or all of them.
  const std::optional<Options::TileRange>& range = job.options.tile_range;
  const std::uint64_t from = range ? std::min<std::uint64_t>(range->first, head.count) : 0;
  const std::uint64_t to =
      range ? std::min<std::uint64_t>(std::uint64_t{range->last} + 1, head.count) : head.count;
  const std::uint64_t n = to - from;
  if (range) WarnOfARangePastTheEnd(job, *range, head.count);
  // The size of the 2bpp data, and how many 8x8 tiles of the device it holds.
  constants = {{"SIZE", n * h * w / 4}, {"COUNT", n * (w / 8) * (h / 8)}};
  job.readout.set_text(TextArea::kExport,
                       Format("exporting tileset: %s\r\n%d %dx%d tiles", path.c_str(),
                              static_cast<int>(n), static_cast<int>(w), static_cast<int>(h)));
  if (text) {
    out.write_text(
        Format("; size: %s\r\n\r\n; %d %dx%d tiles\r\n\r\n\t;  "
               "ly0,hy0,ly1,hy1,ly2,hy2,ly3,hy3,ly4,hy4,ly5,hy5,ly6,hy6,ly7,hy7   # (x,y)\r\n",
               FormatHexWord(n * h * w / 4).c_str(), static_cast<int>(n), static_cast<int>(w),
               static_cast<int>(h)));
  }
  const ProgressCount counted(job.readout, n * h * w / 8);

  // The pixels of the tiles exported, as far as the file holds them; missing ones read as 0.
  const std::uint64_t size = source.size();
  const std::uint64_t bytes = n * h * w;
  if (ClaimsTooMuch(bytes, size)) return;
  IoBuffer pixels(bytes);
  ReadZeroFilled(source, TileDataPixelsOffset(record) + from * h * w, pixels.data(), pixels.size());

  BatchedSteps steps(job.readout, counted.scale());
  WriteTilePlanes(pixels.data(), n, w, h, from, text, out, steps);
}

}  // namespace

void ExportTileset(const ExportJob& job) {
  const bool packed = job.options.compact_tileset;
  const std::string suffix = PackedSuffix("_tileset", packed);
  const std::string path = job.output_path(BaseName(job.ws.tileset_name), suffix);
  std::optional<OpenedExport> opened =
      BeginExport(job, job.ws.tileset_name, job.ws.tileset_file, path,
                  Format("exporting tileset: %s", path.c_str()));
  if (!opened) return;
  ExportSink sink;
  PackSink(job, sink, packed, opened->base, suffix);
  OpenSink(job, opened->output, opened->path, sink);
  Appender& out = *sink.out;
  const bool text = WritesText(job, sink);
  if (text) out.write_text(LabelLine(job.kind(), opened->base, suffix, job.options.label_prefix));
  std::vector<OutputConstant> constants;
  // Every tile data record, one after the other.
  for (const Record& record : ReadTilesetRecords(opened->source).tile_data) {
    ExportTileData(opened->source, record, out, job, path, text, constants);
  }
  FinishExport(job, opened->output, opened->path, sink, constants, opened->source,
               job.ws.tileset_name, job.ws.tileset_file);
  job.readout.set_position(0);
}

}  // namespace pixolan
