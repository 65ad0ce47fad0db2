#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pixolan {

// The column where CLI11 starts a flag's description in the help.
inline constexpr std::size_t kHelpDescriptionColumn = 30;

// The help as CLI11 lays it out, its lines wrapped at columns between words: a flag's
// description goes on under itself, a line of text at its own indent. A word longer than a
// line stands alone on it.
std::string WrappedHelp(std::string_view help, std::size_t columns);

}  // namespace pixolan
