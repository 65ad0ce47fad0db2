#pragma once

#include <string>
#include <string_view>

#include "app/control.h"

namespace pixolan {

// The words of the command line's help that come from the window's model.

// "pixolan VERSION (TITLE)": the version of the build first, as packaging tools read it.
std::string VersionLine();
// "--" and the Options field's name with '-' for '_'.
std::string FlagName(std::string_view field);
// A box's or scale's flag description. The window's help texts speak of ticking boxes and
// ramble; these say the same for a command line, or the window's own text where it says it
// already.
std::string FlagHelp(Control id);

}  // namespace pixolan
