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

// The data of the two screen ROMs are patched into a ROM assembled once a run: each part has a
// slot of its own at a fixed address, and the code reads what differs from map to map (the
// sizes, which parts are packed, the packed map's window) from the parameter block at $0E00.
constexpr std::uint16_t kParameters = 0x0e00;
constexpr std::uint16_t kTilesSlot = 0x1000;  // plain: bank 0's 4096 bytes, then bank 1's
constexpr std::uint16_t kTiles1Slot = 0x2000;
constexpr std::uint16_t kAttributesSlot = 0x3100;
constexpr std::uint16_t kTileMapSlot = 0x4200;
constexpr std::uint16_t kPalettesSlot = 0x5300;
constexpr std::size_t kTilesRoom = kAttributesSlot - kTilesSlot;  // packed tiles, whole
constexpr std::size_t kMapRoom = kTileMapSlot - kAttributesSlot;  // each packed map part
// The parameters of the colour ROM, byte by byte.
enum ColourParameter : std::uint16_t {
  kPackedTiles = 0,
  kPackedMap = 1,
  kStraight = 2,
  kTiles0Size = 3,  // two bytes, low first
  kTiles1Size = 5,
  kRows = 7,
  kCols = 8,
  kWidth = 9,  // two bytes
};
// The original Game Boy's: where the tiles go, how many bytes, the LCD's control value.
enum OriginalParameter : std::uint16_t { kTileAddress = 0, kTilesSize = 2, kLcdControl = 4 };

// The addresses the code names.
constexpr const char* kSlots = R"(
	PARAMS = 0x0e00
	TILES = 0x1000
	TILES1 = 0x2000
	ATTRS = 0x3100
	TILEMAP = 0x4200
	PALETTES = 0x5300
)";

// The ROM for the Game Boy Color: copy tiles 0-255 to VRAM bank 0 and 256-511 to bank 1, the
// attribute map to bank 1's $9800 and the tile map to bank 0's, the palettes through BCPS/BCPD
// (auto-increment), turn the screen on with the background (tiles at $8000, map at $9800).
// Packed tiles are unpacked into RAM ($C000) first; a packed map straight into the background
// map, or into RAM ($C000 the tile numbers, $D000 the attributes) and its top-left window from
// there, ROWS rows of COLS cells, WIDTH cells a row.
constexpr const char* kColourCode = R"(
	ldh	(0x4f), a
	ld	a, (PARAMS + 0)
	or	a
	jr	z, plain_tiles
	ld	hl, #TILES
	ld	de, #0xc000
	call	@UNPACK@
	ld	hl, #0x8000
	ld	de, #0xc000
	call	size0
	call	copy
	ld	a, #1
	ldh	(0x4f), a
	ld	hl, #0x8000
	ld	de, #0xd000
	call	size1
	call	copy
	jr	tiles_done
plain_tiles:
	ld	hl, #0x8000
	ld	de, #TILES
	call	size0
	call	copy
	ld	a, #1
	ldh	(0x4f), a
	ld	hl, #0x8000
	ld	de, #TILES1
	call	size1
	call	copy
tiles_done:
	ld	a, (PARAMS + 1)
	or	a
	jp	z, plain_map
	xor	a
	ldh	(0x4f), a
	call	clear
	ld	a, #1
	ldh	(0x4f), a
	call	clear
	ld	a, (PARAMS + 2)
	or	a
	jr	z, ram_map
	ld	hl, #ATTRS
	ld	de, #0x9800
	call	@UNPACK@
	xor	a
	ldh	(0x4f), a
	ld	hl, #TILEMAP
	ld	de, #0x9800
	call	@UNPACK@
	jr	map_done
ram_map:
	ld	hl, #TILEMAP
	ld	de, #0xc000
	call	@UNPACK@
	ld	hl, #ATTRS
	ld	de, #0xd000
	call	@UNPACK@
	ld	de, #0xd000
	call	window
	xor	a
	ldh	(0x4f), a
	ld	de, #0xc000
	call	window
	jr	map_done
plain_map:
	ld	hl, #0x9800
	ld	de, #ATTRS
	ld	bc, #1024
	call	copy
	xor	a
	ldh	(0x4f), a
	ld	hl, #0x9800
	ld	de, #TILEMAP
	ld	bc, #1024
	call	copy
map_done:
	ld	a, #0x80
	ldh	(0x68), a
	ld	hl, #PALETTES
	ld	b, #64
palette:
	ld	a, (hl+)
	ldh	(0x69), a
	dec	b
	jr	nz, palette
	ld	a, #0x91
	ldh	(0x40), a
)";

// The routines of the colour ROM: the two banks' tile sizes into BC; clear zeroes the
// background map of the bank selected; window copies the map's top-left window from DE.
constexpr const char* kColourRoutines = R"(
size0:
	ld	a, (PARAMS + 3)
	ld	c, a
	ld	a, (PARAMS + 4)
	ld	b, a
	ret
