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
  kColour = 7,  // 1 on the Game Boy Color, whose banks and colour registers are set
};

// Tiles to both banks of video memory, both background maps of bank 0 and 1 cleared (tile 0,
// the blank sprite, attribute 0), the background's colour 0 white, the 64 bytes of sprite
// palettes through OCPS/OCPD, sprite attribute memory cleared, then the frame placed there by
// the routine as the export wrote it, and the screen turned on with the sprites. On the original
// Game Boy the colour registers are not there: the background's palette and OBP0 are in
// identity order (each shade its colour index), OBP1 in reverse (colour c shows shade 3 - c), so
// that the screen shows which palette each piece takes.
constexpr const char* kCode = R"(
	.globl	pixolan_metasprite
	PARAMS = 0x0e00
	TILES = 0x1000
	TILES1 = 0x2000
	PALETTES = 0x3000
	TABLE = 0x3100
	ld	a, (PARAMS + 7)
	or	a
	jr	z, 5$
	xor	a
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
	jr	6$
5$:
	ld	hl, #0x8000
	ld	de, #TILES
	ld	a, (PARAMS + 0)
	ld	c, a
	ld	a, (PARAMS + 1)
	ld	b, a
	call	copy
	call	blank
6$:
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
	ld	a, #0xe4
	ldh	(0x47), a
	ldh	(0x48), a
	ld	a, #0x1b
	ldh	(0x49), a
	ld	a, (PARAMS + 6)
	ldh	(0x40), a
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
                                                 bool tall, DeviceModel model,
                                                 std::string& failure) {
    if (!base_ && failure_.empty()) {
      base_ = AssembleRom({kCode + ScreenReadyCode(), kRoutines, "", {routine_}}, {}, DeviceModel::kColor, scratch_,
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
    rom[kParameters + kColour] = model == DeviceModel::kColor ? 1 : 0;
    WriteCartridgeHeader(rom, model);
    return rom;
  }

 private:
  const Folder& scratch_;
  std::string routine_;
  std::optional<std::vector<std::uint8_t>> base_;
  std::string failure_;
};

// The shades the original Game Boy shows of the frame: the transparent colour 0 white, colour c
// of palette 0 shade c, of palette 1 shade 3 - c; nothing when it cannot be drawn.
std::optional<MapPicture> ShadesOf(const Folder& folder, std::string_view tileset,
                                   std::string_view map) {
  std::optional<MapDrawing> drawing = MapDrawing::Open(folder, tileset, map);
  if (!drawing) return std::nullopt;
  MapPicture out{
      static_cast<std::uint32_t>(drawing->width()), static_cast<std::uint32_t>(drawing->height()),
      std::vector<std::uint8_t>(static_cast<std::size_t>(drawing->width() * drawing->height()))};
  MapDrawing::Band band;
  for (std::uint64_t b = 0; b < drawing->bands(); ++b) {
    if (!drawing->draw_band(b, band)) return std::nullopt;
    const std::size_t first = static_cast<std::size_t>(b * drawing->band_height()) * out.width;
    for (std::size_t k = 0; k < band.indices.size() && first + k < out.pixels.size(); ++k) {
      const std::uint8_t c = band.indices[k];
      out.pixels[first + k] =
          c == 0 ? 0 : static_cast<std::uint8_t>(band.colours[k] / 4 == 1 ? 3 - c : c);
    }
  }
  return out;
}

// The first pixel where the original Game Boy's screen does not show the frame's shades at its
// top left, white around it.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstShadeDifference(
    const ColourPicture& shown, const MapPicture& frame) {
  for (std::uint32_t y = 0; y < kScreenHeight; ++y) {
    for (std::uint32_t x = 0; x < kScreenWidth; ++x) {
      const bool in = x < frame.width && y < frame.height;
      const std::uint8_t want = in ? frame.pixels[std::size_t{y} * frame.width + x] : 0;
      if (ShadeIndex(shown.rgb.data() + (std::size_t{y} * shown.width + x) * 3) != want) {
        return std::pair{x, y};
      }
    }
  }
  return std::nullopt;
}

// Whether the frame is one of the original Game Boy's: its pieces in palettes 0 and 1 (OBP0,
// OBP1), which are greys, as a --dmg sheet's are.
bool OriginalFrame(const std::vector<std::uint8_t>& table,
                   const std::vector<std::uint8_t>& palettes) {
  for (std::size_t p = 0; p + 4 < table.size(); p += 4) {
    if ((table[p + 3] & 7) > 1) return false;
  }
  for (std::size_t c = 0; c + 1 < std::min<std::size_t>(palettes.size(), 16); c += 2) {
    const unsigned v = palettes[c] | unsigned{palettes[c + 1]} << 8;
    if ((v & 31) != ((v >> 5) & 31) || (v & 31) != ((v >> 10) & 31)) return false;
  }
  return true;
}

