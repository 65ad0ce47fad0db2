#include "preview/sprite_check.h"

#include <algorithm>
#include <map>

#include "app/output_paths.h"
#include "files/gbc_colour.h"
#include "formats/metasprite.h"
#include "platform/text.h"
#include "preview/device_rom.h"
#include "preview/png_image.h"
#include "preview/preview_run.h"
#include "render/map_picture.h"

namespace pixolan {

namespace {

constexpr std::uint32_t kScreenWidth = 160, kScreenHeight = 144;

// The ROM's slots, patched for each frame into the ROM assembled once, and its parameters.
constexpr std::uint16_t kParameters = 0x0e00;
constexpr std::uint16_t kTilesSlot = 0x1000;  // bank 0's 4096 bytes, then bank 1's
constexpr std::uint16_t kTiles1Slot = 0x2000;
constexpr std::uint16_t kPalettesSlot = 0x3000;
constexpr std::uint16_t kTableSlot = 0x3100;
constexpr std::size_t kTableRoom = 0x0f00;
enum SpriteParameter : std::uint16_t {
  kTiles0Size = 0,  // two bytes, low first
  kTiles1Size = 2,
  kPivotY = 4,  // as sprite attribute memory counts it: the screen's plus 16
  kPivotX = 5,  // plus 8
  kLcdControl = 6,
};

// Tiles to both banks of video memory, both background maps of bank 0 and 1 cleared (tile 0,
// the blank sprite, attribute 0), the background's colour 0 white, the 64 bytes of sprite
// palettes through OCPS/OCPD, sprite attribute memory cleared, then the frame placed there by
// the routine as the export wrote it, and the screen turned on with the sprites.
constexpr const char* kCode = R"(
	.globl	pixolan_metasprite
	PARAMS = 0x0e00
	TILES = 0x1000
	TILES1 = 0x2000
	PALETTES = 0x3000
	TABLE = 0x3100
	ldh	(0x4f), a
	ld	hl, #0x8000
	ld	de, #TILES
	ld	a, (PARAMS + 0)
	ld	c, a
	ld	a, (PARAMS + 1)
	ld	b, a
	call	copy
	ld	a, #1
	ldh	(0x4f), a
	ld	hl, #0x8000
	ld	de, #TILES1
	ld	a, (PARAMS + 2)
	ld	c, a
	ld	a, (PARAMS + 3)
	ld	b, a
	call	copy
	call	blank
	xor	a
	ldh	(0x4f), a
	call	blank
	ld	a, #0x80
	ldh	(0x68), a
	ld	a, #0xff
	ldh	(0x69), a
	ld	a, #0x7f
	ldh	(0x69), a
	ld	a, #0x80
	ldh	(0x6a), a
	ld	hl, #PALETTES
	ld	b, #64
1$:
	ld	a, (hl+)
	ldh	(0x6b), a
	dec	b
	jr	nz, 1$
	ld	hl, #0xfe00
	ld	b, #160
	xor	a
2$:
	ld	(hl+), a
	dec	b
	jr	nz, 2$
	ld	hl, #TABLE
	ld	de, #0xfe00
	ld	a, (PARAMS + 4)
	ld	b, a
	ld	a, (PARAMS + 5)
	ld	c, a
	call	pixolan_metasprite
	ld	a, (PARAMS + 6)
	ldh	(0x40), a
	ld	a, #0x50
	ldh	(0x80), a
	ld	a, #0x58
	ldh	(0x81), a
)";

constexpr const char* kRoutines = R"(
blank:
	ld	hl, #0x9800
	ld	bc, #1024
3$:
	xor	a
	ld	(hl+), a
	dec	bc
	ld	a, b
	or	c
	jr	nz, 3$
	ret
)";

std::optional<std::vector<std::uint8_t>> ReadWhole(const Folder& folder, const std::string& name) {
  std::optional<File> file = folder.open_for_reading(name);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  return bytes;
}

// A channel as the device shows it: the palette export's 5 bits of it, widened again as the
// emulator widens them.
std::uint8_t OnDevice(std::uint8_t channel) {
  const std::uint8_t c = ScaleChannel(channel, 1.0f);
  return static_cast<std::uint8_t>(c << 3 | c >> 2);
}

// The frame of a sheet's bytes (the binary form): its table, or nothing when there is no such
// frame.
std::optional<std::vector<std::uint8_t>> FrameTable(const std::vector<std::uint8_t>& sheet,
                                                    std::size_t frame) {
  if (2 * frame + 2 > sheet.size()) return std::nullopt;
  const std::size_t at = sheet[2 * frame] | std::size_t{sheet[2 * frame + 1]} << 8;
  std::size_t end = at;
  while (end < sheet.size() && sheet[end] != kMetaspriteEnd) end += 4;
  if (end >= sheet.size()) return std::nullopt;
  return std::vector<std::uint8_t>(sheet.begin() + static_cast<std::ptrdiff_t>(at),
                                   sheet.begin() + static_cast<std::ptrdiff_t>(end + 1));
}

