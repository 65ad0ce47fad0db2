/*
 * Writes the optimized copy of one tileset or map file into the output folder. OptimizeFile opens
 * the input, claims the output, copies the magic and hands the records to RewriteNewMap for a GBO1
 * file or to RewriteGbo0 otherwise. RewriteGbo0 walks the input once and sends each record through
 * an Appender, rewritten, copied or dropped by its type. The workspace in the job must already
 * carry the run's tile marks, counts and cell rewrites, because pixels, palette entries and map
 * cells are all numbered from them. A rewrite that cannot be completed says so in Rewritten, and
 * OptimizeFile then drops the output instead of finishing it.
 */
#include "optimizer/optimize_file.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "files/appender.h"
#include "files/bytes.h"
#include "files/file_sizes.h"
#include "files/gbo0.h"
#include "files/map_cells.h"
#include "files/object_file.h"
#include "optimizer/map_rows.h"
#include "optimizer/new_map_rewrite.h"
#include "platform/io_buffer.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The old numbers of the tiles that survive, in their new order.
std::vector<std::size_t> Survivors(const Workspace& ws) {
  // A tile's position here is its new number. With marks 1, 0, 1, 1 the result is 0, 2, 3, so new
  // tile 1 is old tile 2. Flipped forms name their tile by the new number and need this way back
  // to the old pixels and palettes.
  std::vector<std::size_t> survivors;
  for (std::size_t t = 0; t < static_cast<std::size_t>(ws.tile_count); ++t) {
    if (ws.tile_used[t] != 0) survivors.push_back(t);
  }
  return survivors;
}

// The flipped forms after the tiles, for the original Game Boy: each a surviving tile's pixels
// mirrored as the form says.
void WriteFlippedForms(Appender& out, const OptimizeJob& job) {
  const Workspace& ws = job.ws;
  const auto w = static_cast<std::size_t>(ws.tile_width);
  const auto h = static_cast<std::size_t>(ws.tile_height);
  const std::vector<std::size_t> survivors = Survivors(ws);
  std::vector<std::uint8_t> form(w * h);
  for (const FlippedForms::Form& f : job.forms->forms()) {
    // ws.pixels is still in the old order, so the form's new tile number goes through survivors
    // first.
    const std::uint8_t* tile = ws.pixels.data() + survivors[f.tile] * w * h;
    for (std::size_t y = 0; y < h; ++y) {
      for (std::size_t x = 0; x < w; ++x) {
        // Each target pixel fetches its mirrored source: in a tile 8 pixels wide with hflip, x = 0
        // reads column 7 and x = 7 reads column 0. With both flips, row and column are mirrored
        // together.
        form[y * w + x] = tile[(f.vflip ? h - 1 - y : y) * w + (f.hflip ? w - 1 - x : x)];
      }
    }
    out.write(form);
  }
}

