/*
 * Keeps GBO1 map records and property definitions as their raw bytes with the useful fields
 * decoded beside them. Reading fills the raw bytes first and takes the fields from them; each
 * setter then changes a field and its bytes together, so the two agree and the bytes it has no
 * field for stay as read. FindNamedProperties turns the definitions into indexes, which later
 * select planes of property values.
 */
#include "files/gbo1.h"

#include <algorithm>
#include <cstring>

#include "files/bytes.h"

namespace pixolan {

MapRecord ReadMapRecord(File& file, const Record& record) {
  MapRecord map;
  // Where the file ends inside the record the rest reads as zero, so a size or count that is
  // missing becomes 0.
  ReadZeroFilled(file, record.payload_offset, map.raw.data(), map.raw.size());
  map.width = le32(map.raw.data() + kMapWidthOffset);
  map.height = le32(map.raw.data() + kMapHeightOffset);
  map.property_count = le32(map.raw.data() + kMapPropertyCountOffset);
  map.tileset_name = TerminatedText(map.raw.data() + kMapNameOffset, kMapNameSize);
  return map;
}

void SetMapSize(MapRecord& map, std::uint32_t width, std::uint32_t height) {
  map.width = width;
  map.height = height;
  put_le32(map.raw.data() + kMapWidthOffset, width);
  put_le32(map.raw.data() + kMapHeightOffset, height);
}

void SetMapPropertyCount(MapRecord& map, std::uint32_t count) {
  map.property_count = count;
  put_le32(map.raw.data() + kMapPropertyCountOffset, count);
}

void SetMapTilesetName(MapRecord& map, std::string_view name) {
  // One byte is held back for the zero: a 300-character name is cut to 263, and its zero lands at
  // raw[403], the record's last byte.
  const std::size_t length = std::min(name.size(), kMapNameSize - 1);
  std::copy_n(name.begin(), length, map.raw.begin() + kMapNameOffset);
  map.raw[kMapNameOffset + length] = 0;
  map.tileset_name.assign(name.substr(0, length));
}

PropertyDefinition DecodePropertyDefinition(const std::uint8_t* bytes) {
  PropertyDefinition definition;
  std::copy_n(bytes, kPropertyDefinitionSize, definition.raw.begin());
  definition.largest = le32(bytes + kPropertyLargestOffset);
  definition.name = TerminatedText(bytes + kPropertyNameOffset, kPropertyNameSize);
  return definition;
}

std::array<std::uint8_t, kPropertyDefinitionSize> MakePropertyDefinition(std::string_view name,
                                                                         std::uint32_t largest) {
  // Starting from zeros supplies the first field, the name's end and its padding; at most 31 of
  // the 32 name bytes are copied over them.
  std::array<std::uint8_t, kPropertyDefinitionSize> bytes{};
  put_le32(bytes.data() + kPropertyLargestOffset, largest);
  std::copy_n(name.begin(), std::min(name.size(), kPropertyNameSize - 1),
              bytes.begin() + kPropertyNameOffset);
  return bytes;
}

NamedProperties FindNamedProperties(File& file, const Record& properties, std::uint32_t count) {
  NamedProperties found;
  std::array<std::uint8_t, kPropertyDefinitionSize> bytes;
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint64_t offset = properties.payload_offset + std::uint64_t{k} * bytes.size();
    // A count beyond what the file holds ends at its end, not after four billion reads.
    if (file.read_at(offset, bytes.data(), bytes.size()) != bytes.size()) break;
    const PropertyDefinition definition = DecodePropertyDefinition(bytes.data());
    // Name and largest value must both match: a "palette" with largest value 3 is passed over. The
    // search goes on after a match, as a later one replaces it.
    if (definition.name == "palette" && definition.largest == 7) found.palette = k;
    if (definition.name == "priority" && definition.largest == 1) found.priority = k;
  }
  return found;
}

}  // namespace pixolan
