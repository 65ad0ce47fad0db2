#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "files/appender.h"
#include "files/gbo0.h"
#include "files/progress.h"
#include "files/workspace.h"
#include "platform/file.h"
#include "platform/folder.h"

namespace pixolan {

// The most palettes a tileset holds, and a map cell names.
inline constexpr std::size_t kTilesetPalettes = 8;
// A palette as the palettes record holds it: four colours of four bytes (red, green, blue and a
// byte kept as it stands).
using RawPalette = std::array<std::uint8_t, kPaletteSize>;

// What a tileset is made of as Optimize and the import rewrite it: its tiles, its palettes and
// its tile palette tables. Its other records (the tile designer's settings and views) are kept
// as they stand by WriteTilesetContent.
struct TilesetContent {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> pixels;                     // one colour index a byte, tile after tile
  std::vector<std::uint32_t> tile_palettes;             // the first table: each tile's palette
  std::vector<std::uint32_t> second_table;              // the tile palette record's second table
  std::uint16_t palette_count = 0;                      // as the last palettes record says
  std::array<RawPalette, kTilesetPalettes> palettes{};  // zeros where the file defines none
};

// The tileset `name` of the folder as a scan loads it (ClassifyFile, into ws), with the
// colours of its last palettes record and the second table of its last tile palette record;
// nothing when it cannot be opened or is no valid tileset. progress steps as ClassifyFile steps.
std::optional<TilesetContent> ReadTilesetContent(const Folder& folder, std::string_view name,
                                                 Workspace& ws, Progress& progress);

// Whether the deleted records of the file a rewrite reads are carried into the one it writes:
// a file made for a run's outputs leaves them out, the user's own tileset rewritten in place
// keeps every byte it does not change.
enum class DeletedRecords { kDropped, kKept };

// The tileset in written to out: its first four bytes (the magic) as they stand, then its
// records, with its tile data, palettes and tile palette records holding content: each record's header and kept fields as
// they were, but for the lengths and counts; file_count is the tile count of the file's own
// tile data, after whose pixels the byte that ends the record is read. Every other record is
// copied as it stands.
void WriteTilesetContent(File& in, Appender& out, const TilesetContent& content,
                         std::uint32_t file_count, DeletedRecords deleted);

}  // namespace pixolan
