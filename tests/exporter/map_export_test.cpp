/*
 * Checks the bytes and the text that map export writes for one map, in rows and in columns, as
 * binary or as assembler source. Typically a test builds a map in memory, sets options on the
 * fixture and calls Export, which saves the map, runs the exporter and leaves the result in
 * exported/ to be read back. Options, readout and prompts last through a test, so a later Export
 * works with the options set before it, and messages add up. The layout of single data lines and
 * the bytes of single cells are tested apart, without a file.
 */
#include "exporter/map_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "formats/text_line.h"
#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class MapExportTest : public ::testing::Test {
 protected:
  MapExportTest() : ws(std::make_unique<Workspace>()) {
    ws->map_count = 1;
    // The space matters: output names have an underscore in its place (my_map_x.bin), while titles
    // and messages keep the name as it is.
    ws->map_names[0] = ws->map_files[0] = "my map.gbm";
  }
  // Saves the map over the one before it and exports it as map 0, the only one the workspace
  // counts. Only isas_format is set here; the other options stay as the test left them. Each call
  // has its own RunOutputs, as a run of its own, so one test can export to the same name again and
  // again.
  void Export(const fixture::ObjectFile& map, bool text, bool columns = false,
              ExportPaths paths = ExportPaths::kFast) {
    map.write(dir / "my map.gbm");
    options.isas_format = text;
    const Folder folder = dir.folder();
    folder.create_folder("exported");
    RunOutputs outputs(folder, prompts);
    ExportJob job{{options, *ws, folder, readout, prompts, outputs}};
    job.paths = paths;
    columns ? ExportMapColumns(job, 0) : ExportMapRows(job, 0);
  }
  std::string Read(const std::string& name) { return Text(dir.read("exported/" + name)); }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Options options;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

// A w x h old map whose cell (x, y) holds tile 10 x + y.
fixture::ObjectFile Numbered(int w, int h) {
  // Cells are pushed row by row, so (x, y) stands at index y * w + x. A 3 x 3 map starts 0, 10,
  // 20, 1: the tens tell the column and the units the row, which makes a mix-up of rows and
  // columns visible in the output.
  fixture::OldMap m;
  m.width = w;
  m.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) m.cells.push_back({static_cast<std::uint16_t>(10 * x + y)});
  }
  return fixture::MakeOldMap(m);
}

