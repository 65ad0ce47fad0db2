#include "preview/border_check.h"

#include <algorithm>

#include "app/output_paths.h"
#include "files/sgb_border.h"
#include "platform/scratch_folder.h"
#include "platform/text.h"
#include "preview/device_rom.h"
#include "preview/png_image.h"
#include "preview/preview_run.h"

namespace pixolan {

namespace {

// The ROM's slots, patched for each border into the ROM assembled once: the two transfers of
// tiles, then the transfer of the map ($000) and the palettes ($800).
constexpr std::uint16_t kTilesSlot = 0x1000;
constexpr std::uint16_t kMapSlot = 0x3000;
constexpr std::uint16_t kPalettesSlot = 0x3800;
constexpr std::size_t kTransfer = 4096;

// The screen is turned on first: the Super Game Boy's program takes packets only some frames
// after the start, and the frames are counted by the lines of a screen that is on.
// Each transfer: its 4096 bytes shown on the Game Boy's screen as tiles 0 to 255 in order, 20
// a row (the Super Game Boy reads them off the screen), the packet sent, and some frames waited
// for the Super Game Boy's program to take them. Then PAL01 makes colour 0 white, the
// background palette register shows every pixel as colour 0, and the screen is ready.
constexpr const char* kCode = R"(
	ld	a, #0x91
	ldh	(0x40), a
	ld	b, #8
	call	frames
	ld	de, #0x1000
	ld	hl, #chr_low
	call	transfer
	ld	de, #0x2000
	ld	hl, #chr_high
	call	transfer
	ld	de, #0x3000
	ld	hl, #pct
	call	transfer
	ld	hl, #pal01
	call	send
	ld	b, #4
	call	frames
	xor	a
	ldh	(0x47), a
)";

constexpr const char* kRoutines = R"(
frames:
1$:
	ldh	a, (0x44)
	cp	#144
	jr	nz, 1$
2$:
	ldh	a, (0x44)
	cp	#144
	jr	z, 2$
	dec	b
	jr	nz, 1$
	ret
transfer:
	push	hl
3$:
	ldh	a, (0x44)
	cp	#144
	jr	c, 3$
	xor	a
	ldh	(0x40), a
	ld	hl, #0x8000
	ld	bc, #4096
	call	copy
	ld	hl, #0x9800
	xor	a
	ld	c, #13
4$:
	ld	b, #20
5$:
	ld	(hl+), a
	inc	a
	dec	b
	jr	nz, 5$
	ld	de, #12
	add	hl, de
	dec	c
	jr	nz, 4$
	xor	a
	ldh	(0x42), a
	ldh	(0x43), a
	ld	a, #0xe4
	ldh	(0x47), a
	ld	a, #0x91
	ldh	(0x40), a
	ld	b, #2
	call	frames
	pop	hl
	call	send
	ld	b, #8
	jp	frames
send:
	xor	a
	ldh	(0x00), a
	ld	a, #0x30
	ldh	(0x00), a
	ld	b, #16
10$:
	ld	e, (hl)
	inc	hl
	ld	d, #8
11$:
	ld	a, #0x10
	bit	0, e
	jr	nz, 12$
	ld	a, #0x20
12$:
	ldh	(0x00), a
	ld	a, #0x30
	ldh	(0x00), a
	srl	e
	dec	d
	jr	nz, 11$
	dec	b
	jr	nz, 10$
	ld	a, #0x20
	ldh	(0x00), a
	ld	a, #0x30
	ldh	(0x00), a
	ret
chr_low:
	.db	0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
chr_high:
	.db	0x99, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
pct:
	.db	0xa1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
pal01:
	.db	0x01, 0xff, 0x7f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
)";

// The ROM of one border: the ROM assembled once with the border's exports in its slots.
std::optional<std::vector<std::uint8_t>> BorderRom(const std::vector<std::uint8_t>& base,
                                                   const std::vector<std::uint8_t>& tiles,
                                                   const std::vector<std::uint8_t>& map,
                                                   const std::vector<std::uint8_t>& palettes) {
  if (tiles.size() > 2 * kTransfer || map.size() > kPalettesSlot - kMapSlot ||
      palettes.size() > 128 || base.size() < kMapSlot + kTransfer) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> rom = base;
  std::fill(rom.begin() + kTilesSlot, rom.begin() + kMapSlot + kTransfer, 0);
  std::copy(tiles.begin(), tiles.end(), rom.begin() + kTilesSlot);
  std::copy(map.begin(), map.end(), rom.begin() + kMapSlot);
  std::copy(palettes.begin(), palettes.end(), rom.begin() + kPalettesSlot);
  WriteCartridgeHeader(rom, DeviceModel::kSuperGameBoy);
  return rom;
}

