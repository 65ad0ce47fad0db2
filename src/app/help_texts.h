#pragma once

#include <string_view>

#include "app/control.h"

namespace pixolan {

// The help text of a control, as the window shows it on F1; empty for a control without one.
std::string_view HelpText(Control id);

inline constexpr std::string_view kHelpCaption = "here's your help.";

}  // namespace pixolan