// The binary layout's fast forms (rows as the cells stand, columns turned over in squares of 8
// within squares of 64) against the rule cell by cell, over the shapes they take apart: sizes
// that are and are not multiples of 8 and 64, a single row or column, 8 and 16 bits, with the
// attributes apart and without.
TEST_F(MapExportTest, TheFastFormsGiveWhatTheRuleGives) {
  const std::pair<int, int> kSizes[] = {{1, 1},    {8, 8},   {9, 7},   {64, 64},
                                        {65, 130}, {1, 200}, {200, 1}, {130, 67}};
  // The seed is fixed, so a failure comes back with the same cells on the next run.
  std::mt19937 random(7);
  for (const auto& [w, h] : kSizes) {
    fixture::NewMap m;
    m.width = static_cast<std::uint32_t>(w);
    m.height = static_cast<std::uint32_t>(h);
    // The planes follow the order of the properties: plane 0 holds the palettes, 0 to 7, and plane
    // 1 the priorities, 0 or 1.
    m.properties = {{"palette", 7}, {"priority", 1}};
    m.planes.assign(2, std::vector<std::uint16_t>(static_cast<std::size_t>(w * h)));
    for (int i = 0; i < w * h; ++i) {
      // Tiles up to 511 reach past one byte, so the bank bit of the attribute is set in some cells
      // and clear in others.
      m.cells.push_back(
          {static_cast<std::uint16_t>(random() % 512), random() % 2 != 0, random() % 2 != 0, 0});
      m.planes[0][static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(random() % 8);
      m.planes[1][static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(random() % 2);
    }
    const fixture::ObjectFile map = fixture::MakeNewMap(m);
    for (const bool eight : {true, false}) {
      for (const bool separate : {true, false}) {
        for (const bool columns : {false, true}) {
          SCOPED_TRACE(testing::Message() << w << "x" << h << (eight ? " 8-bit" : " 16-bit")
                                          << (separate ? ", attributes apart" : "")
                                          << (columns ? ", columns" : ", rows"));
          options.map_8bit = eight;
          options.map_16bit = !eight;
          options.separate_attributes = separate;
          const std::string suffix = columns ? "_y.bin" : "_x.bin";
          // Both exports write the same file names, so the rule's bytes must be read before the
          // fast export replaces them.
          Export(map, false, columns, ExportPaths::kRuleOnly);
          const Bytes rule = dir.read("exported/my_map" + suffix);
          const Bytes rule_attributes =
              separate ? dir.read("exported/my_map_attributes" + suffix) : Bytes{};
          Export(map, false, columns, ExportPaths::kFast);
          // Without this check two empty files would pass as equal. A 9 x 7 map gives 63 bytes in
          // 8 bits and 126 in 16, with the attributes apart or not.
          EXPECT_EQ(rule.size(), static_cast<std::size_t>(w * h * (eight ? 1 : 2)));
          EXPECT_TRUE(fixture::SameBytes(dir.read("exported/my_map" + suffix), rule));
          if (separate) {
            EXPECT_TRUE(fixture::SameBytes(dir.read("exported/my_map_attributes" + suffix),
                                           rule_attributes));
          }
        }
      }
    }
  }
}

TEST_F(MapExportTest, Writes3x3MapsInRowsAndColumns) {
  options.map_8bit = true;
  const std::string head =
      "; size: $0009\r\n\r\n; 3x3 gameboy map \r\n\r\n\t;   t0, t1, t2, t3, t4, t5, t6, t7   "
      "(x,y)\r\n";
  Export(Numbered(3, 3), true);
  // A full line closes with the position of its last cell: the eighth value has index 7, which in
  // rows of 3 is x = 1, y = 2. The last line is short and closes with the width and height of the
  // map instead.
  EXPECT_EQ(Read("my_map_x.z80"), "\r\n; my map_x:\r\n\r\n" + head +
                                      "\tdb $00,$0a,$14,$01,$0b,$15,$02,$0c ; (1,2)\r\n"
                                      "\tdb $16                      ; (3,3)\r\n\r\n\tend\r\n");
  Export(Numbered(3, 3), true, true);
  // The same index 7 counted down columns of 3 is x = 2, y = 1, hence (2,1) here.
  EXPECT_EQ(Read("my_map_y.z80"), "\r\n; my map_y:\r\n\r\n" + head +
                                      "\tdb $00,$01,$02,$0a,$0b,$0c,$14,$15 ; (2,1)\r\n"
                                      "\tdb $16                      ; (3,3)\r\n\r\n\tend\r\n");
  EXPECT_EQ(readout.text(TextArea::kExport), "exporting map in columns: exported" +
                                                 std::string(1, kPathSeparator) +
                                                 "my_map_y.z80\r\n3x3 gameboy map");
}

TEST_F(MapExportTest, WritesBinaryColumnsOfMapsLargerThanAnyBlockOfTheirCells) {
  // 21 x 19: sides that no block size of 4, 8 or 16 divides. Each cell differs in tile and
  // attribute; the expected bytes are the columns of the format, one cell after another.
  constexpr int kW = 21, kH = 19;
  fixture::OldMap m;
  m.width = kW;
  m.height = kH;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int i = y * kW + x;
      // The fields are tile, palette, hflip, vflip and priority, each with its own period so that
      // they change independently. For i = 100, the cell (16, 4), the tile is 700 % 512 = 188, the
      // palette 4, and only hflip is set: 33 is odd, 20 and 14 are even.
      m.cells.push_back({static_cast<std::uint16_t>(i * 7 % 512), static_cast<std::uint16_t>(i % 8),
                         static_cast<std::uint16_t>(i / 3 % 2),
                         static_cast<std::uint16_t>(i / 5 % 2),
                         static_cast<std::uint16_t>(i / 7 % 2)});
    }
  }
  const auto tile = [&](int x, int y) {
    return static_cast<std::uint8_t>(m.cells[static_cast<std::size_t>(y * kW + x)].tile & 0xff);
  };
  // Computed here from the bits rather than with AttributeByte, so the expected bytes do not lean
  // on the code under test. The cell (16, 4) gives 32 + 4 = 0x24.
  const auto attribute = [&](int x, int y) {
    const fixture::OldCell& c = m.cells[static_cast<std::size_t>(y * kW + x)];
    return static_cast<std::uint8_t>(128 * c.priority + 64 * c.vflip + 32 * c.hflip +
                                     8 * (c.tile >= 256 ? 1 : 0) + c.palette);
  };
  Bytes tiles, sixteen, attributes;
  // x is the outer loop: that alone makes these columns. In 16 bits the attribute comes before the
  // tile number of each cell.
  for (int x = 0; x < kW; ++x) {
    for (int y = 0; y < kH; ++y) {
      tiles.push_back(tile(x, y));
      sixteen.push_back(attribute(x, y));
      sixteen.push_back(tile(x, y));
      attributes.push_back(attribute(x, y));
    }
  }
  options.map_8bit = true;
  Export(MakeOldMap(m), false, true);
  EXPECT_EQ(dir.read("exported/my_map_y.bin"), tiles);
  options.map_8bit = false;
  options.map_16bit = true;
  Export(MakeOldMap(m), false, true);
  EXPECT_EQ(dir.read("exported/my_map_y.bin"), sixteen);
  // Separate attributes add a second file; the map file keeps its attribute bytes and must not
  // change.
  options.separate_attributes = true;
  Export(MakeOldMap(m), false, true);
  EXPECT_EQ(dir.read("exported/my_map_y.bin"), sixteen);
  EXPECT_EQ(dir.read("exported/my_map_attributes_y.bin"), attributes);
}

