#include "preview/device_rom.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "formats/packed.h"
#include "formats/syntax.h"
#include "platform/process.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// What every ROM of ours starts with: the entry at $100 jumps over the header to start, which
// takes the interrupts off, puts the stack at the top of high RAM, waits for the blank after
// the last line and turns the screen off (video memory is then free to write).
constexpr const char* kEntry = R"(
	.area	ROM (ABS)
	.org	0x100
	nop
	jp	start
	.org	0x150
start:
	di
	ld	sp, #0xfffe
wait:
	ldh	a, (0x44)
	cp	#144
	jr	c, wait
	xor	a
	ldh	(0x40), a
)";

// What the code falls into when it is done, a halt for good, and copy: BC bytes from DE to HL.
constexpr const char* kEnd = R"(
forever:
	halt
	nop
	jr	forever
copy:
	ld	a, b
	or	c
	ret	z
	ld	a, (de)
	ld	(hl+), a
	inc	de
	dec	bc
	jr	copy
)";

// The ROM for the Game Boy Color: copy tiles 0-255 to VRAM bank 0 and 256-511 to bank 1, the
// attribute map to bank 1's $9800 and the tile map to bank 0's, the palettes through BCPS/BCPD
// (auto-increment), turn the screen on with the background (tiles at $8000, map at $9800).
// Packed tiles are unpacked into RAM ($C000) first; a packed map straight into the background
// map, or into RAM ($C000 the tile numbers, $D000 the attributes) and its top-left window from
// there, ROWS rows of COLS cells, WIDTH cells a row.
constexpr const char* kColourCode = R"(
	PACKED_TILES = @PACKED_TILES@
	PACKED_MAP = @PACKED_MAP@
	STRAIGHT = @STRAIGHT@
	ldh	(0x4f), a
	.if	PACKED_TILES
	ld	hl, #tiles
	ld	de, #0xc000
	call	pixolan_unpack
	ld	hl, #0x8000
	ld	de, #0xc000
	ld	bc, #@TILES0_SIZE@
	call	copy
	ld	a, #1
	ldh	(0x4f), a
	ld	hl, #0x8000
	ld	de, #0xd000
	ld	bc, #@TILES1_SIZE@
	call	copy
	.else
	ld	hl, #0x8000
	ld	de, #tiles
	ld	bc, #@TILES0_SIZE@
	call	copy
	ld	a, #1
	ldh	(0x4f), a
	ld	hl, #0x8000
	ld	de, #tiles1
	ld	bc, #@TILES1_SIZE@
	call	copy
	.endif
	.if	PACKED_MAP
	xor	a
	ldh	(0x4f), a
	call	clear
	ld	a, #1
	ldh	(0x4f), a
	call	clear
	.if	STRAIGHT
	ld	hl, #attrs
	ld	de, #0x9800
	call	pixolan_unpack
	xor	a
	ldh	(0x4f), a
	ld	hl, #tilemap
	ld	de, #0x9800
	call	pixolan_unpack
	.else
	ld	hl, #tilemap
	ld	de, #0xc000
	call	pixolan_unpack
	ld	hl, #attrs
	ld	de, #0xd000
	call	pixolan_unpack
	ld	de, #0xd000
	call	window
	xor	a
	ldh	(0x4f), a
	ld	de, #0xc000
	call	window
	.endif
	.else
	ld	hl, #0x9800
	ld	de, #attrs
	ld	bc, #1024
	call	copy
	xor	a
	ldh	(0x4f), a
	ld	hl, #0x9800
	ld	de, #tilemap
	ld	bc, #1024
	call	copy
	.endif
	ld	a, #0x80
	ldh	(0x68), a
	ld	hl, #palettes
	ld	b, #64
palette:
	ld	a, (hl+)
	ldh	(0x69), a
	dec	b
	jr	nz, palette
	ld	a, #0x91
	ldh	(0x40), a
)";

// The routines of the colour ROM's packed map: clear zeroes the background map of the bank
// selected; window copies the map's top-left window from DE.
constexpr const char* kColourRoutines = R"(
clear:
	ld	hl, #0x9800
	ld	bc, #1024
1$:
	xor	a
	ld	(hl+), a
	dec	bc
	ld	a, b
	or	c
	jr	nz, 1$
	ret
window:
	ld	hl, #0x9800
	ld	b, #@ROWS@
1$:
	push	de
	push	hl
	ld	c, #@COLS@
2$:
	ld	a, (de)
	ld	(hl+), a
	inc	de
	dec	c
	jr	nz, 2$
	pop	hl
	ld	a, l
	add	a, #32
	ld	l, a
	ld	a, h
	adc	a, #0
	ld	h, a
	pop	de
	ld	a, e
	add	a, #@WIDTH_LOW@
	ld	e, a
	ld	a, d
	adc	a, #@WIDTH_HIGH@
	ld	d, a
	dec	b
	jr	nz, 1$
	ret
)";

