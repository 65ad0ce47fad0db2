/*
 * Turns a sheet of sprite frames into table bytes, assembler text or C source, and supplies the
 * routine that draws such a table. Two encodings are in play: the byte and assembler forms store
 * each piece's y and x from the pivot, while the C form stores the change from the piece before.
 * Each table must therefore go with the routine of its own form. The assembler writers build on
 * MetaspriteTable and MetaspriteSheetBytes, so text and binary agree byte for byte. The functions
 * share no state; they read the sheet and return new strings or vectors.
 */
#include "formats/metasprite.h"

#include <cstdlib>

#include "formats/rgbds_text.h"
#include "formats/text_line.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The end byte is compared before the pivot is added, because a sum of 0x80 is an ordinary screen
// position. B and C stay unchanged through the loop, since every piece counts from the pivot. An
// empty frame returns at once with DE unmoved.
constexpr const char* kSdasRoutine =
    R"(; @NAME@: places a frame of a pixolan metasprite table (docs/metasprites.md) into sprite
; attribute memory, or a shadow copy of it, while the LCD does not read it.
; HL: the frame's table; DE: the first of its sprites there; B, C: the pivot's y and x as
; sprite attribute memory counts them (the screen's plus 16 and plus 8).
; Returns DE past the last sprite written, HL past the table's end byte. Uses A.
	.module	@NAME@
	.globl	@NAME@
	.area	_CODE
@NAME@::
	ld	a, (hl+)
	cp	a, #0x80
	ret	z
	add	a, b
	ld	(de), a
	inc	de
	ld	a, (hl+)
	add	a, c
	ld	(de), a
	inc	de
	ld	a, (hl+)
	ld	(de), a
	inc	de
	ld	a, (hl+)
	ld	(de), a
	inc	de
	jr	@NAME@
)";

// RGBDS, translated line for line from the text above.
constexpr const char* kRgbdsRoutine =
    R"(; @NAME@: places a frame of a pixolan metasprite table (docs/metasprites.md) into sprite
; attribute memory, or a shadow copy of it, while the LCD does not read it.
; HL: the frame's table; DE: the first of its sprites there; B, C: the pivot's y and x as
; sprite attribute memory counts them (the screen's plus 16 and plus 8).
; Returns DE past the last sprite written, HL past the table's end byte. Uses A.
SECTION "@NAME@", ROM0
@NAME@::
	ld a, [hl+]
	cp a, $80
	ret z
	add a, b
	ld [de], a
	inc de
	ld a, [hl+]
	add a, c
	ld [de], a
	inc de
	ld a, [hl+]
	ld [de], a
	inc de
	ld a, [hl+]
	ld [de], a
	inc de
	jr @NAME@
)";

// Here y and x are running sums: each entry moves on from the last piece, so the parameters
// themselves are updated. They wrap at 256, which lets a negative step work as an unsigned
// addition: 80 + 0xf8 gives 72.
constexpr const char* kCRoutine =
    R"(/* @NAME@: places a frame of a pixolan metasprite table in GBDK's form (docs/metasprites.md)
   into sprite attribute memory, or a shadow copy of it, from oam on, its pivot at x, y as that
   memory counts them (the screen's plus 8 and plus 16); returns the end of what it wrote. */
#include "@NAME@.h"

unsigned char *@NAME@(unsigned char *oam, const metasprite_t *frame, unsigned char x,
                      unsigned char y) {
  while (frame->dy != metasprite_end) {
    y += (unsigned char)frame->dy;
    x += (unsigned char)frame->dx;
    *oam++ = y;
    *oam++ = x;
    *oam++ = frame->dtile;
    *oam++ = frame->props;
    ++frame;
  }
  return oam;
}
)";

// metasprite_t and its macros as GBDK's gb/metasprites.h defines them, where it was not
// included first: a table of ours is then GBDK's own, for its metasprite functions.
constexpr const char* kMetaspriteType = R"(#ifndef METASPR_TERM
/* As GBDK's gb/metasprites.h has them: include that first to take its own. */
typedef struct metasprite_t {
  signed char dy, dx;
  unsigned char dtile;
  unsigned char props;
} metasprite_t;
#define metasprite_end -128
#define METASPR_ITEM(dy, dx, dt, a) {(dy), (dx), (dt), (a)}
#define METASPR_TERM {metasprite_end}
#endif
)";

// Two's complement by masking: -8 becomes 0xf8. Both 128 and -128 would become 0x80, the end byte,
// so a y has to stay within kMetaspriteReach.
std::uint8_t SignedByte(int v) { return static_cast<std::uint8_t>(v & 0xff); }

std::size_t PieceCount(const MetaspriteSheet& sheet) {
  std::size_t n = 0;
  for (const MetaspriteFrame& f : sheet.frames) n += f.pieces.size();
  return n;
}

