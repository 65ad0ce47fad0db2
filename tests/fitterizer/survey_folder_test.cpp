/*
 * Checks how assembly files are measured and how a folder tree is surveyed. Measuring adds up the
 * bytes of data directives found line by line, without assembling the text. The survey goes
 * through subfolders, appends a path and size for each file it takes to the table, and notes in
 * the report the files it had to leave out and why. The order of the table entries is part of what
 * is tested.
 */
#include "fitterizer/survey_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// Measures the text as a file of its own in a fresh folder, so cases cannot affect one another.
std::uint64_t Measure(const std::string& text) {
  fixture::TempFolder dir;
  dir.write_text("f.z80", text);
  File file = *dir.folder().open_for_reading("f.z80");
  return MeasureZ80File(file);
}

TEST(MeasureZ80File, CountsDataDirectivesByALineScan) {
  struct Case {
    const char* what;
    std::string text;
    std::uint64_t size;
  };
  // A directive counts its commas plus one, doubled for words: "dw" with two values gives 4. It
  // must be in lower case and not in the first column. In the long line one value and 254 commas
  // give 255; the remaining 46 commas fall in a later piece, which has no directive.
  const Case kCases[] = {
      {"empty", "", 0},
      {"db with sixteen values",
       "\tdb $00,$01,$02,$03,$04,$05,$06,$07,$08,$09,$0a,$0b,$0c,$0d,$0e,$0f ; 0 \r\n", 16},
      {"dw with two values", "\tdw %0_00000_00000_11111,$1234\r\n", 4},
      {"defb and defw", "  defb 1,2,3\n  defw 5\n", 5},
      {"a comment counts nothing", "; db 1,2,3\r\n\t; size: $0010\r\n", 0},
      {"db after a label", "label:db 1,2\r\n", 2},
      {"db in the first column", "db 1,2\r\n", 0},
      {"upper case is no directive", "\tDB 1,2\r\n", 0},
      {"commas in strings count", "\tdb \"a,b\"\r\n", 2},
      {"the last line without a line end", "\tdb 1\r\n\tdb 1,2", 3},
      {"a long line is read in pieces", "\tdb 1" + std::string(300, ',') + "\r\n", 1 + 258 - 4},
  };
  for (const Case& c : kCases) EXPECT_EQ(Measure(c.text), c.size) << c.what;
}

TEST(MeasureZ80File, MeasuresASampleAsItsPacks) {
  // The opening comments contain commas and a size, none of which may count.
  std::string sample =
      "\r\n; beep_sample:\r\n\r\n; source was a 8 bit 8192hz mono wave file, 0.25 seconds long\r\n"
      "; dest file is a 4 bit 8192hz mono gb file, 0.25 seconds long\r\n"
      "\r\n; size: $0030\r\n\r\n; 96 samples, 3 sample packs \r\n\r\n";
  for (int pack = 0; pack < 3; ++pack) {
    sample += "\tdb $01,$23,$45,$67,$89,$ab,$cd,$ef,$01,$23,$45,$67,$89,$ab,$cd,$ef ; " +
              std::to_string(pack) + " \r\n";
  }
  sample += "\r\n\tend";
  // Three lines of 16 values give 48, which agrees with the $0030 in the text and with 96 samples
  // of 4 bits.
  EXPECT_EQ(Measure(sample), 48u);
}

TEST(SurveyFolder, SearchesSubfoldersFirstAndSkipsDotFolders) {
  fixture::TempFolder dir;
  dir.write("a.z80", Bytes{});
  dir.write("z.bin", Bytes(5, 1));
  dir.write("sub/b.bin", Bytes(7, 1));
  dir.write("sub/deeper/c.z80", Bytes{'\t', 'd', 'b', ' ', '1'});
  dir.write(".git/d.bin", Bytes(3, 1));
  dir.write("sub.bin/e.bin", Bytes(1, 1));  // a folder named like a file is searched as a folder
#if !defined(_WIN32)
  // The link points back to the folder being surveyed; following it would lead round without end.
  std::filesystem::create_directory_symlink(dir.path(), dir / "loop");
#endif
  // An entry that cannot be opened goes into the report, and the survey carries on with the rest.
  const fixture::UnreadableEntry dangling(dir / "dangling.bin");
  FitterizerTable table;
  fixture::RecordingReadout readout;
  SurveyReport report;
  SurveyFolder(dir.folder(), "", table, readout, report);
  const std::string s(1, kPathSeparator);
  std::vector<std::pair<std::string, std::uint64_t>> found;
  for (const auto& e : table.entries) found.emplace_back(e.path, e.size);
  // A folder's subfolders come before its own files, at each depth: deeper/c.z80, then sub/b.bin,
  // then sub.bin, and the top folder's files last.
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::uint64_t>>{
                       {s + "sub" + s + "deeper" + s + "c.z80", 1},
                       {s + "sub" + s + "b.bin", 7},
                       {s + "sub.bin" + s + "e.bin", 1},
                       {s + "a.z80", 0},
                       {s + "z.bin", 5}}));
  EXPECT_EQ(report.left_out,
            (std::vector<LeftOut>{
                {"could not open", s + "dangling.bin: " + fixture::UnreadableEntry::kReason +
                                       "; it is in no bank"}}));
  EXPECT_EQ(readout.texts(TextArea::kOptimization).front(), "fitterizing: " + s + "sub");
  // The top folder, sub, sub/deeper and sub.bin; the dot folder and the link are not searched.
  EXPECT_EQ(readout.steps, 4);  // once for every folder searched
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST(SurveyFolder, MeasuresRgbdsAssemblyAsTheIsasText) {
  fixture::TempFolder dir;
  // Two values of one byte and one word make 4; the label, the comment and the DEF line add
  // nothing.
  dir.write_text("a.asm", "a::\r\n\tdb $00,$01 ; two\r\n\tdw $0000\r\nDEF a_SIZE EQU $0004\r\n");
  FitterizerTable table;
  fixture::RecordingReadout readout;
  SurveyReport report;
  SurveyFolder(dir.folder(), "", table, readout, report);
  // Stops the test before the first entry is read from an empty table.
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(table.entries[0].size, 4u);  // two bytes and a word
}

}  // namespace
}  // namespace pixolan

#if !defined(_WIN32)  // Windows allows no control character in a file name
namespace pixolan {
namespace {

TEST(SurveyFolder, LeavesOutNamesThatHoldControlCharacters) {
  fixture::TempFolder dir;
  // Here the control character is in the folder's name, which is enough to leave out the file
  // beneath it.
  dir.write("sub\x1b[1m/a.bin", fixture::Bytes(3, 1));
  dir.write("b\nc.z80", fixture::Bytes{});
  FitterizerTable table;
  fixture::RecordingReadout readout;
  SurveyReport report;
  SurveyFolder(dir.folder(), "", table, readout, report);
  EXPECT_TRUE(table.entries.empty());
  // The report shows the characters as visible escapes, \x1b and \n, rather than raw. Plain
  // slashes are enough here because the test is not built on Windows.
  EXPECT_EQ(report.left_out,
            (std::vector<LeftOut>{{"invalid file name", "/sub\\x1b[1m/a.bin; it is in no bank"},
                                  {"invalid file name", "/b\\nc.z80; it is in no bank"}}));
}

}  // namespace
}  // namespace pixolan
#endif
