#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pixolan {

// Exit statuses of the pixolan program.
inline constexpr int kExitDone = 0;
inline constexpr int kExitWithMessages = 1;  // a message box was shown, or the button was off
inline constexpr int kExitUsage = 2;

// Opens the window on a folder ("" for none), or draws it into a screenshot; returns the exit
// status. The program wires it in when it is built with the window.
using GuiLauncher = std::function<int(const std::string& folder, const std::string& screenshot)>;

// Runs the pixolan program on its arguments (without the program's name), printing to out and
// err; draw_progress says whether err is a terminal that can show the progress bar.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool draw_progress, const GuiLauncher& gui = {});

}  // namespace pixolan