// Writes the tile data record: head, surviving tiles in their old order, flipped forms if there
// are any, and one closing byte. The count in the head, the length in the header and the pixels
// written must agree, so a change to one needs the other two.
void RewriteTilesetPixels(File& in, const Record& record, Appender& out, const OptimizeJob& job) {
  const Workspace& ws = job.ws;
  const auto w = static_cast<std::uint32_t>(ws.tile_width);
  const auto h = static_cast<std::uint32_t>(ws.tile_height);
  const auto used = static_cast<std::uint32_t>(ws.used_count);
  const auto forms = static_cast<std::uint32_t>(job.forms ? job.forms->forms().size() : 0);
  TileDataHead head = ReadTileDataHead(in, record);
  if (job.split.converts()) {
    SetTileDataSize(head, 8, 8, static_cast<std::uint16_t>(used * job.split.pieces()));
  } else {
    SetTileDataSize(head, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                    static_cast<std::uint16_t>(used + forms));
  }
  // The conversion needs no length of its own, since cutting a tile moves its pixels without
  // adding any: a 16x16 tile has 256 bytes, and so do its four 8x8 pieces. The 1 is for the byte
  // written after the pixels.
  WriteHeader(out, record, kGbo0Layout, w * h * (used + forms) + kTileDataHeadSize + 1);
  out.write(head.raw);

  const ProgressCount counted(job.readout, static_cast<std::uint64_t>(ws.tile_count));
  for (std::size_t t = 0; t < static_cast<std::size_t>(ws.tile_count); ++t) {
    if (ws.tile_used[t] != 0) {
      const std::uint8_t* tile = ws.pixels.data() + t * w * h;
      if (!job.split.converts()) {
        out.write(tile, std::size_t{w} * h);
      } else {
        // Pieces go out column by column, top to bottom within a column. For a 16x16 tile, pieces
        // 0 and 1 are the upper and lower left, 2 and 3 the upper and lower right. Map cells must
        // number their pieces in this same order.
        for (std::uint32_t a = 0; a < job.split.x; ++a) {
          for (std::uint32_t r = 0; r < h; ++r) out.write(tile + r * w + 8 * a, 8);
        }
      }
    }
    // Dropped tiles step too, because the progress was counted over tile_count.
    job.readout.step();
  }
  // The forms' numbers start at used_count, so their pixels must follow the last surviving tile.
  if (job.forms) WriteFlippedForms(out, job);
  // The input's byte after its last pixel is carried over. It is sought behind all the old tiles,
  // not just the surviving ones, and stays 0 when the file ends before it.
  std::uint8_t after = 0;
  in.read_at(TileDataPixelsOffset(record) +
                 std::uint64_t{static_cast<std::uint32_t>(ws.tile_count)} * w * h,
             &after, 1);
  out.write(&after, 1);
}

// The cells of an old map rewritten to the new tile numbers in their own bytes, as
// DecodeOldMapCell, the rewrite and EncodeOldMapCell would leave them; known[i] tells whether
// cell i's tile is one of the set (the others stay as they are), and the count of those that
// are not is returned.
std::uint64_t RewriteOldMapCellsInPlace(std::uint8_t* cells, std::uint64_t count,
                                        const OptimizeJob& job, std::uint8_t* known) {
  std::uint64_t unknown = 0;
  const bool copy_palette = job.options.copy_palette_properties;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t* cell = cells + i * kOldMapCellSize;
    const CellRewrite rewrite = job.rewrites(le16(cell));
    known[i] = rewrite.known ? 1 : 0;
    // This stands before the test for unknown tiles, so a cell whose tile is kept as it is still
    // gets its palette renumbered. With a map of 3, 5 a cell's palette 1 becomes 5, and palette 2
    // stays 2.
    if (job.palette_map != nullptr) {
      if (const std::uint16_t p = le16(cell + 2); p < job.palette_map->size()) {
        put_le16(cell + 2, (*job.palette_map)[p]);
      }
    }
    if (!rewrite.known) {
      ++unknown;
      continue;
    }
    // Comes after the renumbering and replaces its result: with this option the tile's own palette
    // wins over the one in the cell.
    if (copy_palette) put_le16(cell + 2, static_cast<std::uint16_t>(rewrite.palette));
    // Chosen without a branch: the flips of random maps are no pattern to predict.
    const std::uint16_t hflip = le16(cell + 4), vflip = le16(cell + 6);
    // An inverted flip turns 0 into 1 and any other value into 0. Without inversion the value is
    // kept as it was read, even if it is neither 0 nor 1.
    put_le16(cell + 4, rewrite.invert_hflip ? (hflip == 0 ? 1 : 0) : hflip);
    put_le16(cell + 6, rewrite.invert_vflip ? (vflip == 0 ? 1 : 0) : vflip);
    put_le16(cell, rewrite.tile);
    if (job.forms) {
      // The original Game Boy's cells: the flipped form's tile, no flips, and the palette and
      // priority dropped, as its 8-bit map drops them.
      put_le16(cell, job.forms->tile(rewrite.tile, le16(cell + 4) != 0, le16(cell + 6) != 0));
      put_le16(cell + 2, 0);
      put_le16(cell + 4, 0);
      put_le16(cell + 6, 0);
      put_le16(cell + 8, 0);
    }
  }
  return unknown;
}

