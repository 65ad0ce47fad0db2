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

// Runs the window with the arguments that follow "gui"; returns its exit status. The window is
// a program of its own, so that the command line never loads the window's libraries.
using GuiLauncher = std::function<int(const std::vector<std::string>& args)>;

// Runs the pixolan program on its arguments (without the program's name), printing to out and
// err; draw_progress says whether err is a terminal that can show the progress bar, and the
// help is wrapped at columns (the terminal's width, 80 elsewhere).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool draw_progress, const GuiLauncher& gui = {}, int columns = 80);

}  // namespace pixolan
