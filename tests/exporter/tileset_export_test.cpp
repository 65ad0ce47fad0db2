/*
 * Checks how tile pixels become Game Boy tile data, as text and as binary, against values worked
 * out by hand. The fixture calls the tileset exporter directly, without a scan or a session, so
 * the tests set the workspace's names and the options themselves. One group of tests covers the
 * order of blocks, rows and planes; the others cover odd tile sizes, files without tiles, sizes
 * past 16 bits and the form with one bit a pixel. The options live as long as the fixture, so a
 * setting made in a test holds for each later export in it.
 */
#include "exporter/tileset_export.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class TilesetExportTest : public ::testing::Test {
 protected:
  // These names are given by hand since no scan fills them in. They have to match the file Export
  // writes and the tiles_tileset name it reads back.
  TilesetExportTest() : ws(std::make_unique<Workspace>()) {
    ws->tileset_name = ws->tileset_file = "tiles.gbr";
  }
  // Writes the tileset, exports it in one of the two formats and returns the output's bytes. It
  // makes the exported folder first and reads its result at the end, so it suits runs that are
  // expected to write a file.
  Bytes Export(const fixture::ObjectFile& tileset, bool text) {
    tileset.write(dir / "tiles.gbr");
    options.isas_format = text;
    options.binary_format = !text;
    const Folder folder = dir.folder();
    folder.create_folder("exported");
    RunOutputs outputs(folder, prompts);
    ExportTileset({{options, *ws, folder, readout, prompts, outputs}});
    return dir.read(text ? "exported/tiles_tileset.z80" : "exported/tiles_tileset.bin");
  }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Options options;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

// The leftmost pixel is bit 7. Colours 0, 1, 2, 3 have low bits 0101 and high bits 0011, so the
// row gives 0x55 and 0x33. The second row is not symmetric and would show a reversed bit order: 3
// on the left sets both planes, 2 on the right the high one alone.
TEST(ToPlanes, SplitsColoursIntoTwoBitPlanes) {
  const std::uint8_t row[] = {0, 1, 2, 3, 0, 1, 2, 3};
  EXPECT_EQ(ToPlanes(row).low, 0x55);
  EXPECT_EQ(ToPlanes(row).high, 0x33);
  const std::uint8_t left[] = {3, 0, 0, 0, 0, 0, 0, 2};
  EXPECT_EQ(ToPlanes(left).low, 0x80);
  EXPECT_EQ(ToPlanes(left).high, 0x81);
}

TEST_F(TilesetExportTest, WritesA16x16TileBlockByBlockColumnByColumn) {
  // Each 8 x 8 block has its own colour: top left 1, top right 2, bottom left 3, bottom right 0.
  fixture::Tileset t;
  t.width = t.height = 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      t.pixels.push_back(static_cast<std::uint8_t>(y < 8 ? (x < 8 ? 1 : 2) : (x < 8 ? 3 : 0)));
  }
  const std::string ff = "$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00";
  const std::string both = "$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff";
  const std::string high = "$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff";
  const std::string none = "$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00";
  // Four blocks of 16 bytes are $0040. The numbers after each line are tile and block (x,y), and y
  // runs first: colours 1, 3, 2, 0.
  EXPECT_EQ(Text(Export(fixture::MakeTileset(t), true)),
            "\r\n; tiles_tileset:\r\n\r\n; size: $0040\r\n\r\n; 1 16x16 tiles\r\n\r\n\t;  "
            "ly0,hy0,ly1,hy1,ly2,hy2,ly3,hy3,ly4,hy4,ly5,hy5,ly6,hy6,ly7,hy7   # (x,y)\r\n"
            "\tdb " +
                ff +
                " ; 0 (0,0)\r\n"
                "\tdb " +
                both +
                " ; 0 (0,1)\r\n"
                "\tdb " +
                high +
                " ; 0 (1,0)\r\n"
                "\tdb " +
                none +
                " ; 0 (1,1)\r\n"
                "\r\n\tend\r\n");
  EXPECT_EQ(readout.text(TextArea::kExport), "exporting tileset: exported" +
                                                 std::string(1, kPathSeparator) +
                                                 "tiles_tileset.z80\r\n1 16x16 tiles");
  Bytes binary;
  for (int block = 0; block < 4; ++block) {
    const std::uint8_t pair[4][2] = {{0xff, 0}, {0xff, 0xff}, {0, 0xff}, {0, 0}};
    for (int r = 0; r < 8; ++r) binary.insert(binary.end(), {pair[block][0], pair[block][1]});
  }
  EXPECT_TRUE(fixture::SameBytes(Export(fixture::MakeTileset(t), false), binary));
  // The progress range counts rows of two bytes: 4 blocks of 8 rows.
  EXPECT_EQ(readout.ranges.back(), 32);
}