constexpr const char* kColourData = R"(
tiles:
	.incbin	"tiles0.bin"
tiles1:
	.incbin	"tiles1.bin"
attrs:
	.incbin	"attributes.bin"
tilemap:
	.incbin	"tilemap.bin"
palettes:
	.incbin	"palettes.bin"
)";

// The ROM for the original Game Boy: the same copies with one bank of tiles and no attributes
// or colour palettes; the background palette register maps colour index i to shade i, and the
// LCD reads the tiles where the ROM put them.
constexpr const char* kOriginalCode = R"(
	ld	hl, #@TILE_ADDRESS@
	ld	de, #tiles
	ld	bc, #@TILES_SIZE@
	call	copy
	ld	hl, #0x9800
	ld	de, #tilemap
	ld	bc, #1024
	call	copy
	ld	a, #0xe4
	ldh	(0x47), a
	ld	a, #@LCDC@
	ldh	(0x40), a
)";

constexpr const char* kOriginalData = R"(
tiles:
	.incbin	"tiles.bin"
tilemap:
	.incbin	"tilemap.bin"
)";

constexpr std::array<const char*, 3> kTools = {"sdasgb", "sdldgb", "makebin"};

bool WriteWhole(const Folder& scratch, const std::string& name,
                const std::vector<std::uint8_t>& bytes) {
  std::optional<OutputFile> out = scratch.create_output(name);
  if (!out) return false;
  out->file().write_at(0, bytes.data(), bytes.size());
  return out->commit();
}