size1:
	ld	a, (PARAMS + 5)
	ld	c, a
	ld	a, (PARAMS + 6)
	ld	b, a
	ret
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
	ld	a, (PARAMS + 7)
	ld	b, a
1$:
	push	de
	push	hl
	ld	a, (PARAMS + 8)
	ld	c, a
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
	ld	a, (PARAMS + 9)
	add	a, e
	ld	e, a
	ld	a, (PARAMS + 10)
	adc	a, d
	ld	d, a
	dec	b
	jr	nz, 1$
	ret
)";

// The ROM for the original Game Boy: the same copies with one bank of tiles and no attributes
// or colour palettes; the background palette register maps colour index i to shade i, and the
// LCD reads the tiles where the ROM put them.
constexpr const char* kOriginalCode = R"(
	ld	a, (PARAMS + 0)
	ld	l, a
	ld	a, (PARAMS + 1)
	ld	h, a
	ld	a, (PARAMS + 2)
	ld	c, a
	ld	a, (PARAMS + 3)
	ld	b, a
	ld	de, #TILES
	call	copy
	ld	hl, #0x9800
	ld	de, #TILES1
	ld	bc, #1024
	call	copy
	ld	a, #0xe4
	ldh	(0x47), a
	ld	a, (PARAMS + 4)
	ldh	(0x40), a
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
  // The Super Game Boy's functions, which its own program allows only with this and the
  // licensee byte 0x33 below.
  rom[0x146] = model == DeviceModel::kSuperGameBoy ? 3 : 0;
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

std::string ScreenReadyCode() {
  std::string code;
  for (std::size_t k = 0; k < 2; ++k) {
    code += Format("\tld\ta, #0x%02x\n\tldh\t(0x%02x), a\n", kScreenReady[k],
                   static_cast<unsigned>((kScreenReadyAddress + k) & 0xff));
  }
  return code;
}