// Why the hardware cannot show the frame whole, or "".
std::string BeyondTheHardware(const std::vector<std::uint8_t>& table, std::uint32_t high) {
  const std::size_t pieces = (table.size() - 1) / 4;
  if (pieces > 40)
    return Format("%s sprites, more than the 40 the hardware shows",
                  std::to_string(pieces).c_str());
  std::map<int, std::size_t> lines;
  for (std::size_t p = 0; p < pieces; ++p) {
    const int y = static_cast<std::int8_t>(table[4 * p]);
    for (std::uint32_t r = 0; r < high; ++r) ++lines[y + static_cast<int>(r)];
  }
  for (const auto& [y, n] : lines) {
    if (n > 10)
      return Format("%s sprites on a line, more than the 10 the hardware shows",
                    std::to_string(n).c_str());
  }
  return {};
}

class FrameRoms {
 public:
  FrameRoms(const Folder& scratch, std::string routine)
      : scratch_(scratch), routine_(std::move(routine)) {}

  std::optional<std::vector<std::uint8_t>> build(const std::vector<std::uint8_t>& tiles,
                                                 const std::vector<std::uint8_t>& palettes,
                                                 const std::vector<std::uint8_t>& table,
                                                 std::uint32_t pivot_x, std::uint32_t pivot_y,
                                                 bool tall, std::string& failure) {
    if (!base_ && failure_.empty()) {
      base_ = AssembleRom({kCode, kRoutines, "", {routine_}}, {}, DeviceModel::kColor, scratch_,
                          failure_);
      if (!base_ && failure_.empty()) failure_ = "the ROM could not be built";
    }
    failure = failure_;
    if (!base_) return std::nullopt;
    std::vector<std::uint8_t> rom = *base_;
    const std::size_t size0 = std::min<std::size_t>(tiles.size(), 4096);
    const std::size_t size1 = std::min<std::size_t>(tiles.size() - size0, 4096);
    if (table.size() > kTableRoom || rom.size() < kTableSlot + kTableRoom) {
      failure = "the exports are larger than the ROM's room for them";
      return std::nullopt;
    }
    std::copy_n(tiles.begin(), size0, rom.begin() + kTilesSlot);
    std::copy_n(tiles.begin() + static_cast<std::ptrdiff_t>(size0), size1,
                rom.begin() + kTiles1Slot);
    std::copy_n(palettes.begin(), std::min<std::size_t>(palettes.size(), 64),
                rom.begin() + kPalettesSlot);
    std::copy(table.begin(), table.end(), rom.begin() + kTableSlot);
    rom[kParameters + kTiles0Size] = static_cast<std::uint8_t>(size0);
    rom[kParameters + kTiles0Size + 1] = static_cast<std::uint8_t>(size0 >> 8);
    rom[kParameters + kTiles1Size] = static_cast<std::uint8_t>(size1);
    rom[kParameters + kTiles1Size + 1] = static_cast<std::uint8_t>(size1 >> 8);
    rom[kParameters + kPivotY] = static_cast<std::uint8_t>(pivot_y + 16);
    rom[kParameters + kPivotX] = static_cast<std::uint8_t>(pivot_x + 8);
    // LCD on, tiles at $8000, sprites on (8x16 where tall), background on.
    rom[kParameters + kLcdControl] = tall ? 0x97 : 0x93;
    WriteCartridgeHeader(rom, DeviceModel::kColor);
    return rom;
  }

 private:
  const Folder& scratch_;
  std::string routine_;
  std::optional<std::vector<std::uint8_t>> base_;
  std::string failure_;
};

// The first pixel where the screen is not the frame at its top left, white around it.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstDifference(const ColourPicture& shown,
                                                                       const ColourPicture& frame) {
  for (std::uint32_t y = 0; y < kScreenHeight; ++y) {
    for (std::uint32_t x = 0; x < kScreenWidth; ++x) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        const bool in = x < frame.width && y < frame.height;
        const std::uint8_t want =
            in ? OnDevice(frame.rgb[(std::size_t{y} * frame.width + x) * 3 + k]) : 0xff;
        if (shown.rgb[(std::size_t{y} * shown.width + x) * 3 + k] != want) return std::pair{x, y};
      }
    }
  }
  return std::nullopt;
}

struct FrameSetting {
  const Workspace& ws;
  const Folder& folder;
  const Folder& exports;
  const Emulator& emulator;
  const std::vector<std::uint8_t>& tiles;
  const std::vector<std::uint8_t>& palettes;
  FrameRoms& roms;
  RunOutputs& outputs;
  Prompts& prompts;
};

