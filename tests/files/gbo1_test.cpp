/*
 * Checks how GBO1 map cells, map records, property definitions and property values are laid out,
 * read and changed. Most tests write a built map to a temporary folder, find a record with
 * FindRecord and pass it with the open file to the reader under test. Property lookups yield an
 * index in the definition list, and such an index selects a plane of values in the property data.
 * Cell coding and offset arithmetic are checked without a file.
 */
#include "files/gbo1.h"

#include <gtest/gtest.h>

#include "support/object_builder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::TempFolder;

// Returns the first record of the type and throws when the walk ends without one. The caller keeps
// the file open, because the readers go back to it for the payload.
Record FindRecord(File& file, std::uint16_t type) {
  RecordWalker walk = Gbo1Walker(file);
  while (auto r = walk.next()) {
    if (r->type == type) return *r;
  }
  throw std::logic_error("no such record");
}

TEST(Gbo1Cells, HoldTheTileNumberHighByteFirst) {
  // The first byte holds the flips, 0x40 for hflip and 0x80 for vflip; the tile is 1 * 256 + 2 =
  // 258.
  const std::uint8_t bytes[] = {0x40, 0x01, 0x02};
  const NewMapCell cell = DecodeNewMapCell(bytes);
  EXPECT_TRUE(cell.hflip());
  EXPECT_FALSE(cell.vflip());
  EXPECT_EQ(cell.tile, 258);
  EXPECT_EQ(EncodeNewMapCell({0x9f, 0x0304}), (std::array<std::uint8_t, 3>{0x9f, 0x03, 0x04}));
  EXPECT_TRUE(DecodeNewMapCell(std::array<std::uint8_t, 3>{0x80, 0, 0}.data()).vflip());
}

TEST(Gbo1MapRecord, ReadsSizeCountAndNameUpToItsZero) {
  TempFolder dir;
  fixture::NewMap m;
  m.width = 20;
  m.height = 18;
  m.tileset = "C:\\Users\\me\\TILES.GBR";
  m.name_tail = {'t', 'i', 'l', 'e', 's', 0x99};
  m.properties = {{"palette", 7}, {"x", 1}, {"priority", 1}};
  fixture::MakeNewMap(m).write(dir / "m.gbm");
  File file = *dir.folder().open_for_reading("m.gbm");
  MapRecord map = ReadMapRecord(file, FindRecord(file, gbo1::kMap));
  EXPECT_EQ(map.width, 20u);
  EXPECT_EQ(map.height, 18u);
  EXPECT_EQ(map.property_count, 3u);
  EXPECT_EQ(map.tileset_name, "C:\\Users\\me\\TILES.GBR");

  SetMapTilesetName(map, "tiles.gbr");
  // Nine characters from offset 140 put the closing zero at 149.
  EXPECT_EQ(map.raw[140 + 9], 0);
  // The old name's later bytes and the tail stay as they were.
  EXPECT_EQ(map.raw[140 + 10], 'e');
  // The old name had 21 characters and a zero, so the tail starts at 162 and its sixth byte is at
  // 167.
  EXPECT_EQ(map.raw[140 + 21 + 1 + 5], 0x99);
  SetMapSize(map, 40, 36);
  SetMapPropertyCount(map, 5);
  EXPECT_EQ(map.raw[128], 40);
  EXPECT_EQ(map.raw[132], 36);
  EXPECT_EQ(map.raw[136], 5);
}

TEST(Gbo1MapRecord, TakesANameWithoutZeroToTheRecordsEnd) {
  TempFolder dir;
  fixture::NewMap m;
  m.tileset = std::string(300, 'q');  // the builder cuts it to the 264 bytes of the record
  fixture::MakeNewMap(m).write(dir / "m.gbm");
  File file = *dir.folder().open_for_reading("m.gbm");
  // The name starts at offset 140 of a 404-byte record, which leaves 264 bytes when no zero ends
  // it sooner.
  EXPECT_EQ(ReadMapRecord(file, FindRecord(file, gbo1::kMap)).tileset_name, std::string(264, 'q'));
}

TEST(Gbo1Properties, FindPaletteAndPriorityByNameAndLargestValue) {
  struct Case {
    const char* what;
    std::vector<fixture::Property> properties;
    std::optional<std::uint32_t> palette, priority;
  };
  // The expected numbers are positions in the list, not property values. Name and largest value
  // must both match, and a later match replaces an earlier one: with "palette" at 0 and 2 the
  // answer is 2.
  const Case kCases[] = {
      {"both", {{"palette", 7}, {"priority", 1}}, 0, 1},
      {"wrong largest value", {{"palette", 6}, {"priority", 2}}, {}, {}},
      {"letter case counts", {{"Palette", 7}, {"PRIORITY", 1}}, {}, {}},
      {"the last match counts", {{"palette", 7}, {"other", 3}, {"palette", 7}}, 2, {}},
      {"none", {}, {}, {}},
  };
  TempFolder dir;
  for (const Case& c : kCases) {
    fixture::NewMap m;
    m.properties = c.properties;
    fixture::MakeNewMap(m).write(dir / "m.gbm");
    File file = *dir.folder().open_for_reading("m.gbm");
    const NamedProperties found =
        FindNamedProperties(file, FindRecord(file, gbo1::kMapProperties),
                            static_cast<std::uint32_t>(c.properties.size()));
    EXPECT_EQ(found.palette, c.palette) << c.what;
    EXPECT_EQ(found.priority, c.priority) << c.what;
  }
}

TEST(Gbo1Properties, StopAtTheEndOfTheFileWhateverTheCount) {
  TempFolder dir;
  fixture::NewMap m;
  m.properties = {{"palette", 7}};
  fixture::ObjectFile f = fixture::MakeNewMap(m);
  // With the definitions moved to the end of the file nothing follows them, so a huge count has to
  // stop at the file's end and still return the match at index 0.
  f.move(f.index_of(fixture::kMapProperties), f.records.size() - 1);
  f.write(dir / "m.gbm");
  File file = *dir.folder().open_for_reading("m.gbm");
  EXPECT_EQ(FindNamedProperties(file, FindRecord(file, gbo1::kMapProperties), 0xffffffffu).palette,
            0u);

  const auto added = MakePropertyDefinition("priority", 1);
  // A definition is 40 bytes: four zeros, the largest value low byte first, then the name padded
  // with zeros to 32 bytes.
  Bytes expected = {0, 0, 0, 0, 1, 0, 0, 0, 'p', 'r', 'i', 'o', 'r', 'i', 't', 'y'};
  expected.resize(40, 0);
  EXPECT_EQ(Bytes(added.begin(), added.end()), expected);
}

TEST(Gbo1PropertyData, PlanesFollowEachOther) {
  Record r;
  r.payload_offset = 100;
  // property 2, cell (3, 1) of a 5 x 4 map
  EXPECT_EQ(PropertyValueOffset(r, 2, 3, 1, 5, 4), 100u + ((2 * 4 + 1) * 5 + 3) * 2);
}

}  // namespace
}  // namespace pixolan
