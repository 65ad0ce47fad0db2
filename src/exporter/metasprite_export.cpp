/*
 * Turns the folder's maps into metasprite tables, one frame for each map that can be used, and
 * writes them together with the routine that places a frame. ExportMetasprites checks the tile
 * size first, because the code after it counts on columns of 8 pixels and rows of 8 or 16. Sheets
 * then goes through all the maps before a table is written: ReadFrame fetches the cells, PiecesOf
 * turns them into placed pieces, and the frames that pass the reach checks are grouped by sheet
 * name. The sheets are written after that, one by one, and the routine last.
 */
#include "exporter/metasprite_export.h"

#include <algorithm>
#include <map>

#include "app/output_paths.h"
#include "files/map_cells.h"
#include "formats/metasprite.h"
#include "formats/symbol.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The sprite hardware's limits, said of frames that pass them.
constexpr std::size_t kSpritesALine = 10;
constexpr std::size_t kSpritesInAll = 40;
// ReadFrame compares the claimed count with this before it sizes its vector, so a map's header
// alone cannot ask for a huge allocation. A map of 64x64 cells is exactly 4096 and still passes.
constexpr std::uint64_t kMostFrameCells = 4096;

// The output is made from no one file of the folder.
constexpr std::string_view kMetaspriteSource = "the metasprite tables";

// Whether tile t of the workspace is blank: every pixel colour 0.
bool Blank(const Workspace& ws, std::uint32_t t) {
  // One byte for each pixel, so an 8x8 tile takes 64 bytes and an 8x16 tile 128.
  const std::size_t bytes =
      static_cast<std::size_t>(ws.tile_width) * static_cast<std::size_t>(ws.tile_height);
  // Both tests are needed, as the tile count may promise more than the pixels held. With 8x8
  // tiles, tile 3 needs (3 + 1) * 64 = 256 bytes; with fewer it counts as blank, and the iterators
  // below never pass the end.
  if (t >= static_cast<std::uint32_t>(ws.tile_count) || (t + 1) * bytes > ws.pixels.size()) {
    return true;  // no pixels in the tileset: nothing to show
  }
  const auto first = ws.pixels.begin() + static_cast<std::ptrdiff_t>(t * bytes);
  return std::all_of(first, first + static_cast<std::ptrdiff_t>(bytes),
                     [](std::uint8_t p) { return p == 0; });
}

// The cells of one map in row order: the cell at column cx and row cy is cells[cy * width + cx].
struct FrameCells {
  std::uint64_t width = 0, height = 0;
  std::vector<CellValues> cells;
};

// Takes the last cell record of the map file. A file that does not open, one without records and
// one with too many cells all give nullopt, and Sheets answers all three with the same message.
std::optional<FrameCells> ReadFrame(const ExportJob& job, std::size_t i) {
  std::optional<File> file = job.folder.open_for_reading(job.ws.map_files[i]);
  if (!file) return std::nullopt;
  const std::vector<CellRecord> records = ReadCellRecords(*file);
  if (records.empty() || records.back().count() > kMostFrameCells) return std::nullopt;
  FrameCells frame{records.back().width, records.back().height, {}};
  frame.cells.resize(static_cast<std::size_t>(records.back().count()));
  ReadCellValues(*file, records.back(), 0, frame.cells);
  return frame;
}

