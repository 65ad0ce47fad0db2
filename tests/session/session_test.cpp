/*
 * Scans a copy of the example folder, then presses controls one after another and checks both what
 * press() returns and which output files appear. The copy keeps the runs from writing into the
 * example folder itself.
 */
#include "session/session.h"

#include <gtest/gtest.h>

#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

TEST(Session, PressRunsTheRunOfEachRunButtonAndNothingForOtherControls) {
  fixture::TempFolder dir;
  fixture::CopyTree(PIXOLAN_EXAMPLE_DIR, dir.path());
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  session.scan(dir.path().string());
  session.controls().tick(Control::kExportTileset);

  EXPECT_FALSE(session.press(Control::kBrowse));
  EXPECT_FALSE(session.press(Control::kExportTileset));
  // Checked before Optimize is pressed, so the file found afterwards can only come from that
  // press.
  EXPECT_FALSE(dir.exists("optimized/tiles.gbr"));
  EXPECT_TRUE(session.press(Control::kOptimize));
  EXPECT_TRUE(dir.exists("optimized/tiles.gbr"));
  EXPECT_TRUE(session.press(Control::kExport));
  EXPECT_TRUE(dir.exists("exported/tiles_tileset.bin"));
  EXPECT_TRUE(session.press(Control::kFitterizer));
  EXPECT_TRUE(dir.exists("bank_list.txt"));
}

}  // namespace
}  // namespace pixolan