void CheckFrame(const FrameSetting& at, std::size_t i, std::size_t frame, const std::string& path,
                DeviceReport& report) {
  const std::string& name = at.ws.map_names[i];
  const std::string sheet_name = MetaspriteSheetOf(BaseName(name));
  const std::optional<std::vector<std::uint8_t>> sheet = ReadWhole(
      at.exports, JoinPath(kExportedFolder, MakeLabelName(sheet_name + "_metasprites.bin")));
  const std::optional<std::vector<std::uint8_t>> table =
      sheet ? FrameTable(*sheet, frame) : std::nullopt;
  RenderFailure not_drawn;
  const std::optional<ColourPicture> render =
      RenderMapInColour(at.folder, at.ws.tileset_file, at.ws.map_files[i], 1u << 26, &not_drawn);
  if (!render || !table) {
    at.prompts.message_box(
        kDeviceCheck,
        render ? Format("%s: its metasprite was not exported; it is not checked", name.c_str())
               : Format("%s; it is not checked", not_drawn.text.c_str()));
    return;
  }
  const std::uint32_t high = static_cast<std::uint32_t>(at.ws.tile_height);
  std::string beyond =
      render->width > kScreenWidth || render->height > kScreenHeight
          ? Format("%ux%u pixels, larger than the screen", render->width, render->height)
          : BeyondTheHardware(*table, high);
  if (!beyond.empty()) {
    at.prompts.message_box(kDeviceCheck,
                           Format("%s: %s; it is not checked", name.c_str(), beyond.c_str()));
    return;
  }
  std::string failure;
  const std::optional<std::vector<std::uint8_t>> rom = at.roms.build(
      at.tiles, at.palettes, *table, render->width / 2, render->height / 2, high == 16, failure);
  const std::optional<ColourPicture> shown = rom ? at.emulator.run(*rom) : std::nullopt;
  if (!shown) {
    at.prompts.message_box(
        kDeviceCheck,
        Format("%s: %s", name.c_str(), rom ? "the emulator did not run the ROM" : failure.c_str()));
    return;
  }
  if (const std::optional<std::vector<std::uint8_t>> png = EncodePng(*shown)) {
    if (std::optional<OutputFile> out = at.outputs.create(path, at.ws.map_files[i])) {
      out->file().write_at(0, png->data(), png->size());
      at.outputs.finish(*out, path);
    }
  }
  if (const auto d = FirstDifference(*shown, *render)) {
    report.differ.push_back(name);
    at.prompts.message_box(kDeviceDiffers, Format("%s: the device shows the frame otherwise than "
                                                  "the preview draws it, first at pixel (%u,%u)",
                                                  name.c_str(), d->first, d->second));
    return;
  }
  report.same.push_back(name);
}

}  // namespace

void CheckFrames(const Workspace& ws, const Folder& folder, const Folder& exports,
                 const Emulator& emulator, Readout& readout, RunOutputs& outputs, Prompts& prompts,
                 DeviceReport& report) {
  const std::string base = MakeLabelName(BaseName(ws.tileset_name));
  const std::optional<std::vector<std::uint8_t>> tiles =
      ReadWhole(exports, JoinPath(kExportedFolder, base + "_tileset.bin"));
  const std::optional<std::vector<std::uint8_t>> palettes =
      ReadWhole(exports, JoinPath(kExportedFolder, base + "_palette.bin"));
  const std::optional<std::vector<std::uint8_t>> routine =
      ReadWhole(exports, JoinPath(kExportedFolder, "pixolan_metasprite.s"));
  if (!tiles || !palettes || !routine) {
    prompts.message_box(kDeviceCheck, "the sprite exports for the device were not made");
    return;
  }
  FrameRoms roms(exports, std::string(routine->begin(), routine->end()));
  const FrameSetting setting{ws,        folder, exports, emulator, *tiles,
                             *palettes, roms,   outputs, prompts};
  std::map<std::string, std::size_t> frames;  // the frames of each sheet so far
  const auto maps = static_cast<std::size_t>(ws.map_count);
  for (std::size_t i = 0; i < maps; ++i) {
    const std::string path = JoinPath(outputs.folder_name(kPreviewFolder),
                                      MakeLabelName(BaseName(ws.map_names[i])) + "_device.png");
    readout.set_text(TextArea::kExport, Format("checking on the device: %s", path.c_str()));
    CheckFrame(setting, i, frames[MetaspriteSheetOf(BaseName(ws.map_names[i]))]++, path, report);
  }
  readout.set_text(TextArea::kExport,
                   Format("device check: %d of %d frames show as the preview draws them",
                          static_cast<int>(report.same.size()), static_cast<int>(maps)));
}

}  // namespace pixolan