TEST_F(MapExportTest, RunsLinesOnAcrossRows) {
  options.map_8bit = true;
  Export(Numbered(20, 18), true);
  const std::string text = Read("my_map_x.z80");
  std::vector<std::string> comments;
  for (std::size_t at = text.find(" ; ("); at != std::string::npos;
       at = text.find(" ; (", at + 1)) {
    // The match starts at the space, so the bracket is 3 characters on, and the length takes in
    // the closing one. The heading's (x,y) has no semicolon right before it and is not matched.
    comments.push_back(text.substr(at + 3, text.find(')', at) - at - 2));
  }
  // 20 x 18 = 360 cells, 8 to a line, make 45 lines. Lines do not break at the end of a row: the
  // third ends with index 23, which is x = 3, y = 1.
  ASSERT_EQ(comments.size(), 45u);
  EXPECT_EQ(comments[0], "(7,0)");
  EXPECT_EQ(comments[1], "(15,0)");
  EXPECT_EQ(comments[2], "(3,1)");
}

std::string DataLine(const std::uint8_t* values, std::size_t n, std::size_t full, int x, int y) {
  TextLine line;
  AppendDataLine(line, values, n, full, x, y);
  return std::string(line.view());
}

TEST(DataLine, PutsTheSemicolonOfEveryShortLineWhereTheFullLineHasIt) {
  const std::vector<std::uint8_t> values(16, 0xab);
  for (std::size_t n = 1; n <= 8; ++n) {
    // A tab and "db " take 4 characters, eight values 24 and their commas 7; after one space the
    // semicolon stands at 36 = 28 + 8.
    const std::string eight = DataLine(values.data(), n, 8, 3, 4);
    // Values are 3 characters wide where the format's %s is 2: one column further per value.
    EXPECT_EQ(eight.find(';'), 28 + n) << n;
    EXPECT_EQ(eight.size() - eight.find(';'), std::string("; (3,4)\r\n").size());
    // n counts cells here, and each has two values. A full line has 4 + 48 + 15 characters and a
    // space, so the semicolon stands at 68 = 52 + 16.
    const std::string sixteen = DataLine(values.data(), 2 * n, 16, 3, 4);
    EXPECT_EQ(sixteen.find(';'), 52 + 2 * n) << n;
  }
  EXPECT_EQ(DataLine(values.data(), 1, 8, 3, 3), "\tdb $ab                      ; (3,3)\r\n");
  EXPECT_EQ(DataLine(values.data(), 6, 16, 7, 1),
            "\tdb $ab,$ab,$ab,$ab,$ab,$ab                               ; (7,1)\r\n");
}

TEST(MapCellBytes, CarryTileNumberBankFlipsPaletteAndPriority) {
  // 300 is 0x12c: the tile byte keeps 0x2c, and the ninth bit goes to the attribute as 0x08. With
  // the offset 0x80, 200 gives 0x148, which is cut to 0x48.
  EXPECT_EQ(TileByte({300}, 0), 0x2c);
  EXPECT_EQ(TileByte({300}, 0x80), 0xac);
  EXPECT_EQ(TileByte({200}, 0x80), 0x48);
  EXPECT_EQ(TileByte({255}, 1), 0x00);  // the offset wraps, as the +$80 does
  EXPECT_EQ(AttributeByte({300}), 0x08);
  EXPECT_EQ(AttributeByte({1, 5, 1, 0, 0}), 0x25);
  EXPECT_EQ(AttributeByte({1, 7, 0, 1, 1}), 0xc7);
}

