#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pixolan {

// The bytes of a PNG file (8-bit RGB, no interlace) of a picture of width x height pixels given
// as rows of R, G, B bytes, top row first. libpng makes it on POSIX systems, the Windows
// Imaging Component on Windows, so no image library ships with the Windows programs. Nothing
// when the sizes do not fit the bytes or the encoder refuses.
std::optional<std::vector<std::uint8_t>> EncodePng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgb);

}  // namespace pixolan