// The first pixel where the frame is not the border as drawn, its transparent pixels white.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstDifference(const ColourPicture& shown,
                                                                       const SgbBorder& border) {
  const BorderPicture drawn = DrawBorder(border, 0xffffff);
  for (std::size_t i = 0; i < drawn.rgb.size(); ++i) {
    if (shown.rgb[i] != drawn.rgb[i]) {
      const std::size_t pixel = i / 3;
      return std::pair{static_cast<std::uint32_t>(pixel % kBorderWidth),
                       static_cast<std::uint32_t>(pixel / kBorderWidth)};
    }
  }
  return std::nullopt;
}

struct BorderSetting {
  const Folder& folder;
  const Folder& exports;
  const Emulator& emulator;
  const std::vector<std::uint8_t>& rom;
  RunOutputs& outputs;
  Prompts& prompts;
};

void CheckBorder(const BorderSetting& at, const std::string& name, const std::string& path,
                 DeviceReport& report) {
  std::string why;
  const std::optional<SgbBorder> border = ReadBorder(at.folder, name, why);
  const std::string base = MakeLabelName(BorderBase(name));
  const auto part = [&](std::string_view suffix) {
    return ReadExport(at.exports, JoinPath(kExportedFolder, base + std::string(suffix) + ".bin"));
  };
  const std::optional<std::vector<std::uint8_t>> tiles = part(kBorderTilesSuffix);
  const std::optional<std::vector<std::uint8_t>> map = part(kBorderMapSuffix);
  const std::optional<std::vector<std::uint8_t>> palettes = part(kBorderPalettesSuffix);
  if (!border || !tiles || !map || !palettes) {
    at.prompts.message_box(kDeviceCheck, name + ": its border was not exported; it is not checked");
    return;
  }
  const std::optional<std::vector<std::uint8_t>> rom = BorderRom(at.rom, *tiles, *map, *palettes);
  const std::optional<ColourPicture> shown =
      rom ? at.emulator.run(*rom, DeviceModel::kSuperGameBoy) : std::nullopt;
  if (!shown) {
    at.prompts.message_box(kDeviceCheck,
                           Format("%s: %s", name.c_str(),
                                  rom ? "the emulator did not run the ROM"
                                      : "the exports are larger than the ROM's room for them"));
    return;
  }
  if (const std::optional<std::vector<std::uint8_t>> png = EncodePng(*shown)) {
    if (std::optional<OutputFile> out = at.outputs.create(path, name)) {
      out->file().write_at(0, png->data(), png->size());
      at.outputs.finish(*out, path);
    }
  }
  if (const auto d = FirstDifference(*shown, *border)) {
    report.differ.push_back(name);
    at.prompts.message_box(kDeviceDiffers,
                           Format("%s: the Super Game Boy shows the border otherwise than the "
                                  "preview draws it, first at pixel (%u,%u)",
                                  name.c_str(), d->first, d->second));
    return;
  }
  report.same.push_back(name);
}

}  // namespace

DeviceReport RunBorderCheck(const Folder& folder, const DeviceExport& export_into, Readout& readout,
                            RunOutputs& outputs, Prompts& prompts) {
  DeviceReport report;
  const std::vector<std::string> names = BorderFiles(folder);
  if (names.empty()) return report;
  const std::optional<Emulator> emulator = Emulator::Load();
  if (!CanRunChecks(prompts, emulator)) return report;
  std::optional<ScratchFolder> scratch = ScratchFolder::Create();
  if (!scratch) {
    prompts.message_box(kDeviceCheck, "no scratch folder could be made in the temporary folder");
    return report;
  }
  // No more of each than a border file holds: the rest of a larger one is never read.
  for (const std::string& name : names) scratch->copy_in(folder, name, kMostBorderFile + 1);
  const std::optional<Folder> exports = export_into(scratch->folder());
  std::string failure;
  const std::optional<std::vector<std::uint8_t>> rom =
      exports ? AssembleRom({kCode + ScreenReadyCode(), kRoutines, ""}, {},
                            DeviceModel::kSuperGameBoy, *exports, failure)
              : std::nullopt;
  if (!rom) {
    prompts.message_box(kDeviceCheck, exports ? "the border's ROM could not be built: " + failure
                                              : "the exports of the borders could not be made");
    return report;
  }
  outputs.make_folder(kPreviewFolder);
  const BorderSetting setting{folder, *exports, *emulator, *rom, outputs, prompts};
  for (const std::string& name : names) {
    const std::string path = JoinPath(outputs.folder_name(kPreviewFolder),
                                      MakeLabelName(BorderBase(name)) + "_border_device.png");
    readout.set_text(TextArea::kExport, Format("checking on the device: %s", path.c_str()));
    CheckBorder(setting, name, path, report);
  }
  readout.set_text(TextArea::kExport,
                   Format("device check: %d of %d borders show as the preview draws them",
                          static_cast<int>(report.same.size()), static_cast<int>(names.size())));
  return report;
}

}  // namespace pixolan