// False when the map is no output: too large for its format after the conversion, or cells
// the file does not hold (cut short, a size that is no size, or cut while it is read).
// "optimizing map: PATH" with the map's size, and the converted size under the conversion.
void AnnounceOldMap(const OptimizeJob& job, std::string_view output_path, std::uint32_t w,
                    std::uint32_t h) {
  std::string text = Format("maps are using %d/%d tiles\r\noptimizing map: %s\r\n%dx%d map",
                            job.ws.used_count, job.ws.tile_count, std::string(output_path).c_str(),
                            static_cast<int>(w), static_cast<int>(h));
  if (job.split.converts()) {
    text = Format("%s->%dx%d map", text.c_str(),
                  static_cast<int>((std::uint64_t{w} * job.split.x) & 0xffff),
                  static_cast<int>((std::uint64_t{h} * job.split.y) & 0xffff));
  }
  job.readout.set_text(TextArea::kOptimization, text);
}

// The bytes after an old map's cells, as the file holds them (zeros where it does not).
void CopyOldMapTrailer(File& in, const Record& record, std::uint64_t cells, Appender& out) {
  std::array<std::uint8_t, kOldMapTrailerSize> trailer{};
  ReadZeroFilled(in, OldMapCellsOffset(record) + cells * kOldMapCellSize, trailer.data(),
                 trailer.size());
  out.write(trailer);
}

// Rewrites one old map record. Both refusals, too large and too few cells, come before the header
// is written; only a file that shrinks during the copy fails later, with part of the record
// already out. On false, rewritten holds the reason.
bool RewriteOldMap(File& in, const Record& record, Appender& out, const OptimizeJob& job,
                   std::string_view output_path, Rewritten& rewritten) {
  const Workspace& ws = job.ws;
  const Split& split = job.split;
  OldMapHead head = ReadOldMapHead(in, record);
  const std::uint32_t w = head.width, h = head.height;
  const std::uint64_t out_width = std::uint64_t{w} * split.x;
  const std::uint64_t out_height = std::uint64_t{h} * split.y;
  AnnounceOldMap(job, output_path, w, h);
  // Both sides can fit 16 bits while the record does not fit its 32-bit length: 40000x40000 is 1.6
  // billion cells, and a cell takes at least ten bytes. The product saturates, so an overflow
  // cannot pass for a small length.
  const std::uint64_t out_length = SaturatingProduct(out_width * out_height, kOldMapCellSize) +
                                   kOldMapHeadSize + kOldMapTrailerSize;
  if (out_width > 0xffff || out_height > 0xffff || out_length > 0xffffffffu) {
    // The old map keeps its sizes in 16 bits: a larger map cannot be written, and a map cut
    // down to what fits would be a wrong map.
    ReportMapTooLarge(job, output_path, out_width, out_height);
    rewritten.too_large = true;
    return false;
  }
  SetOldMapSize(head, static_cast<std::uint16_t>(out_width),
                static_cast<std::uint16_t>(out_height));
  const std::uint64_t in_cells = std::uint64_t{w} * h;
  // Records how many cells the file really holds, for the message in OptimizeFile, and gives the
  // false to return.
  const auto cut = [&](std::uint64_t held) {
    rewritten.missing = Rewritten::Missing{"cells", in_cells, held};
    return false;
  };
  if (!FileHolds(in.size(), OldMapCellsOffset(record), in_cells, kOldMapCellSize)) {
    return cut(HeldItems(in.size(), OldMapCellsOffset(record), in_cells, kOldMapCellSize));
  }
  SetOldMapTilesetName(head, ws.tileset_name);

  const std::uint64_t out_cells = in_cells * split.pieces();
  const std::uint64_t record_start = out.offset();
  WriteHeader(out, record, kGbo0Layout, RecordLength(OldMapPayloadLength(out_cells)));
  out.write(head.raw);

  const ProgressCount counted(job.readout, out_cells);
  BatchedSteps steps(job.readout, counted.scale());
  // Row by row: a map of any size costs a few rows of memory.
  const CellRecord in_record = OldCellRecord(in, record);
  CellReader reader(in, in_record);
  // The callback ignores the index of the first cell. An old map keeps palette, flips and priority
  // inside the cell, so no list of old tiles is needed for later planes, as it is for a new map.
  const CellsRewritten done = RewriteMapCells<OldCellLayout>(
      reader, w, h, split, steps, out,
      [&job](std::uint8_t* cells, std::uint64_t count, std::uint64_t, std::uint8_t* known) {
        return RewriteOldMapCellsInPlace(cells, count, job, known);
      });
  steps.flush();
  if (done.held < in_cells) {
    job.readout.set_position(0);
    return cut(done.held);
  }
  // Added rather than assigned, as a file may hold more than one map record.
  rewritten.unknown += done.unknown;

  CopyOldMapTrailer(in, record, in_cells, out);
  // Brings the output to exactly the end the header announced, so the next record starts where a
  // reader expects it.
  out.skip_to(record_start + kGbo0Layout.header_size +
              RecordLength(OldMapPayloadLength(out_cells)));
  job.readout.set_position(0);
  return true;
}

