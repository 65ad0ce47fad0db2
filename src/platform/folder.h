#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/write_faults.h"

namespace pixolan {

// The separator between a folder and a name in the paths that the system forms and shows.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// "folder" + separator + "name"; either side may be empty.
std::string JoinPath(std::string_view folder, std::string_view name);
// The name after a path's last separator ('/', and on Windows '\\' too); the whole path when it
// has none.
std::string_view PathName(std::string_view path);

struct FolderEntry {
  std::string name;  // plain name, no folder
  bool is_folder = false;
  bool is_link = false;  // a symbolic link, to whatever it points at
};

// The longest path the platform lets a program open.
#if defined(_WIN32)
inline constexpr std::size_t kMaxPathLength = 259;
#else
inline constexpr std::size_t kMaxPathLength = 4095;
#endif

// True when name matches a wildcard pattern of '*' (any run of characters) and '?' (any one
// character), letters compared without regard to case, as the Windows listing does.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// A run's output folder put elsewhere (the command line's -o DIR): the outputs that a run forms
// under shown are written into path, and its texts name them as shown.
struct OutputsElsewhere {
  std::string usual;  // the folder of the working folder they go to otherwise: exported, ...
  std::string shown;  // DIR as the user wrote it, without a trailing separator
  std::string path;   // DIR's absolute path
};

// Why the folder at path (absolute) cannot take a run's outputs, or nothing when it can: it may
// be missing (it is made), but not a link (outputs never go through one) or a file, and the
// folder it lies in must exist.
std::optional<std::string> WhyNoOutputFolder(const std::string& path);
// Whether the two absolute paths name one file or folder (also through links).
bool SamePath(const std::string& a, const std::string& b);

// A folder of the file system, held by its absolute path. Every name handed to it is resolved
// against that path, so the runs never change the process's current folder and several folders
// can be worked on at once.
class Folder {
 public:
  // The folder at path (absolute, or relative to the process's current folder); nothing when
  // path names no folder that can be listed.
  static std::optional<Folder> Open(std::string_view path);

  const std::string& path() const { return path_; }
  std::string resolve(std::string_view name) const;

  // This folder with the outputs of its subfolder where.usual put into where.path: the names
  // under where.shown resolve there, with the rules of every output folder (DIR itself is no
  // link either). Every other name resolves in this folder as before.
  Folder with_outputs(OutputsElsewhere where) const;
  // The folder a run forms its output paths under instead of usual: where.shown when the
  // outputs of usual go elsewhere, else usual.
  std::string outputs_name(std::string_view usual) const;

  // reason, when given, receives why it cannot be opened.
  std::optional<File> open_for_reading(std::string_view name, std::string* reason = nullptr) const;
  // A new output for name, to be committed when complete. Nothing when it cannot be created,
  // and also when a folder on the way to it is a link or no folder, or something other than a
  // regular file stands at name: outputs never go through a link. reason, when given,
  // receives why not.
  std::optional<OutputFile> create_output(std::string_view name,
                                          std::string* reason = nullptr) const;
  // Removes the regular file at name, as an output that must not stand any more; nothing else
  // (a link, a folder) and nothing through a link. True when no file stands there afterwards.
  bool remove_output(std::string_view name) const;
  // Removes the temporary outputs (".NAME.PID-N.tmp") that runs killed before they finished
  // left in this folder, of the NAMEs in ours alone (the outputs this program writes here): a
  // file of that form of anyone else's stays. Only while the folder's lock is held: then no run
  // is writing one, whatever process id it names (ids are used again). Returns the names of
  // the files removed.
  std::vector<std::string> remove_stale_temporaries(const std::vector<std::string>& ours) const;
  // Creates a subfolder; true also when it exists already as a plain folder. False when name
  // is a link (to a folder or not) or a file: nothing is ever written through it.
  bool create_folder(std::string_view name) const;
  // A subfolder, or nothing when it cannot be entered.
  std::optional<Folder> enter(std::string_view name) const;

  // The entries whose names match pattern, sorted by their lower-case form and, among names
  // that are equal but for case, by their bytes, so every run sees the same order.
  // A folder that cannot be read lists nothing.
  std::vector<FolderEntry> list(std::string_view pattern) const;

  // For the tests: every output created through this folder, or a folder entered from it,
  // counts its writes and closes in faults, which can make one of them fail.
  void inject_write_faults(std::shared_ptr<WriteFaults> faults) { faults_ = std::move(faults); }

 private:
  explicit Folder(std::string path) : path_(std::move(path)) {}
  // Whether every folder that name passes through below this one is a plain folder.
  bool plain_path(std::string_view name) const { return !why_not_plain(name, false); }
  // Why not, when not: a folder on the way that is a link or a file, or that is missing; with
  // make_missing a missing one is made, and only one that cannot be made is a reason (the
  // system's: a folder one cannot write in, say).
  std::optional<std::string> why_not_plain(std::string_view name, bool make_missing) const;

  // The part of name below where.shown, when name lies there.
  std::optional<std::string_view> elsewhere(std::string_view name) const;

  std::string path_;
  std::optional<OutputsElsewhere> outputs_;
  std::shared_ptr<WriteFaults> faults_;
};

}  // namespace pixolan
