#include "exporter/map_export.h"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/output_paths.h"
#include "files/appender.h"
#include "files/bytes.h"
#include "files/copy_alignment.h"
#include "files/file_sizes.h"
#include "files/gbo0.h"
#include "files/gbo1.h"
#include "files/map_cells.h"
#include "formats/text_line.h"
#include "platform/io_buffer.h"
#include "platform/text.h"

namespace pixolan {

std::uint8_t TileByte(const MapCell& cell, std::uint8_t offset) {
  return static_cast<std::uint8_t>((cell.tile & 0xff) + offset);
}

std::uint8_t AttributeByte(const MapCell& cell) {
  const unsigned bank = cell.tile >= 256 ? 1 : 0;
  return static_cast<std::uint8_t>(128u * cell.priority + 64u * cell.vflip + 32u * cell.hflip +
                                   8u * bank + cell.palette);
}

void AppendDataLine(TextLine& out, const std::uint8_t* values, std::size_t n, std::size_t full,
                    int x, int y) {
  out.text("\tdb ");
  out.hex_bytes(values, n);
  // The ";" of a full line stands one blank after its last value; a shorter line pads the
  // values it lacks, 3 characters each.
  out.blanks(1 + 3 * (full - n));
  out.text("; (");
  out.decimal(x);
  out.text(",");
  out.decimal(y);
  out.text(")\r\n");
}

namespace {

enum class Order { kRows, kColumns };

struct Naming {
  bool rows;
  std::string_view suffix, attribute_suffix;
};

constexpr Naming kRowsNaming{true, "_x", "_attributes_x"};
constexpr Naming kColumnsNaming{false, "_y", "_attributes_y"};

// The warning of a map whose 8-bit form without attributes loses some of its cells' meaning,
// naming only what it loses; nothing when it loses nothing.
std::optional<std::string> DroppedWarning(std::string_view map, const MapCells::Dropped& d) {
  std::vector<std::string> lost;
  // The first names its cells: "the flips of 2 cells, the palettes of 4".
  const auto lose = [&lost](const char* what, std::uint64_t n) {
    if (n == 0) return;
    const std::string count =
        lost.empty() ? Counted(static_cast<std::size_t>(n), "cell", "cells") : std::to_string(n);
    lost.push_back(Format("the %s of %s", what, count.c_str()));
  };
  lose("flips", d.flips);
  lose("palettes", d.palettes);
  lose("priority", d.priorities);
  if (lost.empty() && d.wide_tiles == 0) return std::nullopt;
  std::string text = std::string(map) + ": the 8-bit form";
  if (!lost.empty()) {
    text += " drops ";
    for (std::size_t i = 0; i < lost.size(); ++i) {
      text += i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ";
      text += lost[i];
    }
  }
  if (d.wide_tiles > 0) {
    text += lost.empty() ? " writes" : ", and writes";
    text += Format(" tile numbers past 255 for %s modulo 256",
                   Counted(static_cast<std::size_t>(d.wide_tiles), "cell", "cells").c_str());
  }
  return text + " (--map-16bit keeps them)";
}

std::string Announcement(const Naming& naming, const std::string& path) {
  return Format(naming.rows ? "exporting map in rows: %s" : "exporting map in columns: %s",
                path.c_str());
}

std::string MapAnnouncement(const Naming& naming, bool eight_bit, const std::string& path,
                            std::uint64_t w, std::uint64_t h) {
  const int wi = static_cast<int>(w), hi = static_cast<int>(h);
  if (eight_bit) {
    return Format(naming.rows ? "exporting map in rows: %s\r\n%dx%d gameboy map"
                              : "exporting map in columns: %s\r\n%dx%d gameboy map",
                  path.c_str(), wi, hi);
  }
  return Format(naming.rows ? "exporting map in rows: %s\r\n%dx%d gameboy color map"
                            : "exporting map in columns: %s\r\n%dx%d gameboy color map",
                path.c_str(), wi, hi);
}

// Whether a map of count cells is worth reading from a file of size bytes: its count must be
// something the file could back, or the map is exported without cells.
bool Readable(std::uint64_t count, std::uint64_t size) {
  return count > 0 && !ClaimsTooMuch(count, size);
}

// Room for count bytes, not zeroed.
std::unique_ptr<std::uint8_t[]> CellBytes(std::uint64_t count) {
  return std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(count));
}

// The cells laid out in rows (columns) of stride cells, as a screen map wider than the map
// holds them: the cells added name tile 0 (at the offset the map's own tile bytes carry) with
// attribute 0. A map whose cells the file cannot back stays as it is.
MapCells Padded(const MapCells& map, bool rows, std::uint64_t stride, std::uint8_t offset) {
  MapCells out{rows ? stride : map.width, rows ? map.height : stride};
  out.outside_range = map.outside_range;
  out.dropped = map.dropped;
  const std::uint64_t count = out.width * out.height;
  out.held = count - (map.width * map.height - map.held);
  out.tiles = CellBytes(count);
  out.attributes = CellBytes(count);
  std::fill_n(out.tiles.get(), count, offset);
  std::fill_n(out.attributes.get(), count, std::uint8_t{0});
  for (std::uint64_t y = 0; y < map.height; ++y) {
    std::copy_n(map.tiles.get() + y * map.width, map.width, out.tiles.get() + y * out.width);
    std::copy_n(map.attributes.get() + y * map.width, map.width,
                out.attributes.get() + y * out.width);
  }
  return out;
}

// The tile and attribute bytes of every cell of a record, as the file holds them; cells it
// does not hold are empty cells. The attribute byte takes the low byte of each 16-bit value.
// With count_dropped, what an 8-bit map without its attributes would lose is counted too.
MapCells ReadMapCells(File& file, const CellRecord& record, std::uint64_t size, std::uint8_t offset,
                      const std::optional<Options::TileRange>& range, bool count_dropped) {
  MapCells map{record.width, record.height};
  const std::uint64_t count = record.count();
  map.held = record.held(size);
  if (!Readable(count, size)) return map;
  map.tiles = CellBytes(count);
  map.attributes = CellBytes(count);
  std::uint8_t* const tiles = map.tiles.get();
  std::uint8_t* const attributes = map.attributes.get();
  constexpr std::size_t kPiece = 1 << 14;
  const bool old_map = record.generation == Generation::kGbo0;
  // Counted in locals, which stay in registers: the fields of map might be the bytes written.
  std::uint64_t outside = 0;
  MapCells::Dropped dropped;
  CellReader reader(file, record);
  for (std::uint64_t first = 0; first < count; first += kPiece) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, count - first));
    const CellChunk& b = reader.chunk(first, n);
    for (std::size_t k = 0; k < n; ++k) {
      MapCell c;
      if (old_map) {
        const std::uint8_t* const cell = b.cells + k * kOldMapCellSize;
        c = {le16(cell), cell[2], cell[4], cell[6], cell[8]};
      } else {
        const NewMapCell cell = DecodeNewMapCell(b.cells + k * kNewMapCellSize);
        c = {cell.tile, b.palettes[2 * k], static_cast<std::uint8_t>(cell.hflip() ? 1 : 0),
             static_cast<std::uint8_t>(cell.vflip() ? 1 : 0), b.priorities[2 * k]};
      }
      tiles[first + k] = TileByte(c, offset);
      if (range && (c.tile < range->first || c.tile > range->last)) ++outside;
      if (count_dropped) {
        dropped.flips += (c.hflip | c.vflip) != 0 ? 1 : 0;
        dropped.palettes += c.palette != 0 ? 1 : 0;
        dropped.priorities += c.priority != 0 ? 1 : 0;
        dropped.wide_tiles += c.tile >= 256 ? 1 : 0;
      }
      attributes[first + k] = AttributeByte(c);
    }
  }
  map.outside_range = outside;
  map.dropped = dropped;
  return map;
}

