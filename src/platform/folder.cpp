/*
 * Resolves names against a folder held by its absolute path, and creates, removes and lists what
 * stands under them. A Folder comes from Open, and resolve turns a name into a path, in the folder
 * itself or, once with_outputs has been applied, in the output folder put elsewhere. The
 * operations that write or remove by name first walk the folders on the way through why_not_plain,
 * then look at the last part themselves with TypeAt, which never follows a link. Reading and
 * entering go straight through resolve without that walk. Failures come back as empty results,
 * false or a reason text.
 */
#include "platform/folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/native_path.h"
#include "platform/text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace pixolan {

namespace {

// What stands at p, a link taken as a link and never followed. On Windows every reparse point
// is one (a symbolic link, a junction, and under wine a Unix link), which the library's
// symlink_status does not tell there.
fs::file_type TypeAt(const fs::path& p, std::error_code& ec) {
  // A missing path can come back as not_found with ec set as well, so callers test for not_found
  // by the type and not by ec.
  const fs::file_type type = fs::symlink_status(p, ec).type();
#if defined(_WIN32)
  if (!ec && type != fs::file_type::not_found) {
    const DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return fs::file_type::symlink;
    }
  }
#endif
  return type;
}

}  // namespace

// An empty name adds no separator, and a folder that ends with one gets no second: "/" and "a"
// give "/a".
std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  if (!name.empty()) {
    if (out.back() != kPathSeparator && out.back() != '/') out += kPathSeparator;
    out += name;
  }
  return out;
}

std::string_view PathName(std::string_view path) {
  // On Linux a backslash is a character of a name like any other: `back\slash.gbm` is one name.
  const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// With "*.gbm" and "a.b.gbm", the star first takes nothing, then "a". The "." matches but "g"
// fails against "b", so the star grows to "a.b" and the rest matches to the end.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // Iterative matcher with one backtrack point: linear enough for file names.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Only the latest star is kept: a later one replaces the earlier, which is never widened
      // again.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // On a mismatch the star takes one more character, and the pattern after it is tried again
      // from there.
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// TypeAt reports a link even when it leads to a folder, so a linked output folder is refused here.
// The parent is checked with is_directory, which follows links, so it may be one.
std::optional<std::string> WhyNoOutputFolder(const std::string& path) {
  std::error_code ec;
  const fs::path p = NativePath(path);
  const fs::file_type type = TypeAt(p, ec);
  if (type == fs::file_type::symlink) return "it is a link, and outputs never go through one";
  if (type == fs::file_type::directory) return std::nullopt;
  if (type != fs::file_type::not_found) return "it is a file, not a folder";
  if (!fs::is_directory(p.parent_path(), ec) || ec) {
    return "the folder it would be made in does not exist";
  }
  return std::nullopt;
}

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(NativePath(a), NativePath(b), ec);
  if (!ec) return same;
  // When the system cannot compare them, for instance because neither exists, the paths are
  // compared as text with "." and ".." folded: "/a/b/../c" equals "/a/c". Links are not followed
  // here.
  return NativePath(a).lexically_normal() == NativePath(b).lexically_normal();
}

std::optional<Folder> Folder::Open(std::string_view path) {
  std::error_code ec;
  if (path.empty()) return std::nullopt;
  fs::path p = fs::absolute(NativePath(path), ec);
  if (ec || !fs::is_directory(p, ec) || ec) return std::nullopt;
  // Being a folder is not enough: opening the listing shows that this process may read it.
  fs::directory_iterator probe(p, ec);
  if (ec) return std::nullopt;
  // Normalizing can leave a trailing separator: "/data/in/.." becomes "/data/", which the loop
  // below cuts to "/data".
  std::string text = Utf8Path(p.lexically_normal());
  // Keep a root like "/" whole, drop a trailing separator anywhere else.
  while (text.size() > 1 && (text.back() == '/' || text.back() == kPathSeparator) &&
         NativePath(text).has_relative_path()) {
    text.pop_back();
  }
  return Folder(std::move(text));
}

