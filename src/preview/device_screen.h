#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/map_picture.h"

namespace pixolan {

// Whether this build can run a ROM (it was built with Debian's libmgba-dev).
bool CanRunRoms();

// Runs the Game Boy Color ROM headless in the mGBA emulation library for ten frames (the
// model forced to CGB, no colour correction) and returns its screen, 160 x 144; nothing when
// the library is not built in or refuses the ROM.
std::optional<ColourPicture> RunOnDevice(const std::vector<std::uint8_t>& rom);

}  // namespace pixolan