// Eight words of eight bytes, taken as the rows of a square, turned into its columns: byte i of
// word j becomes byte j of word i. Blocks of one, two and four bytes swap across the diagonal.
void Transpose8x8(std::uint64_t (&x)[8]) {
  for (std::size_t i = 0; i < 8; i += 2) {
    const std::uint64_t t = ((x[i] >> 8) ^ x[i + 1]) & 0x00ff00ff00ff00ffu;
    x[i + 1] ^= t;
    x[i] ^= t << 8;
  }
  for (std::size_t i : {0u, 1u, 4u, 5u}) {
    const std::uint64_t t = ((x[i] >> 16) ^ x[i + 2]) & 0x0000ffff0000ffffu;
    x[i + 2] ^= t;
    x[i] ^= t << 16;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint64_t t = ((x[i] >> 32) ^ x[i + 4]) & 0x00000000ffffffffu;
    x[i + 4] ^= t;
    x[i] ^= t << 32;
  }
}

// The low four bytes of v, each in the low byte of a 16-bit lane: the even bytes of a 16-bit
// map's pair of attribute and tile.
std::uint64_t SpreadBytes(std::uint64_t v) {
  v &= 0xffffffffu;
  v = (v | v << 16) & 0x0000ffff0000ffffu;
  return (v | v << 8) & 0x00ff00ff00ff00ffu;
}