// The pieces of a frame, row by row: every cell whose tile is not blank, placed from the pivot.
std::vector<MetaspritePiece> PiecesOf(const ExportJob& job, const FrameCells& frame) {
  const Workspace& ws = job.ws;
  const int high = ws.tile_height;
  // Without a pivot option the frame's centre is taken, in pixels. A frame of 3x2 cells with 8x8
  // tiles has its pivot at x = 12, y = 8, so the cell in column 2 of row 1 is placed at x = 16 -
  // 12 = 4, y = 8 - 8 = 0.
  const int pivot_x =
      job.options.pivot ? job.options.pivot->x : static_cast<int>(frame.width) * 8 / 2;
  const int pivot_y =
      job.options.pivot ? job.options.pivot->y : static_cast<int>(frame.height) * high / 2;
  std::vector<MetaspritePiece> pieces;
  for (std::uint64_t cy = 0; cy < frame.height; ++cy) {
    for (std::uint64_t cx = 0; cx < frame.width; ++cx) {
      const CellValues& c = frame.cells[static_cast<std::size_t>(cy * frame.width + cx)];
      // Tested with the workspace's own tile number, before the doubling and the offset below,
      // since those apply to the exported tiles only.
      if (Blank(ws, c.tile)) continue;
      // A pair of 8x16 is two tiles of the export, the top one even.
      const unsigned number = (high == 16 ? 2u * c.tile : c.tile) + job.options.tile_offset;
      // The low three bits carry the colour palette, and an odd palette also sets the DMG palette
      // bit, so palette 3 chooses the second of the two DMG palettes.
      std::uint8_t attributes = static_cast<std::uint8_t>(c.palette & 7);
      if (c.palette & 1) attributes |= kSpriteDmgPalette;
      if (c.hflip) attributes |= kSpriteHflip;
      if (c.vflip) attributes |= kSpriteVflip;
      // The tile byte below keeps only the low 8 bits, so the bank bit has to carry the rest. Cell
      // tile 130 of an 8x16 set with offset 0 is number 260: tile byte 4 with the bank bit set.
      if (number >= 256 && number < 512) attributes |= kSpriteBank;
      pieces.push_back({static_cast<int>(cy) * high - pivot_y, static_cast<int>(cx) * 8 - pivot_x,
                        static_cast<std::uint8_t>(number), attributes});
    }
  }
  return pieces;
}

// What the hardware cannot show of a frame: more than 10 sprites on a line of pixels.
void SayLines(const ExportJob& job, const std::string& name,
              const std::vector<MetaspritePiece>& pieces) {
  // Pieces of one cell row share their y and cover the same pixel lines, and different rows do not
  // overlap, so counting by y is enough. A row of 12 cells with one blank gives 11 pieces and a
  // warning; blank cells cost nothing, as PiecesOf has left them out.
  std::map<int, std::size_t> rows;
  for (const MetaspritePiece& p : pieces) ++rows[p.y];
  std::size_t most = 0;
  for (const auto& [y, n] : rows) most = std::max(most, n);
  if (most > kSpritesALine && job.warnings != nullptr) {
    job.warnings->push_back(
        Format("%s: %s sprites on a line of pixels, more than the %s the "
               "hardware shows on one",
               Escaped(name).c_str(), std::to_string(most).c_str(),
               std::to_string(kSpritesALine).c_str()));
  }
}

// The frames of each sheet, in the order of the maps; a frame that cannot be read or whose
// pieces lie beyond a table's reach is said and left out.
std::map<std::string, MetaspriteSheet> Sheets(const ExportJob& job, bool c_form) {
  std::map<std::string, MetaspriteSheet> sheets;
  const std::string& prefix = job.options.label_prefix;
  for (std::size_t i = 0; i < static_cast<std::size_t>(job.ws.map_count); ++i) {
    const std::string& name = job.ws.map_names[i];
    const std::string base = BaseName(name);
    const std::optional<FrameCells> frame = ReadFrame(job, i);
    if (!frame) {
      job.prompts.message_box(kCouldNotOpen, Format("%s: its cells could not be read, or are more "
                                                    "than the %s a frame of metasprites holds",
                                                    Escaped(name).c_str(), "4096"));
      continue;
    }
    std::vector<MetaspritePiece> pieces = PiecesOf(job, *frame);
    // A frame whose cells are all blank has no pieces and passes this test, so it can still become
    // a frame of its sheet.
    const bool reach = std::all_of(pieces.begin(), pieces.end(), [](const MetaspritePiece& p) {
      return std::abs(p.y) <= kMetaspriteReach && std::abs(p.x) <= kMetaspriteReach;
    });
    // The GBDK form has a limit of its own, asked only for C output. When the pivot distances are
    // fine and that form fails, reach is still true, which is how the message picks its wording.
    if (!reach || (c_form && !FitsGbdkForm(pieces))) {
      job.prompts.message_box(
          kCouldNotOpen,
          Format("%s: a piece lies more than %s pixels from %s, more than a table holds; its "
                 "metasprite is left out",
                 Escaped(name).c_str(), std::to_string(kMetaspriteReach).c_str(),
                 reach ? "the piece before it" : "the pivot"));
      continue;
    }
    SayLines(job, name, pieces);
    // The sheet is created only here, after the checks, so a name whose frames were all left out
    // gets no output. The first frame accepted also gives the sheet its symbol.
    MetaspriteSheet& sheet = sheets[MetaspriteSheetOf(base)];
    if (sheet.symbol.empty())
      sheet.symbol = prefix + SymbolName(MetaspriteSheetOf(base), "_metasprites");
    // The pieces are moved away here, so SayLines has to look at them before this.
    sheet.frames.push_back({prefix + SymbolName(base, "_metasprite"), std::move(pieces)});
  }
  return sheets;
}

