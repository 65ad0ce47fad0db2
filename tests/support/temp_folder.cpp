/*
 * Gives tests a private folder on the real disk and the helpers that fill, copy and compare it.
 * TempFolder reads and writes through ReadBytes and WriteBytes, which throw when a file cannot be
 * opened, so a broken fixture stops the test at once.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace fixture {

TempFolder::TempFolder() {
  std::random_device entropy;
  std::mt19937_64 random(
      entropy() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("pixolan-test-" + std::to_string(random()));
    // A folder that already exists gives false, and the loop draws another name, so two tests
    // never share one.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // A destructor must not throw, hence the error_code overloads. Owner rights come back first: on
  // POSIX, a folder stripped of them could not be emptied.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

pixolan::Folder TempFolder::folder() const {
  auto folder = pixolan::Folder::Open(path_.string());
  if (!folder) throw std::runtime_error("temporary folder vanished");
  return *folder;
}

void TempFolder::write(const std::string& name, const Bytes& bytes) const {
  WriteBytes(path_ / name, bytes);
}

void TempFolder::write_text(const std::string& name, const std::string& text) const {
  WriteBytes(path_ / name, Bytes(text.begin(), text.end()));
}

Bytes TempFolder::read(const std::string& name) const { return ReadBytes(path_ / name); }

bool TempFolder::exists(const std::string& name) const { return fs::exists(path_ / name); }

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  // An ofstream makes no folders, so "a/b.bin" would fail in an empty folder without this.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void CopyTree(const fs::path& from, const fs::path& to) {
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    // The iterator yields a folder before its contents, so a file's target folder exists by the
    // time it is copied.
    const fs::path target = to / fs::relative(e.path(), from);
    if (e.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
    }
  }
}

UnreadableEntry::UnreadableEntry(const fs::path& path) {
#if defined(_WIN32)
  WriteBytes(path, {1});
  // Share mode 0 makes other opens fail for as long as this handle stays open.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + path.string());
  handle_ = held;
#else
  // Opens fail only while the folder has no entry called "missing".
  fs::create_symlink(path.parent_path() / "missing", path);
#endif
}

// The entry itself stays on disk. On Windows this must run before the TempFolder around it is
// destroyed, since a held file cannot be removed.
UnreadableEntry::~UnreadableEntry() {
#if defined(_WIN32)
  CloseHandle(handle_);
#endif
}

std::map<std::string, Bytes> Snapshot(const fs::path& root) {
  std::map<std::string, Bytes> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    // Looks at the link itself; fs::status would describe its target instead.
    const fs::file_status status = fs::symlink_status(e.path());
    if (fs::is_symlink(status)) {
      const std::string target = "-> " + fs::read_symlink(e.path()).string();
      entries[name] = Bytes(target.begin(), target.end());
    } else if (fs::is_regular_file(status)) {
      entries[name] = ReadBytes(e.path());
    } else {
      entries[name] = {};
    }
  }
  return entries;
}

}  // namespace fixture