TEST_F(MapExportTest, ReadsNewMapFlagsAndProperties) {
  fixture::NewMap m = fixture::NewMapOfTiles({1, 2, 3, 300}, "tiles.gbr");
  m.cells[0].hflip = m.cells[0].vflip = true;
  m.cells[1].vflip = true;
  m.cells[2].hflip = true;
  m.cells[3].low_bits = 0x3f;  // no effect
  // Priority comes first here and palette first in the test of the fast forms, so properties have
  // to be found by name and not by position.
  m.properties = {{"priority", 1}, {"palette", 7}};
  // Of the palette 0x105 only the 5 reaches the attribute: with priority, both flips and palette 5
  // the first cell gives 128 + 64 + 32 + 5 = 0xe5.
  m.planes = {{1, 0, 0, 0}, {0x105, 2, 0, 7}};
  options.separate_attributes = true;
  Export(fixture::MakeNewMap(m), false);
  EXPECT_TRUE(fixture::SameBytes(dir.read("exported/my_map_x.bin"),
                                 {0xe5, 1, 0x42, 2, 0x20, 3, 0x0f, 0x2c}));
  EXPECT_TRUE(
      fixture::SameBytes(dir.read("exported/my_map_attributes_x.bin"), {0xe5, 0x42, 0x20, 0x0f}));

  // Property names alone are not enough, the maximum must be 1 for priority and 7 for palette.
  // Flips and the bank bit do not come from properties and stay, so the first cell drops from 0xe5
  // to 0x60.
  m.properties = {{"priority", 2}, {"palette", 6}};  // not the system's properties: 0
  Export(fixture::MakeNewMap(m), false);
  EXPECT_TRUE(
      fixture::SameBytes(dir.read("exported/my_map_attributes_x.bin"), {0x60, 0x40, 0x20, 0x08}));
}

TEST_F(MapExportTest, SeparatesAttributesInText) {
  fixture::OldMap m;
  m.width = 3;
  m.height = 1;
  m.cells = {{1, 2}, {2, 3, 1}, {3}};
  options.separate_attributes = true;
  Export(fixture::MakeOldMap(m), true);
  // The size counts bytes: 6 for three cells of two bytes here, 3 in the attribute file below.
  EXPECT_EQ(
      Read("my_map_x.z80"),
      "\r\n; my map_x:\r\n\r\n; size: $0006\r\n\r\n; 3x1 gameboy color map \r\n\r\n\t;   a0, t0, "
      "a1, t1, a2, t2, a3, t3, a4, t4, a5, t5, a6, t6, a7, t7   (x,y)\r\n"
      "\tdb $02,$01,$23,$02,$00,$03                               ; (3,1)\r\n\r\n\tend\r\n");
  EXPECT_EQ(
      Read("my_map_attributes_x.z80"),
      "\r\n; my map_attributes_x:\r\n\r\n; size: $0003\r\n\r\n; 3x1 gameboy color attribute map "
      "\r\n\r\n\t;   a0, a1, a2, a3, a4, a5, a6, a7   (x,y)\r\n"
      "\tdb $02,$23,$00                ; (3,1)\r\n\r\n\tend\r\n");
}

TEST_F(MapExportTest, ExportsNoMapFromAFileWithoutOne) {
  fixture::ObjectFile no_cells = fixture::MakeNewMap(fixture::NewMapOfTiles({1}, "t.gbr"));
  // With no cell record the text still has its title and its end, but no size, heading or data
  // lines.
  no_cells.records.erase(no_cells.records.begin() +
                         static_cast<std::ptrdiff_t>(no_cells.index_of(fixture::kMapTileData)));
  Export(no_cells, true);
  EXPECT_EQ(Read("my_map_x.z80"), "\r\n; my map_x:\r\n\r\n\r\n\tend\r\n");
  dir.write_text("my map.gbm", "not a map");
  Export(fixture::ObjectFile(fixture::Gen::kGbo0).magic("JUNK"), false);
  EXPECT_TRUE(dir.read("exported/my_map_x.bin").empty());
}

TEST_F(MapExportTest, ReportsAMapThatCannotBeOpened) {
  options.isas_format = true;
  // Export would write the map first, so the job is put together by hand here and my map.gbm never
  // exists.
  const Folder folder = dir.folder();
  folder.create_folder("exported");
  dir.write_text("exported/my_map_x.z80", "old");
  RunOutputs outputs(folder, prompts);
  ExportMapRows({{options, *ws, folder, readout, prompts, outputs}}, 0);
  EXPECT_EQ(prompts.messages, (std::vector<std::pair<std::string, std::string>>{
                                  {"could not open", "my map.gbm: No such file or directory"}}));
  // The earlier output does not stand as if it were made from this map.
  EXPECT_FALSE(dir.exists("exported/my_map_x.z80"));
}

