#pragma once

#include <string_view>

namespace pixolan {

// The title of the main window and its About box, and the program's version text.
inline constexpr std::string_view kWindowTitle =
    "Pixolan Gameboy Tile/Map/Wav Batch Optimizer/Exporter v0.039a";

// The title of the folder chooser that Browse opens.
inline constexpr std::string_view kBrowseTitle =
    "Select the folder containing the tileset and maps to work on.";

}  // namespace pixolan
