#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/map_picture.h"

namespace pixolan {

// The two devices a ROM is built for and run on.
enum class DeviceModel {
  kColor,     // the Game Boy Color: the 16-bit exports, palettes and attributes
  kOriginal,  // the original Game Boy: 8-bit tile numbers, four shades, no flips
};

// Whether this build can run a ROM (it was built with Debian's libmgba-dev).
bool CanRunRoms();

// Runs the ROM headless in the mGBA emulation library for 40 frames (the model forced to CGB,
// no colour correction, or to DMG, the original Game Boy) and returns its screen, 160 x 144;
// nothing when the library is not built in or refuses the ROM.
// high_ram, when given, receives the bytes of $FF80-$FFFE as the ROM left them (where a
// measuring ROM leaves its counts).
std::optional<ColourPicture> RunOnDevice(const std::vector<std::uint8_t>& rom,
                                         DeviceModel model = DeviceModel::kColor,
                                         std::vector<std::uint8_t>* high_ram = nullptr);

// The colour index a shade of the original Game Boy's screen shows, with the background
// palette register in identity order: white 0 to black 3.
std::uint8_t ShadeIndex(const std::uint8_t* rgb);

}  // namespace pixolan
