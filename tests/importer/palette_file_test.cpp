// The palettes an artist gives, in each of the four forms, written by hand.

#include "importer/palette_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/png_encoder.h"

namespace pixolan {
namespace {

using Palettes = std::vector<std::vector<Rgb>>;

// Hands the string's bytes to ParsePaletteFile as a pointer and a size, so CR LF pairs reach the
// parser as written. A refusal comes back as an empty optional with its message in `reason`.
std::optional<Palettes> Parse(const std::string& text, std::string& reason) {
  return ParsePaletteFile({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          reason);
}

TEST(PaletteFile, ReadsEachFormInOrder) {
  // The second palette is short on purpose. The GIMP and JASC lists below are flat, so their six
  // colours must be cut after the fourth, leaving 4 + 2, while the text form ends a palette at its
  // line break.
  const Palettes two = {{0xffffff, 0xaaaaaa, 0x555555, 0x000000}, {0xff0000, 0x00ff00}};
  struct Case {
    const char* what;
    std::string text;
  };
  // The first text also checks that a `;` line and a blank line make no palette, that hex digits
  // may be upper case, and that `# the reds` after the colours is a comment although colours start
  // with `#` too.
  const Case kCases[] = {
      {"text", "; greys\n#ffffff #AAAAAA #555555 #000000\n\n#ff0000 #00ff00 # the reds\n"},
      {"text, CR LF", "#ffffff #aaaaaa #555555 #000000\r\n#ff0000 #00ff00\r\n"},
      {"GIMP", "GIMP Palette\nName: game\nColumns: 4\n#\n255 255 255\twhite\n170 170 170\n"
               " 85  85  85 dark\n0 0 0\n255 0 0 red\n0 255 0\n"},
      {"JASC", "JASC-PAL\r\n0100\r\n6\r\n255 255 255\r\n170 170 170\r\n85 85 85\r\n0 0 0\r\n"
               "255 0 0\r\n0 255 0\r\n"},
  };
  for (const Case& c : kCases) {
    std::string reason;
    const std::optional<Palettes> palettes = Parse(c.text, reason);
    ASSERT_TRUE(palettes) << c.what << ": " << reason;
    EXPECT_EQ(*palettes, two) << c.what;
  }
  // A PNG of 4 x 2 pixels: a row a palette.
  const std::vector<std::uint8_t> rgb = {255, 255, 255, 170, 170, 170, 85, 85, 85, 0, 0, 0,
                                         255, 0,   0,   0,   255, 0,   0,  0,  255, 9, 9, 9};
  // Three bytes a pixel and no alpha: 4 x 2 x 3 = 24 values, the first 12 being the upper row.
  const std::optional<std::vector<std::uint8_t>> png = EncodePng(4, 2, rgb);
  ASSERT_TRUE(png);
  std::string reason;
  const std::optional<Palettes> from_picture = ParsePaletteFile(*png, reason);
  ASSERT_TRUE(from_picture) << reason;
  EXPECT_EQ(*from_picture, (Palettes{{0xffffff, 0xaaaaaa, 0x555555, 0x000000},
                                     {0xff0000, 0x00ff00, 0x0000ff, 0x090909}}));
}

TEST(PaletteFile, SaysWhatIsNoPalette) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case kCases[] = {
      {"#ffffff #12345\n", "line 1: \"#12345\" is no colour #rrggbb"},
      {"#ffffff red\n", "line 1: \"red\" is no colour #rrggbb"},
      {"\n#000000 #000001 #000002 #000003 #000004\n", "line 2: 5 colours, more than the 4 of a palette"},
      {"#000000\n#000000\n#000000\n#000000\n#000000\n#000000\n#000000\n#000000\n#000000\n",
       "9 palettes, more than the 8 there are"},
      {"GIMP Palette\n255 255\n", "line 2: \"255 255\" is no colour R G B of 0 to 255"},
      {"JASC-PAL\n0100\n1\n256 0 0\n", "line 4: \"256 0 0\" is no colour R G B of 0 to 255"},
      {"; nothing\n", "it holds no colour"},
  };
  for (const Case& c : kCases) {
    // Fresh for each case, so a message left by the case before cannot pass for this one's.
    std::string reason;
    EXPECT_FALSE(Parse(c.text, reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
  std::string reason;
  // 18 zero bytes are 6 x 1 black pixels; 6 leaves 2 over when divided by 4, so the width alone
  // refuses it.
  const std::optional<std::vector<std::uint8_t>> wide = EncodePng(6, 1, std::vector<std::uint8_t>(18, 0));
  ASSERT_TRUE(wide);
  EXPECT_FALSE(ParsePaletteFile(*wide, reason));
  EXPECT_EQ(reason, "the picture is 6 pixels wide, no multiple of the 4 colours of a palette");
}

// An indexed PNG's own palette, its entries four a palette in the file's order; a PNG of no
// palette, or of one of more than 32 entries, is refused.
TEST(PaletteFile, TakesAnIndexedPicturesOwnPalette) {
  // Builds a 2 x 1 indexed PNG in memory. Entry i is (250 - i, i, 7), so no two entries are alike
  // and a wrong order would show. The row uses indices 0 and 1, so `colours` must be at least 2.
  const auto indexed = [](std::size_t colours) {
    std::vector<PngColour> palette;
    for (std::size_t i = 0; i < colours; ++i) {
      palette.push_back({static_cast<std::uint8_t>(250 - i), static_cast<std::uint8_t>(i), 7});
    }
    std::vector<std::uint8_t> file;
    const std::unique_ptr<PngWriter> png =
        PngWriter::Start(2, 1, palette, [&](const std::uint8_t* b, std::size_t n) {
          file.insert(file.end(), b, b + n);
          return true;
        });
    const std::uint8_t row[2] = {0, 1};
    // The && chain stops at a null writer or the first failed step.
    EXPECT_TRUE(png && png->write_row(row) && png->finish());
    return file;
  };
  std::string reason;
  const std::optional<Palettes> six = PngOwnPalettes(indexed(6), reason);
  ASSERT_TRUE(six) << reason;
  // All six entries come back though the pixels use only two; entry 5 is (245, 5, 7), or 0xf50507.
  EXPECT_EQ(*six, (Palettes{{0xfa0007, 0xf90107, 0xf80207, 0xf70307}, {0xf60407, 0xf50507}}));
  // 33 is the first count past 8 x 4.
  EXPECT_FALSE(PngOwnPalettes(indexed(33), reason));
  EXPECT_EQ(reason, "its palette holds 33 colours, more than the 32 of 8 palettes of 4");
  const std::optional<std::vector<std::uint8_t>> rgb = EncodePng(1, 1, std::vector<std::uint8_t>{1, 2, 3});
  ASSERT_TRUE(rgb);
  EXPECT_FALSE(PngOwnPalettes(*rgb, reason));
  EXPECT_EQ(reason, "it is no indexed PNG: it has no palette of its own");
}

}  // namespace
}  // namespace pixolan
