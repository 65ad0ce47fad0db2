#include "platform/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/file.h"
#include "platform/native_path.h"

#if defined(_WIN32)
#include <shlobj.h>
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace pixolan {

namespace {

#if !defined(_WIN32)

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

#endif

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(NativePath(path), ec);
}

#if !defined(_WIN32)

// The most of user-dirs.dirs that is read: the file is a few lines of settings.
constexpr std::size_t kMaxUserDirsSize = 64 * 1024;

// XDG_DESKTOP_DIR from user-dirs.dirs, with $HOME put in; empty when it is not set there. Read
// as every input is: a regular file only (a FIFO there would hang the run) and no more than
// its bound (a link to /dev/zero would fill the memory).
std::string XdgDesktop(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::optional<File> file = File::OpenForReading(config + "/user-dirs.dirs");
  if (!file) return {};
  std::string text(
      static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), kMaxUserDirsSize)), '\0');
  text.resize(file->read_at(0, text.data(), text.size()));
  std::istringstream in(text);
  std::string line;
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(kKey, 0) != 0) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
  }
  return {};
}

#endif

}  // namespace

std::string DesktopFolder() {
#if defined(_WIN32)
  // The file-system folder behind the shell's desktop.
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path) ==
      S_OK) {
    const std::string desktop = Utf8Text(path);
    if (IsFolder(desktop)) return desktop;
  }
  return ".";
#else
  const std::string home = Environment("HOME");
  if (home.empty()) return ".";
  const std::string xdg = XdgDesktop(home);
  if (IsFolder(xdg)) return xdg;
  if (IsFolder(home + "/Desktop")) return home + "/Desktop";
  return home;
#endif
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(NativePath(path), ec);
  if (ec) return path;
  std::string text = Utf8Path(absolute.lexically_normal());
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\') &&
         NativePath(text).has_relative_path()) {
    text.pop_back();
  }
  return text;
}

}  // namespace pixolan
