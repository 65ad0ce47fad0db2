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
// Copies the folders and files below from into the folder to (which exists).
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);

// A name that a folder's listing shows but that no open succeeds on, while this lives: a
// dangling link on POSIX systems; on Windows, where links need rights that users seldom have,
// a file that another program holds open without sharing it.
class UnreadableEntry {
 public:
  explicit UnreadableEntry(const std::filesystem::path& path);
  ~UnreadableEntry();
  UnreadableEntry(const UnreadableEntry&) = delete;
  UnreadableEntry& operator=(const UnreadableEntry&) = delete;

  // The reason the system gives for the failed open, as the messages show it.
#if defined(_WIN32)
  static constexpr const char* kReason = "Permission denied";
#else
  static constexpr const char* kReason = "No such file or directory";
#endif

 private:
  void* handle_ = nullptr;
};

}  // namespace fixture
