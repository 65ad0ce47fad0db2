#pragma once

#include <cstdint>
#include <string_view>

#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "platform/folder.h"

namespace pixolan {

// Turns the wave file `name` (opened as `file`) into a 4-bit mono Game Boy sample in exported/:
// the most significant byte of the last channel of each frame, its top four bits, two samples a
// byte, in packs of 16 bytes, optionally resampled to `rate` by dropping or repeating frames.
// ISAS text when `text`, raw bytes otherwise. The output is claimed in outputs, which the wave
// files of one scan share.
void ExportWaveSample(const Folder& folder, std::string_view name, std::string_view file,
                      bool resample, std::uint32_t rate, bool text, Readout& readout,
                      Prompts& prompts, RunOutputs& outputs);

}  // namespace pixolan
