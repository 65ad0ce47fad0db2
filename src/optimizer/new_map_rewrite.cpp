#include "optimizer/new_map_rewrite.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "files/appender.h"
#include "files/bytes.h"
#include "files/file_sizes.h"
#include "files/gbo1.h"
#include "files/map_cells.h"
#include "files/object_file.h"
#include "optimizer/map_rows.h"
#include "platform/io_buffer.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// What the survey of one new map finds before anything is written.
struct Survey {
  MapRecord map;          // the last map record (sizes zero without one)
  NamedProperties found;  // palette and priority, as the input defines them
  std::uint32_t out_width = 0;
  std::uint32_t out_height = 0;
  std::uint32_t new_count = 0;  // property count with the added properties
  std::uint32_t palette_index = 0;
  std::uint32_t priority_index = 0;
  // The rewritten map would not fit the 32-bit sizes and lengths of the format.
  bool too_large = false;

  std::uint64_t in_cells() const { return map.cell_count(); }
  std::uint64_t out_cells() const { return std::uint64_t{out_width} * out_height; }
};

Survey SurveyMap(File& in, const OptimizeJob& job, std::string_view output_path) {
  Survey s;
  std::optional<Record> properties;
  for (RecordWalker walk = Gbo1Walker(in); auto record = walk.next();) {
    if (record->type == gbo1::kMap) {
      s.map = ReadMapRecord(in, *record);
      std::string text =
          Format("maps are using %d/%d tiles\r\noptimizing map: %s\r\n%ux%u map", job.ws.used_count,
                 job.ws.tile_count, std::string(output_path).c_str(), s.map.width, s.map.height);
      if (job.split.converts()) {
        text = Format("%s->%ux%u map", text.c_str(), s.map.width * job.split.x,
                      s.map.height * job.split.y);
      }
      job.readout.set_text(TextArea::kOptimization, text);
    } else if (record->type == gbo1::kMapProperties) {
      properties = record;
    }
  }
  // The property count comes from the map record wherever it stands in the file.
  if (properties) s.found = FindNamedProperties(in, *properties, s.map.property_count);
  const std::uint64_t out_width = std::uint64_t{s.map.width} * job.split.x;
  const std::uint64_t out_height = std::uint64_t{s.map.height} * job.split.y;
  s.out_width = static_cast<std::uint32_t>(out_width);
  s.out_height = static_cast<std::uint32_t>(out_height);
  const std::uint64_t new_count =
      std::uint64_t{s.map.property_count} + !s.found.palette + !s.found.priority;
  s.new_count = static_cast<std::uint32_t>(new_count);
  s.palette_index = s.found.palette.value_or(s.map.property_count);
  s.priority_index = s.found.priority.value_or(s.map.property_count + (s.found.palette ? 0u : 1u));
  constexpr std::uint64_t kMaxLength = 0xffffffffu;
  const std::uint64_t out_cells = SaturatingProduct(out_width, out_height);
  s.too_large = out_width > kMaxLength || out_height > kMaxLength || new_count > kMaxLength ||
                SaturatingProduct(out_cells, kNewMapCellSize) > kMaxLength ||
                SaturatingProduct(SaturatingProduct(new_count, out_cells), 2) > kMaxLength ||
                kPropertyDefinitionSize * new_count > kMaxLength;
  return s;
}

void RewriteMapRecord(File& in, const Record& record, Appender& out, const Survey& s,
                      const OptimizeJob& job) {
  MapRecord map = ReadMapRecord(in, record);
  SetMapSize(map, s.out_width, s.out_height);
  SetMapPropertyCount(map, s.new_count);
  SetMapTilesetName(map, job.ws.tileset_name);
  // The record is written with its 404 bytes and whatever it held beyond them.
  const std::uint32_t length = std::max<std::uint32_t>(record.payload_length, kMapRecordSize);
  WriteHeader(out, record, kGbo1Layout, length);
  out.write(map.raw);
  if (record.payload_length > kMapRecordSize) {
    CopyPiecewise(in, record.payload_offset + kMapRecordSize,
                  record.payload_length - kMapRecordSize, out);
  }
}

