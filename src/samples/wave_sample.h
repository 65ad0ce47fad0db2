#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/output_paths.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "app/sample_options.h"
#include "platform/folder.h"

namespace pixolan {

// How the conversion takes the samples: by the rule's fast forms where they serve (what a run
// does), or by the rule alone, one sample at a time (for the tests and the benchmark that hold
// the two side by side).
enum class SamplePaths { kFast, kRuleOnly };

// What the conversion of a scan's wave files is given: the folder, where it reports and asks,
// the outputs it claims (one set for all wave files of a scan), the dialog's answer and whether
// the output is ISAS text.
struct SampleJob {
  const Folder& folder;
  Readout& readout;
  Prompts& prompts;
  RunOutputs& outputs;
  const SampleOptions& options;
  OutputKind kind;  // raw bytes, or the text syntax of the export options
  int c_bank = -1;  // with C, GBDK's bank of the data
  SamplePaths paths = SamplePaths::kFast;
  std::string label_prefix;  // starts the RGBDS label and constants, the C identifiers
};

// Turns the wave file `name` (opened as `file`) into a 4-bit mono Game Boy sample in exported/:
// the most significant byte of the last channel of each frame, its top four bits, two samples a
// byte, in packs of 16 bytes, optionally resampled to the dialog's rate by dropping or
// repeating frames. ISAS text or raw bytes.
void ExportWaveSample(const SampleJob& job, std::string_view name, std::string_view file);

}  // namespace pixolan
