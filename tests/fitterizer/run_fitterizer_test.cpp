#include "fitterizer/run_fitterizer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

const std::string kSeparator = ";" + std::string(81, '*') + "\r\n";

// Gives each test its own folder, table, readout and prompts. Run writes the files, runs the
// fitterizer and returns the list's text, so expected lists can be put together from kSeparator, a
// bank line and Line.
class RunFitterizerTest : public ::testing::Test {
 protected:
  std::string Run(const std::vector<std::pair<std::string, std::size_t>>& files) {
    for (const auto& [name, size] : files) dir.write(name, Bytes(size, 0));
    RunFitterizer(dir.folder(), table, readout, prompts);
    const Bytes list = dir.read("bank_list.txt");
    return std::string(list.begin(), list.end());
  }
  std::string Line(const std::string& name, const char* size) {
    return "\t" + std::string(1, kPathSeparator) + name + " ; " + size + "\r\n";
  }

  fixture::TempFolder dir;
  FitterizerTable table;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

TEST_F(RunFitterizerTest, PacksLargestFirstOneBankAtATime) {
  // A bank holds 16384 bytes. After 10000, the 8000 would overflow, 6000 fits (16000), 4000 does
  // not, and 300 fits: 16300 = $3fac. The second bank takes what was passed over: 8000 + 4000 =
  // 12000 = $2ee0.
  EXPECT_EQ(
      Run({{"a.bin", 10000}, {"b.bin", 8000}, {"c.bin", 6000}, {"d.bin", 4000}, {"e.bin", 300}}),
      kSeparator + "bank: $0000 size: $3fac\r\n" + Line("a.bin", "$2710") + Line("c.bin", "$1770") +
          Line("e.bin", "$012c") + kSeparator + "bank: $0001 size: $2ee0\r\n" +
          Line("b.bin", "$1f40") + Line("d.bin", "$0fa0"));
  EXPECT_EQ(readout.texts(TextArea::kOptimization).back(), "fitterizing: complete");
  const auto texts = readout.texts(TextArea::kOptimization);
  EXPECT_EQ(texts[texts.size() - 3], "fitterizing: sorting");
  EXPECT_EQ(texts[texts.size() - 2], "fitterizing: organizing");
  EXPECT_EQ(readout.ranges.back(), 5);
}

TEST_F(RunFitterizerTest, SortsByTheExchangeSequence) {
  // Two files have the same size and c.bin is listed before b.bin, so ties do not keep the order
  // of names. A different sorting method could change the list even with correct sizes.
  EXPECT_EQ(Run({{"a.bin", 1}, {"b.bin", 2}, {"c.bin", 2}, {"d.bin", 3}}),
            kSeparator + "bank: $0000 size: $0008\r\n" + Line("d.bin", "$0003") +
                Line("c.bin", "$0002") + Line("b.bin", "$0002") + Line("a.bin", "$0001"));
}

TEST_F(RunFitterizerTest, FitsBanksToTheByte) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::size_t>> files;
    std::string list;
  };
  const std::string sep(1, kPathSeparator);
  // A file of 16384 bytes fills a bank, and one byte more fits none and is not listed. The
  // 70000-byte file shows that sizes are not cut to 16 bits: 70000 - 65536 = 4464 would have
  // fitted.
  const Case kCases[] = {
      {"exactly a bank",
       {{"a.bin", 16384}},
       kSeparator + "bank: $0000 size: $4000\r\n\t" + sep + "a.bin ; $4000\r\n"},
      {"a byte more", {{"a.bin", 16385}}, ""},
      {"two halves",
       {{"a.bin", 8192}, {"b.bin", 8192}},
       kSeparator + "bank: $0000 size: $4000\r\n\t" + sep + "a.bin ; $2000\r\n\t" + sep +
           "b.bin ; $2000\r\n"},
      {"past 16 bits no bank",
       {{"big.bin", 70000}, {"a.bin", 10}},
       kSeparator + "bank: $0000 size: $000a\r\n\t" + sep + "a.bin ; $000a\r\n"},
      {"empty files go with the first bank",
       {{"e.bin", 0}, {"a.z80", 0}, {"b.bin", 5}},
       kSeparator + "bank: $0000 size: $0005\r\n\t" + sep + "b.bin ; $0005\r\n\t" + sep +
           "a.z80 ; $0000\r\n\t" + sep + "e.bin ; $0000\r\n"},
      {"nothing found", {}, ""},
  };
  for (const Case& c : kCases) {
    // The folder is new for each case but the table is shared, so entries kept from an earlier run
    // would show up in a later list.
    fixture::TempFolder folder;
    for (const auto& [name, size] : c.files) folder.write(name, Bytes(size, 0));
    RunFitterizer(folder.folder(), table, readout, prompts);
    const Bytes list = folder.read("bank_list.txt");
    EXPECT_EQ(std::string(list.begin(), list.end()), c.list) << c.what;
  }
}

TEST_F(RunFitterizerTest, StopsWhenTheListCannotBeCreated) {
  // A folder with the list's name makes creating the list fail on any platform.
  std::filesystem::create_directory(dir / "bank_list.txt");
  dir.write("a.bin", Bytes(4, 0));
  RunFitterizer(dir.folder(), table, readout, prompts);
  EXPECT_EQ(prompts.messages, (std::vector<std::pair<std::string, std::string>>{
                                  {"could not open", "bank_list.txt: not a regular file"}}));
  // The run must end early, without announcing completion after the error.
  EXPECT_NE(readout.text(TextArea::kOptimization), "fitterizing: complete");
}

}  // namespace
}  // namespace pixolan