Folder Folder::with_outputs(OutputsElsewhere where) const {
  Folder view = *this;
  view.outputs_ = std::move(where);
  return view;
}

std::string Folder::outputs_name(std::string_view usual) const {
  return outputs_ && outputs_->usual == usual ? outputs_->shown : std::string(usual);
}

// Nothing means that name lies outside shown, while an empty view means the output folder itself,
// so callers must keep the two apart. The view points into name's characters and is valid only as
// long as they are.
std::optional<std::string_view> Folder::elsewhere(std::string_view name) const {
  if (!outputs_) return std::nullopt;
  const std::string& shown = outputs_->shown;
  if (name == shown) return std::string_view();
  if (shown.empty() || name.size() <= shown.size() || name.substr(0, shown.size()) != shown) {
    return std::nullopt;
  }
  // A root ("/", "C:\\") ends with its separator already, as JoinPath leaves it.
  if (shown.back() == '/' || shown.back() == kPathSeparator) return name.substr(shown.size());
  // The prefix must end at a separator: with shown "out", "out/a.png" gives "a.png" but
  // "outer/a.png" gives nothing. The size check above keeps this index in range.
  const char after = name[shown.size()];
  if (after != '/' && after != kPathSeparator) return std::nullopt;
  return name.substr(shown.size() + 1);
}

std::string Folder::resolve(std::string_view name) const {
  if (const std::optional<std::string_view> below = elsewhere(name)) {
    return JoinPath(outputs_->path, *below);
  }
  return JoinPath(path_, name);
}

std::optional<File> Folder::open_for_reading(std::string_view name, std::string* reason) const {
  return File::OpenForReading(resolve(name), reason, faults_);
}

// Each part that is followed by a separator is checked, but not the last: for "a/b/c.png" these
// are "a" and "a/b". What stands at the full name is left to the caller.
std::optional<std::string> Folder::why_not_plain(std::string_view name, bool make_missing) const {
  constexpr const char* kNotPlain = "a link or no folder on the way to it";
  std::string walked = path_;
  if (const std::optional<std::string_view> below = elsewhere(name)) {
    // The output folder elsewhere is no link itself, as exported/ may not be one.
    walked = outputs_->path;
    std::error_code ec;
    // When name is the output folder itself, nothing lies on the way to it, so this check is left
    // out.
    if (!below->empty() && (TypeAt(NativePath(walked), ec) != fs::file_type::directory || ec)) {
      return kNotPlain;
    }
    name = *below;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t cut = name.find_first_of(kPathSeparator == '/' ? "/" : "/\\", from);
    if (cut == std::string_view::npos) return std::nullopt;
    const std::string_view part = name.substr(from, cut - from);
    from = cut + 1;
    // Doubled separators and "." leave the walk where it is.
    if (part.empty() || part == ".") continue;
    if (part == "..") return kNotPlain;
    walked = JoinPath(walked, part);
    std::error_code ec;
    const fs::file_type type = TypeAt(NativePath(walked), ec);
    if (type == fs::file_type::directory && !ec) continue;
    // Only a missing folder may be made; a link or a file is refused with make_missing too.
    if (type != fs::file_type::not_found || !make_missing) return kNotPlain;
    // A folder the run could not make (it makes its output folder first): the system's
    // reason, as trying again gives it, rather than a guess.
    fs::create_directory(NativePath(walked), ec);
    if (ec) return SystemReason(ec.value());
    // create_directory may report success when a folder, even a linked one, already stands there,
    // so the result is looked at again.
    if (TypeAt(NativePath(walked), ec) != fs::file_type::directory || ec) return kNotPlain;
  }
}

std::optional<OutputFile> Folder::create_output(std::string_view name, std::string* reason) const {
  const auto refuse = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
  };
  // Folders made during this walk stay, even when the output is refused afterwards.
  if (const std::optional<std::string> why = why_not_plain(name, true)) {
    if (reason != nullptr) *reason = *why;
    return std::nullopt;
  }
  const std::string path = resolve(name);
  std::error_code ec;
  const fs::file_type type = TypeAt(NativePath(path), ec);
  if (type != fs::file_type::not_found && type != fs::file_type::regular) {
    return refuse("not a regular file");
  }
  return OutputFile::Create(path, faults_, reason);
}

