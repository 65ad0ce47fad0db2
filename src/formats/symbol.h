#pragma once

#include <string>
#include <string_view>

namespace pixolan {

// base and suffix as a symbol of RGBDS or C: letters, digits and underscores, every other
// character an underscore, "x" before a leading digit.
std::string SymbolName(std::string_view base, std::string_view suffix);

}  // namespace pixolan