// Copies the record whole, then overwrites up to four leading definitions with the fixed ones.
// With a count of 2 only palette and hflip are replaced; definitions after the fourth stay as
// copied.
void RewriteOldMapProperties(File& in, const Record& record, Appender& out) {
  struct Fixed {
    std::string_view name;
    std::uint32_t largest;
  };
  constexpr std::array<Fixed, 4> kFixed = {
      {{"palette", 7}, {"hflip", 1}, {"vflip", 1}, {"priority", 1}}};
  WriteHeader(out, record, kGbo0Layout, record.payload_length);
  const std::uint64_t start = out.offset();
  const std::uint64_t copied = CopyPiecewise(in, record.payload_offset, record.payload_length, out);
  const std::uint16_t n = ReadOldPropertyCount(in, record);
  for (std::size_t k = 0; k < kFixed.size() && k < n; ++k) {
    const std::uint64_t at = kOldPropertiesOffset + k * kOldPropertySize;
    // Only a definition that was copied in full is replaced. When the input ends early, the rest
    // is left to skip_to.
    if (at + kOldPropertySize > copied) break;
    const auto definition = MakeOldPropertyDefinition(kFixed[k].name, kFixed[k].largest);
    out.file().write_at(start + at, definition.data(), definition.size());
  }
  out.skip_to(start + record.payload_length);
}

// Writes the two tables of the record, each a 16-bit count followed by one 32-bit entry per output
// tile. The first table comes from the workspace, the second from the input file.
void RewriteTilePalette(File& in, const Record& record, Appender& out, const OptimizeJob& job) {
  const Workspace& ws = job.ws;
  const auto tiles = static_cast<std::uint64_t>(ws.tile_count);
  const std::size_t forms = job.forms ? job.forms->forms().size() : 0;
  // The count must match the one in the tile data record: 60 surviving tiles cut into 4 pieces
  // give 240 entries per table, and 60 tiles with 10 forms give 70.
  const auto m = static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(ws.used_count) * job.split.pieces() + forms);
  WriteHeader(out, record, kGbo0Layout, TilePalettePayloadLength(m));
  out.write_le16(ReadLe16At(in, record.payload_offset));
  const ProgressCount counted(job.readout, 2 * tiles);
  const std::vector<std::uint32_t> second = ReadSecondTable(in, record, tiles, tiles);
  for (int table = 0; table < 2; ++table) {
    out.write_le16(m);
    for (std::uint64_t t = 0; t < tiles; ++t) {
      if (ws.tile_used[t] != 0) {
        const std::uint32_t entry = table == 0 ? ws.tile_palettes[t] : second[t];
        // Each piece inherits the entry of the tile it was cut from, so the entry is repeated once
        // per piece.
        for (std::uint32_t k = 0; k < job.split.pieces(); ++k) out.write_le32(entry);
      }
      job.readout.step();
    }
    // A flipped form keeps the entry of the tile it is a form of.
    if (forms > 0) {
      const std::vector<std::size_t> survivors = Survivors(ws);
      for (const FlippedForms::Form& f : job.forms->forms()) {
        const std::size_t t = survivors[f.tile];
        out.write_le32(table == 0 ? ws.tile_palettes[t] : second[t]);
      }
    }
  }
}

