#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/output_paths.h"
#include "formats/text_line.h"
#include "platform/folder.h"

namespace pixolan {
namespace {

TEST(OutputConventions, FormatHexAlwaysGivesItsWidthInLowerCase) {
  EXPECT_EQ(FormatHexByte(300), "$2c");
  EXPECT_EQ(FormatHexByte(0), "$00");
  EXPECT_EQ(FormatHexByte(0xAB), "$ab");
  EXPECT_EQ(FormatHexWord(64), "$0040");
  // 70000 is 0x11170; the low four digits stay.
  EXPECT_EQ(FormatHexWord(70000), "$1170");
  EXPECT_EQ(FormatHexWord(0xFFFF), "$ffff");
}

// Every count of values a data line can have and more, every byte value among them: "$xx"
// joined by commas, and nothing written past the room of four characters a value.
TEST(OutputConventions, PutsValuesAsHexJoinedByCommas) {
  std::vector<std::uint8_t> values(40);
  for (std::size_t n = 1; n <= values.size(); ++n) {
    for (std::size_t start = 0; start < 256; start += 37) {
      std::string expected;
      for (std::size_t k = 0; k < n; ++k) {
        // The sum passes 255, up to 222 + 273 = 495, and the cast wraps it to a byte.
        values[k] = static_cast<std::uint8_t>(start + 7 * k);
        expected += (k == 0 ? "$" : ",$") + FormatHexByte(values[k]).substr(1);
      }
      // n values take 4n - 1 characters, three for the first and four for each further one. The
      // eight # after 4n stand guard: one overwritten means the writer left its room.
      std::string room(4 * n + 8, '#');
      const char* const begin = room.data();
      // The returned end marks the length; the text is not taken to end in a zero.
      const char* const end = PutHexBytes(room.data(), values.data(), n);
      EXPECT_EQ(std::string(begin, end), expected) << n;
      EXPECT_EQ(room.substr(4 * n), std::string(8, '#')) << n;
    }
  }
}

TEST(OutputConventions, NamesOutputsAfterTheBaseName) {
  EXPECT_EQ(MakeLabelName("my map x"), "my_map_x");
  EXPECT_EQ(BaseName("castle.gbr"), "castle");
  EXPECT_EQ(BaseName("my map.gbm"), "my map");
  EXPECT_EQ(BaseName("abc"), "");
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(OutputPath("my map", "_x", true), "exported" + sep + "my_map_x.z80");
  EXPECT_EQ(OutputPath("castle", "_tileset", false), "exported" + sep + "castle_tileset.bin");
}

}  // namespace
}  // namespace pixolan
