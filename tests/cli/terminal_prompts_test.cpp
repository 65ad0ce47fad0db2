#include "cli/terminal_prompts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pixolan {
namespace {

TEST(TerminalPrompts, ShowsEachMessageBoxAsOneLineAndAnswersWithTheFlags) {
  std::ostringstream err;
  int cleared = 0;
  SampleOptions samples;
  samples.accepted = true;
  samples.resample = false;
  samples.resample_rate = 11025;
  TerminalPrompts prompts(err, {true, false}, samples, [&] { ++cleared; });

  prompts.message_box("could not open", "exported/castle_tileset.bin");
  // A name from a file may hold line breaks: they never start a line of their own.
  prompts.message_box("could not write", "a\r\nb\nc: No space left on device");
  // Nor may one move the cursor or colour the terminal.
  prompts.message_box("invalid file name", "x\x1b[2Jy\t\x7f.gbm");
  EXPECT_EQ(err.str(),
            "pixolan: could not open: exported/castle_tileset.bin\n"
            "pixolan: could not write: a  b c: No space left on device\n"
            "pixolan: invalid file name: x\\x1b[2Jy\\t\\x7f.gbm\n");
  EXPECT_EQ(prompts.message_count(), 3);
  EXPECT_EQ(cleared, 3);  // the progress bar is taken off before each line

  const BatchExportChoice batch = prompts.ask_batch_export();
  EXPECT_TRUE(batch.palettes);
  EXPECT_FALSE(batch.tilesets);
  const SampleOptions asked = prompts.ask_sample_options();
  EXPECT_TRUE(asked.accepted);
  EXPECT_FALSE(asked.resample);
  EXPECT_EQ(asked.resample_rate, 11025u);
  EXPECT_EQ(prompts.message_count(), 3);  // questions are no message boxes
}

}  // namespace
}  // namespace pixolan
