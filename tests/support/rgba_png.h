#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace fixture {

// A PNG of 8-bit RGBA pixels, row by row, written by libpng's own writer (the tests that read
// pictures back, Linux's only: they include this header).
inline std::vector<std::uint8_t> RgbaPng(std::uint32_t width, std::uint32_t height,
                                         const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace fixture
