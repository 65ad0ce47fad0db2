#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "formats/packed.h"
#include "platform/folder.h"
#include "preview/device_screen.h"

namespace pixolan {

// The captions of the device check's message boxes.
inline constexpr std::string_view kDeviceCheck = "device check";
inline constexpr std::string_view kDeviceDiffers = "device differs";

struct DeviceReport {
  std::vector<std::string> same;    // maps the device shows as the preview draws them
  std::vector<std::string> differ;  // and those it does not
};

// Writes the exports the ROM is made of — tileset, palette and each map (16-bit, rows, separate
// attributes, binary), its tiles cut to 8x8 first where they are larger; for the original Game
// Boy the tileset and each map (8-bit, rows, binary) of the maps converted to its format — for
// the sources copied into the scratch folder it is given, and returns the folder whose
// exported/ holds them; nothing when they could not be made.
using DeviceExport = std::function<std::optional<Folder>(const Folder& scratch)>;

// The device a check runs on: the Game Boy Color, or the original Game Boy for maps converted
// to its format, the maps' tile numbers as the +$80 box wrote them.
// On the Game Boy Color the exports may be packed (the compact boxes): the ROM then unpacks
// them with our unpacker, the maps from their 8-bit exports with the attributes apart.
struct DeviceTarget {
  DeviceModel model = DeviceModel::kColor;
  bool add_80_to_tile_numbers = false;
  bool packed_tiles = false;
  bool packed_maps = false;
  PackForm pack = PackForm::kRle;  // the form they are packed in
  // The maps are frames of sprites, checked from their metasprite exports (preview/sprite_check.h).
  bool sprites = false;
};

// The whole of a file of the scratch folder's exports; nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadExport(const Folder& folder, const std::string& name);
// A channel as the device shows it: the palette export's 5 bits of it (scale 1), widened again
// as the emulator widens them.
std::uint8_t ShownChannel(std::uint8_t channel);

// Whether this build and machine can run a check (sdcc's tools and the emulation library);
// false after a box that says what is missing.
bool CanRunChecks(Prompts& prompts, const std::optional<Emulator>& emulator);

// The device check: builds a Game Boy Color ROM of our own around each map's exports, runs it
// in the mGBA emulation library and writes its screen to preview/<map>_device.png. The screen
// must equal the colour render of the map's top-left 160 x 144 pixels, with the colours as the
// palette export gives them to the device. On the original Game Boy, the screen's shades must
// be the colour indices of the map as drawn (its flips taken into the tiles by the conversion).
// Its screens claim their names in outputs, beside the pictures of the preview of the same run.
DeviceReport RunDeviceCheck(const Workspace& ws, const Folder& folder,
                            const DeviceExport& export_into, Readout& readout, RunOutputs& outputs,
                            Prompts& prompts, DeviceTarget target = {});

}  // namespace pixolan
