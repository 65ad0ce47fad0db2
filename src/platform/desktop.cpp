#include "platform/desktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace pixolan {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::path(path), ec);
}

// XDG_DESKTOP_DIR from user-dirs.dirs, with $HOME put in; empty when it is not set there.
std::string XdgDesktop(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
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

}  // namespace

std::string DesktopFolder() {
#if defined(_WIN32)
  const std::string home = Environment("USERPROFILE");
  if (IsFolder(home + "\\Desktop")) return home + "\\Desktop";
  return home;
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
  const fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\') &&
         fs::path(text).has_relative_path()) {
    text.pop_back();
  }
  return text;
}

}  // namespace pixolan
