#include "preview/device_check.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "app/output_paths.h"
#include "app/run_outputs.h"
#include "files/gbc_colour.h"
#include "files/object_file.h"
#include "formats/packed.h"
#include "platform/scratch_folder.h"
#include "platform/text.h"
#include "preview/device_rom.h"
#include "preview/device_screen.h"
#include "preview/png_image.h"
#include "preview/preview_run.h"
#include "preview/sprite_check.h"
#include "render/map_picture.h"

namespace pixolan {

std::optional<std::vector<std::uint8_t>> ReadExport(const Folder& folder, const std::string& name) {
  std::optional<File> file = folder.open_for_reading(name);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  return bytes;
}

// A channel as the device shows it: the palette export's 5 bits of it (scale 1), widened
// again as the emulator widens them.
std::uint8_t ShownChannel(std::uint8_t channel) {
  const std::uint8_t c = ScaleChannel(channel, 1.0f);
  return static_cast<std::uint8_t>(c << 3 | c >> 2);
}

namespace {

constexpr std::uint32_t kScreenCells = 20, kScreenRows = 18, kMapSide = 32;

// The first pixel of the shared area where the two pictures differ, if any.
std::optional<std::pair<std::uint32_t, std::uint32_t>> FirstDifference(const ColourPicture& device,
                                                                       const ColourPicture& render,
                                                                       std::uint32_t w,
                                                                       std::uint32_t h) {
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t a = device.rgb[(std::size_t{y} * device.width + x) * 3 + k];
        const std::uint8_t b = render.rgb[(std::size_t{y} * render.width + x) * 3 + k];
        if (a != ShownChannel(b)) return std::pair{x, y};
      }
    }
  }
  return std::nullopt;
}

// Whether the check can run here at all; a message box says why not.
bool CanCheck(const Workspace& ws, Prompts& prompts, const std::optional<Emulator>& emulator) {
  if (ws.tile_width % 8 != 0 || ws.tile_height % 8 != 0) {
    prompts.message_box(kDeviceCheck,
                        Format("the device shows 8x8 tiles, and %dx%d tiles cannot be cut into "
                               "them",
                               ws.tile_width, ws.tile_height));
    return false;
  }
  return CanRunChecks(prompts, emulator);
}

}  // namespace

bool CanRunChecks(Prompts& prompts, const std::optional<Emulator>& emulator) {
#if defined(_WIN32)
  (void)emulator;
  prompts.message_box(kDeviceCheck,
                      "the device check needs sdcc's assembler and linker and the mGBA emulation "
                      "library, which the Windows programs do not have; it runs in the Linux "
                      "programs");
  return false;
#else
  if (const std::optional<std::string> missing = MissingRomTool(); missing || !emulator) {
    // The packages the check loads and runs, as Debian names them: the library's own, not the
    // one of its headers.
    prompts.message_box(kDeviceCheck,
                        Format("the device check needs Debian's sdcc and libmgba0.10 (apt install "
                               "sdcc libmgba0.10); missing: %s",
                               missing ? missing->c_str() : "the mGBA library"));
    return false;
  }
#endif
  return true;
}

