/*
 * Translates between the byte layout of GBO0 records and plain structs. The readers take a
 * record's payload offset, fetch a fixed-size head or a table and decode its little-endian
 * numbers. The heads keep their raw bytes beside the decoded fields, so a rewrite can carry along
 * what is not decoded here. The setters change both forms together, in memory only; writing the
 * head out is left to the caller.
 */
#include "files/gbo0.h"

#include <algorithm>
#include <cstring>

#include "files/bytes.h"

namespace pixolan {

TileDataHead ReadTileDataHead(File& file, const Record& record) {
  TileDataHead head;
  ReadZeroFilled(file, record.payload_offset, head.raw.data(), head.raw.size());
  head.width = le16(head.raw.data() + kTileWidthOffset);
  head.height = le16(head.raw.data() + kTileHeightOffset);
  head.count = le16(head.raw.data() + kTileCountOffset);
  return head;
}

// Only the head changes: the pixels after it and the record's payload length have to be made to
// match width x height x count separately.
void SetTileDataSize(TileDataHead& head, std::uint16_t width, std::uint16_t height,
                     std::uint16_t count) {
  head.width = width;
  head.height = height;
  head.count = count;
  put_le16(head.raw.data() + kTileWidthOffset, width);
  put_le16(head.raw.data() + kTileHeightOffset, height);
  put_le16(head.raw.data() + kTileCountOffset, count);
}

std::uint16_t ReadPaletteCount(File& file, const Record& record) {
  return ReadLe16At(file, record.payload_offset + kPaletteCountOffset);
}

// The index is not compared with the record's palette count, so the caller keeps it below
// ReadPaletteCount(). Index 2 reads 16 bytes from payload offset 4 + 32 = 36.
Palette ReadPalette(File& file, const Record& record, std::size_t index) {
  std::array<std::uint8_t, kPaletteSize> bytes;
  ReadZeroFilled(file,
                 record.payload_offset + kPalettesOffset + std::uint64_t{index} * kPaletteSize,
                 bytes.data(), bytes.size());
  Palette palette;
  for (std::size_t c = 0; c < kColoursPerPalette; ++c) {
    // The fourth byte of each stored colour is dropped.
    palette[c] = {bytes[c * kColourSize], bytes[c * kColourSize + 1], bytes[c * kColourSize + 2]};
  }
  return palette;
}

std::uint16_t ReadTilePaletteCount(File& file, const Record& record) {
  return ReadLe16At(file, record.payload_offset + kTilePaletteCountOffset);
}

std::size_t ReadTilePaletteEntries(File& file, const Record& record, std::span<std::uint32_t> out) {
  // One read for the whole table: a tileset's entries are read at every scan.
  std::array<std::uint8_t, 1024 * kTilePaletteEntrySize> bytes;
  std::size_t done = 0;
  while (done < out.size()) {
    // The buffer takes 1024 entries a pass, so 2500 entries are read as 1024, 1024 and 452.
    const std::size_t n = std::min(out.size() - done, bytes.size() / kTilePaletteEntrySize);
    const std::size_t got = file.read_at(
        record.payload_offset + kTilePaletteEntriesOffset + done * kTilePaletteEntrySize,
        bytes.data(), n * kTilePaletteEntrySize);
    // An entry cut off by the end of the file does not count: 10 bytes give 2 entries. Elements of
    // out from the returned count on are left untouched, so a caller that needs zeros there fills
    // them beforehand.
    const std::size_t whole = got / kTilePaletteEntrySize;
    for (std::size_t i = 0; i < whole; ++i) out[done + i] = le32(bytes.data() + i * 4);
    done += whole;
    if (whole < n) break;
  }
  return done;
}

std::vector<std::uint32_t> ReadSecondTable(File& file, const Record& record,
                                           std::uint64_t first_count, std::size_t count) {
  // One read for the table, not one for each entry.
  std::vector<std::uint8_t> bytes(count * kTilePaletteEntrySize);
  // The 6 covers the kept u16 and the two u16 counts, one before each table. With 3 entries in the
  // first table, the second starts at 6 + 12 = 18.
  ReadZeroFilled(file, record.payload_offset + 6 + kTilePaletteEntrySize * first_count,
                 bytes.data(), bytes.size());
  std::vector<std::uint32_t> entries(count);
  for (std::size_t t = 0; t < count; ++t)
    entries[t] = le32(bytes.data() + t * kTilePaletteEntrySize);
  return entries;
}

OldMapHead ReadOldMapHead(File& file, const Record& record) {
  OldMapHead head;
  ReadZeroFilled(file, record.payload_offset, head.raw.data(), head.raw.size());
  head.width = le16(head.raw.data() + kOldMapWidthOffset);
  head.height = le16(head.raw.data() + kOldMapHeightOffset);
  const std::size_t length =
      std::min<std::size_t>(head.raw[kOldMapNameLengthOffset], kOldMapMaxNameLength);
  head.tileset_name = TerminatedText(head.raw.data() + kOldMapNameOffset, length);
  return head;
}

void SetOldMapTilesetName(OldMapHead& head, std::string_view name) {
  // One byte is held back for the zero: with 126 characters from byte 35, it lands on byte 161,
  // the last of the head.
  const std::size_t length = std::min(name.size(), kOldMapMaxNameLength - 1);
  head.raw[kOldMapNameLengthOffset] = static_cast<std::uint8_t>(length);
  std::copy_n(name.begin(), length, head.raw.begin() + kOldMapNameOffset);
  // Bytes of a longer earlier name stay behind this zero; the length byte and the zero both end
  // the new name before them.
  head.raw[kOldMapNameOffset + length] = 0;
  head.tileset_name.assign(name.substr(0, length));
}

void SetOldMapSize(OldMapHead& head, std::uint16_t width, std::uint16_t height) {
  head.width = width;
  head.height = height;
  put_le16(head.raw.data() + kOldMapWidthOffset, width);
  put_le16(head.raw.data() + kOldMapHeightOffset, height);
}

std::uint16_t ReadOldPropertyCount(File& file, const Record& record) {
  return ReadLe16At(file, record.payload_offset + kOldPropertyCountOffset);
}

std::array<std::uint8_t, kOldPropertySize> MakeOldPropertyDefinition(std::string_view name,
                                                                     std::uint32_t largest) {
  // Starting from all zeros supplies byte 0 and the zero after the name. At most 21 characters
  // fill bytes 2 to 22, which leaves byte 23 zero before the value at 24.
  std::array<std::uint8_t, kOldPropertySize> bytes{};
  const std::size_t length = std::min(name.size(), kOldPropertyNameSize - 1);
  bytes[kOldPropertyNameLengthOffset] = static_cast<std::uint8_t>(length);
  std::copy_n(name.begin(), length, bytes.begin() + kOldPropertyNameOffset);
  put_le32(bytes.data() + kOldPropertyLargestOffset, largest);
  return bytes;
}

}  // namespace pixolan
