#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "app/readout.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// The captions of the device check's message boxes.
inline constexpr std::string_view kDeviceCheck = "device check";
inline constexpr std::string_view kDeviceDiffers = "device differs";

struct DeviceReport {
  std::vector<std::string> same;    // maps the device shows as the preview draws them
  std::vector<std::string> differ;  // and those it does not
};

// The device check: exports the tileset, the palette and each map (16-bit, rows, separate
// attributes, binary) by export_into into exported/ of a scratch folder holding copies of the
// sources, builds a Game Boy Color ROM of our own around each map's data, runs it in the mGBA
// emulation library and writes its screen to preview/<map>_device.png. The screen must equal
// the colour render of the map's top-left 20 x 18 cells, with the colours as the palette
// export gives them to the device.
DeviceReport RunDeviceCheck(const Workspace& ws, const Folder& folder,
                            const std::function<void(const Folder&)>& export_into,
                            Readout& readout, Prompts& prompts);

}  // namespace pixolan