class MapExport {
 public:
  MapExport(const ExportJob& job, const Naming& naming, Order order, Appender& main,
            std::optional<Appender>& attributes, const std::string& name, const std::string& path,
            bool text)
      : job_(job),
        text_(text),
        name_(name),
        naming_(naming),
        order_(order),
        main_(main),
        attributes_(attributes),
        path_(path) {}

  // The sizes of the last map drawn: the constants of the syntaxes that have them.
  std::uint64_t width() const { return width_; }
  std::uint64_t height() const { return height_; }
  // The cells written, of every record: what the output holds.
  std::uint64_t cells_written() const { return cells_written_; }

  void run(const MapCells& map, bool set_range) {
    const bool text = text_;
    const bool eight_bit = job_.options.map_8bit;
    const std::uint64_t w = map.width, h = map.height;
    width_ = w;
    height_ = h;
    job_.readout.set_text(TextArea::kExport, MapAnnouncement(naming_, eight_bit, path_, w, h));
    if (text) write_headers(w, h);
    std::optional<ProgressCount> counted;
    if (set_range) counted.emplace(job_.readout, w * h);
    const std::uint64_t count = SaturatingProduct(w, h);
    if (map.held < count) report_missing(count, map.held, !map.has_cells());
    if (!map.has_cells()) return;
    cells_written_ += count;

    const std::uint64_t outer = order_ == Order::kRows ? h : w;
    const std::uint64_t inner = order_ == Order::kRows ? w : h;
    // Cell (a, b) of the order: in rows a is the row, in columns the column.
    const std::uint64_t stride_a = order_ == Order::kRows ? w : 1;
    const std::uint64_t stride_b = order_ == Order::kRows ? 1 : w;
    // At the scale of the bar's range, which the map's count of cells set here or before.
    BatchedSteps steps(job_.readout, ProgressScale(w * h));
    if (!text) {
      write_binary(map, outer, inner, stride_a, stride_b, eight_bit, steps);
      return;
    }
    std::size_t n = 0;
    for (std::uint64_t a = 0; a < outer; ++a) {
      for (std::uint64_t b = 0; b < inner; ++b) {
        const std::uint64_t cell = a * stride_a + b * stride_b;
        const std::uint8_t tile = map.tiles[cell];
        const std::uint8_t attribute = map.attributes[cell];
        attribute_slots_[n] = attribute;
        main_slots_[eight_bit ? n : 2 * n] = eight_bit ? tile : attribute;
        if (!eight_bit) main_slots_[2 * n + 1] = tile;
        if (++n == 8) {
          const std::uint64_t x = order_ == Order::kRows ? b : a;
          const std::uint64_t y = order_ == Order::kRows ? a : b;
          write_lines(n, static_cast<int>(x), static_cast<int>(y));
          n = 0;
        }
      }
      steps.step(static_cast<std::uint32_t>(inner));
    }
    if (n > 0) write_lines(n, static_cast<int>(w), static_cast<int>(h));
  }

 private:
  // A binary output, built a stripe at a time (a band of rows, or of columns, which the output
  // holds one after the other) in a buffer the cache keeps, and written a stripe at a time. The
  // loop is made for each layout, so that no test on the layout stands in it.
  void write_binary(const MapCells& map, std::uint64_t outer, std::uint64_t inner,
                    std::uint64_t stride_a, std::uint64_t stride_b, bool eight_bit,
                    BatchedSteps& steps) {
    using On = std::true_type;
    using Off = std::false_type;
    if (eight_bit) {
      attributes_ ? fill(map, outer, inner, stride_a, stride_b, steps, On{}, On{})
                  : fill(map, outer, inner, stride_a, stride_b, steps, On{}, Off{});
    } else {
      attributes_ ? fill(map, outer, inner, stride_a, stride_b, steps, Off{}, On{})
                  : fill(map, outer, inner, stride_a, stride_b, steps, Off{}, Off{});
    }
  }