// Rewrites the records in the order of the input, with deleted ones left out and unknown types
// copied. A map that fails ends the walk at once, since the whole output is going to be dropped.
Rewritten RewriteGbo0(File& in, File& out_file, const OptimizeJob& job,
                      std::string_view output_path) {
  Appender out(out_file, kFirstRecordOffset);
  Rewritten rewritten;
  for (RecordWalker walk = Gbo0Walker(in); auto record = walk.next();) {
    switch (record->type) {
      case gbo0::kTileData:
        RewriteTilesetPixels(in, *record, out, job);
        break;
      case gbo0::kOldMap:
        if (!RewriteOldMap(in, *record, out, job, output_path, rewritten)) return rewritten;
        break;
      case gbo0::kOldMapProperties:
        RewriteOldMapProperties(in, *record, out);
        break;
      case gbo0::kTilePalette:
        RewriteTilePalette(in, *record, out, job);
        break;
      case gbo0::kDeleted:
        break;
      default:
        CopyRecord(in, *record, out);
        break;
    }
  }
  return rewritten;
}

}  // namespace

// Only shows the message; the caller sets too_large. The sizes come in 64 bits so that the text
// gives the true size even where the format's own fields could not.
void ReportMapTooLarge(const OptimizeJob& job, std::string_view output_path,
                       std::uint64_t out_width, std::uint64_t out_height) {
  job.prompts.message_box(
      kMapTooLarge,
      Format("%s: the optimized map would be %llux%llu cells, more than the file format can "
             "hold; it is not written",
             std::string(output_path).c_str(), static_cast<unsigned long long>(out_width),
             static_cast<unsigned long long>(out_height)));
}

// Returns the number of cells that name no tile of the set, and 0 whenever no output was finished.
// A 0 therefore does not prove that a file was written.
std::uint64_t OptimizeFile(const OptimizeJob& job, std::string_view output_path,
                           std::string_view name, std::string_view file) {
  job.readout.set_position(0);
  const std::string path(output_path);
  std::string reason;
  std::optional<File> in = job.folder.open_for_reading(file, &reason);
  if (!in) {
    job.prompts.message_box(kCouldNotOpen, WithReason(name, reason));
    job.outputs.remove_stale(path, file);
    return 0;
  }
  std::optional<OutputFile> out = job.outputs.create(path, file);
  if (!out) return 0;
  std::array<std::uint8_t, kMagicSize> magic{};
  const std::size_t got = in->read_at(0, magic.data(), magic.size());
  // Writes only as many bytes as were read, so a file shorter than the magic does not gain any.
  // The records follow from kFirstRecordOffset.
  out->file().write_at(0, magic.data(), got);
  const Rewritten rewritten = ReadGeneration(*in) == Generation::kGbo1
                                  ? RewriteNewMap(*in, out->file(), job, output_path)
                                  : RewriteGbo0(*in, out->file(), job, output_path);
  job.readout.set_position(0);
  // Asked before the other outcomes, because a failed read can also look like a file with too few
  // cells. A map that is too large matches no branch here: its message has already been shown.
  if (!job.outputs.read_well(*in, name, path, file)) {
    // Reported, and the earlier output removed.
  } else if (rewritten.missing) {
    job.prompts.message_box(
        kIncompleteFile,
        Format("%s: the map claims %llu %s, the file holds %llu of them; %s is not written",
               std::string(name).c_str(),
               static_cast<unsigned long long>(rewritten.missing->claimed),
               std::string(rewritten.missing->what).c_str(),
               static_cast<unsigned long long>(rewritten.missing->held), path.c_str()));
  } else if (rewritten.complete()) {
    job.outputs.finish(*out, path);
    return rewritten.unknown;
  }
  // Reached by every outcome except a finished output. The output object is given up before
  // remove_stale works on the same path, so that no earlier run's copy is left to pass for this
  // one's.
  out.reset();
  job.outputs.remove_stale(path, file);
  return 0;
}

}  // namespace pixolan