bool WriteText(const Folder& scratch, const std::string& name, const std::string& text) {
  return WriteWhole(scratch, name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The bytes from `from`, at least one (an empty .incbin fails) and at most n.
std::vector<std::uint8_t> Piece(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t n) {
  const std::size_t end = std::min(bytes.size(), from + n);
  std::vector<std::uint8_t> piece(from < end ? end - from : 1, 0);
  if (from < end) std::copy_n(bytes.data() + from, end - from, piece.data());
  return piece;
}

}  // namespace

std::optional<std::string> MissingRomTool() {
  for (const char* tool : kTools) {
    if (!FindProgram(tool, ProgramSearch::kPathOnly)) return std::string(tool);
  }
  return std::nullopt;
}

void WriteCartridgeHeader(std::vector<std::uint8_t>& rom, DeviceModel model) {
  if (rom.size() < 0x8000) rom.resize(0x8000, 0xff);
  // No logo: only a boot ROM checks it, and the emulator runs without one.
  std::memset(rom.data() + 0x104, 0, 48);
  const char title[] = "PIXOLAN";
  std::memset(rom.data() + 0x134, 0, 15);
  std::memcpy(rom.data() + 0x134, title, sizeof title - 1);
  rom[0x143] = model == DeviceModel::kColor ? 0xc0 : 0x00;  // Game Boy Color only, or none
  rom[0x144] = rom[0x145] = 0;
  rom[0x146] = 0;     // no Super Game Boy functions
  rom[0x147] = 0;     // ROM only, no mapper
  rom[0x148] = 0;     // 32 KiB
  rom[0x149] = 0;     // no RAM
  rom[0x14a] = 1;     // not Japanese
  rom[0x14b] = 0x33;  // the licensee is in 0x144-0x145
  rom[0x14c] = 0;
  std::uint8_t header = 0;
  for (std::size_t i = 0x134; i <= 0x14c; ++i)
    header = static_cast<std::uint8_t>(header - rom[i] - 1);
  rom[0x14d] = header;
  std::uint16_t global = 0;
  for (std::size_t i = 0; i < rom.size(); ++i) {
    if (i != 0x14e && i != 0x14f) global = static_cast<std::uint16_t>(global + rom[i]);
  }
  rom[0x14e] = static_cast<std::uint8_t>(global >> 8);
  rom[0x14f] = static_cast<std::uint8_t>(global);
}

std::optional<std::vector<std::uint8_t>> AssembleRom(
    const RomSource& parts, const std::vector<std::pair<std::string, std::string>>& fill,
    DeviceModel model, const Folder& scratch, std::string& failure, bool unpacker) {
  std::string source = (unpacker ? "\t.globl\tpixolan_unpack\n" : "") + std::string(kEntry) +
                       parts.code + kEnd + parts.routines + "\t.org\t0x1000\n" + parts.data;
  for (const auto& [mark, text] : fill) source = Filled(std::move(source), mark, text);
  if (!WriteText(scratch, "rom.s", source) ||
      (unpacker &&
       !WriteText(scratch, "unpack.s", UnpackerSource(OutputKind::kIsas, "pixolan_unpack")))) {
    failure = "the ROM's source could not be written";
    return std::nullopt;
  }
  std::vector<std::vector<std::string>> steps = {{"sdasgb", "-o", "rom.rel", "rom.s"}};
  if (unpacker) {
    steps.push_back({"sdasgb", "-o", "unpack.rel", "unpack.s"});
    steps.push_back({"sdldgb", "-i", "-b", "_CODE=0x0f00", "rom.ihx", "rom.rel", "unpack.rel"});
  } else {
    steps.push_back({"sdldgb", "-i", "rom.ihx", "rom.rel"});
  }
  steps.push_back({"makebin", "-s", "32768", "rom.ihx", "rom.gb"});
  for (const std::vector<std::string>& step : steps) {
    const std::optional<std::string> tool = FindProgram(step.front(), ProgramSearch::kPathOnly);
    const std::optional<int> status =
        tool ? RunProgram(*tool, {step.begin() + 1, step.end()}, true, scratch.path()) : std::nullopt;
    if (status != 0) {
      failure = step.front() + " failed";
      return std::nullopt;
    }
  }
  std::optional<File> file = scratch.open_for_reading("rom.gb");
  if (!file) {
    failure = "makebin wrote no ROM";
    return std::nullopt;
  }
  std::vector<std::uint8_t> rom(static_cast<std::size_t>(file->size()));
  rom.resize(file->read_at(0, rom.data(), rom.size()));
  WriteCartridgeHeader(rom, model);
  return rom;
}

std::optional<std::vector<std::uint8_t>> BuildRom(const DeviceScreen& screen, const Folder& scratch,
                                                  std::string& failure) {
  // Tiles: packed whole (tiles1.bin is then a byte of filler), or the two banks' plain bytes.
  const bool packed_tiles = screen.packed_tiles.has_value();
  const std::uint64_t tile_bytes =
      packed_tiles ? UnpackedSize(*screen.packed_tiles) : screen.tiles.size();
  const std::vector<std::uint8_t> tiles0 =
      packed_tiles ? *screen.packed_tiles : Piece(screen.tiles, 0, 4096);
  const std::vector<std::uint8_t> tiles1 =
      packed_tiles ? std::vector<std::uint8_t>(1, 0) : Piece(screen.tiles, 4096, 4096);
  const std::uint64_t size0 = std::min<std::uint64_t>(tile_bytes, 4096);
  const std::uint64_t size1 = std::min<std::uint64_t>(tile_bytes - size0, 4096);
  std::vector<std::uint8_t> palettes = Piece(screen.palettes, 0, 64);
  palettes.resize(64, 0);
  const DeviceScreen::PackedMap* map = screen.packed_map ? &*screen.packed_map : nullptr;
  const bool straight = map != nullptr && map->width == 32 && map->height <= 32;
  if (!WriteWhole(scratch, "tiles0.bin", tiles0) || !WriteWhole(scratch, "tiles1.bin", tiles1) ||
      !WriteWhole(scratch, "attributes.bin", map ? map->attributes : screen.attributes) ||
      !WriteWhole(scratch, "tilemap.bin", map ? map->tiles : screen.tile_map) ||
      !WriteWhole(scratch, "palettes.bin", palettes)) {
    failure = "the ROM's data could not be written";
    return std::nullopt;
  }
  const std::uint32_t width = map ? map->width : 0;
  const auto number = [](std::uint64_t n) { return std::to_string(n); };
  return AssembleRom({kColourCode, kColourRoutines, kColourData},
                     {{"@PACKED_TILES@", packed_tiles ? "1" : "0"},
                      {"@PACKED_MAP@", map ? "1" : "0"},
                      {"@STRAIGHT@", straight ? "1" : "0"},
                      {"@TILES0_SIZE@", number(size0)},
                      {"@TILES1_SIZE@", number(size1)},
                      {"@ROWS@", number(map ? std::min<std::uint32_t>(map->height, 32) : 1)},
                      {"@COLS@", number(map ? std::min<std::uint32_t>(width, 32) : 1)},
                      {"@WIDTH_LOW@", number(width & 0xff)},
                      {"@WIDTH_HIGH@", number(width >> 8 & 0xff)}},
                     DeviceModel::kColor, scratch, failure, packed_tiles || map);
}

std::optional<std::vector<std::uint8_t>> BuildRom(const OriginalScreen& screen, const Folder& scratch,
                                                  std::string& failure) {
  const std::vector<std::uint8_t> tiles = Piece(screen.tiles, 0, 4096);
  if (!WriteWhole(scratch, "tiles.bin", tiles) || !WriteWhole(scratch, "tilemap.bin", screen.tile_map)) {
    failure = "the ROM's data could not be written";
    return std::nullopt;
  }
  // LCD on, background on, the map at $9800; tiles at $8000 (bit 4) or read signed from
  // $9000 down to $8800.
  return AssembleRom({kOriginalCode, "", kOriginalData},
                     {{"@TILE_ADDRESS@", screen.signed_numbers ? "0x8800" : "0x8000"},
                      {"@TILES_SIZE@", std::to_string(tiles.size())},
                      {"@LCDC@", screen.signed_numbers ? "0x81" : "0x91"}},
                     DeviceModel::kOriginal, scratch, failure);
}

}  // namespace pixolan
