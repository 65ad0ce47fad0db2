#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/write_faults.h"

namespace pixolan {

// One output being written. Its bytes go to a new file under a temporary name beside the final
// one, and commit() puts it in place only once every write and the close have succeeded: a full
// disk or a killed run leaves the earlier output whole and no half file under the final name.
// An output dropped without a commit takes its temporary file with it.
class OutputFile {
 public:
  // A temporary file beside final_path; nothing when none can be created there.
  // reason, when given, receives the system's text of why not.
  static std::optional<OutputFile> Create(const std::string& final_path,
                                          std::shared_ptr<WriteFaults> faults = nullptr,
                                          std::string* reason = nullptr);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  File& file() { return file_; }

  // What commit does with an output whose bytes equal the file at its final name: keeps that
  // file as it stands, time stamp included, so that a build rebuilds nothing from it; or puts
  // the new one in place all the same (a build's stamp, which every run must touch).
  enum class Unchanged { kKeep, kReplace };

  // Closes the file and renames it over the final name. False when a write, the close or the
  // rename failed; the temporary file is gone then, the final name untouched, and failure()
  // holds the system's reason.
  bool commit(Unchanged unchanged = Unchanged::kKeep);
  const std::string& failure() const { return failure_; }
  // After a commit: whether the earlier output was kept, its bytes the same.
  bool kept() const { return kept_; }

  // Puts several outputs in place together: each is closed and checked first, and only when
  // every one was written whole are they renamed over their final names (those whose bytes
  // would not change kept as they stand), with no signal's clean-up between the renames; a
  // rename that fails puts the ones before it back as they were. False when any failed: then
  // no final name has changed, failed is the index of the output that failed and its
  // failure() the system's reason, and every temporary file is gone with the outputs.
  static bool CommitTogether(std::vector<OutputFile>& outputs, std::size_t& failed);

 private:
  OutputFile(File file, std::string temp_path, std::string final_path)
      : file_(std::move(file)),
        temp_path_(std::move(temp_path)),
        final_path_(std::move(final_path)) {}
  void discard();

  File file_;
  std::string temp_path_;
  std::string final_path_;
  std::string failure_;
  bool kept_ = false;
};

}  // namespace pixolan