TEST_F(TilesetExportTest, RunsTheRowCounterAcrossBlocksAndDropsColumnsPastTheLastBlock) {
  // Three tiles of 12 x 4: each gives one block of 4 rows; lines span two tiles, and the last
  // half line is not written. The 4 columns past the block are not exported.
  fixture::Tileset t;
  t.width = 12;
  t.height = 4;
  for (int tile = 0; tile < 3; ++tile) {
    // Colour 3 marks the columns past the block; were they exported, $ff,$ff would turn up in the
    // data.
    for (int i = 0; i < 48; ++i)
      t.pixels.push_back(static_cast<std::uint8_t>(i % 12 < 8 ? tile : 3));
  }
  const std::string text = Text(Export(fixture::MakeTileset(t), true));
  EXPECT_NE(text.find("; size: $0024\r\n"), std::string::npos);  // 3 x 4 x 12 / 4, all columns
  EXPECT_NE(
      text.find(
          "\tdb $00,$00,$00,$00,$00,$00,$00,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00 ; 1 (0,0)\r\n"),
      std::string::npos)
      << text;
  // A line holds eight rows, so tiles 0 and 1 fill one, labelled with the tile it ends on. Tile 2
  // has four rows left, which the text drops and the binary keeps: 12 rows of two bytes.
  EXPECT_EQ(text.find("; 2 (0,0)"), std::string::npos);
  EXPECT_EQ(Export(fixture::MakeTileset(t), false).size(), 3u * 4 * 2);
}

TEST_F(TilesetExportTest, ATilesetWithoutTileDataGivesOnlyTheFrame) {
  // The file is valid but holds just a palette record, so the text has no size or count lines and
  // the binary is empty.
  fixture::ObjectFile empty(fixture::Gen::kGbo0);
  empty.add({fixture::kPalettes, fixture::PalettesPayload({})});
  EXPECT_EQ(Text(Export(empty, true)), "\r\n; tiles_tileset:\r\n\r\n\r\n\tend\r\n");
  EXPECT_TRUE(Export(empty, false).empty());
}

TEST_F(TilesetExportTest, SizesAreTakenTo16BitsButTheDataIsNot) {
  fixture::Tileset t;
  t.width = t.height = 16;
  t.pixels.assign(16 * 16 * 1024, 1);  // 1024 tiles of 16 x 16: 65536 bytes of data
  const Bytes text = Export(fixture::MakeTileset(t), true);
  EXPECT_NE(Text(text).find("; size: $0000\r\n"), std::string::npos);
  // The range is not cut to 16 bits as the size comment is: 65536 bytes are 32768 rows.
  EXPECT_EQ(readout.ranges.back(), 32768);
  EXPECT_EQ(Export(fixture::MakeTileset(t), false).size(), 65536u);
  // 256 tiles of 8 x 8 at 16 bytes are 4096, a size that fits the comment.
  t.pixels.assign(64 * 256, 1);
  t.width = t.height = 8;
  EXPECT_NE(Text(Export(fixture::MakeTileset(t), true)).find("; size: $1000\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

// --tile-bits 1: a byte a row, 1 where the pixel is its tile's higher colour: a tile of 0 and
// 3, one of 1 and 2 (any two), one all of colour 3, one all of colour 0; a tile of three
// colours refuses the export, naming it, and leaves no output.
TEST_F(TilesetExportTest, WritesTilesOfTwoColoursAtOneBitAPixel) {
  fixture::Tileset t;
  const auto tile = [&t](auto colour) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) t.pixels.push_back(static_cast<std::uint8_t>(colour(x, y)));
    }
  };
  tile([](int x, int y) { return x == y ? 3 : 0; });  // a diagonal: $80, $40 ... $01
  tile([](int x, int) { return x < 4 ? 1 : 2; });     // $0f on every row
  tile([](int, int) { return 3; });                   // $ff
  tile([](int, int) { return 0; });                   // $00
  options.tile_bits = 1;
  // A row takes one byte here, so four tiles are 32 bytes, half of what two planes need.
  const Bytes expected = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x0f, 0x0f, 0x0f,
                          0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                          0xff, 0xff, 0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(Export(fixture::MakeTileset(t), false), expected);
  const std::string text = Text(Export(fixture::MakeTileset(t), true));
  EXPECT_NE(text.find("; size: $0020\r\n\r\n; 4 8x8 tiles, 1 bit a pixel\r\n"), std::string::npos);
  EXPECT_NE(text.find("\tdb $0f,$0f,$0f,$0f,$0f,$0f,$0f,$0f ; 1 (0,0)\r\n"), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty());

  // Added to the four tiles before it, so it is number 4 counting from 0, the number the message
  // has to name.
  tile([](int x, int) { return x % 3; });  // tile 4: colours 0, 1 and 2
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  options.isas_format = false;
  options.binary_format = true;
  const Folder folder = dir.folder();
  RunOutputs outputs(folder, prompts);
  // Called directly because Export would go on to read a file that should not be there.
  ExportTileset({{options, *ws, folder, readout, prompts, outputs}});
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].second.find("the tiles 4 have more than two colours"),
            std::string::npos)
      << prompts.messages[0].second;
  // The first export of this test wrote this very file, so a refused run must also clear away an
  // older output.
  EXPECT_FALSE(dir.exists("exported/tiles_tileset.bin"));
}

}  // namespace
}  // namespace pixolan