TEST_F(MapExportTest, SizeLinesAreTakenTo16Bits) {
  fixture::NewMap m;
  m.width = m.height = 256;
  Export(fixture::MakeNewMap(m), true);
  // 256 x 256 cells of 2 bytes are 0x20000 bytes, whose low 16 bits are 0. Only the printed size
  // wraps; the binary file below has all 131072 bytes.
  EXPECT_NE(Read("my_map_x.z80").find("; size: $0000\r\n"), std::string::npos);
  Export(fixture::MakeNewMap(m), false);
  EXPECT_EQ(dir.read("exported/my_map_x.bin").size(), 2u * 256 * 256);
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST_F(MapExportTest, AMapOfNoCellsTakesNoTimeWhateverItsOtherSide) {
  fixture::NewMap m;
  m.width = 0;
  // A loop over the rows would turn four billion times without a cell to write. The heading prints
  // the height as a signed number, hence -1.
  m.height = 0xffffffffu;
  Export(fixture::MakeNewMap(m), true);
  EXPECT_NE(Read("my_map_x.z80").find("; 0x-1 gameboy color map"), std::string::npos);
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

// A new map cut short: the cells the file holds keep their values, the others are empty cells
// with the properties the file still holds for them, and values it does not hold are 0.
TEST_F(MapExportTest, ANewMapCutShortHasEmptyCellsAndPropertiesOfZero) {
  fixture::NewMap m = fixture::NewMapOfTiles({1, 2, 3, 4}, "tiles.gbr");
  m.properties = {{"palette", 7}};
  m.planes = {{5, 6, 7, 8}};
  options.separate_attributes = true;
  struct Case {
    const char* what;
    std::uint16_t last;  // the record moved to the end of the file, and cut
    std::size_t cut;
    Bytes map, attributes;
  };
  const Case kCases[] = {
      {"the palettes cut in the third value",
       fixture::kMapPropertyData,
       3,
       {5, 1, 6, 2, 0, 3, 0, 4},
       {5, 6, 0, 0}},
      {"the cells cut in the third cell",
       fixture::kMapTileData,
       4,
       {5, 1, 6, 2, 7, 0, 8, 0},
       {5, 6, 7, 8}},
  };
  for (const Case& c : kCases) {
    fixture::ObjectFile file = fixture::MakeNewMap(m);
    // The cut only takes bytes off the end of the file, so the record it is meant for must come
    // last.
    file.move(file.index_of(c.last), file.records.size() - 1);
    file.truncate(file.bytes().size() - c.cut);
    Export(file, false);
    EXPECT_TRUE(fixture::SameBytes(dir.read("exported/my_map_x.bin"), c.map)) << c.what;
    EXPECT_TRUE(fixture::SameBytes(dir.read("exported/my_map_attributes_x.bin"), c.attributes))
        << c.what;
  }
}

TEST_F(MapExportTest, SaysWhenTheFileHoldsFewerCellsThanTheMapClaims) {
  options.map_8bit = true;
  fixture::ObjectFile cut = Numbered(3, 3);
  cut.move(cut.index_of(fixture::kOldMap), cut.records.size() - 1);
  cut.truncate(cut.bytes().size() - 16 - 16 * 4);  // the trailer and the last four cells
  Export(cut, false);
  // Five of nine cells are left, which in rows are 0, 10, 20, 1 and 11. The file keeps its full
  // length, with tile 0 in the rest.
  EXPECT_EQ(dir.read("exported/my_map_x.bin"), (Bytes{0, 10, 20, 1, 11, 0, 0, 0, 0}));
  fixture::ObjectFile huge = fixture::MakeNewMap(fixture::NewMapOfTiles({1}, "tiles.gbr"));
  Bytes& map = huge.record_of(fixture::kMap).payload;
  fixture::Bytes sizes;
  fixture::PutLe32(sizes, 60000);
  fixture::PutLe32(sizes, 60000);
  // Width and height lie 128 bytes into the map record. 60000 x 60000 is 3600000000, more than a
  // signed 32-bit number holds, so the message below also shows that the product does not
  // overflow. For such a claim the output stays empty and is not filled up with tile 0.
  std::copy(sizes.begin(), sizes.end(), map.begin() + 128);
  Export(huge, false);
  EXPECT_TRUE(dir.read("exported/my_map_x.bin").empty());
  const std::string s(1, kPathSeparator);  // the system's own, in the texts it shows
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"incomplete file",
                 "my map.gbm: the map claims 9 cells, the file holds 5 of them; exported" + s +
                     "my_map_x.bin has tile 0 in the others"},
                {"incomplete file",
                 "my map.gbm: the map claims 3600000000 cells, far more than the file holds; "
                 "exported" +
                     s + "my_map_x.bin has none of them"}}));
}
}  // namespace
}  // namespace pixolan
