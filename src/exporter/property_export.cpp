/*
 * Exports the properties of a map as outputs of their own, one value for each cell, in one or two
 * bytes. ExportMapProperties makes the checks that hold for the whole map, and the one on the
 * claimed size has to come first because ReadPlane allocates for all the cells at once.
 * ExportProperty then opens the map again through BeginExport, ReadPlane fetches the values row by
 * row, and PropertyBytes puts them in the order asked for. Text and binary are both written from
 * that one byte array.
 */
#include "exporter/property_export.h"

#include <algorithm>
#include <vector>

#include "app/output_paths.h"
#include "exporter/map_export.h"
#include "files/appender.h"
#include "files/map_cells.h"
#include "formats/symbol.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The plane's values of the w x h cells, 0 where the file lacks them.
std::vector<std::uint16_t> ReadPlane(File& file, const MapProperty& property, std::uint64_t cells) {
  std::vector<std::uint16_t> values(static_cast<std::size_t>(cells), 0);
  if (!property.plane) return values;
  std::vector<std::uint8_t> bytes(values.size() * 2);
  // Halving the bytes read gives the whole values only, so half a value at the end of a short file
  // is dropped. The values not reached keep the 0 they were filled with.
  const std::size_t got = file.read_at(*property.plane, bytes.data(), bytes.size()) / 2;
  for (std::size_t k = 0; k < got; ++k) values[k] = le16(bytes.data() + 2 * k);
  return values;
}

// The bytes of the output: the cells in the order of the layout, one or two bytes each.
std::vector<std::uint8_t> PropertyBytes(const std::vector<std::uint16_t>& values, std::uint64_t w,
                                        std::uint64_t h, bool rows, bool wide) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * (wide ? 2 : 1));
  // The plane is stored in rows, so only the index changes with the layout. For 3x2 cells in
  // columns the cells are taken in the order 0, 3, 1, 4, 2, 5.
  const std::uint64_t outer = rows ? h : w, inner = rows ? w : h;
  for (std::uint64_t a = 0; a < outer; ++a) {
    for (std::uint64_t b = 0; b < inner; ++b) {
      const std::uint16_t v = values[static_cast<std::size_t>(rows ? a * w + b : b * w + a)];
      // Low byte first: 300 becomes 44, then 1.
      bytes.push_back(static_cast<std::uint8_t>(v));
      if (wide) bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  return bytes;
}

void ExportProperty(const ExportJob& job, std::size_t i, const MapProperty& property,
                    std::uint64_t w, std::uint64_t h) {
  const std::string& name = job.ws.map_names[i];
  const std::string base = BaseName(name);
  const std::string suffix = "_prop_" + SymbolName(property.name, "");
  const std::string path = job.output_path(base, suffix);
  std::optional<OpenedExport> opened = BeginExport(
      job, name, job.ws.map_files[i], path, Format("exporting map property: %s", path.c_str()));
  if (!opened) return;
  // One layout is written for each property. Rows win when both layouts are asked for and also
  // when neither is.
  const bool rows = job.options.export_rows || !job.options.export_columns;
  // One width holds for the whole output, chosen by the property's largest value: 255 still fits
  // one byte, 256 makes every cell two.
  const bool wide = property.largest >= 256;
  const std::vector<std::uint8_t> bytes =
      PropertyBytes(ReadPlane(opened->source, property, w * h), w, h, rows, wide);
  ExportSink sink;
  OpenSink(job, opened->output, opened->path, sink);
  Appender& out = *sink.out;
  if (job.text()) {
    out.write_text(LabelLine(job.kind(), base, suffix, job.options.label_prefix));
    out.write_text(
        Format("; size: %s\r\n\r\n; %dx%d map property \"%s\", largest value %u, %s, "
               "%s\r\n\r\n",
               FormatHexWord(bytes.size()).c_str(), static_cast<int>(w), static_cast<int>(h),
               Escaped(property.name).c_str(), static_cast<unsigned>(property.largest),
               wide ? "16 bits" : "8 bits", rows ? "in rows" : "in columns"));
    // 16 bytes a line, as the map text has them, with the place of the line's last cell.
    TextLine line;
    // A line of 16 bytes holds 16 narrow or 8 wide cells, so a wide value is never split between
    // two lines.
    const std::size_t per_cell = wide ? 2 : 1;
    const std::uint64_t inner = rows ? w : h;
    for (std::size_t first = 0; first < bytes.size(); first += 16) {
      const std::size_t n = std::min<std::size_t>(16, bytes.size() - first);
      // With wide values in rows of 10 cells, the second line ends at byte 32, so its last cell is
      // 32 / 2 - 1 = 15, which is x = 5, y = 1. A map without cells has no bytes, so the loop does
      // not run and inner is never a divisor of 0.
      const std::uint64_t cell = (first + n) / per_cell - 1;
      const std::uint64_t a = cell / inner, b = cell % inner;
      line.clear();
      // In columns the outer count a is x and the inner count b is y, so the two change places.
      AppendDataLine(line, bytes.data() + first, n, 16, static_cast<int>(rows ? b : a),
                     static_cast<int>(rows ? a : b));
      out.write_text(line.view());
    }
  } else {
    out.write(bytes.data(), bytes.size());
  }
  FinishExport(job, opened->output, opened->path, sink,
               {{"SIZE", bytes.size()}, {"WIDTH", w}, {"HEIGHT", h}}, opened->source, name,
               job.ws.map_files[i]);
}

}  // namespace

void ExportMapProperties(const ExportJob& job, std::size_t i) {
  std::optional<File> file = job.folder.open_for_reading(job.ws.map_files[i]);
  if (!file) return;  // the map exports have said so
  const std::vector<CellRecord> records = ReadCellRecords(*file);
  const std::vector<MapProperty> properties = ReadMapProperties(*file);
  // The last record decides, both for the generation and for the size of the planes.
  if (records.empty() || records.back().generation != Generation::kGbo1) return;
  const std::uint64_t w = records.back().width, h = records.back().height;
  // A count no file could back writes nothing, as the map exports take it.
  if (ClaimsTooMuch(SaturatingProduct(SaturatingProduct(w, h), 2), file->size())) return;
  for (const MapProperty& property : properties) {
    // Properties with exactly these two names get no output here; the map export has a palette and
    // a priority in its attribute bytes.
    if (property.name == "palette" || property.name == "priority") continue;
    ExportProperty(job, i, property, w, h);
  }
  job.readout.set_position(0);
}

}  // namespace pixolan
