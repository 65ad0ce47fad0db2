/*
 * Builds tileset and map files in memory for tests: a magic text, then records made of a header
 * and a payload. The Put functions append to a byte vector, the Payload functions each lay out one
 * record from a plan, and the Make functions gather those records in an ObjectFile. The file is
 * only laid out when bytes() or write() is called, so a test can still insert, move or truncate
 * after making it. A plan may state counts or lengths that disagree with its data, and they are
 * written as stated.
 */
#include "support/object_builder.h"

#include <stdexcept>

namespace fixture {

// Only the low 16 bits are written; anything above them is dropped without notice.
void PutLe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// Low half first, so 0x12345678 becomes 78 56 34 12.
void PutLe32(Bytes& out, std::uint32_t v) {
  PutLe16(out, v & 0xffff);
  PutLe16(out, v >> 16);
}

void PutBe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
}

void PutText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

void PutZeros(Bytes& out, std::size_t n) { out.insert(out.end(), n, 0); }

// Also cuts: a text longer than size loses its end, and one of exactly size bytes has no zero
// after it.
Bytes Padded(const std::string& text, std::size_t size) {
  Bytes out(text.begin(), text.end());
  out.resize(size, 0);
  return out;
}

ObjectFile& ObjectFile::add(RecordSpec record) {
  records.push_back(std::move(record));
  return *this;
}

// An index equal to the number of records appends; a larger one is out of range and is not
// checked.
ObjectFile& ObjectFile::insert(std::size_t index, RecordSpec record) {
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
  return *this;
}

// The target index counts after the removal: move(0, 2) on A, B, C gives B, C, A.
ObjectFile& ObjectFile::move(std::size_t from, std::size_t to) {
  RecordSpec record = records.at(from);
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(from));
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(to), std::move(record));
  return *this;
}

// Only remembered here; bytes() cuts the finished file, so records added later count too.
ObjectFile& ObjectFile::truncate(std::size_t size) {
  truncate_ = size;
  return *this;
}

ObjectFile& ObjectFile::magic(std::string text) {
  magic_ = std::move(text);
  return *this;
}

// Without this the filler bytes of a header follow from the record's index, so inserting or moving
// records would change the headers of others. Freezing stores them in the record and they travel
// with it. Headers that already have their own bytes keep them.
ObjectFile& ObjectFile::freeze_headers() {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].header_extra) continue;
    Bytes extra(14);
    for (std::size_t k = 0; k < 14; ++k) extra[k] = static_cast<std::uint8_t>(0x80 + 16 * i + k);
    records[i].header_extra = extra;
  }
  return *this;
}

// Returns the first match when a type occurs twice.
std::size_t ObjectFile::index_of(std::uint16_t type) const {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].type == type) return i;
  }
  throw std::logic_error("fixture has no record of type " + std::to_string(type));
}

Bytes ObjectFile::header(std::size_t i) const {
  const RecordSpec& r = records.at(i);
  // A stated length replaces the real one in the header only; the payload is still written whole.
  const std::uint32_t length =
      r.stated_length.value_or(static_cast<std::uint32_t>(r.payload.size()));
  Bytes extra;
  if (r.header_extra) {
    extra = *r.header_extra;
  } else {
    for (std::size_t k = 0; k < 14; ++k)
      extra.push_back(static_cast<std::uint8_t>(0x30 + 11 * i + k));
  }
  // put_extra indexes up to 14, so shorter bytes given by a test are filled with zeros and longer
  // ones cut.
  extra.resize(14, 0);
  Bytes out;
  const auto put_extra = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) out.push_back(extra[k]);
  };
  // Kind kGbo0 gives 2 type, 2 filler and 4 length bytes, 8 in all. The other gives 6 filler, 2
  // type, 8 filler and 4 length bytes, 20 in all.
  if (gen_ == Gen::kGbo0) {
    PutLe16(out, r.type);
    put_extra(0, 2);
  } else {
    put_extra(0, 6);
    PutLe16(out, r.type);
    put_extra(6, 14);
  }
  PutLe32(out, length);
  return out;
}

// Counts 4 bytes for the magic and uses real payload sizes, not stated lengths. Passing the number
// of records gives the end of the file before any truncation.
std::size_t ObjectFile::header_offset(std::size_t i) const {
  std::size_t offset = 4;
  for (std::size_t k = 0; k < i; ++k) offset += header_size() + records[k].payload.size();
  return offset;
}

std::size_t ObjectFile::payload_offset(std::size_t i) const {
  return header_offset(i) + header_size();
}