// The cells of a new map rewritten to the new tile numbers in their own bytes, as
// DecodeNewMapCell, the rewrite and EncodeNewMapCell would leave them; origin receives each
// cell's old tile and known[i] whether it is one of the set (the others stay as they are). The
// count of those that are not is returned.
std::uint64_t RewriteNewMapCellsInPlace(std::uint8_t* cells, std::uint64_t count,
                                        const OptimizeJob& job, std::uint16_t* origin,
                                        std::uint8_t* known) {
  std::uint64_t unknown = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t* cell = cells + i * kNewMapCellSize;
    const NewMapCell old = DecodeNewMapCell(cell);
    origin[i] = old.tile;
    const CellRewrite rewrite = job.rewrites(old.tile);
    known[i] = rewrite.known ? 1 : 0;
    if (!rewrite.known) {
      ++unknown;
      continue;
    }
    // Without a branch: the flips of random maps are no pattern to predict.
    NewMapCell rewritten{
        static_cast<std::uint8_t>(old.flags ^ (rewrite.invert_hflip ? kNewMapHflipBit : 0) ^
                                  (rewrite.invert_vflip ? kNewMapVflipBit : 0)),
        rewrite.tile};
    if (job.forms) {
      // The original Game Boy's cells: the flipped form's tile, unflipped.
      rewritten.tile = job.forms->tile(rewritten.tile, rewritten.hflip(), rewritten.vflip());
      rewritten.flags =
          static_cast<std::uint8_t>(rewritten.flags & ~(kNewMapHflipBit | kNewMapVflipBit));
    }
    StoreNewMapCell(cell, rewritten);
  }
  return unknown;
}

// Rewrites the cells; origin receives the old tile of every input cell. False after a record
// that does not hold every cell the map claims (the output is dropped then).
bool RewriteMapTileData(File& in, const Record& record, Appender& out, const Survey& s,
                        const OptimizeJob& job, std::vector<std::uint16_t>& origin,
                        Rewritten& rewritten) {
  const std::uint64_t in_cells = s.in_cells();
  const auto cut = [&](std::uint64_t held) {
    rewritten.missing = Rewritten::Missing{"cells", in_cells, held};
    return false;
  };
  if (!FileHolds(in.size(), record.payload_offset, in_cells, kNewMapCellSize)) {
    return cut(HeldItems(in.size(), record.payload_offset, in_cells, kNewMapCellSize));
  }
  const Split& split = job.split;
  const std::uint64_t start = out.offset();
  WriteHeader(out, record, kGbo1Layout, RecordLength(s.out_cells() * kNewMapCellSize));

  const ProgressCount counted(job.readout, s.out_cells());
  BatchedSteps steps(job.readout, counted.scale());
  // Row by row: the cells cost a few rows of memory; only the old tiles are kept, for the
  // planes.
  const std::uint64_t w = in_cells > 0 ? s.map.width : 0;  // the file holds a row, then
  origin.assign(in_cells, 0);
  const CellRecord in_record = NewCellRecord(record, s.map.width, s.map.height);
  CellReader reader(in, in_record);
  const CellsRewritten done = RewriteMapCells<NewCellLayout>(
      reader, w, s.map.height, split, steps, out,
      [&](std::uint8_t* cells, std::uint64_t count, std::uint64_t first, std::uint8_t* known) {
        return RewriteNewMapCellsInPlace(cells, count, job, origin.data() + first, known);
      });
  steps.flush();
  job.readout.set_position(0);
  if (done.held < in_cells) return cut(done.held);  // the file shrank while it was read
  rewritten.unknown += done.unknown;
  out.skip_to(start + kGbo1Layout.header_size + RecordLength(s.out_cells() * kNewMapCellSize));
  return true;
}

