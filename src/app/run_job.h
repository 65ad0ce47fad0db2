#pragma once

#include "app/options.h"
#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/workspace.h"
#include "platform/folder.h"

namespace pixolan {

// What a run that writes files is given: the options as they stand when it starts, the
// Workspace, the working folder, where it reports and asks, and the outputs it claims.
struct RunJob {
  const Options& options;
  const Workspace& ws;
  const Folder& folder;
  Readout& readout;
  Prompts& prompts;
  RunOutputs& outputs;
};

}  // namespace pixolan