Bytes ObjectFile::bytes() const {
  Bytes out;
  PutText(out, magic_.empty() ? (gen_ == Gen::kGbo0 ? "GBO0" : "GBO1") : magic_);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Bytes h = header(i);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), records[i].payload.begin(), records[i].payload.end());
  }
  // Truncation only shortens; a size past the end leaves the file as it is.
  if (truncate_ && *truncate_ < out.size()) out.resize(*truncate_);
  return out;
}

void ObjectFile::write(const std::filesystem::path& path) const { WriteBytes(path, bytes()); }

// --- tilesets ---

int Tileset::tile_count() const {
  // A set count wins even if the pixels do not match it. Otherwise a partial last tile is not
  // counted: 130 pixels of 8 by 8 tiles make 2.
  if (count) return *count;
  const int size = width * height;
  return size == 0 ? 0 : static_cast<int>(pixels.size()) / size;
}

Bytes TileDataPayload(const Tileset& plan) {
  Bytes out;
  Bytes name = Padded("TILES", 30);
  out.insert(out.end(), name.begin(), name.end());
  PutLe16(out, static_cast<std::uint32_t>(plan.width));
  PutLe16(out, static_cast<std::uint32_t>(plan.height));
  PutLe16(out, static_cast<std::uint32_t>(plan.tile_count()));
  out.insert(out.end(), {0x04, 0x00, 0x00, 0x01});  // colour set and the like: not read
  out.insert(out.end(), plan.pixels.begin(), plan.pixels.end());
  if (plan.after_pixels) out.push_back(*plan.after_pixels);
  return out;
}

Bytes PalettesPayload(const std::vector<PaletteSpec>& palettes) {
  Bytes out;
  PutLe16(out, 0x0101);
  PutLe16(out, static_cast<std::uint32_t>(palettes.size()));
  for (const PaletteSpec& p : palettes) {
    for (const Rgb& c : p) {
      out.insert(out.end(), c.begin(), c.end());
      out.push_back(0xee);  // the fourth byte is not read
    }
  }
  return out;
}

// Each table carries its own count, so the two may differ in length.
Bytes TilePalettePayload(const std::vector<std::uint32_t>& first,
                         const std::vector<std::uint32_t>& second) {
  Bytes out;
  PutLe16(out, 0x0202);
  PutLe16(out, static_cast<std::uint32_t>(first.size()));
  for (std::uint32_t v : first) PutLe32(out, v);
  PutLe16(out, static_cast<std::uint32_t>(second.size()));
  for (std::uint32_t v : second) PutLe32(out, v);
  return out;
}

// The default tables hold 0 in the first and 1 in the second, so a test can tell which one was
// read.
ObjectFile MakeTileset(const Tileset& plan) {
  const auto n = static_cast<std::size_t>(plan.tile_count());
  ObjectFile file(Gen::kGbo0);
  file.add({kProducer, Padded("Tile designer 2.2", 90)})
      .add({kTileData, TileDataPayload(plan)})
      .add({kTileSettings, Bytes(12, 0x01)})
      .add({kPalettes, PalettesPayload(plan.palettes)})
      .add({kTilePalette,
            TilePalettePayload(plan.tile_palettes.value_or(std::vector<std::uint32_t>(n, 0)),
                               plan.second_table.value_or(std::vector<std::uint32_t>(n, 1)))});
  return file;
}

// --- old maps ---

Bytes OldMapPayload(const OldMap& plan) {
  Bytes out = Padded("MAP", 30);
  PutLe16(out, static_cast<std::uint32_t>(plan.width));
  PutLe16(out, static_cast<std::uint32_t>(plan.height));
  out.push_back(plan.name_length.value_or(static_cast<std::uint8_t>(plan.tileset.size())));
  Bytes name = Padded(plan.tileset, 127);
  out.insert(out.end(), name.begin(), name.end());
  const std::size_t cells =
      static_cast<std::size_t>(plan.width) * static_cast<std::size_t>(plan.height);
  for (std::size_t i = 0; i < cells; ++i) {
    // Cells the plan leaves out get default values, and those beyond width times height are not
    // written.
    const OldCell c = i < plan.cells.size() ? plan.cells[i] : OldCell{};
    PutLe16(out, c.tile);
    PutLe16(out, c.palette);
    PutLe16(out, c.hflip);
    PutLe16(out, c.vflip);
    PutLe16(out, c.priority);
    out.insert(out.end(), c.rest.begin(), c.rest.end());
  }
  // Non-zero bytes after the last cell, so reading too far does not look like empty cells.
  for (int i = 0; i < 16; ++i) out.push_back(static_cast<std::uint8_t>(0xf0 + i));
  return out;
}

