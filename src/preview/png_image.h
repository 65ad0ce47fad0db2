#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/map_picture.h"

namespace pixolan {

// The picture as the bytes of a PNG file (8-bit RGB); nothing when the encoder refuses it.
std::optional<std::vector<std::uint8_t>> EncodePng(const ColourPicture& picture);

}  // namespace pixolan
