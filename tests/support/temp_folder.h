#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/folder.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder for one test, removed with everything in it when the test ends, so that tests
// can run in parallel.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  pixolan::Folder folder() const;

  void write(const std::string& name, const Bytes& bytes) const;
  void write_text(const std::string& name, const std::string& text) const;
  Bytes read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

Bytes ReadBytes(const std::filesystem::path& path);
// Every entry below root, by its path relative to root: a file's bytes, a link's target as
// text (never followed), nothing for a folder. Equal snapshots mean nothing was changed.
std::map<std::string, Bytes> Snapshot(const std::filesystem::path& root);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace fixture
