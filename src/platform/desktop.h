#pragma once

#include <string>

namespace pixolan {

// The user's desktop folder, the working folder before any folder has been chosen: on Linux
// the XDG desktop folder, else $HOME/Desktop, else $HOME; on Windows the shell's desktop folder.
std::string DesktopFolder();

// path made absolute against the process's current folder, as a dropped or chosen folder is.
std::string AbsolutePath(const std::string& path);

}  // namespace pixolan