namespace {

// Copies the sources into the scratch folder, no more of each than its records reach (the
// scratch folder holds only what the check reads), and makes the exports there: the folder
// whose exported/ holds them, or nothing after a message box.
std::optional<Folder> ExportIntoScratch(const Workspace& ws, const Folder& folder,
                                        const ScratchFolder& scratch,
                                        const DeviceExport& export_into, Prompts& prompts) {
  const auto copy_in = [&](const std::string& name) {
    std::optional<File> file = folder.open_for_reading(name);
    return file && scratch.copy_in(folder, name, WalkedLength(*file));
  };
  if (!copy_in(ws.tileset_file)) {
    prompts.message_box(kDeviceCheck,
                        Format("%s could not be copied for the check", ws.tileset_name.c_str()));
    return std::nullopt;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(ws.map_count); ++i) {
    copy_in(ws.map_files[i]);
  }
  std::optional<Folder> exported = export_into(scratch.folder());
  if (!exported) prompts.message_box(kDeviceCheck, "the exports for the device could not be made");
  return exported;
}

// The top-left 32 x 32 cells of 8 pixels of a map w cells wide into the background map; what
// the map lacks stays 0.
DeviceScreen ScreenOf(const std::vector<std::uint8_t>& tiles,
                      const std::vector<std::uint8_t>& palettes,
                      const std::vector<std::uint8_t>& cells,
                      const std::vector<std::uint8_t>& attributes, std::uint32_t w,
                      std::uint32_t h) {
  DeviceScreen screen{tiles, palettes, std::vector<std::uint8_t>(kMapSide * kMapSide),
                      std::vector<std::uint8_t>(kMapSide * kMapSide)};
  for (std::uint32_t y = 0; y < std::min(h, kMapSide); ++y) {
    for (std::uint32_t x = 0; x < std::min(w, kMapSide); ++x) {
      const std::size_t cell = std::size_t{y} * w + x;
      if (2 * cell + 1 >= cells.size() || cell >= attributes.size()) continue;
      screen.tile_map[y * kMapSide + x] = cells[2 * cell + 1];
      screen.attributes[y * kMapSide + x] = attributes[cell];
    }
  }
  return screen;
}

// The top-left 32 x 32 cells of a map w cells wide, one byte a cell as the 8-bit export wrote
// them, into the background map; what the map lacks stays 0.
std::vector<std::uint8_t> TileMapOf(const std::vector<std::uint8_t>& cells, std::uint32_t w,
                                    std::uint32_t h) {
  std::vector<std::uint8_t> tile_map(kMapSide * kMapSide);
  for (std::uint32_t y = 0; y < std::min(h, kMapSide); ++y) {
    for (std::uint32_t x = 0; x < std::min(w, kMapSide); ++x) {
      const std::size_t cell = std::size_t{y} * w + x;
      if (cell < cells.size()) tile_map[y * kMapSide + x] = cells[cell];
    }
  }
  return tile_map;
}

// What one map check works with: the working folder and the scratch folder's exports.
struct CheckSetting {
  const Workspace& ws;
  const Folder& folder;
  const Folder& exports;
  RomBuilder& roms;
  const Emulator& emulator;
  const std::optional<std::vector<std::uint8_t>>& tiles;
  const std::optional<std::vector<std::uint8_t>>& palettes;
  DeviceTarget target;
  RunOutputs& outputs;
  Prompts& prompts;
};

using Difference = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

// A map's ROM, and how its screen is judged against the map as the preview draws it.
struct MapOnDevice {
  std::optional<std::vector<std::uint8_t>> rom;
  std::string failure;  // why there is no ROM
  std::function<Difference(const ColourPicture& shown)> first_difference;
};

void SayNotChecked(const CheckSetting& at, const std::string& name) {
  at.prompts.message_box(
      kDeviceCheck,
      Format("%s: its exports for the device were not made; it is not checked", name.c_str()));
}

void SayNotDrawn(const CheckSetting& at, const RenderFailure& not_drawn) {
  at.prompts.message_box(kDeviceCheck, Format("%s; it is not checked", not_drawn.text.c_str()));
}

// The Game Boy Color's ROM of map i: the 16-bit exports; its screen in the colours the palette
// export gives the device. Nothing after a message box.
std::optional<MapOnDevice> ColourRom(const CheckSetting& at, std::size_t i) {
  const std::string& name = at.ws.map_names[i];
  const std::string map_base = MakeLabelName(BaseName(name));
  const std::string packed = at.target.packed_maps ? "_packed" : "";
  const std::optional<std::vector<std::uint8_t>> cells =
      ReadExport(at.exports, JoinPath(kExportedFolder, map_base + "_x" + packed + ".bin"));
  const std::optional<std::vector<std::uint8_t>> attributes = ReadExport(
      at.exports, JoinPath(kExportedFolder, map_base + "_attributes_x" + packed + ".bin"));
  // The map as it is, drawn from the working folder: the exports may have cut its tiles.
  RenderFailure not_drawn;
  std::optional<ColourPicture> render =
      RenderMapInColour(at.folder, at.ws.tileset_file, at.ws.map_files[i], 1u << 26, &not_drawn);
  if (!render) {
    SayNotDrawn(at, not_drawn);
    return std::nullopt;
  }
  if (!at.tiles || !at.palettes || !cells || !attributes) {
    SayNotChecked(at, name);
    return std::nullopt;
  }
  const std::uint32_t w = render->width / 8, h = render->height / 8;
  DeviceScreen screen;
  if (at.target.packed_maps) {
    const bool straight = w == 32 && h <= 32;
    if (!straight && std::uint64_t{w} * h > kPackedMapCells) {
      at.prompts.message_box(
          kDeviceCheck,
          Format("%s: its packed map of %ux%u cells is larger than the %u cells the check unpacks "
                 "into the device's RAM; it is not checked",
                 name.c_str(), w, h, static_cast<unsigned>(kPackedMapCells)));
      return std::nullopt;
    }
    screen = DeviceScreen{{}, *at.palettes, {}, {}};
    screen.packed_map = DeviceScreen::PackedMap{*cells, *attributes, w, h};
  } else {
    screen = ScreenOf({}, *at.palettes, *cells, *attributes, w, h);
  }
  if (at.target.packed_tiles) {
    screen.packed_tiles = *at.tiles;
  } else {
    screen.tiles = *at.tiles;
  }
  MapOnDevice map;
  map.rom = at.roms.build(screen, map.failure);
  map.first_difference = [render = std::move(*render), w, h](const ColourPicture& shown) {
    return FirstDifference(shown, render, std::min(w, kScreenCells) * 8,
                           std::min(h, kScreenRows) * 8);
  };
  return map;
}

// The original Game Boy's ROM of map i: its 8-bit export and the tiles, read as the +$80 box
// wrote them; its screen's shades are the colour indices of the map as drawn.
std::optional<MapOnDevice> OriginalRom(const CheckSetting& at, std::size_t i) {
  const std::string& name = at.ws.map_names[i];
  const std::optional<std::vector<std::uint8_t>> cells =
      ReadExport(at.exports, JoinPath(kExportedFolder, MakeLabelName(BaseName(name)) + "_x.bin"));
  RenderFailure not_drawn;
  std::optional<MapPicture> render =
      RenderMap(at.folder, at.ws.tileset_file, at.ws.map_files[i], 1u << 26, &not_drawn);
  if (!render) {
    SayNotDrawn(at, not_drawn);
    return std::nullopt;
  }
  if (!at.tiles || !cells) {
    SayNotChecked(at, name);
    return std::nullopt;
  }
  const std::uint32_t w = render->width / 8, h = render->height / 8;
  MapOnDevice map;
  map.rom = at.roms.build(
      OriginalScreen{*at.tiles, TileMapOf(*cells, w, h), at.target.add_80_to_tile_numbers},
      map.failure);
  map.first_difference = [render = std::move(*render), w, h](const ColourPicture& shown) {
    const std::uint32_t width = std::min(w, kScreenCells) * 8;
    const std::uint32_t height = std::min(h, kScreenRows) * 8;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = shown.rgb.data() + (std::size_t{y} * shown.width + x) * 3;
        if (ShadeIndex(pixel) != render.pixels[std::size_t{y} * render.width + x]) {
          return Difference(std::pair{x, y});
        }
      }
    }
    return Difference();
  };
  return map;
}

