#include "session/context_menu.h"

#include <gtest/gtest.h>

#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

std::vector<std::string> Captions(const std::vector<MenuEntry>& entries) {
  std::vector<std::string> captions;
  for (const MenuEntry& e : entries) captions.push_back(e.caption);
  return captions;
}

// The one description of the context menu both windows draw: its entries in order, their
// states following the session, and the session's own choices carried out.
TEST(ContextMenu, FollowsTheSessionAndCarriesOutItsOwnChoices) {
  fixture::TempFolder dir;
  fixture::CopyTree(PIXOLAN_EXAMPLE_DIR, dir.path());
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session(readout, prompts);
  session.scan(dir.path().string());
  std::vector<MenuEntry> menu = ContextMenuOf(session);
  EXPECT_EQ(Captions(menu),
            (std::vector<std::string>{"Text &syntax", "E&xport choices", "", "Open &Output Folder",
                                      "&Preview", "&Import Picture...", "Import Sprite S&heet...",
                                      "Scan o&ptimized/", "", "What's &This?\tShift+F1",
                                      "&About Pixolan..."}));
  ASSERT_EQ(menu[0].entries.size(), 3u);
  EXPECT_FALSE(menu[0].entries[0].enabled);  // Binary Format: no syntax to choose
  EXPECT_FALSE(menu[3].enabled);             // no run has written yet
  EXPECT_TRUE(menu[4].enabled);              // a tileset to draw
  EXPECT_TRUE(menu[6].enabled);              // a working folder to import sprites into
  EXPECT_FALSE(menu[7].enabled);             // no optimized/ yet

  session.controls().tick(Control::kIsasFormat);
  session.controls().tick(Control::kExportTileset);
  session.export_run();
  session.optimize();
  menu = ContextMenuOf(session);
  EXPECT_TRUE(menu[3].enabled);
  EXPECT_TRUE(menu[7].enabled);
  const MenuEntry rgbds = menu[0].entries[1];
  EXPECT_TRUE(rgbds.enabled);
  EXPECT_FALSE(rgbds.checked);
  EXPECT_TRUE(ChooseInSession(session, rgbds, prompts));
  EXPECT_EQ(session.controls().options().text_syntax, TextSyntax::kRgbds);
  EXPECT_TRUE(ContextMenuOf(session)[0].entries[1].checked);
  // An on/off export choice turns over; the window's own entries are not the session's.
  const MenuEntry& properties = menu[1].entries[4];
  ASSERT_TRUE(properties.checkable);
  EXPECT_TRUE(ChooseInSession(session, properties, prompts));
  EXPECT_TRUE(session.controls().options().export_properties);
  EXPECT_FALSE(ChooseInSession(session, menu[4], prompts));
}

}  // namespace
}  // namespace pixolan
