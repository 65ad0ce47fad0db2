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

// Colour 1 sets the low plane, 2 the high plane and 3 both; anything above 3 comes out as 3. The
// pixels 0, 1, 2, 3, 0, 0, 0, 0 give low $50 and high $30. Eight readable pixels are needed.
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

// A data line of a block: "\tdb " its bytes, then " ; %d (%d,%d)\r\n" with the tile, the
// column of 8 pixels and the block of 8 rows.
void WriteBlockLine(Appender& out, TextLine& line, const std::uint8_t* bytes, std::size_t n,
                    std::uint64_t tile, std::uint64_t column, std::uint64_t block) {
  line.clear();
  line.text("\tdb ");
  line.hex_bytes(bytes, n);
  line.text(" ; ");
  line.decimal(static_cast<int>(tile));
  line.text(" (");
  line.decimal(static_cast<int>(column));
  line.text(",");
  line.decimal(static_cast<int>(block));
  line.text(")\r\n");
  out.write_text(line.view());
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
        WriteBlockLine(out, line, slots.data(), slots.size(), from + t, bx, y / 8);
        row_counter = 0;
      }
    }
  }
}

// The colour index that a tile of 1 bit a pixel shows as 1: of a tile of two colours the higher
// (the lower is 0), of a tile of one colour every colour but 0; nothing for a tile of more.
std::optional<std::uint8_t> OneBitColour(const std::uint8_t* pixels, std::uint64_t bytes) {
  bool seen[4] = {};
  for (std::uint64_t k = 0; k < bytes; ++k) seen[pixels[k] & 3] = true;
  const int count = seen[0] + seen[1] + seen[2] + seen[3];
  if (count > 2) return std::nullopt;
  std::uint8_t high = 0;
  for (std::uint8_t c = 0; c < 4; ++c) {
    if (seen[c]) high = c;
  }
  // Of one colour, its pixels are 1 unless it is colour 0 (an empty tile): 1 where it is high.
  return high;
}

constexpr std::string_view kOneBitCaption = "1 bit a pixel";

// The tiles of more than two colours, said (the first few by number); whether there were none.
bool TwoColoursEach(const ExportJob& job, const std::uint8_t* pixels, std::uint64_t n,
                    std::uint64_t tile_bytes, std::uint64_t from) {
  std::vector<std::string> refused;
  std::uint64_t more = 0;
  for (std::uint64_t t = 0; t < n; ++t) {
    if (OneBitColour(pixels + t * tile_bytes, tile_bytes)) continue;
    if (refused.size() < 8) {
      refused.push_back(std::to_string(from + t));
    } else {
      ++more;
    }
  }
  if (refused.empty()) return true;
  std::string list;
  for (const std::string& r : refused) list += (list.empty() ? "" : ", ") + r;
  if (more > 0) list += Format(" and %s more", std::to_string(more).c_str());
  job.prompts.message_box(kOneBitCaption,
                          Format("%s: the tiles %s have more than two colours, and 1 bit a pixel "
                                 "holds two; the tileset is not exported",
                                 job.ws.tileset_name.c_str(), list.c_str()));
  return false;
}

// The tiles at 1 bit a pixel: a byte a row of 8 pixels (leftmost in bit 7), 1 where the pixel
// is its tile's OneBitColour; the blocks as the 2bpp export orders them, 8 bytes each, text
// lines of a block with its tile's number, column and block of rows.
void WriteTileBits(const std::uint8_t* pixels, std::uint64_t n, std::uint64_t w, std::uint64_t h,
                   std::uint64_t from, bool text, Appender& out, BatchedSteps& steps) {
  std::array<std::uint8_t, 8> rows{};
  TextLine line;
  for (std::uint64_t t = 0; t < n; ++t) {
    const std::uint8_t* tile = pixels + t * w * h;
    const std::uint8_t one = OneBitColour(tile, w * h).value_or(0);
    for (std::uint64_t bx = 0; bx < w / 8; ++bx) {
      for (std::uint64_t y = 0; y < h; ++y) {
        std::uint8_t byte = 0;
        for (int k = 0; k < 8; ++k) {
          if (one != 0 && tile[y * w + bx * 8 + static_cast<std::uint64_t>(k)] == one) {
            byte = static_cast<std::uint8_t>(byte | (0x80 >> k));
          }
        }
        steps.step();
        if (!text) {
          out.write(&byte, 1);
          continue;
        }
        rows[y % 8] = byte;
        if (y % 8 != 7) continue;
        WriteBlockLine(out, line, rows.data(), rows.size(), from + t, bx, y / 8);
      }
    }
  }
}

bool ExportTileData(File& source, const Record& record, Appender& out, const ExportJob& job,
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
  // The size of the data (2 or 1 bits a pixel), and how many 8x8 tiles of the device it holds.
  const bool one_bit = job.options.tile_bits == 1;
  const std::uint64_t data_size = n * h * w / (one_bit ? 8 : 4);
  constants = {{"SIZE", data_size}, {"COUNT", n * (w / 8) * (h / 8)}};
  job.readout.set_text(TextArea::kExport,
                       Format("exporting tileset: %s\r\n%d %dx%d tiles", path.c_str(),
                              static_cast<int>(n), static_cast<int>(w), static_cast<int>(h)));
  if (text) {
    out.write_text(Format(
        one_bit ? "; size: %s\r\n\r\n; %d %dx%d tiles, 1 bit a pixel\r\n\r\n\t;  "
                  "r0,r1,r2,r3,r4,r5,r6,r7   # (x,y)\r\n"
                : "; size: %s\r\n\r\n; %d %dx%d tiles\r\n\r\n\t;  "
                  "ly0,hy0,ly1,hy1,ly2,hy2,ly3,hy3,ly4,hy4,ly5,hy5,ly6,hy6,ly7,hy7   # (x,y)\r\n",
        FormatHexWord(data_size).c_str(), static_cast<int>(n), static_cast<int>(w),
        static_cast<int>(h)));
  }
  const ProgressCount counted(job.readout, n * h * w / 8);

  // The pixels of the tiles exported, as far as the file holds them; missing ones read as 0.
  const std::uint64_t size = source.size();
  const std::uint64_t bytes = n * h * w;
  if (ClaimsTooMuch(bytes, size)) return true;
  IoBuffer pixels(bytes);
  ReadZeroFilled(source, TileDataPixelsOffset(record) + from * h * w, pixels.data(), pixels.size());

  BatchedSteps steps(job.readout, counted.scale());
  if (one_bit) {
    if (!TwoColoursEach(job, pixels.data(), n, w * h, from)) return false;
    WriteTileBits(pixels.data(), n, w, h, from, text, out, steps);
  } else {
    WriteTilePlanes(pixels.data(), n, w, h, from, text, out, steps);
  }
  return true;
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
    if (!ExportTileData(opened->source, record, out, job, path, text, constants)) {
      // Refused: no output stands as if it held the tileset.
      job.outputs.remove_stale(opened->path, job.ws.tileset_file);
      job.readout.set_position(0);
      return;
    }
  }
  FinishExport(job, opened->output, opened->path, sink, constants, opened->source,
               job.ws.tileset_name, job.ws.tileset_file);
  job.readout.set_position(0);
}

}  // namespace pixolan
