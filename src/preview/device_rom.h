#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder.h"

namespace pixolan {

// What the ROM shows: the background as the exports give it.
struct DeviceScreen {
  std::vector<std::uint8_t> tiles;       // 2bpp, 16 bytes a tile, at most 512 tiles
  std::vector<std::uint8_t> palettes;    // 15-bit colours, low byte first, at most 64 bytes
  std::vector<std::uint8_t> tile_map;    // 32 x 32 tile numbers (low 8 bits)
  std::vector<std::uint8_t> attributes;  // 32 x 32 attribute bytes
};

// The programs the ROM is built with, from Debian's sdcc; the first one missing, if any.
std::optional<std::string> MissingRomTool();

// Builds the ROM in work (a scratch folder): our assembly source for sdasgb, linked by
// sdldgb, made a 32 KiB image by makebin, then given its header. Nothing when a tool fails;
// failure holds what it said.
std::optional<std::vector<std::uint8_t>> BuildRom(const DeviceScreen& screen, const Folder& work,
                                                  std::string& failure);

// The cartridge header of a ROM image: the entry jump kept, a title, Game Boy Color only, no
// mapper, 32 KiB, and both checksums.
void WriteCartridgeHeader(std::vector<std::uint8_t>& rom);

}  // namespace pixolan