void RewriteProperties(File& in, const Record& record, Appender& out, const Survey& s) {
  WriteHeader(out, record, kGbo1Layout, kPropertyDefinitionSize * s.new_count);
  std::uint64_t next_input = 0;
  for (std::uint32_t k = 0; k < s.new_count; ++k) {
    if (k == s.palette_index && !s.found.palette) {
      out.write(MakePropertyDefinition("palette", 7));
    } else if (k == s.priority_index && !s.found.priority) {
      out.write(MakePropertyDefinition("priority", 1));
    } else {
      std::array<std::uint8_t, kPropertyDefinitionSize> definition;
      const std::uint64_t at = record.payload_offset + next_input++ * kPropertyDefinitionSize;
      // A count beyond the definitions the file holds stops here, not after billions of reads.
      if (in.read_at(at, definition.data(), definition.size()) != definition.size()) break;
      put_le32(definition.data(), 0);
      out.write(definition);
    }
  }
}

// The plane of w x h values in bytes (two bytes each, low byte first) converted into plane: each
// value stands in all the pieces of its cell. Each row of the input becomes one row of pieces,
// which the rows of pieces below it copy. The progress steps steps_per_cell for each cell.
void ConvertPlane(const std::uint8_t* bytes, std::uint64_t w, std::uint64_t h, const Split& split,
                  std::uint32_t steps_per_cell, BatchedSteps& steps, std::uint8_t* plane) {
  const std::size_t row_bytes = static_cast<std::size_t>(w * split.x * 2);
  std::uint8_t* at = plane;
  for (std::uint64_t y = 0; y < h; ++y) {
    const std::uint8_t* const in_row = bytes + y * w * 2;
    std::uint8_t* const row = at;
    // Two pieces across, as from 16x16 tiles, with the count as a constant.
    const auto spread = [&](auto across) {
      const std::uint32_t n = across;
      for (std::uint64_t x = 0; x < w; ++x) {
        for (std::uint32_t column = 0; column < n; ++column) {
          std::memcpy(row + (x * n + column) * 2, in_row + x * 2, 2);
        }
      }
    };
    split.x == 2 ? spread(std::integral_constant<std::uint32_t, 2>{}) : spread(split.x);
    at += row_bytes;
    for (std::uint32_t piece_row = 1; piece_row < split.y; ++piece_row, at += row_bytes) {
      std::memcpy(at, row, row_bytes);
    }
    steps.step(static_cast<std::uint32_t>(w * steps_per_cell));
  }
}

// A plane the rewrite makes rather than reads, into bytes: the palette of each cell's old tile
// (for a palette plane; 0 where the cell names no tile of the set), or zeros.
void FillPlane(bool palette, const std::vector<std::uint16_t>& origin, const Workspace& ws,
               std::uint64_t cells, std::uint8_t* bytes) {
  for (std::uint64_t i = 0; i < cells; ++i) {
    const bool tile = palette && i < origin.size() && origin[i] < ws.tile_count;
    put_le16(bytes + 2 * i, tile ? static_cast<std::uint16_t>(ws.tile_palettes[origin[i]]) : 0);
  }
}

// False after a record that does not hold the planes of every property the map defines (the
// output is dropped then). The planes the rewrite adds are made, never read: a map builder's
// file that defines no property has an empty property data record.
// The plane of values at offset, whole: false when the file holds less.
bool ReadPlane(File& in, std::uint64_t offset, IoBuffer& bytes) {
  return in.read_at(offset, bytes.data(), bytes.size()) == bytes.size();
}

// A plane of palette numbers, 16 bits a cell, renumbered through map (a merge's); a number the
// map does not reach stays.
void RenumberPalettes(std::uint8_t* values, std::uint64_t cells,
                      std::span<const std::uint16_t> map) {
  for (std::uint64_t i = 0; i < cells; ++i) {
    std::uint8_t* value = values + 2 * i;
    if (const std::uint16_t p = le16(value); p < map.size()) put_le16(value, map[p]);
  }
}