  // Where one stripe of the output goes and what it is made of: the stripe holds the cells of
  // rows (or columns) a0 to a1 of the order, each of inner cells.
  struct Stripe {
    const std::uint8_t* tiles;
    const std::uint8_t* attributes;
    std::uint64_t a0, a1, inner, stride_a, stride_b;
    std::uint8_t* main_out;
    std::uint8_t* attribute_out;
  };

  // Cell k of the stripe, from cell `cell` of the map: its tile byte (8-bit), or its attribute
  // and tile bytes (16-bit), and its attribute byte once more for the attribute output.
  template <typename Eight, typename Separate>
  static void Put(const Stripe& s, std::uint64_t k, std::uint64_t cell) {
    if constexpr (Eight::value) {
      s.main_out[k] = s.tiles[cell];
    } else {
      s.main_out[2 * k] = s.attributes[cell];
      s.main_out[2 * k + 1] = s.tiles[cell];
    }
    if constexpr (Separate::value) s.attribute_out[k] = s.attributes[cell];
  }

  // The rule: the stripe's cells in the order's turn, each put where the output takes it.
  template <typename Eight, typename Separate>
  static void RuleStripe(const Stripe& s) {
    for (std::uint64_t a = s.a0; a < s.a1; ++a) {
      for (std::uint64_t b = 0; b < s.inner; ++b) {
        Put<Eight, Separate>(s, (a - s.a0) * s.inner + b, a * s.stride_a + b * s.stride_b);
      }
    }
  }

  // A fast form of the rule for columns: the map turned over in squares of 8 x 8 cells, each
  // taken as eight words of its rows and turned into eight words of its columns, within the
  // squares of 64 x 64 that the cache holds. What the squares of 8 leave at the edges goes
  // cell by cell.
  template <typename Eight, typename Separate>
  static void TurnedStripe(const Stripe& s, std::uint64_t side) {
    const auto square = [&](std::uint64_t a, std::uint64_t b) {
      std::uint64_t t[8], m[8];
      for (std::size_t i = 0; i < 8; ++i) {
        t[i] = le64(s.tiles + (b + i) * s.stride_b + a);
        m[i] = le64(s.attributes + (b + i) * s.stride_b + a);
      }
      Transpose8x8(t);
      Transpose8x8(m);
      for (std::size_t j = 0; j < 8; ++j) {
        const std::uint64_t k = (a - s.a0 + j) * s.inner + b;
        if constexpr (Eight::value) {
          put_le64(s.main_out + k, t[j]);
        } else {
          put_le64(s.main_out + 2 * k, SpreadBytes(m[j]) | SpreadBytes(t[j]) << 8);
          put_le64(s.main_out + 2 * k + 8, SpreadBytes(m[j] >> 32) | SpreadBytes(t[j] >> 32) << 8);
        }
        if constexpr (Separate::value) put_le64(s.attribute_out + k, m[j]);
      }
    };
    const std::uint64_t a8 = s.a0 + (s.a1 - s.a0) / 8 * 8;
    for (std::uint64_t b0 = 0; b0 < s.inner; b0 += side) {
      const std::uint64_t b1 = std::min(s.inner, b0 + side);
      const std::uint64_t b8 = b0 + (b1 - b0) / 8 * 8;
      for (std::uint64_t b = b0; b < b8; b += 8) {
        for (std::uint64_t a = s.a0; a < a8; a += 8) square(a, b);
      }
      for (std::uint64_t a = s.a0; a < s.a1; ++a) {
        const std::uint64_t from = a < a8 ? b8 : b0;  // the squares' edge, or all rows
        for (std::uint64_t b = from; b < b1; ++b) {
          Put<Eight, Separate>(s, (a - s.a0) * s.inner + b, a * s.stride_a + b * s.stride_b);
        }
      }
    }
  }

