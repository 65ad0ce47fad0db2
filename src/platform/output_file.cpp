#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/folder.h"
#include "platform/interruption.h"
#include "platform/native_path.h"
#include "platform/text.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pixolan {

namespace {

long ProcessId() {
#if defined(_WIN32)
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

// Moves the file at from to the name to, replacing a file that stands there.
bool Rename(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  if (MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
    return true;
  }
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Replaces whatever file stands at to by from, in one step where the system can.
bool RenameOver(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  // An earlier output is swapped with the new one and then removed under the temporary name.
  // A rename over it would have ext4 write the whole new file out before the rename returns (its
  // guard for programs that rewrite a file without syncing it): over a millisecond a megabyte,
  // most of an export's time. Either way the final name holds a whole output at every moment.
  // Only a regular file is swapped, so that a folder or anything else at the final name still
  // fails the rename as it did; a system or file system without the swap renames.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    std::remove(from.c_str());  // the earlier output, now under the temporary name
    return true;
  }
#endif
  return Rename(from, to);
}

// Swaps the regular files at a and b: afterwards each stands under the other's name. In one
// step where the system can; else in three renames through a middle name, undone when one of
// them fails.
bool Exchange(const std::string& a, const std::string& b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  const std::string middle = a + "~";
  if (!Rename(b, middle)) return false;
  if (!Rename(a, b)) {
    Rename(middle, b);
    return false;
  }
  if (!Rename(middle, a)) {
    Rename(b, a);
    Rename(middle, b);
    return false;
  }
  return true;
}

// Whether the regular file at a holds the bytes of the file at b: both read whole, a chunk at a
// time. Any failure to read says no, and the output is put in place as always.
bool SameBytes(const std::string& a, const std::string& b) {
  std::optional<File> x = File::OpenForReading(a);
  std::optional<File> y = x ? File::OpenForReading(b) : std::nullopt;
  if (!x || !y || x->size() != y->size()) return false;
  // Chunks of at most 1 MiB, no larger than the file, and never cleared: a small output costs
  // no megabytes of memory written before it is read into.
  const std::uint64_t size = x->size();
  const auto block = static_cast<std::size_t>(std::min<std::uint64_t>(1 << 20, size));
  const std::unique_ptr<std::uint8_t[]> p(new std::uint8_t[block]), q(new std::uint8_t[block]);
  for (std::uint64_t at = 0; at < size; at += block) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block, size - at));
    if (x->read_at(at, p.get(), n) != n || y->read_at(at, q.get(), n) != n) return false;
    if (std::memcmp(p.get(), q.get(), n) != 0) return false;
  }
  return x->read_error() == 0 && y->read_error() == 0;
}

}  // namespace

std::optional<OutputFile> OutputFile::Create(const std::string& final_path,
                                             std::shared_ptr<WriteFaults> faults,
                                             std::string* reason) {
  // The temporary name starts with a dot and ends in ".tmp", so no search of the runs (*.gbr,
  // *.gbm, *.wav, *.z80, *.bin) takes it for an input, even when a killed run left it behind.
  const std::string name(PathName(final_path));
  const std::string folder = final_path.substr(0, final_path.size() - name.size());
  std::optional<OutputFile> output;
  int error = 0;
  // Made and recorded in one step, so that an interrupted run never leaves it behind.
  TrackUnfinished(UnfinishedKind::kFile, [&]() -> std::optional<std::string> {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temp = folder + Format(".%s.%ld-%d.tmp", name.c_str(), ProcessId(), attempt);
      if (std::optional<File> file = File::CreateNew(temp, faults)) {
        output = OutputFile(std::move(*file), temp, final_path);
        return temp;
      }
      error = errno;
      if (error != EEXIST) break;
    }
    return std::nullopt;
  });
  if (!output && reason != nullptr) *reason = SystemReason(error);
  return output;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)),
      temp_path_(std::exchange(other.temp_path_, std::string())),
      final_path_(std::move(other.final_path_)),
      failure_(std::move(other.failure_)),
      kept_(other.kept_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    temp_path_ = std::exchange(other.temp_path_, std::string());
    final_path_ = std::move(other.final_path_);
    failure_ = std::move(other.failure_);
    kept_ = other.kept_;
  }
  return *this;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
  if (temp_path_.empty()) return;
  file_.close();
  RemoveUnfinished(temp_path_);
  temp_path_.clear();
}

bool OutputFile::commit(Unchanged unchanged) {
  if (temp_path_.empty()) return failure_.empty();
  if (const int error = file_.close(); error != 0) {
    failure_ = SystemReason(error);
    discard();
    return false;
  }
  // An output whose bytes would not change is left as it stands, its time stamp with it, so
  // that a build that watches it rebuilds nothing.
  if (unchanged == Unchanged::kKeep && SameBytes(final_path_, temp_path_)) {
    RemoveUnfinished(temp_path_);
    temp_path_.clear();
    kept_ = true;
    return true;
  }
  errno = 0;
  if (!FinishUnfinished(temp_path_, [this] { return RenameOver(temp_path_, final_path_); })) {
    failure_ = SystemReason(errno != 0 ? errno : EIO);
    discard();
    return false;
  }
  temp_path_.clear();
  return true;
}

}  // namespace pixolan

namespace pixolan {

bool OutputFile::CommitTogether(std::vector<OutputFile>& outputs, std::size_t& failed) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (const int error = outputs[i].file_.close(); error != 0) {
      outputs[i].failure_ = SystemReason(error);
      failed = i;
      return false;  // the outputs take their temporary files with them
    }
  }
  // How each one went in: kept as it stood (the same bytes), new under its name, or swapped
  // with the earlier file, which then stands under the temporary name until all are in.
  enum class Put { kKept, kNew, kSwapped };
  std::vector<Put> put(outputs.size(), Put::kKept);
  bool all_in = true;
  HoldUnfinished([&] {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      OutputFile& o = outputs[i];
      if (SameBytes(o.final_path_, o.temp_path_)) continue;
      errno = 0;
      std::error_code ec;
      const auto type = std::filesystem::symlink_status(NativePath(o.final_path_), ec).type();
      bool done = false;
      if (type == std::filesystem::file_type::regular) {
        done = Exchange(o.temp_path_, o.final_path_);
        put[i] = Put::kSwapped;
      } else if (type == std::filesystem::file_type::not_found) {
        done = Rename(o.temp_path_, o.final_path_);
        put[i] = Put::kNew;
      } else {
        errno = EEXIST;  // something that is no file came to stand at the name meanwhile
      }
      if (done) continue;
      o.failure_ = SystemReason(errno != 0 ? errno : EIO);
      failed = i;
      for (std::size_t j = i; j-- > 0;) {
        OutputFile& back = outputs[j];
        if (put[j] == Put::kSwapped) Exchange(back.temp_path_, back.final_path_);
        if (put[j] == Put::kNew) Rename(back.final_path_, back.temp_path_);
      }
      all_in = false;
      return;
    }
  });
  if (!all_in) return false;
  for (OutputFile& o : outputs) {
    std::error_code ec;
    if (std::filesystem::exists(NativePath(o.temp_path_), ec)) {
      RemoveUnfinished(o.temp_path_);  // the earlier file, or the same bytes
    } else {
      ForgetUnfinished(o.temp_path_);
    }
    o.temp_path_.clear();
  }
  return true;
}

}  // namespace pixolan
