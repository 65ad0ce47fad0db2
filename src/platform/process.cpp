/*
 * Finds other programs, runs them to their end, and tells where the running program lies and which
 * arguments it got. FindProgram turns a bare name into a path by trying the folder from
 * ProgramFolder, where the search allows it, and then PATH; RunProgram takes such a path with the
 * arguments and blocks until the child ends. Text is UTF-8 towards the callers, and on Windows it
 * is widened for the system calls and narrowed again for results.
 */
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/native_path.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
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

// Folders can carry the execute permission too, so the test for a regular file must come before
// the one for access.
bool Runnable(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
#if defined(_WIN32)
  return true;
#else
  return ::access(path.c_str(), X_OK) == 0;
#endif
}

#if defined(_WIN32)

// One argument in the quoting of the Windows command line: in quotes, with the backslashes
// before a quote (and before the closing quote) doubled and each quote escaped.
std::wstring QuotedArgument(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows what they mean: one before a quote
    // becomes 1 * 2 + 1 = 3 and then the quote, while one before a letter stays one.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

#endif

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  std::vector<std::string> args;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.push_back(Utf8Text(wide[i]));
    LocalFree(wide);
  }
  return args;
#else
  // With argc 0 there is no program name to skip, and the range is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // Large allocations from the heap rather than mappings of their own, and the heap's top given
  // back only past 1 GiB.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

std::string ProgramFolder() {
  std::error_code ec;
#if defined(_WIN32)
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  // A path too long for the buffer is cut and n is then the buffer's size, so that case counts as
  // unknown.
  if (n == 0 || n >= std::size(path)) return "";
  const fs::path self(std::wstring(path, n));
#else
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
#endif
  return Utf8Path(self.parent_path());
}

std::optional<std::string> FindProgram(std::string_view name, ProgramSearch search) {
  const std::string file = std::string(name) + std::string(kProgramSuffix);
  if (const std::string beside = ProgramFolder();
      search == ProgramSearch::kBesideThenPath && !beside.empty()) {
    if (const fs::path path = NativePath(beside) / file; Runnable(path)) return Utf8Path(path);
  }
  const char* list = std::getenv("PATH");
  if (list == nullptr) return std::nullopt;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t cut = rest.find(kPathListSeparator);
    const std::string_view folder = rest.substr(0, cut);
    // After the last folder there is no separator and rest becomes empty, which ends the loop.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    // An empty entry, as in /a::/b, is skipped and does not stand for the current folder.
    if (folder.empty()) continue;
    if (const fs::path path = NativePath(folder) / file; Runnable(path)) return Utf8Path(path);
  }
  return std::nullopt;
}

std::optional<int> RunProgram(const std::string& path, const std::vector<std::string>& args,
                              bool quiet, const std::string& folder) {
#if defined(_WIN32)
  (void)quiet;  // the tools that run quiet are Linux's
  if (!folder.empty()) return std::nullopt;
  // _wspawnv joins the arguments with blanks and no quotes: each is quoted here as the
  // program's command line parser (CommandLineToArgvW) takes it apart again.
  std::vector<std::wstring> quoted;
  quoted.push_back(QuotedArgument(WideText(path)));
  for (const std::string& a : args) quoted.push_back(QuotedArgument(WideText(a)));
  std::vector<const wchar_t*> argv;
  // Pointers are taken only once quoted is complete: a growing vector moves its strings, and short
  // ones hold their characters inside themselves.
  for (const std::wstring& q : quoted) argv.push_back(q.c_str());
  argv.push_back(nullptr);
  const intptr_t status = _wspawnv(_P_WAIT, WideText(path).c_str(), argv.data());
  if (status < 0) return std::nullopt;
  return static_cast<int>(status);
#else
  std::vector<char*> argv;
  std::string program = path;
  argv.push_back(program.data());
  // posix_spawn wants pointers to writable characters, so the arguments are copied; the copies
  // must live until the call returns.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The change of folder happens in the child alone; this process stays where it is.
  if (!folder.empty() && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return std::nullopt;
  }
  // The program gets the signals this one blocks for its own ending.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without this flag the empty mask set above would be ignored and the child would inherit the
  // blocked signals.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const int spawned =
      ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly and does not report through errno.
  if (spawned != 0) return std::nullopt;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal handled here can interrupt the wait while the child still runs, so only other
    // errors give up.
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 gives 137, the same value as one that exits with 137 itself.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
#endif
}

}  // namespace pixolan
