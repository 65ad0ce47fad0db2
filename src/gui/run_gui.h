#pragma once

#include <string>
#include <vector>

namespace pixolan {

// Opens the window and, once it shows, scans folder when one is given. With a screenshot path
// the window is drawn into that PNG after the scan and the clicks (control ids, in order; the
// dialogs answered as a headless run does) and the program ends without waiting for the user
// (no display is needed then). Returns the exit status.
// accept_waves answers the wave dialog of a screenshot run with OK, as the command line's --wav.
int RunGui(const std::string& folder, const std::string& screenshot, const std::vector<int>& clicks,
           bool accept_waves = false);

}  // namespace pixolan
