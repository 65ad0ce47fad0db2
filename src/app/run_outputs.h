#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/prompts.h"
#include "platform/folder.h"
#include "platform/output_file.h"

namespace pixolan {

// The outputs of one run (a button press, or the wave files of one scan). Each is written under
// a temporary name and put in place when complete, and each output name is claimed by the
// source it is made from: when two sources of the run would write one file (A.gbm and a.gbm,
// "my map.gbm" and my_map.gbm), the first keeps it and the second is not written.
class RunOutputs {
 public:
  // folder is where the outputs go: the working folder, or a view of it whose output folder
  // the command line put elsewhere (-o DIR). The sources are read from the working folder.
  RunOutputs(const Folder& folder, Prompts& prompts) : folder_(folder), prompts_(prompts) {}

  // The folder the outputs of usual (exported, optimized, preview) are formed under: usual,
  // or DIR as the user wrote it when they go elsewhere.
  std::string folder_name(std::string_view usual) const { return folder_.outputs_name(usual); }
  // Makes that folder where it is missing: never through a link, never a link itself; after
  // a refusal every output in it is refused too.
  void make_folder(std::string_view usual) const { folder_.create_folder(folder_name(usual)); }
  const Folder& folder() const { return folder_; }

  // The output path, made from source (the file's real name, which tells A.gbm from a.gbm).
  // Nothing after a message box: "could not open" when it
  // cannot be created, "could not write" naming both sources when another source of this run
  // wrote path already.
  std::optional<OutputFile> create(const std::string& path, std::string_view source);
  // Puts a complete output in place; false after a "could not write" box with path and the
  // system's reason, the earlier output of that name left as it was.
  bool finish(OutputFile& output, std::string_view path);
  // The outputs put in place so far (those left as they stood, their bytes unchanged, among
  // them), by their paths, in order.
  const std::vector<std::string>& written() const { return written_; }
  // How many of them were left as they stood.
  std::size_t unchanged() const { return unchanged_; }
  // For a source that gave nothing in this run (it could not be opened or read, or it is no
  // output): its earlier output at path is removed, so that it does not stand as if it were
  // current, unless another source of this run wrote that name.
  void remove_stale(const std::string& path, std::string_view source);
  // Whether every read of the source file went well. When one failed, a "could not read" box
  // names the source (name) with the system's reason and says that path is not written, and
  // the earlier output at path is removed as for a source that gave nothing: what a failed read
  // left is no part of the file.
  bool read_well(const File& read, std::string_view name, const std::string& path,
                 std::string_view source);

 private:
  // Whether the label of an RGBDS or C output at path is no other output's of this run (two
  // files would define one symbol, or one include guard, and the game would not link); false
  // after a "could not write" box naming both sources, the earlier output at path removed.
  bool label_free(const std::string& path, std::string_view source);

  struct Label {
    std::string label;  // lower case
    std::string key;    // the path in lower case
    std::string path;   // as written
  };
  const Folder& folder_;
  Prompts& prompts_;
  std::vector<std::pair<std::string, std::string>> claims_;  // lower-case path, source
  std::vector<std::pair<Label, std::string>> labels_;        // and source
  std::vector<std::string> written_;
  std::size_t unchanged_ = 0;
};

}  // namespace pixolan
