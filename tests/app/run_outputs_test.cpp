#include "app/run_outputs.h"

#include <gtest/gtest.h>

#include "support/fake_prompts.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

// Names are one output when the systems the tools come from take them for one file: whatever
// their case, and whichever of the sources comes first.
TEST(RunOutputs, ClaimsEachNameForItsFirstSourceWhateverTheCase) {
  struct Case {
    const char* first_path;
    const char* first_source;
    const char* second_path;
    const char* second_source;
    bool second_written;
  };
  const Case kCases[] = {
      {"out/a.bin", "a.gbm", "out/a.bin", "A.gbm", false},
      {"out/A.bin", "A.gbm", "out/a.bin", "a.gbm", false},
      {"out/a.bin", "a.gbm", "out/A.BIN", "b.gbm", false},
      {"out/a.bin", "a.gbm", "out/a.bin", "a.gbm", true},  // the same source writes it again
      {"out/a.bin", "a.gbm", "out/b.bin", "b.gbm", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.first_path) + " then " + c.second_path);
    fixture::TempFolder dir;
    const Folder folder = dir.folder();
    folder.create_folder("out");
    fixture::FakePrompts prompts;
    RunOutputs outputs(folder, prompts);
    std::optional<OutputFile> first = outputs.create(c.first_path, c.first_source);
    ASSERT_TRUE(first);
    ASSERT_TRUE(outputs.finish(*first, c.first_path));
    const bool written = outputs.create(c.second_path, c.second_source).has_value();
    EXPECT_EQ(written, c.second_written);
    EXPECT_EQ(prompts.messages.size(), c.second_written ? 0u : 1u);
    // A source that gave nothing never removes what another source of the run wrote.
    outputs.remove_stale(c.second_path, c.second_source);
    const bool one_file = std::string(c.first_path) == c.second_path;
    EXPECT_EQ(dir.exists(c.first_path), !(c.second_written && one_file));
  }
}

}  // namespace
}  // namespace pixolan
