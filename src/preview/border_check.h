#pragma once

#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "platform/folder.h"
#include "preview/device_check.h"

namespace pixolan {

// The device check of the working folder's Super Game Boy borders: the borders are copied into
// a scratch folder and exported there as binary (export_into), and for each a ROM of ours sends
// its exports as they were written to the emulated Super Game Boy, the tiles with CHR_TRN (0-127,
// then 128-255) and the map and palettes with PCT_TRN, the Game Boy's screen showing colour 0
// (white, as PAL01 sets it) meanwhile. The 256 x 224 frame, written to
// preview/<border>_border_device.png, must show the border as the preview draws it, its
// transparent pixels and the middle white.
DeviceReport RunBorderCheck(const Folder& folder, const DeviceExport& export_into, Readout& readout,
                            RunOutputs& outputs, Prompts& prompts);

}  // namespace pixolan
