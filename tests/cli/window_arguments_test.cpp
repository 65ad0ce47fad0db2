/*
 * Checks that the window program's arguments parse either into a WindowArguments or into a nonzero
 * status with a message on the error stream.
 */
#include "cli/window_arguments.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pixolan {
namespace {

TEST(WindowArguments, TakeTheFolderAndTheScreenshotModeAndRefuseWhatWouldWait) {
  std::ostringstream out, err;
  const auto parsed = ParseWindowArguments(
      {"--screenshot", "w.png", "--click", "1004", "--click", "1003", "--wav", "demo"}, out, err);
  ASSERT_TRUE(std::holds_alternative<WindowArguments>(parsed));
  const auto& a = std::get<WindowArguments>(parsed);
  // The clicks keep the order of the command line; sorting them would give 1003 first.
  EXPECT_EQ(a.clicks, (std::vector<int>{1004, 1003}));
  EXPECT_TRUE(a.accept_waves);
  EXPECT_NE(a.folder, "demo");  // made absolute
  EXPECT_EQ(a.folder.substr(a.folder.size() - 4), "demo");

  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The first case is refused although --screenshot is given, because of the control it clicks;
  // the other two because --screenshot is absent.
  const Case kRefused[] = {
      {{"--screenshot", "w.png", "--click", "1000", "demo"},
       "pixolan-gui: --click 1000: Browse opens the folder chooser, which waits for a user; give "
       "the folder as FOLDER instead\n"},
      {{"--click", "1003", "demo"}, "--click requires --screenshot"},
      {{"--wav", "demo"}, "--wav requires --screenshot"},
  };
  for (const Case& c : kRefused) {
    // Fresh streams for each case, so an earlier message cannot satisfy a later check.
    std::ostringstream o, e;
    const auto refused = ParseWindowArguments(c.args, o, e);
    ASSERT_TRUE(std::holds_alternative<int>(refused)) << c.says;
    EXPECT_NE(std::get<int>(refused), 0);
    EXPECT_NE(e.str().find(c.says), std::string::npos) << e.str();
  }
}

}  // namespace
}  // namespace pixolan
