/*
 * Converts the tileset's palettes into 15-bit colour words, written as commented assembler lines
 * or as bare 16-bit values. BeginExport opens the source and the output, OpenSink prepares the
 * sink whose appender takes all the writes, and FinishExport ends the output with the size counted
 * on the way. ExportPalette handles every palettes record in turn, so a file with several gives
 * one continuous run of colours.
 */
#include "exporter/palette_export.h"

#include <cmath>
#include <string>

#include "app/output_paths.h"
#include "files/appender.h"
#include "files/file_sizes.h"
#include "files/gbo0.h"
#include "files/tileset_records.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The low five bits of value as binary digits, highest bit first: 5 gives 00101. Digit 0 tests bit
// 4 and digit 4 tests bit 0.
std::string Binary5(std::uint8_t value) {
  std::string digits(5, '0');
  for (int bit = 0; bit < 5; ++bit) {
    if ((value >> (4 - bit) & 1) != 0) digits[static_cast<std::size_t>(bit)] = '1';
  }
  return digits;
}

}  // namespace

void ExportPalette(const ExportJob& job) {
  const std::string path = job.output_path(BaseName(job.ws.tileset_name), "_palette");
  std::optional<OpenedExport> opened =
      BeginExport(job, job.ws.tileset_name, job.ws.tileset_file, path,
                  Format("exporting palette: %s", path.c_str()));
  if (!opened) return;
  const Options& o = job.options;
  ExportSink sink;
  // Set before OpenSink is handed the sink, since this output consists of 16-bit words.
  sink.words = true;
  OpenSink(job, opened->output, opened->path, sink);
  Appender& out = *sink.out;
  // Counted as colours are written and not taken from the records' claims, because a skipped
  // record adds none. At two bytes each, 32 colours give a SIZE of 64.
  std::uint64_t colours = 0;
  if (job.text()) {
    out.write_text(LabelLine(job.kind(), opened->base, "_palette", job.options.label_prefix));
    out.write_text(
        Format("; size: %s\r\n\r\n; red scale:\t%f\r\n; blue scale:\t%f\r\n; green "
               "scale:\t%f\r\n",
               FormatHexWord(64).c_str(), static_cast<double>(o.red_scale),
               static_cast<double>(o.blue_scale), static_cast<double>(o.green_scale)));
    out.write_text(Format("\r\n\t;  %%0_bbbbb_ggggg_rrrrr ; b,g,r\r\n"));
  }
  File& source = opened->source;
  const std::uint64_t size = source.size();
  // Every palettes record, one after the other.
  for (const Record& palettes : ReadTilesetRecords(source).palettes) {
    const Record* const record = &palettes;
    const std::uint16_t count = ReadPaletteCount(source, *record);
    const std::uint64_t from = record->payload_offset + kPalettesOffset;
    // Two cases of a short file: a claim far beyond the file skips this record alone and the loop
    // goes on with the next, while a smaller gap keeps the full count, so later palettes hold
    // their places. The product is formed in 64 bits.
    if (const std::uint64_t held = HeldItems(size, from, count, kPaletteSize); held < count) {
      const bool none = ClaimsTooMuch(std::uint64_t{count} * kPaletteSize, size);
      job.prompts.message_box(
          kIncompleteFile,
          Format(none ? "%s: the tileset claims %d palettes, far more than the file holds; none "
                        "is exported"
                      : "%s: the tileset claims %d palettes, the file holds %d of them; the "
                        "others are exported black",
                 job.ws.tileset_name.c_str(), static_cast<int>(count), static_cast<int>(held)));
      if (none) continue;
    }
    for (std::size_t p = 0; p < count; ++p) {
      for (const Colour& colour : ReadPalette(source, *record, p)) {
        const std::uint8_t r = ScaleChannel(colour.red, o.red_scale);
        const std::uint8_t g = ScaleChannel(colour.green, o.green_scale);
        const std::uint8_t b = ScaleChannel(colour.blue, o.blue_scale);
        ++colours;
        if (job.text()) {
          out.write_text(Format("\tdw %%0_%s_%s_%s ; %d,%d,%d\r\n", Binary5(b).c_str(),
                                Binary5(g).c_str(), Binary5(r).c_str(), b, g, r));
        } else {
          // Red takes bits 0 to 4, green bits 5 to 9 and blue bits 10 to 14. With b = 1, g = 2 and
          // r = 3 the word is 1024 + 64 + 3 = 1091, the same value the text form spells in binary.
          out.write_le16(static_cast<std::uint16_t>(b * 1024 + g * 32 + r));
        }
      }
      // An empty line sets the palettes apart in text; the binary form has no separator.
      if (job.text()) out.write_text("\r\n");
    }
  }
  FinishExport(job, opened->output, opened->path, sink, {{"SIZE", 2 * colours}}, opened->source,
               job.ws.tileset_name, job.ws.tileset_file);
  job.readout.set_position(0);
}

}  // namespace pixolan