  // The stripes of the binary output, a stripe at a time, each written as it is made. In rows
  // the output follows the cells' own order, so the fast form hands the 8-bit tiles and the
  // attributes on as they stand (or pairs them in one pass, which the compiler turns into
  // vector instructions); in columns it turns the map over in squares.
  template <typename Eight, typename Separate>
  void fill(const MapCells& map, std::uint64_t outer, std::uint64_t inner, std::uint64_t stride_a,
            std::uint64_t stride_b, BatchedSteps& steps, Eight, Separate) {
    // Squares of 64 x 64 cells, so that columns read and write a few cache lines at a time
    // rather than one a cell.
    constexpr std::uint64_t kSquare = 64;
    constexpr std::size_t per_cell = Eight::value ? 1 : 2;
    const std::uint64_t stripe_cells = std::min(outer, kSquare) * inner;
    const bool rule = job_.paths == ExportPaths::kRuleOnly;
    const bool rows = order_ == Order::kRows && !rule;
    IoBuffer main_stripe(rows && Eight::value ? 0 : stripe_cells * per_cell + kCopyAlignment);
    IoBuffer attribute_stripe(Separate::value && !rows ? stripe_cells + kCopyAlignment : 0);
    const std::uint8_t* const tiles = map.tiles.get();
    const std::uint8_t* const attributes = map.attributes.get();
    for (std::uint64_t a0 = 0; a0 < outer; a0 += kSquare) {
      const std::uint64_t a1 = std::min(outer, a0 + kSquare);
      const std::uint64_t cells = (a1 - a0) * inner;
      // Each stripe stands where its bytes stand within a cache line of the file.
      const Stripe s{
          tiles,
          attributes,
          a0,
          a1,
          inner,
          stride_a,
          stride_b,
          AlignedLike(main_stripe.data(), main_.offset()),
          Separate::value ? AlignedLike(attribute_stripe.data(), attributes_->offset()) : nullptr};
      if (rows) {
        write_rows<Eight, Separate>(s, cells);
      } else {
        rule ? RuleStripe<Eight, Separate>(s) : TurnedStripe<Eight, Separate>(s, kSquare);
        main_.write(s.main_out, cells * per_cell);
        if constexpr (Separate::value) attributes_->write(s.attribute_out, cells);
      }
      steps.step(static_cast<std::uint32_t>(cells));
    }
  }

  // The fast form of the rule in rows: the stripe's cells as the map holds them.
  template <typename Eight, typename Separate>
  void write_rows(const Stripe& s, std::uint64_t cells) {
    const std::uint64_t from = s.a0 * s.inner;
    if constexpr (Eight::value) {
      main_.write(s.tiles + from, cells);
    } else {
      for (std::uint64_t k = 0; k < cells; ++k) {
        s.main_out[2 * k] = s.attributes[from + k];
        s.main_out[2 * k + 1] = s.tiles[from + k];
      }
      main_.write(s.main_out, cells * 2);
    }
    if constexpr (Separate::value) attributes_->write(s.attributes + from, cells);
  }

  void report_missing(std::uint64_t count, std::uint64_t held, bool none) {
    const auto claimed = static_cast<unsigned long long>(count);
    job_.prompts.message_box(
        kIncompleteFile,
        none
            ? Format("%s: the map claims %llu cells, far more than the file holds; %s has "
                     "none of them",
                     name_.c_str(), claimed, path_.c_str())
            : Format("%s: the map claims %llu cells, the file holds %llu of them; %s has "
                     "tile 0 in the others",
                     name_.c_str(), claimed, static_cast<unsigned long long>(held), path_.c_str()));
  }

  void write_headers(std::uint64_t w, std::uint64_t h) {
    const int wi = static_cast<int>(w), hi = static_cast<int>(h);
    if (job_.options.map_8bit) {
      main_.write_text(
          Format("; size: %s\r\n\r\n; %dx%d gameboy map \r\n\r\n\t;   t0, t1, t2, t3, t4, "
                 "t5, t6, t7   (x,y)\r\n",
                 FormatHexWord(w * h).c_str(), wi, hi));
    } else {
      main_.write_text(
          Format("; size: %s\r\n\r\n; %dx%d gameboy color map \r\n\r\n\t;   a0, t0, a1, "
                 "t1, a2, t2, a3, t3, a4, t4, a5, t5, a6, t6, a7, t7   (x,y)\r\n",
                 FormatHexWord(2 * w * h).c_str(), wi, hi));
    }
    if (attributes_) {
      attributes_->write_text(
          Format("; size: %s\r\n\r\n; %dx%d gameboy color attribute map \r\n\r\n\t;   "
                 "a0, a1, a2, a3, a4, a5, a6, a7   (x,y)\r\n",
                 FormatHexWord(w * h).c_str(), wi, hi));
    }
  }

