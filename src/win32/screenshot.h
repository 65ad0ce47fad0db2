#pragma once

#include <windows.h>

#include <string>

namespace pixolan {

// Draws the window as the screen shows it, frame and title included, into a PNG file at path;
// false when the picture could not be taken or written.
bool SaveScreenshot(HWND window, const std::string& path);

}  // namespace pixolan
