#pragma once

#include <string>

namespace pixolan {

// Opens the window, scanning folder first when one is given. With a screenshot path the
// window is drawn into that PNG after the scan and the program ends without waiting for the
// user (no display is needed then). Returns the exit status.
int RunGui(const std::string& folder, const std::string& screenshot);

}  // namespace pixolan
