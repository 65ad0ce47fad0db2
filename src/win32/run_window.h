#pragma once

#include "cli/window_arguments.h"

namespace pixolan {

// The program pixolan-gui on Windows: the window until it closes, or with a screenshot file,
// the window scanned, clicked and drawn into that file without a user (its dialogs cancelled
// unless accept_waves, its message boxes printed).
int RunWindow(const WindowArguments& arguments);

}  // namespace pixolan
