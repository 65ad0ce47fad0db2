/*
 * Loads a tileset into a TilesetContent and writes such content back over the records of an
 * existing file. ReadTilesetContent has ClassifyFile fill the Workspace, copies the tiles out of
 * it, then lets ReadColours take the palettes and second table from the open file.
 * WriteTilesetContent walks the input in order and rebuilds the tile data, palettes and tile
 * palette records from the content, so each keeps its place. Once the file has opened, reading
 * alters the Workspace even when it returns nothing.
 */
#include "files/tileset_content.h"

#include <algorithm>
#include <array>

#include "files/classify_file.h"
#include "files/object_file.h"
#include "files/tileset_records.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// Needs content.count set beforehand, since the second table is sized by it.
void ReadColours(File& file, TilesetContent& content) {
  const TilesetRecords records = ReadTilesetRecords(file);
  if (!records.palettes.empty()) {
    const Record& record = records.palettes.back();
    content.palette_count = ReadPaletteCount(file, record);
    // palette_count keeps the record's own number while the array holds only eight: a count of 12
    // reads eight palettes, and WriteTilesetContent caps its count the same way.
    for (std::size_t p = 0; p < kTilesetPalettes && p < content.palette_count; ++p) {
      ReadZeroFilled(file, record.payload_offset + kPalettesOffset + p * kPaletteSize,
                     content.palettes[p].data(), kPaletteSize);
    }
  }
  if (!records.tile_palettes.empty()) {
    content.second_table =
        ReadSecondTable(file, records.tile_palettes.back(), content.count, content.count);
  }
  // Gives every tile an entry, zero where the record is absent or its table came back short.
  content.second_table.resize(content.count, 0);
}

}  // namespace

std::optional<TilesetContent> ReadTilesetContent(const Folder& folder, std::string_view name,
                                                 Workspace& ws, Progress& progress) {
  std::optional<File> file = folder.open_for_reading(name);
  if (!file) return std::nullopt;
  ws.tileset_name = LowerCase(name);
  ws.tileset_file = std::string(name);
  if (ClassifyFile(folder, name, ws, progress) != FileKind::kTileset) return std::nullopt;
  TilesetContent content;
  content.width = static_cast<std::uint16_t>(ws.tile_width);
  content.height = static_cast<std::uint16_t>(ws.tile_height);
  content.count = static_cast<std::uint32_t>(ws.tile_count);
  const std::size_t bytes = std::size_t{content.count} * content.width * content.height;
  content.pixels.assign(ws.pixels.begin(), ws.pixels.begin() + static_cast<std::ptrdiff_t>(bytes));
  content.tile_palettes.assign(
      ws.tile_palettes.begin(),
      ws.tile_palettes.begin() + static_cast<std::ptrdiff_t>(content.count));
  ReadColours(*file, content);
  return content;
}

void WriteTilesetContent(File& in, Appender& out, const TilesetContent& c, std::uint32_t file_count,
                         DeletedRecords deleted) {
  const std::uint32_t w = c.width, h = c.height;
  std::array<std::uint8_t, kMagicSize> magic{};
  out.write(magic.data(), in.read_at(0, magic.data(), magic.size()));
  for (RecordWalker walk = Gbo0Walker(in); auto record = walk.next();) {
    switch (record->type) {
      case gbo0::kTileData: {
        TileDataHead head = ReadTileDataHead(in, *record);
        SetTileDataSize(head, c.width, c.height, static_cast<std::uint16_t>(c.count));
        // The extra 1 is the byte that ends the record, written after the pixels below.
        WriteHeader(out, *record, kGbo0Layout, w * h * c.count + kTileDataHeadSize + 1);
        out.write(head.raw);
        out.write(c.pixels);
        std::uint8_t after = 0;
        // Found behind the input's pixels, hence file_count: with 8 by 8 tiles, 128 in the file
        // and 100 in c, it lies 8192 bytes past their start, not 6400. So c must have the file's
        // own tile size.
        in.read_at(TileDataPixelsOffset(*record) + std::uint64_t{file_count} * w * h, &after, 1);
        out.write(&after, 1);
        break;
      }
      case gbo0::kPalettes: {
        // The payload length, the stored count and the loop all use n, so they agree.
        const std::size_t n = std::min<std::size_t>(c.palette_count, kTilesetPalettes);
        WriteHeader(out, *record, kGbo0Layout,
                    static_cast<std::uint32_t>(kPalettesOffset + n * kPaletteSize));
        out.write_le16(ReadLe16At(in, record->payload_offset));
        out.write_le16(static_cast<std::uint16_t>(n));
        for (std::size_t p = 0; p < n; ++p) out.write(c.palettes[p]);
        break;
      }
      case gbo0::kTilePalette:
        WriteHeader(out, *record, kGbo0Layout, TilePalettePayloadLength(c.count));
        out.write_le16(ReadLe16At(in, record->payload_offset));
        for (const std::vector<std::uint32_t>* table : {&c.tile_palettes, &c.second_table}) {
          out.write_le16(static_cast<std::uint16_t>(c.count));
          for (std::uint32_t t = 0; t < c.count; ++t) {
            // A table shorter than the tile count is padded with zeros, to match the count just
            // written.
            out.write_le32(t < table->size() ? (*table)[t] : 0);
          }
        }
        break;
      case gbo0::kDeleted:
        if (deleted == DeletedRecords::kKept) CopyRecord(in, *record, out);
        break;
      default:
        CopyRecord(in, *record, out);
        break;
    }
  }
}

}  // namespace pixolan
