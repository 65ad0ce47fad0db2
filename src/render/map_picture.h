#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/folder.h"

namespace pixolan {

// A map drawn through its tileset: one colour index a pixel, row by row. A cell that names no
// tile of the tileset is drawn in kNoTile.
struct MapPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const MapPicture&) const = default;
};

inline constexpr std::uint8_t kNoTile = 0xff;

// Draws the map file (either generation) through the tileset file, each cell's mirror flags
// applied. Nothing when either file cannot be read as what it should be, or the picture would
// be larger than max_pixels.
std::optional<MapPicture> RenderMap(const Folder& folder, std::string_view tileset,
                                    std::string_view map, std::uint64_t max_pixels = 1u << 26);

}  // namespace pixolan