bool Folder::remove_output(std::string_view name) const {
  if (!plain_path(name)) return false;
  std::error_code ec;
  const fs::path p = NativePath(resolve(name));
  const fs::file_type type = TypeAt(p, ec);
  if (type == fs::file_type::not_found) return true;
  if (type != fs::file_type::regular) return false;
  return fs::remove(p, ec) && !ec;
}

namespace {

// The NAME of a temporary output's name, "." NAME "." digits "-" digits ".tmp"; nothing for
// any other name.
std::optional<std::string_view> TemporaryOutputOf(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  // The length check keeps the leading dot and the ending from overlapping: ".tmp" alone has 4
  // characters, needs 5, and would make the length below wrap around.
  if (name.size() < 1 + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) {
    return std::nullopt;
  }
  std::string_view rest = name.substr(1, name.size() - 1 - kEnd.size());
  const auto digits_at_end = [&rest] {
    std::size_t n = 0;
    while (n < rest.size() && rest[rest.size() - 1 - n] >= '0' && rest[rest.size() - 1 - n] <= '9')
      ++n;
    rest.remove_suffix(n);
    return n > 0;
  };
  // Taken from the right, since NAME may hold dots and digits itself: from ".a.png.12-3.tmp",
  // "a.png.12-3" loses "3", "-", "12" and ".", leaving "a.png".
  if (!digits_at_end() || !rest.ends_with('-')) return std::nullopt;
  rest.remove_suffix(1);
  if (!digits_at_end() || !rest.ends_with('.')) return std::nullopt;
  rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;
  return rest;
}

}  // namespace

std::vector<std::string> Folder::remove_stale_temporaries(
    const std::vector<std::string>& ours) const {
  std::vector<std::string> removed;
  std::error_code ec;
  fs::directory_iterator it(NativePath(path_), ec);
  if (ec) return removed;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = Utf8Path(it->path().filename());
    // This view points into name, so name may be moved away only after its last use.
    const std::optional<std::string_view> of = TemporaryOutputOf(name);
    if (!of || std::find(ours.begin(), ours.end(), *of) == ours.end()) continue;
    std::error_code type_ec;
    if (TypeAt(it->path(), type_ec) != fs::file_type::regular) continue;
    if (fs::remove(it->path(), type_ec) && !type_ec) removed.push_back(std::move(name));
  }
  return removed;
}

bool Folder::create_folder(std::string_view name) const {
  if (!plain_path(name)) return false;
  std::error_code ec;
  const fs::path p = NativePath(resolve(name));
  fs::create_directory(p, ec);
  // The answer comes from what stands there now, because create_directory also returns false for a
  // folder that existed already.
  return TypeAt(p, ec) == fs::file_type::directory && !ec;
}

std::optional<Folder> Folder::enter(std::string_view name) const {
  std::optional<Folder> sub = Open(resolve(name));
  // Open builds a fresh Folder, so the fault counter is handed on here; an output folder set by
  // with_outputs is not.
  if (sub) sub->faults_ = faults_;
  return sub;
}

std::vector<FolderEntry> Folder::list(std::string_view pattern) const {
  std::vector<FolderEntry> entries;
  std::error_code ec;
  fs::directory_iterator it(NativePath(path_), ec);
  if (ec) return entries;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = Utf8Path(it->path().filename());
    if (!MatchesWildcard(name, pattern)) continue;
    std::error_code kind_ec, link_ec;
    // is_directory follows links, so a link to a folder is listed with both flags set. If a query
    // fails, the entry stays and its flag is false.
    const bool is_folder = it->is_directory(kind_ec);
    const bool is_link = TypeAt(it->path(), link_ec) == fs::file_type::symlink;
    entries.push_back({std::move(name), is_folder && !kind_ec, is_link && !link_ec});
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const std::string la = LowerCase(a.name), lb = LowerCase(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return entries;
}

}  // namespace pixolan