  void write_lines(std::size_t n, int x, int y) {
    line_.clear();
    if (job_.options.map_8bit) {
      AppendDataLine(line_, main_slots_.data(), n, 8, x, y);
    } else {
      AppendDataLine(line_, main_slots_.data(), 2 * n, 16, x, y);
    }
    main_.write_text(line_.view());
    if (attributes_) {
      line_.clear();
      AppendDataLine(line_, attribute_slots_.data(), n, 8, x, y);
      attributes_->write_text(line_.view());
    }
  }

  const ExportJob& job_;
  bool text_;  // the lines of a text syntax, or binary bytes (also for a packed output)
  const std::string& name_;
  const Naming& naming_;
  Order order_;
  Appender& main_;
  std::optional<Appender>& attributes_;
  const std::string& path_;
  std::array<std::uint8_t, 16> main_slots_{};
  std::array<std::uint8_t, 8> attribute_slots_{};
  TextLine line_;
  std::uint64_t width_ = 0;
  std::uint64_t height_ = 0;
  std::uint64_t cells_written_ = 0;
};

// The attribute output beside a map's main one, file, opened into sink with its label line.
// The sink writes into file, which must stay where it is while the sink does.
void OpenAttributeSink(const ExportJob& job, OutputFile& file, const std::string& path,
                       const std::string& base, const std::string& suffix, ExportSink& sink) {
  PackSink(job, sink, job.options.compact_maps, base, suffix);
  OpenSink(job, file, path, sink);
  if (WritesText(job, sink)) {
    sink.out->write_text(LabelLine(job.kind(), base, suffix, job.options.label_prefix));
  }
}

// Whether --map-stride refuses the map: a record whose rows (columns) are longer than the
// stride, which no screen's layout holds. A box says so, and the earlier outputs go, as no
// layout of the map.
bool StrideRefuses(const ExportJob& job, std::size_t i, const std::vector<CellRecord>& records,
                   const Naming& naming, const std::string& path,
                   const std::string& attribute_path) {
  const std::uint32_t stride = job.options.map_stride;
  for (const CellRecord& record : records) {
    const std::uint64_t across = naming.rows ? record.width : record.height;
    if (stride == 0 || across <= stride) continue;
    job.prompts.message_box(
        kCouldNotWrite,
        Format("%s: its %s are %llu cells, more than the --map-stride of %u; it is not written",
               path.c_str(), naming.rows ? "rows" : "columns",
               static_cast<unsigned long long>(across), static_cast<unsigned>(stride)));
    job.outputs.remove_stale(path, job.ws.map_files[i]);
    if (job.options.separate_attributes) {
      job.outputs.remove_stale(attribute_path, job.ws.map_files[i]);
    }
    return true;
  }
  return false;
}

// The warning of the cells of a record read that name tiles outside --tile-range.
void WarnOfTheRange(const ExportJob& job, const std::string& name, const MapCells& read) {
  if (read.outside_range == 0) return;
  const Options::TileRange& range = *job.options.tile_range;
  job.warnings->push_back(Format("%s: %llu cells name tiles outside the exported range %u-%u",
                                 name.c_str(), static_cast<unsigned long long>(read.outside_range),
                                 static_cast<unsigned>(range.first),
                                 static_cast<unsigned>(range.last)));
}

