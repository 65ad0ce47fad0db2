#pragma once

#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "platform/folder.h"
#include "preview/device_check.h"
#include "preview/device_screen.h"

namespace pixolan {

// The device check of sprites (preview --device --sprites): for each map, a frame of the
// metasprite exports in exports/exported (the binary tileset, palettes and sheet tables, and
// pixolan_metasprite.s as the export wrote it), a ROM of ours puts the tiles into video memory
// and the sprite palettes into place, and places the frame's table into sprite attribute memory
// with that routine, its top left at the screen's, over a background of white; the emulated
// Game Boy Color's screen must show the frame as the preview draws it (colour 0, the
// transparent one, as white) and white around it. Frames larger than the screen, or of more
// sprites than the hardware shows (40, or 10 on a line), are said and left out. Screens go to
// preview/<map>_device.png as the maps' do.
void CheckFrames(const Workspace& ws, const Folder& folder, const Folder& exports,
                 const Emulator& emulator, Readout& readout, RunOutputs& outputs,
                 Prompts& prompts, DeviceReport& report);

}  // namespace pixolan
