#include "cli/depfile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/output_file.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// How far before the run's start the dependency file is stamped: more than a tick of the
// file system's clock, in nanoseconds.
constexpr std::int64_t kStampLead = 20'000'000;

// Where a path stands in a rule: a target (before the colon) or a prerequisite.
enum class MakeSide { kTarget, kPrerequisite };

// A path of the working folder as make sees it from where the program was started, escaped
// for make: a blank as "\\ ", "$" as "$$", "#" as "\\#", ":" as "\\:", and in a target "%" as
// "\\%" (a target with a bare "%" is a pattern; a prerequisite of an explicit rule takes it as
// it stands, and would keep the backslash).
std::string MakePath(const std::string& folder, const std::string& path, MakeSide side) {
  std::string full = folder;
  if (!full.empty() && full.back() != '/' && full.back() != kPathSeparator) full += '/';
  full += path;
  std::string escaped;
  for (const char c : full) {
    if (c == ' ' || c == '#' || c == ':' || (c == '%' && side == MakeSide::kTarget)) {
      escaped += '\\';
    }
    if (c == '$') escaped += '$';
    escaped += c == kPathSeparator ? '/' : c;
  }
  return escaped;
}

// What the run read, and what it put in place, the scan's wave files and samples first.
std::vector<std::string> ReadByTheRun(const Session& session) {
  std::vector<std::string> read = session.scan_read();
  read.insert(read.end(), session.read().begin(), session.read().end());
  return read;
}
std::vector<std::string> WrittenByTheRun(const Session& session) {
  std::vector<std::string> written = session.scan_written();
  written.insert(written.end(), session.written().begin(), session.written().end());
  return written;
}

// Whether the file at path (absolute) is one the run read or may read: what it read, and every
// file of the working folder its scan looks at (tilesets, maps and waves, valid or not).
bool IsInputOfTheRun(const std::string& path, const Session& session) {
  const std::optional<Folder>& folder = session.working_folder();
  if (!folder) return false;
  std::vector<std::string> inputs = ReadByTheRun(session);
  for (const char* pattern : {"*.gbr", "*.gbm", "*.wav"}) {
    for (const FolderEntry& entry : folder->list(pattern)) inputs.push_back(entry.name);
  }
  return std::any_of(inputs.begin(), inputs.end(), [&](const std::string& input) {
    return SamePath(path, folder->resolve(input));
  });
}

// Whether the file at path (absolute) is an output the run put in place, or the outputs list
// beside them.
bool IsOutputOfTheRun(const std::string& path, const DepfileRequest& request,
                      const Session& session) {
  const std::optional<Folder>& folder = session.working_folder();
  for (const std::string& output : WrittenByTheRun(session)) {
    // With -o the outputs are named as DIR was written, from the current folder.
    const std::string at = request.outputs_elsewhere ? AbsolutePath(output)
                                                     : (folder ? folder->resolve(output) : output);
    if (SamePath(path, at)) return true;
  }
  const std::optional<std::string>& outputs = session.last_outputs();
  if (!outputs) return false;
  const std::string_view name = PathName(path);
  return name.starts_with(".pixolan-") && name.ends_with(".list") &&
         SamePath(path.substr(0, path.size() - name.size()), *outputs);
}

// The new dependency file, checked as every output is: never through a link, never over
// anything but a plain file, and never over a file the run read or wrote, which the rule
// would destroy. Nothing, with reason, when it cannot be written.
std::optional<OutputFile> CreateDepfile(const DepfileRequest& request, const Session& session,
                                        std::string& reason) {
  const std::string path = AbsolutePath(request.path);
  const std::string_view name = PathName(path);
  std::string in = path.substr(0, path.size() - name.size());
  const std::optional<Folder> folder = Folder::Open(in);
  while (in.size() > 1 && (in.back() == '/' || in.back() == kPathSeparator)) in.pop_back();
  if (!folder || name.empty() || WhyNoOutputFolder(in)) {
    reason = "a link or no folder on the way to it";
    return std::nullopt;
  }
  if (IsInputOfTheRun(path, session)) {
    reason = "it is an input of this run";
    return std::nullopt;
  }
  if (IsOutputOfTheRun(path, request, session)) {
    reason = "it is an output of this run";
    return std::nullopt;
  }
  return folder->create_output(name, &reason);
}

// The dependency file's time stamp: the run's start, a little before it (the file system's
// clock goes in ticks behind the fine one), so that the outputs the run wrote are newer than
// the stamp and a make -q after the run finds them up to date; but no older than an input (or
// the folder) changed in that lead before the start, which make would take for one changed
// after the run and rerun it at once. An input changed after the start stays newer: its
// outputs may hold what it was before.
std::int64_t StampTime(const Session& session, const std::vector<std::string>& read,
                       std::int64_t started) {
  std::int64_t stamp = started - kStampLead;
  const std::optional<Folder>& folder = session.working_folder();
  if (!folder) return stamp;
  std::vector<std::string> paths = {folder->path()};
  for (const std::string& input : read) paths.push_back(folder->resolve(input));
  for (const std::string& path : paths) {
    const std::optional<std::int64_t> time = ModifiedTime(path);
    if (time && *time > stamp && *time <= started) stamp = *time;
  }
  return stamp;
}

}  // namespace

// The dependency file of the run: every output a target that depends on every file read, and
// with phony targets an empty rule for each file read. Written as every output is.
bool WriteDepfile(const DepfileRequest& request, const Session& session, std::int64_t started,
                  std::ostream& err) {
  std::string text;
  // With -o the outputs are named as DIR was written, from where make runs.
  const std::string outputs_from = request.outputs_elsewhere ? std::string() : request.folder;
  for (const std::string& output : WrittenByTheRun(session)) {
    text += MakePath(outputs_from, output, MakeSide::kTarget) + " ";
  }
  const std::vector<std::string> read = ReadByTheRun(session);
  // A run that wrote nothing has no rule; the file is written all the same, as the stamp.
  if (!text.empty()) {
    text.back() = ':';
    for (const std::string& input : read) {
      text += " " + MakePath(request.folder, input, MakeSide::kPrerequisite);
    }
    text += "\n";
  }
  if (request.phony_targets) {
    for (const std::string& input : read) {
      text += "\n" + MakePath(request.folder, input, MakeSide::kTarget) + ":\n";
    }
  }
  std::string reason;
  std::optional<OutputFile> out = CreateDepfile(request, session, reason);
  // Written anew by every run, even when its rule is the same: it is the stamp that a
  // Makefile's rule for the run makes, and make reruns a rule whose target stays older.
  // A short write fails the commit, which then holds the system's reason.
  if (out) out->file().write_at(0, text.data(), text.size());
  if (out && out->commit(OutputFile::Unchanged::kReplace)) {
    SetModifiedTime(AbsolutePath(request.path), StampTime(session, read, started));
    return true;
  }
  err << "pixolan: could not write: " << Escaped(request.path) << ": "
      << (out ? out->failure() : reason) << '\n';
  return false;
}

}  // namespace pixolan