// Where the tileset holds more 8x8 tiles than a background shows (512 on the Game Boy Color,
// 256 in each bank of video memory; 256 on the original), the likely cause of a difference, as
// the end of its message; else nothing.
std::string TileLimitCause(const CheckSetting& at) {
  const bool colour = at.target.model == DeviceModel::kColor;
  const std::size_t most = colour ? 512 : 256;
  const std::size_t tiles =
      !at.tiles ? 0
      : at.target.packed_tiles && colour
          ? static_cast<std::size_t>(UnpackedSize(*at.tiles, at.target.pack) / 16)
          : at.tiles->size() / 16;
  if (tiles <= most) return {};
  return Format(
      "; the tileset's export holds %s tiles of 8x8, and a %s background shows the "
      "first %s of them",
      std::to_string(tiles).c_str(), colour ? "Game Boy Color" : "original Game Boy",
      std::to_string(most).c_str());
}

// Checks map i on the device, writes its screen, and says whether it showed as drawn.
void CheckMap(const CheckSetting& at, std::size_t i, const std::string& path,
              DeviceReport& report) {
  const std::string& name = at.ws.map_names[i];
  const bool colour = at.target.model == DeviceModel::kColor;
  const std::optional<MapOnDevice> map = colour ? ColourRom(at, i) : OriginalRom(at, i);
  if (!map) return;
  const std::optional<ColourPicture> shown =
      map->rom ? at.emulator.run(*map->rom, at.target.model) : std::nullopt;
  if (!shown) {
    at.prompts.message_box(
        kDeviceCheck, Format("%s: %s", name.c_str(),
                             map->rom ? "the emulator did not run the ROM" : map->failure.c_str()));
    return;
  }
  if (const std::optional<std::vector<std::uint8_t>> png = EncodePng(*shown)) {
    if (std::optional<OutputFile> out = at.outputs.create(path, at.ws.map_files[i])) {
      out->file().write_at(0, png->data(), png->size());
      at.outputs.finish(*out, path);
    }
  }
  const Difference difference = map->first_difference(*shown);
  if (!difference) {
    report.same.push_back(name);
    return;
  }
  report.differ.push_back(name);
  at.prompts.message_box(kDeviceDiffers,
                         Format("%s: the %s shows it otherwise than the preview draws it, "
                                "first at pixel (%u,%u)",
                                name.c_str(), colour ? "device" : "original Game Boy",
                                difference->first, difference->second) +
                             TileLimitCause(at));
}

}  // namespace