void PutDbLine(std::string& text, const std::uint8_t* bytes, std::size_t n) {
  TextLine line;
  line.text("\tdb ");
  line.hex_bytes(bytes, n);
  line.text("\r\n");
  text += line.view();
}

// A frame's table as lines of db, a piece a line, then the end byte.
void PutFrameLines(std::string& text, const MetaspriteFrame& frame) {
  const std::vector<std::uint8_t> table = MetaspriteTable(frame.pieces);
  // The table is 4 bytes a piece plus one, so the loop leaves just the end byte over. With 2
  // pieces it is 9 bytes: lines start at 0 and 4, and 8 + 4 is past the end.
  for (std::size_t at = 0; at + 4 <= table.size(); at += 4) PutDbLine(text, table.data() + at, 4);
  PutDbLine(text, &table.back(), 1);
}

std::string Heading(const MetaspriteSheet& sheet) {
  // The temporaries behind these c_str() pointers live until the whole expression ends, so they
  // outlast the Format call.
  return Format(
      "; %s: %s of metasprites (docs/metasprites.md), %s in all; each piece 4 bytes: "
      "y and x from the pivot, tile, attributes; $80 ends a frame\r\n",
      sheet.symbol.c_str(), Counted(sheet.frames.size(), "frame", "frames").c_str(),
      Counted(PieceCount(sheet), "piece", "pieces").c_str());
}

std::string RgbdsSheet(const MetaspriteSheet& sheet) {
  std::string text = Heading(sheet) + "\r\n" + sheet.symbol + "::\r\n";
  // The entries are labels, which the RGBDS tools resolve to 16-bit addresses; the ISAS and binary
  // forms hold offsets from the table's start instead.
  for (const MetaspriteFrame& frame : sheet.frames) text += "\tdw " + frame.symbol + "\r\n";
  text += RgbdsConstant(sheet.symbol, "FRAMES", sheet.frames.size());
  for (const MetaspriteFrame& frame : sheet.frames) {
    text += "\r\n" + frame.symbol + "::\r\n";
    PutFrameLines(text, frame);
    text += RgbdsConstant(frame.symbol, "PIECES", frame.pieces.size());
  }
  return text;
}

std::string IsasSheet(const MetaspriteSheet& sheet) {
  std::string text = "\r\n; " + sheet.symbol + ":\r\n\r\n" + Heading(sheet) +
                     "; the table of frames: each frame's offset from here, low byte first\r\n";
  const std::vector<std::uint8_t> bytes = MetaspriteSheetBytes(sheet);
  // Only the leading offsets are taken from bytes. The frames' tables are written again below, a
  // piece a line, and must keep the same order and sizes or the offsets would point wrong.
  for (std::size_t f = 0; f < sheet.frames.size(); ++f) PutDbLine(text, bytes.data() + 2 * f, 2);
  for (const MetaspriteFrame& frame : sheet.frames) {
    text += Format("\r\n; %s: %s\r\n", frame.symbol.c_str(),
                   Counted(frame.pieces.size(), "piece", "pieces").c_str());
    PutFrameLines(text, frame);
  }
  return text + std::string(TextTrailer(OutputKind::kIsas));
}

}  // namespace

std::string MetaspriteSheetOf(std::string_view map_base) {
  const std::size_t cut = map_base.rfind('_');
  // A trailing underscore needs its own test: the digit search below finds nothing wrong with an
  // empty suffix and would cut the name. A leading one is kept so that the sheet's name is never
  // empty.
  if (cut == std::string_view::npos || cut == 0 || cut + 1 == map_base.size()) {
    return std::string(map_base);
  }
  // Only an all-digit suffix is cut, and only the last: hero_12 gives hero, hero_walk stays whole,
  // hero_1_2 gives hero_1.
  if (map_base.substr(cut + 1).find_first_not_of("0123456789") != std::string_view::npos) {
    return std::string(map_base);
  }
  return std::string(map_base.substr(0, cut));
}

std::vector<std::uint8_t> MetaspriteTable(std::span<const MetaspritePiece> pieces) {
  std::vector<std::uint8_t> table;
  table.reserve(pieces.size() * 4 + 1);
  for (const MetaspritePiece& p : pieces) {
    table.insert(table.end(), {SignedByte(p.y), SignedByte(p.x), p.tile, p.attributes});
  }
  // Added even without pieces, so a table is never empty; PutFrameLines relies on that when it
  // takes the last byte.
  table.push_back(kMetaspriteEnd);
  return table;
}

