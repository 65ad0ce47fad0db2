#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pixolan {

inline constexpr std::size_t kMaxTiles = 1024;
inline constexpr std::size_t kMaxPixelBytes = 65536;
inline constexpr std::size_t kMaxMaps = 1024;
inline constexpr std::size_t kMaxNameLength = 259;

// What a file of the working folder is.
// kTooManyRecords: not valid either, as a file whose walk of records reached the walker's bound
// (RecordWalker::kMaxRecords) before its end; the scan says so.
enum class FileKind : int {
  kNotValid = 0,
  kTileset = 1,
  kOldMap = 2,
  kNewMap = 3,
  kTooManyRecords = 4
};

// The working folder's tileset, its tile tables and its valid maps, in fixed tables: one per
// window, refilled by every scan. It is large (about 340 KiB), so keep it on the heap.
struct Workspace {
  // The tileset's name in lower case, as the map test and the output names use it; empty when
  // the folder has none.
  std::string tileset_name;
  // The name under which the tileset is opened. Equal to tileset_name on a file system that
  // ignores letter case; on one that does not, it keeps the case the listing gave.
  std::string tileset_file;

  std::int32_t map_count = 0;
  std::array<std::string, kMaxMaps> map_names;  // as shown and used for output names
  std::array<std::string, kMaxMaps> map_files;  // as opened, see tileset_file

  std::array<std::int32_t, kMaxTiles> tile_relocation{};
  std::int32_t tile_width = 0;
  std::int32_t tile_height = 0;
  std::int32_t tile_count = 0;
  std::int32_t used_count = 0;
  std::array<std::int32_t, kMaxTiles> tile_used{};
  std::array<std::uint32_t, kMaxTiles> tile_palettes{};
  std::array<std::uint16_t, kMaxTiles> tile_hflip{};
  std::array<std::uint16_t, kMaxTiles> tile_vflip{};
  // Pixel (x, y) of tile t at (t * tile_height + y) * tile_width + x, one colour index a byte.
  std::array<std::uint8_t, kMaxPixelBytes> pixels{};

  // What a scan clears before it looks at the folder; the other fields keep their values
  // until a file overwrites them.
  void Reset() {
    map_count = 0;
    tileset_name.clear();
    tileset_file.clear();
    tile_used.fill(0);
  }
};

}  // namespace pixolan
