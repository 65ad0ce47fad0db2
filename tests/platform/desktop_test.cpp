/*
 * Checks, except on Windows, which folder DesktopFolder reports for different kinds of
 * user-dirs.dirs. Environment points HOME and XDG_CONFIG_HOME into a temporary folder, and the
 * test then puts a text file, a FIFO and a link to /dev/zero at the same path in turn. The text
 * file's setting is followed; the other two fall back to Desktop.
 */
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

#if !defined(_WIN32)
#include <sys/stat.h>

namespace pixolan {
namespace {

// HOME and XDG_CONFIG_HOME set for the test's length.
class Environment {
 public:
  Environment(const std::string& home, const std::string& config) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      // Copied before setenv can invalidate the pointer; nullopt keeps an unset variable apart
      // from an empty one, so the destructor can unset it again.
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopFolder, ReadsTheUserDirsAsAnInputIsRead) {
  fixture::TempFolder home;
  // Both folders exist, so the answer shows whether the setting or the fallback was used.
  std::filesystem::create_directories(home / "Desk");
  std::filesystem::create_directories(home / "Desktop");
  std::filesystem::create_directories(home / "config");
  const Environment environment(home.path().string(), (home / "config").string());
  const std::filesystem::path dirs = home / "config" / "user-dirs.dirs";

  home.write_text("config/user-dirs.dirs", "# set\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
  EXPECT_EQ(DesktopFolder(), (home / "Desk").string());

  // A FIFO would block the read for ever, /dev/zero fill the memory: neither is read.
  std::filesystem::remove(dirs);
  ASSERT_EQ(::mkfifo(dirs.c_str(), 0600), 0);
  EXPECT_EQ(DesktopFolder(), (home / "Desktop").string());
  std::filesystem::remove(dirs);
  std::filesystem::create_symlink("/dev/zero", dirs);
  EXPECT_EQ(DesktopFolder(), (home / "Desktop").string());
}

}  // namespace
}  // namespace pixolan
#endif