// Warns once for a sheet, naming its largest frame; of equally large ones the first is named. The
// pointer is null only while largest is 0, and that case returns before the pointer is used.
void SayLargest(const ExportJob& job, const std::string& sheet_name, const MetaspriteSheet& sheet) {
  std::size_t largest = 0;
  const MetaspriteFrame* which = nullptr;
  for (const MetaspriteFrame& f : sheet.frames) {
    if (f.pieces.size() > largest) largest = f.pieces.size(), which = &f;
  }
  if (largest <= kSpritesInAll || job.warnings == nullptr) return;
  job.warnings->push_back(
      Format("%s: its largest frame, %s, needs %s sprites, more than the %s "
             "the hardware shows in all",
             Escaped(sheet_name).c_str(), which->symbol.c_str(), std::to_string(largest).c_str(),
             std::to_string(kSpritesInAll).c_str()));
}

// Writes one sheet in the form of the run: bytes, a C source with its header, or text for the
// other kinds.
void WriteSheet(const ExportJob& job, const std::string& name, const MetaspriteSheet& sheet) {
  const std::string path = job.output_path(name, "_metasprites");
  job.readout.set_text(TextArea::kExport, Format("exporting metasprites: %s", path.c_str()));
  const OutputKind kind = job.kind();
  if (kind == OutputKind::kBinary) {
    const std::vector<std::uint8_t> bytes = MetaspriteSheetBytes(sheet);
    WriteWhole(job, kMetaspriteSource, path, std::string(bytes.begin(), bytes.end()));
  } else if (kind == OutputKind::kC) {
    // The header's path is worked out before either file is written, because the source text is
    // built with the header's name.
    const std::optional<std::string> header = HeaderPath(kind, path);
    WriteWhole(job, kMetaspriteSource, path, CMetaspriteSource(sheet, PathName(*header)));
    WriteWhole(job, kMetaspriteSource, *header, CMetaspriteHeader(sheet));
  } else {
    WriteWhole(job, kMetaspriteSource, path, MetaspriteText(kind, sheet));
  }
}

}  // namespace

void ExportMetasprites(const ExportJob& job) {
  const Workspace& ws = job.ws;
  if (ws.tile_width != 8 || (ws.tile_height != 8 && ws.tile_height != 16)) {
    job.prompts.message_box(
        kCouldNotOpen, Format("%s: tiles of %dx%d, and sprites are 8x8 or 8x16; no metasprites "
                              "are written",
                              Escaped(ws.tileset_name).c_str(), ws.tile_width, ws.tile_height));
    return;
  }
  // The map is ordered by sheet name, so sheets are written in that order, while the frames inside
  // a sheet keep the order of the maps.
  for (const auto& [name, sheet] : Sheets(job, job.kind() == OutputKind::kC)) {
    SayLargest(job, name, sheet);
    WriteSheet(job, name, sheet);
  }
  // One routine serves all the sheets, so it is written once, after the loop, even when no sheet
  // came out.
  const std::string name = job.options.label_prefix + "pixolan_metasprite";
  WriteRoutine(job, kMetaspriteSource, name, MetaspriteRoutine(job.kind(), name),
               CMetaspriteRoutineHeader(name));
  job.readout.set_position(0);
}

}  // namespace pixolan
