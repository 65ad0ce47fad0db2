#include "app/run_outputs.h"

#include "app/output_paths.h"
#include "formats/symbol.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The label an output of RGBDS or C text carries (its file name less the extension, cleaned as
// labels are), or nothing for an output of another kind; a C header is its source's.
std::optional<std::string> LabelOf(const std::string& path) {
  const std::string_view name = PathName(path);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot);
  if (extension != ".asm" && extension != ".c") return std::nullopt;
  return SymbolName(name.substr(0, dot), "");
}

}  // namespace

bool RunOutputs::label_free(const std::string& path, std::string_view source) {
  const std::optional<std::string> label = LabelOf(path);
  if (!label) return true;
  // Without regard to case: C's include guards are the labels in capitals.
  const std::string key = LowerCase(*label);
  for (const auto& [claimed, first] : labels_) {
    if (claimed.label != key || claimed.key == LowerCase(path)) continue;
    prompts_.message_box(
        kCouldNotWrite,
        Format("%s: its label %s is the label of %s, written from %s already; not written "
               "from %s",
               path.c_str(), label->c_str(), claimed.path.c_str(), first.c_str(),
               std::string(source).c_str()));
    remove_stale(path, source);
    return false;
  }
  labels_.push_back({{key, LowerCase(path), path}, std::string(source)});
  return true;
}

std::optional<OutputFile> RunOutputs::create(const std::string& path, std::string_view source) {
  // Names are compared as the folder listing matches them, without regard to case: on the
  // systems the tools come from, A.gbm and a.gbm are one file.
  const std::string key = LowerCase(path);
  for (const auto& [claimed, first] : claims_) {
    if (claimed == key && first != source) {
      prompts_.message_box(kCouldNotWrite,
                           Format("%s: written from %s already; not written again from %s",
                                  path.c_str(), first.c_str(), std::string(source).c_str()));
      return std::nullopt;
    }
  }
  if (!label_free(path, source)) return std::nullopt;
  std::string reason;
  std::optional<OutputFile> output = folder_.create_output(path, &reason);
  if (!output) {
    prompts_.message_box(kCouldNotOpen, WithReason(path, reason));
    return std::nullopt;
  }
  claims_.emplace_back(key, source);
  return output;
}

void RunOutputs::remove_stale(const std::string& path, std::string_view source) {
  const std::string key = LowerCase(path);
  for (const auto& [claimed, first] : claims_) {
    if (claimed == key && first != source) return;
  }
  claims_.emplace_back(key, source);
  folder_.remove_output(path);
}

bool RunOutputs::read_well(const File& read, std::string_view name, const std::string& path,
                           std::string_view source) {
  if (read.read_error() == 0) return true;
  prompts_.message_box(kCouldNotRead,
                       Format("%s: %s; %s is not written", std::string(name).c_str(),
                              SystemReason(read.read_error()).c_str(), path.c_str()));
  remove_stale(path, source);
  return false;
}

bool RunOutputs::finish(OutputFile& output, std::string_view path) {
  if (output.commit()) {
    written_.emplace_back(path);
    if (output.kept()) ++unchanged_;
    return true;
  }
  prompts_.message_box(kCouldNotWrite,
                       Format("%s: %s", std::string(path).c_str(), output.failure().c_str()));
  return false;
}

}  // namespace pixolan
