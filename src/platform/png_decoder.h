#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pixolan {

// A PNG file's pixels as 8-bit RGBA, four bytes a pixel, top row first: indexed, grey, RGB and
// RGBA files of any bit depth, read by libpng on POSIX systems and by the Windows Imaging
// Component on Windows.
struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// The most pixels a picture may have to be decoded: 256 MiB of RGBA.
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 26;

// Nothing when the bytes are no PNG the decoder reads, or the picture has more than
// kMaxDecodedPixels pixels; reason then says why.
std::optional<DecodedPng> DecodePng(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace pixolan
