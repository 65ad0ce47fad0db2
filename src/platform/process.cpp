#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace pixolan {

namespace {

#if defined(_WIN32)
constexpr std::string_view kProgramSuffix = ".exe";
constexpr char kPathListSeparator = ';';
#else
constexpr std::string_view kProgramSuffix = "";
constexpr char kPathListSeparator = ':';
#endif

bool Runnable(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
#if defined(_WIN32)
  return true;
#else
  return ::access(path.c_str(), X_OK) == 0;
#endif
}

}  // namespace

std::string ProgramFolder() {
  std::error_code ec;
#if defined(_WIN32)
  // The program's own path as the C runtime keeps it.
  char* path = nullptr;
  if (_get_pgmptr(&path) != 0 || path == nullptr) return "";
  const fs::path self(path);
#else
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
#endif
  return self.parent_path().string();
}

std::optional<std::string> FindProgram(std::string_view name) {
  const std::string file = std::string(name) + std::string(kProgramSuffix);
  if (const std::string beside = ProgramFolder(); !beside.empty()) {
    if (const fs::path path = fs::path(beside) / file; Runnable(path)) return path.string();
  }
  const char* list = std::getenv("PATH");
  if (list == nullptr) return std::nullopt;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t cut = rest.find(kPathListSeparator);
    const std::string_view folder = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (folder.empty()) continue;
    if (const fs::path path = fs::path(folder) / file; Runnable(path)) return path.string();
  }
  return std::nullopt;
}

std::optional<int> RunProgram(const std::string& path, const std::vector<std::string>& args,
                              bool quiet) {
  std::vector<char*> argv;
  std::string program = path;
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
#if defined(_WIN32)
  (void)quiet;  // the tools that run quiet are Linux's
  const intptr_t status = _spawnv(_P_WAIT, path.c_str(), argv.data());
  if (status < 0) return std::nullopt;
  return static_cast<int>(status);
#else
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
#endif
}

}  // namespace pixolan