Bytes OldMapPropertiesPayload(int count) {
  const char* names[] = {"Palette", "HFlip", "VFlip", "Priority", "Extra"};
  const std::uint32_t largest[] = {7, 1, 1, 1, 3};
  Bytes out;
  PutLe16(out, 0x0909);
  PutLe16(out, static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    // Past the five named properties the names are made up, such as Prop5, with 9 as the largest
    // value.
    const std::string name = i < 5 ? names[i] : "Prop" + std::to_string(i);
    out.push_back(0x01);
    out.push_back(static_cast<std::uint8_t>(name.size()));
    Bytes padded = Padded(name, 22);
    out.insert(out.end(), padded.begin(), padded.end());
    PutLe32(out, i < 5 ? largest[i] : 9);
  }
  // As long as one entry (1 + 1 + 22 + 4 bytes), so reading one entry too many finds these bytes
  // instead of the end of the payload.
  for (int i = 0; i < 28; ++i) out.push_back(static_cast<std::uint8_t>(0xc0 + i));
  return out;
}

ObjectFile MakeOldMap(const OldMap& plan) {
  ObjectFile file(Gen::kGbo0);
  file.add({kProducer, Padded("Map builder 1.8", 90)})
      .add({kOldMap, OldMapPayload(plan)})
      .add({kOldMapProperties, OldMapPropertiesPayload(plan.property_count)});
  return file;
}

// Makes a map one row high, with a cell for each tile.
OldMap OldMapOfTiles(const std::vector<std::uint16_t>& tiles, const std::string& tileset) {
  OldMap map;
  map.width = static_cast<int>(tiles.size());
  map.height = 1;
  map.tileset = tileset;
  for (std::uint16_t t : tiles) map.cells.push_back({t});
  return map;
}

// --- new maps ---

Bytes MapRecordPayload(const NewMap& plan) {
  Bytes out = Padded("new map", 128);
  PutLe32(out, plan.width);
  PutLe32(out, plan.height);
  PutLe32(out, static_cast<std::uint32_t>(plan.properties.size()));
  Bytes name(plan.tileset.begin(), plan.tileset.end());
  name.push_back(0);
  // The tail lands behind the terminating zero, so a reader that does not stop there picks it up.
  name.insert(name.end(), plan.name_tail.begin(), plan.name_tail.end());
  name.resize(264, 0);
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

Bytes MapTileDataPayload(const NewMap& plan) {
  Bytes out;
  const std::size_t cells = std::size_t{plan.width} * plan.height;
  for (std::size_t i = 0; i < cells; ++i) {
    const NewCell c = i < plan.cells.size() ? plan.cells[i] : NewCell{};
    // A cell takes three bytes, flags first: hflip with low bits 5 gives 0x45. The tile number
    // that follows is big-endian, unlike the other numbers in these files.
    out.push_back(static_cast<std::uint8_t>((c.vflip ? 0x80 : 0) | (c.hflip ? 0x40 : 0) |
                                            (c.low_bits & 0x3f)));
    PutBe16(out, c.tile);
  }
  return out;
}

Bytes MapPropertiesPayload(const std::vector<Property>& properties) {
  Bytes out;
  for (const Property& p : properties) {
    PutLe32(out, p.first);
    PutLe32(out, p.largest);
    Bytes name = Padded(p.name, 32);
    out.insert(out.end(), name.begin(), name.end());
  }
  return out;
}

// Writes one whole plane after another, not cell by cell: with 4 cells, property 1 of cell 2 is at
// byte 2 * (1 * 4 + 2) = 12. Values missing from the plan become 0.
Bytes MapPropertyDataPayload(const NewMap& plan) {
  Bytes out;
  const std::size_t cells = std::size_t{plan.width} * plan.height;
  for (std::size_t p = 0; p < plan.properties.size(); ++p) {
    for (std::size_t i = 0; i < cells; ++i) {
      const bool have = p < plan.planes.size() && i < plan.planes[p].size();
      PutLe16(out, have ? plan.planes[p][i] : 0);
    }
  }
  return out;
}

ObjectFile MakeNewMap(const NewMap& plan) {
  ObjectFile file(Gen::kGbo1);
  file.add({1, Padded("Map builder 2", 64)})
      .add({kMap, MapRecordPayload(plan)})
      .add({kMapTileData, MapTileDataPayload(plan)})
      .add({kMapProperties, MapPropertiesPayload(plan.properties)})
      .add({kMapPropertyData, MapPropertyDataPayload(plan)})
      .add({kMapSettings, Bytes(8, 0x06)});
  return file;
}

NewMap NewMapOfTiles(const std::vector<std::uint16_t>& tiles, const std::string& tileset) {
  NewMap map;
  map.width = static_cast<std::uint32_t>(tiles.size());
  map.height = 1;
  map.tileset = tileset;
  for (std::uint16_t t : tiles) map.cells.push_back({t});
  return map;
}

}  // namespace fixture
