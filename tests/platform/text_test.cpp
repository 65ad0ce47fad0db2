/*
 * Checks the text helpers on literal inputs, with no state shared between tests. LeadingDouble and
 * LeadingInteger are lenient: they stop at the first character that doesn't fit and give 0 when no
 * number leads. ParseNumber is strict: unless the whole text is a number within the limit, it
 * gives no value.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace pixolan {
namespace {

TEST(LeadingDouble, ReadsTheNumberTextBeginsWith) {
  struct Case {
    const char* text;
    double value;
  };
  // An exponent counts only with digits: "2.5e1" is 25, while "1e" stops after the 1.
  const Case kCases[] = {
      {"abc", 0.0},    {"-3", -3.0}, {"100", 100.0}, {"2.5e1", 25.0}, {"1,5", 1.0},
      {"  1.5x", 1.5}, {"", 0.0},    {"+.5", 0.5},   {"1e", 1.0},     {"7.", 7.0},
  };
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(LeadingDouble(c.text), c.value) << c.text;
}

TEST(LeadingInteger, ReadsTheIntegerTextBeginsWith) {
  EXPECT_EQ(LeadingInteger("8192abc"), 8192);
  EXPECT_EQ(LeadingInteger("  -12"), -12);
  EXPECT_EQ(LeadingInteger("x1"), 0);
  EXPECT_EQ(LeadingInteger(""), 0);
  EXPECT_EQ(LeadingInteger("1.9"), 1);
}

TEST(LowerCase, TurnsOnlyAsciiLetters) {
  EXPECT_EQ(LowerCase("C:\\Users\\TILES.GBR"), "c:\\users\\tiles.gbr");
  // The byte 0xC4 lies outside ASCII and must pass through unchanged.
  EXPECT_EQ(LowerCase("\xC4Z1"), "\xC4z1");
}

TEST(Format, FillsPlaceholdersAndLeavesPercentInArgumentsAlone) {
  EXPECT_EQ(Format("maps are using %d/%d tiles", 15, 100), "maps are using 15/100 tiles");
  EXPECT_EQ(Format("%s", "100%s %d"), "100%s %d");
  EXPECT_EQ(Format("%f", 1.0), "1.000000");
  EXPECT_EQ(Format("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}

TEST(ParseNumber, TakesTheFormsGameDevelopersWrite) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> value;
  };
  // The limit of 255 is inclusive: "$ff" passes, 256 doesn't. The last text exceeds even 64 bits,
  // so a wrapped sum must not slip through.
  const Case kCases[] = {
      {"42", 42},
      {"0x2A", 42},
      {"0X2a", 42},
      {"$2A", 42},
      {"$2a", 42},
      {"%101010", 42},
      {"0", 0},
      {"$ff", 255},
      {"256", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"%102", std::nullopt},
      {"-1", std::nullopt},
      {"1e2", std::nullopt},
      {"$1g", std::nullopt},
      {" 4", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseNumber(c.text, 255), c.value) << c.text;
  }
}

}  // namespace
}  // namespace pixolan