std::optional<std::vector<std::uint8_t>> AssembleRom(
    const RomSource& parts, const std::vector<std::pair<std::string, std::string>>& fill,
    DeviceModel model, const Folder& scratch, std::string& failure,
    std::optional<PackForm> unpacker) {
  const std::string name = unpacker ? std::string(UnpackerName(*unpacker)) : std::string();
  std::string source = (unpacker ? "\t.globl\t" + name + "\n" : "") + std::string(kEntry) +
                       parts.code + kEnd + parts.routines + "\t.org\t0x1000\n" + parts.data;
  for (const auto& [mark, text] : fill) source = Filled(std::move(source), mark, text);
  if (unpacker) source = Filled(std::move(source), "@UNPACK@", name);
  if (!WriteText(scratch, "rom.s", source) ||
      (unpacker &&
       !WriteText(scratch, "unpack.s", UnpackerSource(OutputKind::kIsas, name, *unpacker)))) {
    failure = "the ROM's source could not be written";
    return std::nullopt;
  }
  std::vector<std::vector<std::string>> steps = {{"sdasgb", "-o", "rom.rel", "rom.s"}};
  std::vector<std::string> link = {"sdldgb", "-i", "-b", "_CODE=0x0c00", "rom.ihx", "rom.rel"};
  if (unpacker) {
    steps.push_back({"sdasgb", "-o", "unpack.rel", "unpack.s"});
    link.push_back("unpack.rel");
  }
  for (std::size_t m = 0; m < parts.modules.size(); ++m) {
    const std::string module = "module" + std::to_string(m);
    if (!WriteText(scratch, module + ".s", parts.modules[m])) {
      failure = "the ROM's source could not be written";
      return std::nullopt;
    }
    steps.push_back({"sdasgb", "-o", module + ".rel", module + ".s"});
    link.push_back(module + ".rel");
  }
  steps.push_back(std::move(link));
  steps.push_back({"makebin", "-s", "32768", "rom.ihx", "rom.gb"});
  for (const std::vector<std::string>& step : steps) {
    const std::optional<std::string> tool = FindProgram(step.front(), ProgramSearch::kPathOnly);
    const std::optional<int> status =
        tool ? RunProgram(*tool, {step.begin() + 1, step.end()}, true, scratch.path())
             : std::nullopt;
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

namespace {

void PutLe16(std::vector<std::uint8_t>& rom, std::size_t at, std::uint64_t value) {
  rom[at] = static_cast<std::uint8_t>(value);
  rom[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// bytes into the slot at, of room bytes: false when they do not fit.
bool PutSlot(std::vector<std::uint8_t>& rom, std::size_t at, const std::vector<std::uint8_t>& bytes,
             std::size_t room) {
  if (bytes.size() > room || at + bytes.size() > rom.size()) return false;
  std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

}  // namespace

RomBuilder::RomBuilder(const Folder& scratch, PackForm pack) : scratch_(scratch), pack_(pack) {}

const std::vector<std::uint8_t>* RomBuilder::base(DeviceModel model, std::string& failure) {
  std::optional<std::vector<std::uint8_t>>& rom =
      model == DeviceModel::kColor ? colour_ : original_;
  std::string& why = model == DeviceModel::kColor ? colour_failure_ : original_failure_;
  if (!rom && why.empty()) {
    const std::string ready = ScreenReadyCode();
    rom = model == DeviceModel::kColor
              ? AssembleRom({kSlots + std::string(kColourCode) + ready, kColourRoutines, ""}, {},
                            model, scratch_, why, pack_)
              : AssembleRom({kSlots + std::string(kOriginalCode) + ready, "", ""}, {}, model,
                            scratch_, why);
    if (!rom && why.empty()) why = "the ROM could not be built";
  }
  failure = why;
  return rom ? &*rom : nullptr;
}

std::optional<std::vector<std::uint8_t>> RomBuilder::build(const DeviceScreen& screen,
                                                           std::string& failure) {
  const std::vector<std::uint8_t>* base_rom = base(DeviceModel::kColor, failure);
  if (base_rom == nullptr) return std::nullopt;
  std::vector<std::uint8_t> rom = *base_rom;
  // Tiles: packed whole, or the two banks' plain bytes.
  const bool packed_tiles = screen.packed_tiles.has_value();
  const std::uint64_t tile_bytes =
      packed_tiles ? UnpackedSize(*screen.packed_tiles, pack_) : screen.tiles.size();
  const std::uint64_t size0 = std::min<std::uint64_t>(tile_bytes, 4096);
  const std::uint64_t size1 = std::min<std::uint64_t>(tile_bytes - size0, 4096);
  const DeviceScreen::PackedMap* map = screen.packed_map ? &*screen.packed_map : nullptr;
  const std::uint32_t width = map ? map->width : 0;
  const bool straight = map != nullptr && map->width == 32 && map->height <= 32;
  std::vector<std::uint8_t> palettes(
      screen.palettes.begin(),
      screen.palettes.begin() +
          static_cast<std::ptrdiff_t>(std::min<std::size_t>(screen.palettes.size(), 64)));
  const bool fits =
      (packed_tiles
           ? PutSlot(rom, kTilesSlot, *screen.packed_tiles, kTilesRoom)
           : PutSlot(
                 rom, kTilesSlot,
                 {screen.tiles.begin(), screen.tiles.begin() + static_cast<std::ptrdiff_t>(size0)},
                 4096) &&
                 PutSlot(rom, kTiles1Slot,
                         {screen.tiles.begin() + static_cast<std::ptrdiff_t>(size0),
                          screen.tiles.begin() + static_cast<std::ptrdiff_t>(size0 + size1)},
                         4096)) &&
      PutSlot(rom, kAttributesSlot, map ? map->attributes : screen.attributes, kMapRoom) &&
      PutSlot(rom, kTileMapSlot, map ? map->tiles : screen.tile_map, kMapRoom) &&
      PutSlot(rom, kPalettesSlot, palettes, 64);
  if (!fits) {
    failure = "the exports are larger than the ROM's room for them";
    return std::nullopt;
  }
  rom[kParameters + kPackedTiles] = packed_tiles ? 1 : 0;
  rom[kParameters + kPackedMap] = map ? 1 : 0;
  rom[kParameters + kStraight] = straight ? 1 : 0;
  PutLe16(rom, kParameters + kTiles0Size, size0);
  PutLe16(rom, kParameters + kTiles1Size, size1);
  rom[kParameters + kRows] =
      static_cast<std::uint8_t>(map ? std::min<std::uint32_t>(map->height, 32) : 1);
  rom[kParameters + kCols] =
      static_cast<std::uint8_t>(map ? std::min<std::uint32_t>(width, 32) : 1);
  PutLe16(rom, kParameters + kWidth, width);
  WriteCartridgeHeader(rom, DeviceModel::kColor);
  return rom;
}

std::optional<std::vector<std::uint8_t>> RomBuilder::build(const OriginalScreen& screen,
                                                           std::string& failure) {
  const std::vector<std::uint8_t>* base_rom = base(DeviceModel::kOriginal, failure);
  if (base_rom == nullptr) return std::nullopt;
  std::vector<std::uint8_t> rom = *base_rom;
  const std::size_t tiles = std::min<std::size_t>(screen.tiles.size(), 4096);
  if (!PutSlot(rom, kTilesSlot,
               {screen.tiles.begin(), screen.tiles.begin() + static_cast<std::ptrdiff_t>(tiles)},
               4096) ||
      !PutSlot(rom, kTiles1Slot, screen.tile_map, 1024)) {
    failure = "the exports are larger than the ROM's room for them";
    return std::nullopt;
  }
  // LCD on, background on, the map at $9800; tiles at $8000 (bit 4) or read signed from
  // $9000 down to $8800.
  PutLe16(rom, kParameters + kTileAddress, screen.signed_numbers ? 0x8800 : 0x8000);
  PutLe16(rom, kParameters + kTilesSize, tiles);
  rom[kParameters + kLcdControl] = screen.signed_numbers ? 0x81 : 0x91;
  WriteCartridgeHeader(rom, DeviceModel::kOriginal);
  return rom;
}

}  // namespace pixolan