bool RewritePropertyData(File& in, const Record& record, Appender& out, const Survey& s,
                         const OptimizeJob& job, const std::vector<std::uint16_t>& origin,
                         Rewritten& rewritten) {
  const std::uint64_t in_cells = s.in_cells();
  const std::uint64_t claimed = SaturatingProduct(s.map.property_count, in_cells);
  if (!FileHolds(in.size(), record.payload_offset, claimed, 2)) {
    rewritten.missing = Rewritten::Missing{"property values", claimed,
                                           HeldItems(in.size(), record.payload_offset, claimed, 2)};
    return false;
  }
  const Split& split = job.split;
  const std::uint32_t length = RecordLength(std::uint64_t{s.new_count} * s.out_cells() * 2);
  WriteHeader(out, record, kGbo1Layout, length);
  const std::uint64_t start = out.offset();
  const ProgressCount counted(
      job.readout, std::uint64_t{s.new_count} * (split.converts() ? in_cells : s.out_cells()));

  // Each plane of the input is read (or filled) whole into one buffer, in turn, and written in
  // one write: as it stands, or converted into a plane of its own.
  IoBuffer bytes(in_cells * 2);
  IoBuffer plane(split.converts() ? s.out_cells() * 2 : 0);
  BatchedSteps steps(job.readout, counted.scale());
  std::uint64_t next_plane = 0;
  for (std::uint32_t k = 0; k < s.new_count && in_cells > 0; ++k) {
    // For the original Game Boy the palette and the priority are dropped: planes of zeros.
    const bool dropped = job.forms != nullptr && (k == s.palette_index || k == s.priority_index);
    const bool fill_palette = !dropped && k == s.palette_index &&
                              (job.options.copy_palette_properties || !s.found.palette);
    const bool filled = dropped || fill_palette || (k == s.priority_index && !s.found.priority);
    if (filled) {
      const bool found = k == s.palette_index ? s.found.palette.has_value()
                                              : k == s.priority_index && s.found.priority;
      if ((fill_palette || dropped) && found) ++next_plane;  // consumed without being read
      FillPlane(fill_palette, origin, job.ws, in_cells, bytes.data());
    } else if (!ReadPlane(in, record.payload_offset + next_plane++ * in_cells * 2, bytes)) {
      // The file shrank while it was read.
      rewritten.missing = Rewritten::Missing{"property values", claimed, 0};
      job.readout.set_position(0);
      return false;
    } else if (k == s.palette_index && job.palette_map != nullptr) {
      RenumberPalettes(bytes.data(), in_cells, *job.palette_map);
    }
    if (!split.converts()) {
      // The plane as it stands: each value in its own cell, in the order of the cells; a step
      // for each cell, taken a row at a time.
      out.write(bytes.data(), bytes.size());
      for (std::uint64_t y = 0; y < s.map.height; ++y) steps.step(s.map.width);
      continue;
    }
    // A filled plane steps once for each piece, a copied one once per input value, also where
    // one fills several cells.
    ConvertPlane(bytes.data(), s.map.width, s.map.height, split, filled ? split.pieces() : 1, steps,
                 plane.data());
    out.write(plane.data(), plane.size());
  }
  steps.flush();
  out.skip_to(start + length);
  job.readout.set_position(0);
  return true;
}

}  // namespace

Rewritten RewriteNewMap(File& in, File& out_file, const OptimizeJob& job,
                        std::string_view output_path) {
  const Survey survey = SurveyMap(in, job, output_path);
  Appender out(out_file, kFirstRecordOffset);
  Rewritten rewritten;
  if (survey.too_large) {
    ReportMapTooLarge(job, output_path, std::uint64_t{survey.map.width} * job.split.x,
                      std::uint64_t{survey.map.height} * job.split.y);
    rewritten.too_large = true;
    return rewritten;
  }
  std::vector<Record> property_data;
  std::vector<std::uint16_t> origin;
  for (RecordWalker walk = Gbo1Walker(in); auto record = walk.next();) {
    switch (record->type) {
      case gbo1::kMap:
        RewriteMapRecord(in, *record, out, survey, job);
        break;
      case gbo1::kMapTileData:
        if (!RewriteMapTileData(in, *record, out, survey, job, origin, rewritten)) return rewritten;
        break;
      case gbo1::kMapProperties:
        RewriteProperties(in, *record, out, survey);
        break;
      case gbo1::kMapPropertyData:
        property_data.push_back(*record);
        break;
      case gbo1::kDeleted:
        break;
      default:
        CopyRecord(in, *record, out);
        break;
    }
  }
  for (const Record& record : property_data) {
    if (!RewritePropertyData(in, record, out, survey, job, origin, rewritten)) return rewritten;
  }
  return rewritten;
}

}  // namespace pixolan