DeviceReport RunDeviceCheck(const Workspace& ws, const Folder& folder,
                            const DeviceExport& export_into, Readout& readout, RunOutputs& outputs,
                            Prompts& prompts, DeviceTarget target) {
  DeviceReport report;
  // Loaded once for every map: loading it is most of what a check costs.
  const std::optional<Emulator> emulator = Emulator::Load();
  if (!CanCheck(ws, prompts, emulator)) return report;
  std::optional<ScratchFolder> scratch = ScratchFolder::Create();
  if (!scratch) {
    prompts.message_box(kDeviceCheck, "no scratch folder could be made in the temporary folder");
    return report;
  }
  const std::optional<Folder> exports =
      ExportIntoScratch(ws, folder, *scratch, export_into, prompts);
  if (!exports) return report;
  const std::string base = MakeLabelName(BaseName(ws.tileset_name));
  const bool packed_tiles = target.model == DeviceModel::kColor && target.packed_tiles;
  const std::optional<std::vector<std::uint8_t>> tiles = ReadExport(
      *exports,
      JoinPath(kExportedFolder, base + (packed_tiles ? "_tileset_packed.bin" : "_tileset.bin")));
  const std::optional<std::vector<std::uint8_t>> palettes =
      ReadExport(*exports, JoinPath(kExportedFolder, base + "_palette.bin"));
  outputs.make_folder(kPreviewFolder);
  if (target.sprites) {
    CheckFrames(ws, folder, *exports, *emulator, readout, outputs, prompts, report);
    return report;
  }
  RomBuilder roms(*exports, target.pack);
  const CheckSetting setting{ws,    folder,   *exports, roms,    *emulator,
                             tiles, palettes, target,   outputs, prompts};
  const auto maps = static_cast<std::size_t>(ws.map_count);
  for (std::size_t i = 0; i < maps; ++i) {
    const std::string path = JoinPath(outputs.folder_name(kPreviewFolder),
                                      MakeLabelName(BaseName(ws.map_names[i])) + "_device.png");
    readout.set_text(TextArea::kExport, Format("checking on the device: %s", path.c_str()));
    CheckMap(setting, i, path, report);
  }
  readout.set_text(TextArea::kExport,
                   Format("device check: %d of %d maps show as the preview draws them",
                          static_cast<int>(report.same.size()), static_cast<int>(maps)));
  return report;
}

}  // namespace pixolan
