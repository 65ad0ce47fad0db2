/*
 * Checks the text forms shared by the outputs: hex numbers of fixed width, labels, and paths in
 * the exported folder.
 */
#include "app/output_conventions.h"

#include <gtest/gtest.h>

#include "platform/folder.h"

namespace pixolan {
namespace {

TEST(OutputConventions, FormatHexAlwaysGivesItsWidthInLowerCase) {
  EXPECT_EQ(FormatHexByte(300), "$2c");
  // Higher digits are dropped, not refused: 300 is 0x12c and leaves 2c, and 70000 is 0x11170 and
  // leaves 1170.
  EXPECT_EQ(FormatHexByte(0), "$00");
  EXPECT_EQ(FormatHexByte(0xAB), "$ab");
  EXPECT_EQ(FormatHexWord(64), "$0040");
  EXPECT_EQ(FormatHexWord(70000), "$1170");
  EXPECT_EQ(FormatHexWord(0xFFFF), "$ffff");
}

TEST(OutputConventions, NamesOutputsAfterTheBaseName) {
  EXPECT_EQ(MakeLabelName("my map x"), "my_map_x");
  EXPECT_EQ(BaseName("castle.gbr"), "castle");
  EXPECT_EQ(BaseName("my map.gbm"), "my map");
  // A name without an extension has an empty base name, not itself.
  EXPECT_EQ(BaseName("abc"), "");
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(OutputPath("my map", "_x", true), "exported" + sep + "my_map_x.z80");
  EXPECT_EQ(OutputPath("castle", "_tileset", false), "exported" + sep + "castle_tileset.bin");
  EXPECT_EQ(LabelLine("my map", "_x"), "\r\n; my map_x:\r\n\r\n");
}

}  // namespace
}  // namespace pixolan
