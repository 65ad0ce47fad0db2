#pragma once

#include <string>
#include <vector>

#include "app/control.h"
#include "app/controls.h"
#include "app/scan_folder.h"
#include "files/workspace.h"

namespace pixolan {

// Why a check box that the user ticked is off or disabled once the scan is done.
struct NoEffect {
  // The boxes, enabled but unticked, a tick of which would enable it; empty when none would.
  std::vector<Control> needs;
  // Otherwise, what the scan found that turned it off.
  std::string reason;
};

// Read off the control model: the interlock rules are tried out on a copy of controls, so that
// they live in the rules alone.
NoEffect WhyNoEffect(Control id, const Controls& controls, ScanOutcome outcome,
                     const Workspace& ws);

}  // namespace pixolan
