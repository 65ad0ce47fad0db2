#include "platform/interruption.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/native_path.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace pixolan {

namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::pair<std::string, UnfinishedKind>> paths;
};

// The one record of the process: a signal ends the whole process, whatever run is going.
Record& TheRecord() {
  static Record record;
  return record;
}

void Remove(const std::string& path, UnfinishedKind kind) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  if (kind == UnfinishedKind::kFile) {
    fs::remove(native, ec);
    return;
  }
  // A tool that still writes into the folder may add a file while it is emptied: tried again.
  for (int attempt = 0; attempt < 5 && fs::exists(native, ec); ++attempt) {
    fs::remove_all(native, ec);
  }
}

void Forget(Record& record, const std::string& path) {
  std::erase_if(record.paths, [&path](const auto& entry) { return entry.first == path; });
}

// Points standard output and standard error at the null device. Once a signal is taken, a run
// that goes on until the process ends may find its scratch folder gone under it: what it would
// say then ("could not open: ...") is no fault of its inputs, so nothing more is said at all.
void SilenceOutput() {
#if defined(_WIN32)
  const int null = _open("NUL", _O_WRONLY);
  if (null < 0) return;
  _dup2(null, 1);
  _dup2(null, 2);
  _close(null);
#else
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::close(null);
#endif
}

// Removes what is unfinished and ends the process. The record stays held to the end, so that
// no run makes anything more in the meantime: a run that tries waits until the process is gone.
[[noreturn]] void EndInterrupted(int status) {
  SilenceOutput();
  Record& record = TheRecord();
  record.mutex.lock();
  for (const auto& [path, kind] : record.paths) Remove(path, kind);
  std::_Exit(status);
}

}  // namespace

void TrackUnfinished(UnfinishedKind kind, const std::function<std::optional<std::string>()>& make) {
  Record& record = TheRecord();
  const std::lock_guard<std::mutex> hold(record.mutex);
  if (std::optional<std::string> path = make()) record.paths.emplace_back(std::move(*path), kind);
}

void RemoveUnfinished(const std::string& path) {
  Record& record = TheRecord();
  const std::lock_guard<std::mutex> hold(record.mutex);
  for (const auto& [recorded, kind] : record.paths) {
    if (recorded == path) {
      Remove(path, kind);
      break;
    }
  }
  Forget(record, path);
}

bool FinishUnfinished(const std::string& path, const std::function<bool()>& finish) {
  Record& record = TheRecord();
  const std::lock_guard<std::mutex> hold(record.mutex);
  const bool finished = finish();
  if (finished) Forget(record, path);
  return finished;
}

void HoldUnfinished(const std::function<void()>& body) {
  Record& record = TheRecord();
  const std::lock_guard<std::mutex> hold(record.mutex);
  body();
}

void ForgetUnfinished(const std::string& path) {
  Record& record = TheRecord();
  const std::lock_guard<std::mutex> hold(record.mutex);
  Forget(record, path);
}

#if defined(_WIN32)

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // The console runs this on a thread of its own, as a signal handler thread.
  switch (event) {
    case CTRL_C_EVENT:
      EndInterrupted(128 + 2);  // SIGINT
    case CTRL_BREAK_EVENT:
      EndInterrupted(128 + 21);  // SIGBREAK
    case CTRL_CLOSE_EVENT:
      EndInterrupted(128 + 1);  // as SIGHUP
    default:
      return FALSE;
  }
}

}  // namespace

void EndCleanlyOnInterruption() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

#else

void EndCleanlyOnInterruption() {
  // A write past the file size limit (ulimit -f) fails with EFBIG as any failed write does, and
  // the run reports it and cleans up, rather than the process being killed by SIGXFSZ.
  ::signal(SIGXFSZ, SIG_IGN);
  // The signals are blocked in every thread and taken by one of our own, which can then do what
  // no signal handler may (take a lock, remove a folder).
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the caller ignores (a shell's background job ignores SIGINT) stays ignored.
    struct sigaction current {};
    if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&signals, s);
  }
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  std::thread([signals] {
    int taken = 0;
    while (sigwait(&signals, &taken) != 0) {
    }
    EndInterrupted(128 + taken);
  }).detach();
}

#endif

}  // namespace pixolan