// The records of cells of map i handed to the exporter (an old map's every one, a new map's
// last), each read once for rows and columns, padded to the stride; the warnings of what the
// reads found.
void ExportCells(const ExportJob& job, std::size_t i, const Naming& naming, File& source,
                 const std::vector<CellRecord>& records, MapExport& exporter) {
  const std::string& name = job.ws.map_names[i];
  // The +$80 box and the offset add up, modulo 256 (the command line takes only one of them).
  const auto offset = static_cast<std::uint8_t>((job.options.add_80_to_tile_numbers ? 0x80 : 0) +
                                                job.options.tile_offset);
  // The rows and the columns of a map are the same cells: read once, kept for the second pass.
  std::size_t part = 0;
  const auto cells = [&](auto read) -> std::shared_ptr<const MapCells> {
    if (job.maps == nullptr) return std::make_shared<const MapCells>(read());
    return job.maps->take_or_keep(i, part++, read);
  };
  const bool old_map = !records.empty() && records.front().generation == Generation::kGbo0;
  std::optional<ProgressCount> counted;
  if (!records.empty() && !old_map) counted.emplace(job.readout, records.back().count());
  // Said once a map, when its cells are first read: the columns take the rows' cells again.
  const bool warn = job.warnings != nullptr && (naming.rows || !job.options.export_rows);
  const bool drops = warn && job.options.map_8bit && !job.options.separate_attributes;
  MapCells::Dropped dropped;
  const std::uint32_t stride = job.options.map_stride;
  for (std::size_t r = old_map ? 0 : records.size() - std::min<std::size_t>(1, records.size());
       r < records.size(); ++r) {
    const std::shared_ptr<const MapCells> map = cells([&] {
      MapCells read =
          ReadMapCells(source, records[r], source.size(), offset, job.options.tile_range, drops);
      dropped += read.dropped;
      if (warn) WarnOfTheRange(job, name, read);
      return read;
    });
    if (stride != 0 && map->has_cells()) {
      exporter.run(Padded(*map, naming.rows, stride, offset), old_map);
    } else {
      exporter.run(*map, old_map);
    }
  }
  if (drops) {
    if (std::optional<std::string> lost = DroppedWarning(name, dropped)) {
      job.warnings->push_back(std::move(*lost));
    }
  }
}

void ExportMap(const ExportJob& job, std::size_t i, const Naming& naming, Order order) {
  const std::string& name = job.ws.map_names[i];
  const std::string base = BaseName(name);
  const bool packed = job.options.compact_maps;
  const std::string suffix = PackedSuffix(naming.suffix, packed);
  const std::string attribute_suffix = PackedSuffix(naming.attribute_suffix, packed);
  const std::string path = job.output_path(base, suffix);
  std::optional<OpenedExport> opened =
      BeginExport(job, name, job.ws.map_files[i], path, Announcement(naming, path));
  if (!opened) return;
  File& source = opened->source;
  // An old map's every record of cells is exported, one after the other; a new map's last.
  const std::vector<CellRecord> records = ReadCellRecords(source);
  const std::string attribute_path = job.output_path(base, attribute_suffix);
  if (StrideRefuses(job, i, records, naming, path, attribute_path)) return;

  std::optional<OutputFile> attribute_file;
  ExportSink attribute_sink;  // none without the attribute file
  if (job.options.separate_attributes) {
    attribute_file = job.outputs.create(attribute_path, job.ws.map_files[i]);
    if (attribute_file) {
      OpenAttributeSink(job, *attribute_file, attribute_path, base, attribute_suffix,
                        attribute_sink);
    }
  }
  ExportSink sink;
  PackSink(job, sink, packed, base, suffix);
  OpenSink(job, opened->output, opened->path, sink);
  const bool text = WritesText(job, sink);
  if (text) sink.out->write_text(LabelLine(job.kind(), base, suffix, job.options.label_prefix));

  MapExport exporter(job, naming, order, *sink.out, attribute_sink.out, name, opened->path, text);
  ExportCells(job, i, naming, source, records, exporter);
  // The sizes of what the outputs hold: every record's cells, none where a file could not back
  // them.
  const std::uint64_t w = exporter.width(), h = exporter.height();
  const std::uint64_t written = exporter.cells_written();
  FinishExport(job, opened->output, opened->path, sink,
               {{"SIZE", (job.options.map_8bit ? 1 : 2) * written}, {"WIDTH", w}, {"HEIGHT", h}},
               source, name, job.ws.map_files[i]);
  if (attribute_file) {
    FinishExport(job, *attribute_file, attribute_path, attribute_sink,
                 {{"SIZE", written}, {"WIDTH", w}, {"HEIGHT", h}}, source, name,
                 job.ws.map_files[i]);
  }
  job.readout.set_position(0);
}

}  // namespace

void ExportMapRows(const ExportJob& job, std::size_t i) {
  ExportMap(job, i, kRowsNaming, Order::kRows);
}

void ExportMapColumns(const ExportJob& job, std::size_t i) {
  ExportMap(job, i, kColumnsNaming, Order::kColumns);
}

}  // namespace pixolan
