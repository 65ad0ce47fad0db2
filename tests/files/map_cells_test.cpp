#include "files/map_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/object_builder.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

std::vector<CellValues> All(File& file, const CellRecord& record) {
  std::vector<CellValues> values(static_cast<std::size_t>(record.count()));
  ReadCellValues(file, record, 0, values);
  return values;
}

// Each old map record is a record of cells of its own size, its five fields as they stand.
TEST(MapCells, ReadsEveryRecordOfAnOldMap) {
  fixture::TempFolder dir;
  fixture::OldMap m;
  m.width = 2;
  m.height = 1;
  m.cells = {{5, 3, 1, 0, 1}, {300, 7, 2, 1, 0}};  // a flip field of 2 stays 2
  fixture::ObjectFile f = fixture::MakeOldMap(m);
  fixture::OldMap second;
  second.width = second.height = 1;
  second.cells = {{9, 0, 0, 0, 0}};
  f.add(fixture::MakeOldMap(second).record_of(fixture::kOldMap));
  f.write(dir / "m.gbm");
  std::optional<File> file = dir.folder().open_for_reading("m.gbm");
  const std::vector<CellRecord> records = ReadCellRecords(*file);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].count(), 2u);
  EXPECT_EQ(records[1].count(), 1u);
  const std::vector<CellValues> cells = All(*file, records[0]);
  EXPECT_EQ(cells[0].tile, 5);
  EXPECT_EQ(cells[0].palette, 3);
  EXPECT_EQ(cells[0].hflip, 1);
  EXPECT_EQ(cells[0].priority, 1);
  EXPECT_EQ(cells[1].tile, 300);
  EXPECT_EQ(cells[1].hflip, 2);
  EXPECT_EQ(cells[1].vflip, 1);
  EXPECT_EQ(All(*file, records[1])[0].tile, 9);
}

// A new map's every tile data record, in the size of the map record, with its planes; cells a
// cut file lacks are empty, their plane values still read.
TEST(MapCells, ReadsTheTileDataRecordsOfANewMapWithTheirPlanes) {
  fixture::TempFolder dir;
  fixture::NewMap m = fixture::NewMapOfTiles({4, 5, 6}, "tiles.gbr");
  m.cells[1].hflip = true;
  m.properties = {{"location", 1}, {"palette", 7}, {"priority", 1}};
  m.planes = {{9, 9, 9}, {1, 2, 0x103}, {0, 1, 0}};
  fixture::ObjectFile f = fixture::MakeNewMap(m);
  fixture::NewMap other = m;
  other.cells = {{7}, {8}, {9}};
  f.insert(f.index_of(fixture::kMapTileData) + 1,
           {fixture::kMapTileData, fixture::MapTileDataPayload(other)});
  f.write(dir / "m.gbm");
  std::optional<File> file = dir.folder().open_for_reading("m.gbm");
  const std::vector<CellRecord> records = ReadCellRecords(*file);
  ASSERT_EQ(records.size(), 2u);
  const std::vector<CellValues> first = All(*file, records[0]);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].tile, 4);
  EXPECT_EQ(first[1].hflip, 1);
  EXPECT_EQ(first[2].palette, 0x103);
  EXPECT_EQ(first[1].priority, 1);
  EXPECT_EQ(All(*file, records[1])[2].tile, 9);

  // Cut inside the second cell of the last record: the file holds one cell of it whole.
  fixture::ObjectFile cut = fixture::MakeNewMap(m);
  cut.move(cut.index_of(fixture::kMapTileData), cut.records.size() - 1);
  cut.truncate(cut.payload_offset(cut.records.size() - 1) + kNewMapCellSize + 1);
  cut.write(dir / "cut.gbm");
  std::optional<File> cut_file = dir.folder().open_for_reading("cut.gbm");
  const std::vector<CellRecord> cut_records = ReadCellRecords(*cut_file);
  ASSERT_EQ(cut_records.size(), 1u);
  std::vector<CellValues> values(3);
  EXPECT_EQ(ReadCellValues(*cut_file, cut_records[0], 0, values), 1u);
  EXPECT_EQ(values[0].tile, 4);
  EXPECT_EQ(values[1].tile, 0);
  EXPECT_EQ(values[1].hflip, 0);
  EXPECT_EQ(values[2].palette, 0x103);  // the plane stands before the cut
  EXPECT_EQ(cut_records[0].held(cut_file->size()), 1u);
}

}  // namespace
}  // namespace pixolan
