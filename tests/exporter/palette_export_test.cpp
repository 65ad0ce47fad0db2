/*
 * Checks how palette colours are scaled, packed into 15 bits and written as binary or text. One
 * test feeds the channel arithmetic directly; the others write a tileset to a temporary folder,
 * export its palettes and compare the output. Tilesets with no palettes, or with fewer than they
 * claim, are covered too.
 */
#include "exporter/palette_export.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

TEST(ScaleChannel, MultipliesByTheFloatFactorAndAnEighthThenTruncates) {
  struct Case {
    std::uint8_t value;
    float scale;
    std::uint8_t result;
  };
  // The result is value x scale / 8, cut to a whole number and held at 31: 100 x 1.5 / 8 = 18.75
  // gives 18, and 16 x 16 / 8 = 32 gives 31. The 80 x 0.7 case guards the precision. 0.7f lies
  // just under 0.7, so the exact result is just under 7 and truncates to 6; a product rounded to
  // float would become 56 and give 7.
  const Case kCases[] = {{255, 1.0f, 31}, {8, 1.0f, 1},    {7, 1.0f, 0},     {255, 2.0f, 31},
                         {16, 16.0f, 31}, {15, 16.0f, 30}, {128, 16.0f, 31}, {80, 0.7f, 6},
                         {200, 0.0f, 0},  {100, 1.5f, 18}};
  for (const Case& c : kCases) {
    EXPECT_EQ(ScaleChannel(c.value, c.scale), c.result) << int(c.value) << " x " << c.scale;
  }
}

class PaletteExportTest : public ::testing::Test {
 protected:
  PaletteExportTest() : ws(std::make_unique<Workspace>()) {
    ws->tileset_name = ws->tileset_file = "tiles.gbr";
  }
  // Sets both format flags on each call, so one test can ask for binary and then text. The colour
  // scales are left as the test set them.
  Bytes Export(const std::vector<fixture::PaletteSpec>& palettes, bool text) {
    fixture::Tileset t;
    t.palettes = palettes;
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    options.isas_format = text;
    options.binary_format = !text;
    const Folder folder = dir.folder();
    folder.create_folder("exported");
    RunOutputs outputs(folder, prompts);
    ExportPalette({{options, *ws, folder, readout, prompts, outputs}});
    // The file is read while outputs still exists, so the export has to be complete when
    // ExportPalette returns.
    return dir.read(text ? "exported/tiles_palette.z80" : "exported/tiles_palette.bin");
  }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Options options;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

TEST_F(PaletteExportTest, WritesFifteenBitColoursBlueHigh) {
  const std::vector<fixture::PaletteSpec> palettes = {
      {{{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {8, 16, 184}}},
      {{{0, 0, 0}, {7, 7, 7}, {255, 255, 255}, {1, 2, 3}}}};
  // Red takes the low five bits, green the next five and blue the five above, stored low byte
  // first. {8, 16, 184} scales to 1, 2 and 23, which packs to $5c41 and is written as $41, $5c.
  EXPECT_TRUE(fixture::SameBytes(Export(palettes, false),
                                 {0x1f, 0x00, 0x00, 0x7c, 0xe0, 0x03, 0x41, 0x5c, 0x00, 0x00, 0x00,
                                  0x00, 0xff, 0x7f, 0x00, 0x00}));
  // Different factors for red and blue show a swap of the two: 184 x 0.5 / 8 = 11.5 becomes 11 and
  // 8 x 1.5 / 8 becomes 1, while green keeps its 2.
  options.red_scale = 1.5f;
  options.blue_scale = 0.5f;
  const Bytes text = Export({palettes[0]}, true);
  EXPECT_EQ(
      std::string(text.begin(), text.end()),
      "\r\n; tiles_palette:\r\n\r\n; size: $0040\r\n\r\n; red scale:\t1.500000\r\n; blue scale:\t"
      "0.500000\r\n; green scale:\t1.000000\r\n\r\n\t;  %0_bbbbb_ggggg_rrrrr ; b,g,r\r\n"
      "\tdw %0_00000_00000_11111 ; 0,0,31\r\n"
      "\tdw %0_01111_00000_00000 ; 15,0,0\r\n"
      "\tdw %0_00000_11111_00000 ; 0,31,0\r\n"
      "\tdw %0_01011_00010_00001 ; 11,2,1\r\n"
      "\r\n\r\n\tend\r\n");
}

TEST_F(PaletteExportTest, ATilesetWithoutPalettesGivesTheHeaderAndTrailer) {
  const Bytes text = Export({}, true);
  const std::string s(text.begin(), text.end());
  // The end follows the column heading after one blank line; with a palette in between, a further
  // blank line closes that palette.
  EXPECT_NE(s.find("; b,g,r\r\n\r\n\tend\r\n"), std::string::npos);
  EXPECT_TRUE(Export({}, false).empty());
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST_F(PaletteExportTest, SaysWhenTheFileHoldsFewerPalettesThanItClaims) {
  fixture::Tileset t;
  fixture::ObjectFile set = fixture::MakeTileset(t);
  Bytes& record = set.record_of(fixture::kPalettes).payload;
  // Raises the claimed count without adding any colour data.
  record[2] = 3;  // three palettes claimed, the one that is there is the last record's end
  set.move(set.index_of(fixture::kPalettes), set.records.size() - 1);
  set.write(dir / "tiles.gbr");
  const Folder folder = dir.folder();
  folder.create_folder("exported");
  RunOutputs outputs(folder, prompts);
  ExportPalette({{options, *ws, folder, readout, prompts, outputs}});
  // A palette is four colours of 2 bytes, so the output keeps the claimed size of 24 bytes instead
  // of stopping at the 8 that the file can supply.
  EXPECT_EQ(dir.read("exported/tiles_palette.bin").size(), 3u * 8);  // the others are black
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"incomplete file",
                 "tiles.gbr: the tileset claims 3 palettes, the file holds 1 of them; the others "
                 "are exported black"}}));
}
}  // namespace
}  // namespace pixolan