std::vector<std::uint8_t> MetaspriteSheetBytes(const MetaspriteSheet& sheet) {
  std::vector<std::uint8_t> frames;
  std::vector<std::uint8_t> bytes;
  // The first table follows the offsets themselves. Two frames of 1 and 2 pieces start at 4 and 4
  // + 5 = 9, giving 04 00 09 00, then 14 bytes of tables. An offset has 16 bits, so each table
  // must start below 65536.
  std::size_t offset = 2 * sheet.frames.size();
  for (const MetaspriteFrame& frame : sheet.frames) {
    bytes.push_back(static_cast<std::uint8_t>(offset));
    bytes.push_back(static_cast<std::uint8_t>(offset >> 8));
    const std::vector<std::uint8_t> table = MetaspriteTable(frame.pieces);
    frames.insert(frames.end(), table.begin(), table.end());
    offset += table.size();
  }
  bytes.insert(bytes.end(), frames.begin(), frames.end());
  return bytes;
}

bool FitsGbdkForm(std::span<const MetaspritePiece> pieces) {
  int y = 0, x = 0;
  for (const MetaspritePiece& p : pieces) {
    // Pieces at y -100 and 100 are each within reach of the pivot, but the step of 200 between
    // them is not. The limit of 127 also keeps a y step from being -128, which is metasprite_end.
    if (std::abs(p.y - y) > kMetaspriteReach || std::abs(p.x - x) > kMetaspriteReach) return false;
    y = p.y;
    x = p.x;
  }
  return true;
}

std::string MetaspriteText(OutputKind kind, const MetaspriteSheet& sheet) {
  // Every kind but RGBDS gets the ISAS text; the C form has its own functions below.
  return kind == OutputKind::kRgbds ? RgbdsSheet(sheet) : IsasSheet(sheet);
}

std::string CMetaspriteSource(const MetaspriteSheet& sheet, std::string_view header) {
  std::string text = "#include \"" + std::string(header) + "\"\r\n";
  for (const MetaspriteFrame& frame : sheet.frames) {
    text += "\r\nconst metasprite_t " + frame.symbol + "[] = {\r\n";
    int y = 0, x = 0;
    for (const MetaspritePiece& p : frame.pieces) {
      // Pieces at y -16 and -8 are written as -16 and 8. The steps are not checked here, so
      // FitsGbdkForm has to hold for the frame beforehand.
      text += Format("\tMETASPR_ITEM(%d, %d, %u, 0x%02x),\r\n", p.y - y, p.x - x, unsigned{p.tile},
                     unsigned{p.attributes});
      y = p.y;
      x = p.x;
    }
    text += "\tMETASPR_TERM\r\n};\r\n";
  }
  text += "\r\nconst metasprite_t *const " + sheet.symbol + "[" +
          std::to_string(sheet.frames.size()) + "] = {\r\n";
  for (const MetaspriteFrame& frame : sheet.frames) text += "\t" + frame.symbol + ",\r\n";
  return text + "};\r\n";
}

std::string CMetaspriteHeader(const MetaspriteSheet& sheet) {
  const std::string guard = UpperCase(sheet.symbol);
  // The type's text has bare line feeds, while the rest of this header ends its lines with CR LF,
  // so they are converted on the way in.
  std::string text = "#ifndef " + guard + "_H\r\n#define " + guard + "_H\r\n\r\n" +
                     Filled(kMetaspriteType, "\n", "\r\n") + "\r\n";
  text += "#define " + guard + "_FRAMES " + std::to_string(sheet.frames.size()) + "\r\n";
  for (const MetaspriteFrame& frame : sheet.frames) {
    // Counts the pieces alone; the array has one entry more, its METASPR_TERM.
    text += "#define " + UpperCase(frame.symbol) + "_PIECES " +
            std::to_string(frame.pieces.size()) + "\r\n";
  }
  text += "\r\n";
  for (const MetaspriteFrame& frame : sheet.frames) {
    text += "extern const metasprite_t " + frame.symbol + "[];\r\n";
  }
  text += "extern const metasprite_t *const " + sheet.symbol + "[" +
          std::to_string(sheet.frames.size()) + "];\r\n\r\n#endif\r\n";
  return text;
}

std::string MetaspriteRoutine(OutputKind kind, std::string_view name) {
  const char* text = kind == OutputKind::kRgbds ? kRgbdsRoutine
                     : kind == OutputKind::kC   ? kCRoutine
                                                : kSdasRoutine;
  // The name also fills the C routine's #include, so its header must be saved as that name plus
  // .h.
  return Filled(text, "@NAME@", name);
}

std::string CMetaspriteRoutineHeader(std::string_view name) {
  const std::string guard = UpperCase(name) + "_H";
  // The prototype has to match the definition in kCRoutine. The type block may also come from a
  // sheet's header: its METASPR_TERM guard lets one source include both.
  return "/* The routine that places pixolan's metasprite tables. */\n#ifndef " + guard +
         "\n#define " + guard + "\n\n" + kMetaspriteType + "\nunsigned char *" + std::string(name) +
         "(unsigned char *oam, const metasprite_t *frame, unsigned char x, unsigned char y);\n\n"
         "#endif\n";
}

}  // namespace pixolan