// The first pixel where the screen is not the frame at its top left, white around it.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstDifference(const ColourPicture& shown,
                                                                       const ColourPicture& frame) {
  for (std::uint32_t y = 0; y < kScreenHeight; ++y) {
    for (std::uint32_t x = 0; x < kScreenWidth; ++x) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        const bool in = x < frame.width && y < frame.height;
        const std::uint8_t want =
            in ? ShownChannel(frame.rgb[(std::size_t{y} * frame.width + x) * 3 + k]) : 0xff;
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

// The frame's table of its sheet's export (nothing where the sheet was not exported), or
// nothing after a box that says why the frame is not checked: not exported, not drawn, larger
// than the screen or than the hardware shows.
std::optional<std::vector<std::uint8_t>> CheckableTable(
    const FrameSetting& at, std::size_t i, const std::optional<std::vector<std::uint8_t>>& sheet,
    std::size_t frame, const std::optional<ColourPicture>& render, const RenderFailure& not_drawn) {
  const std::string& name = at.ws.map_names[i];
  std::optional<std::vector<std::uint8_t>> table = sheet ? FrameTable(*sheet, frame) : std::nullopt;
  std::string why;
  if (!render) {
    why = not_drawn.text;
  } else if (!table) {
    why = name + ": its metasprite was not exported";
  } else if (render->width > kScreenWidth || render->height > kScreenHeight) {
    why = Format("%s: %ux%u pixels, larger than the screen", name.c_str(), render->width,
                 render->height);
  } else if (const std::string beyond =
                 BeyondTheHardware(*table, static_cast<std::uint32_t>(at.ws.tile_height));
             !beyond.empty()) {
    why = name + ": " + beyond;
  }
  if (why.empty()) return table;
  at.prompts.message_box(kDeviceCheck, why + "; it is not checked");
  return std::nullopt;
}

// The screen of the frame's ROM on model, or nothing after a box that says why.
std::optional<ColourPicture> RunFrame(const FrameSetting& at, const std::string& name,
                                      const std::vector<std::uint8_t>& table,
                                      const ColourPicture& render, DeviceModel model) {
  std::string failure;
  const std::optional<std::vector<std::uint8_t>> rom =
      at.roms.build(at.tiles, at.palettes, table, render.width / 2, render.height / 2,
                    at.ws.tile_height == 16, model, failure);
  std::optional<ColourPicture> shown = rom ? at.emulator.run(*rom, model) : std::nullopt;
  if (!shown) {
    at.prompts.message_box(
        kDeviceCheck,
        Format("%s: %s", name.c_str(), rom ? "the emulator did not run the ROM" : failure.c_str()));
  }
  return shown;
}

void CheckFrame(const FrameSetting& at, std::size_t i,
                const std::optional<std::vector<std::uint8_t>>& sheet, std::size_t frame,
                const std::string& path, DeviceReport& report) {
  const std::string& name = at.ws.map_names[i];
  RenderFailure not_drawn;
  const std::optional<ColourPicture> render =
      RenderMapInColour(at.folder, at.ws.tileset_file, at.ws.map_files[i], 1u << 26, &not_drawn);
  const std::optional<std::vector<std::uint8_t>> table =
      CheckableTable(at, i, sheet, frame, render, not_drawn);
  if (!table) return;
  const std::optional<ColourPicture> shown =
      RunFrame(at, name, *table, *render, DeviceModel::kColor);
  if (!shown) return;
  if (const std::optional<std::vector<std::uint8_t>> png = EncodePng(*shown)) {
    if (std::optional<OutputFile> out = at.outputs.create(path, at.ws.map_files[i])) {
      out->file().write_at(0, png->data(), png->size());
      at.outputs.finish(*out, path);
    }
  }
  std::optional<std::pair<std::uint32_t, std::uint32_t>> d = FirstDifference(*shown, *render);
  const char* device = "device";
  // A frame of the original Game Boy's palettes is shown there too, by colour index.
  if (!d && OriginalFrame(*table, at.palettes) && at.tiles.size() <= 4096) {
    const std::optional<MapPicture> indices =
        ShadesOf(at.folder, at.ws.tileset_file, at.ws.map_files[i]);
    const std::optional<ColourPicture> original =
        indices ? RunFrame(at, name, *table, *render, DeviceModel::kOriginal) : std::nullopt;
    if (!original) return;
    d = FirstShadeDifference(*original, *indices);
    device = "original Game Boy";
  }
  if (d) {
    report.differ.push_back(name);
    at.prompts.message_box(kDeviceDiffers, Format("%s: the %s shows the frame otherwise than "
                                                  "the preview draws it, first at pixel (%u,%u)",
                                                  name.c_str(), device, d->first, d->second));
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
      ReadExport(exports, JoinPath(kExportedFolder, base + "_tileset.bin"));
  const std::optional<std::vector<std::uint8_t>> palettes =
      ReadExport(exports, JoinPath(kExportedFolder, base + "_palette.bin"));
  const std::optional<std::vector<std::uint8_t>> routine =
      ReadExport(exports, JoinPath(kExportedFolder, "pixolan_metasprite.s"));
  if (!tiles || !palettes || !routine) {
    prompts.message_box(kDeviceCheck, "the sprite exports for the device were not made");
    return;
  }
  FrameRoms roms(exports, std::string(routine->begin(), routine->end()));
  const FrameSetting setting{ws,        folder, exports, emulator, *tiles,
                             *palettes, roms,   outputs, prompts};
  // Each sheet's export, read once, and the frames of it checked so far.
  std::map<std::string, std::pair<std::optional<std::vector<std::uint8_t>>, std::size_t>> sheets;
  const auto maps = static_cast<std::size_t>(ws.map_count);
  for (std::size_t i = 0; i < maps; ++i) {
    const std::string path = JoinPath(outputs.folder_name(kPreviewFolder),
                                      MakeLabelName(BaseName(ws.map_names[i])) + "_device.png");
    readout.set_text(TextArea::kExport, Format("checking on the device: %s", path.c_str()));
    const std::string sheet_name = MetaspriteSheetOf(BaseName(ws.map_names[i]));
    auto [at, fresh] = sheets.try_emplace(sheet_name);
    if (fresh) {
      at->second.first = ReadExport(
          exports, JoinPath(kExportedFolder, MakeLabelName(sheet_name + "_metasprites.bin")));
    }
    CheckFrame(setting, i, at->second.first, at->second.second++, path, report);
  }
  readout.set_text(TextArea::kExport,
                   Format("device check: %d of %d frames show as the preview draws them",
                          static_cast<int>(report.same.size()), static_cast<int>(maps)));
}

}  // namespace pixolan
