#include "fitterizer/survey_folder.h"

#include <array>
#include <cstring>

#include "app/prompts.h"
#include "platform/file.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The line buffer of the text scan: a longer line is read, and counted, in pieces.
constexpr std::size_t kLineBuffer = 260;

// Counts the data of one line (or part of a line) as the fast scan does: no tokens, no word
// boundaries, lower-case directives only, commas counting once a directive has been seen.
std::uint64_t MeasureLine(const char* line, std::size_t length) {
  std::uint64_t size = 0;
  std::uint64_t unit = 0;
  for (std::size_t pos = 0; pos < length; ++pos) {
    const char c = line[pos];
    if (c == ';') break;
    if (pos < 2) continue;
    if (unit != 0) {
      if (c == ',') size += unit;
      continue;
    }
    const char before = line[pos - 1];
    if (before == 'd' && c == 'b') {
      size += 1;
      unit = 1;
    } else if (before == 'd' && c == 'w') {
      size += 2;
      unit = 2;
    } else if (pos >= 3 && std::memcmp(line + pos - 3, "defb", 4) == 0) {
      size += 1;
      unit = 1;
    } else if (pos >= 3 && std::memcmp(line + pos - 3, "defw", 4) == 0) {
      size += 2;
      unit = 2;
    }
  }
  return size;
}

void SurveyFiles(const Folder& folder, const std::string& prefix, std::string_view pattern,
                 bool text, FitterizerTable& table, Readout& readout, SurveyReport& report) {
  for (const FolderEntry& entry : folder.list(pattern)) {
    if (entry.is_folder) continue;
    const std::string path = prefix + kPathSeparator + entry.name;
    const auto leave_out = [&](std::string_view caption, const std::string& what) {
      report.left_out.push_back({std::string(caption), what + "; it is in no bank"});
    };
    // A control character in a name would go into the bank list as a line of its own.
    if (HoldsControlCharacter(path)) {
      leave_out(kInvalidFileName, Escaped(path));
      continue;
    }
    if (folder.path().size() + path.size() > kMaxPathLength) {
      leave_out(kCouldNotOpen, path + ": the path is too long");
      continue;
    }
    std::string reason;
    std::optional<File> file = folder.open_for_reading(entry.name, &reason);
    if (!file) {
      leave_out(kCouldNotOpen, WithReason(path, reason));
      continue;
    }
    readout.set_text(TextArea::kOptimization, Format("fitterizing: %s", path.c_str()));
    const std::uint64_t size = text ? MeasureZ80File(*file) : MeasureBinFile(*file);
    if (file->read_error() != 0) {
      leave_out(kCouldNotRead, WithReason(path, SystemReason(file->read_error())));
      continue;
    }
    table.entries.push_back({path, size});
  }
}

}  // namespace

std::uint64_t MeasureZ80File(File& file) {
  std::uint64_t size = 0;
  std::array<char, kLineBuffer> line;
  std::size_t length = 0;
  std::array<char, 65536> block;
  std::uint64_t offset = 0;
  bool pending_cr = false;
  // Text is read as a text-mode stream does: CR LF is one LF. A line ends after its LF or when
  // the buffer holds 259 characters.
  const auto put = [&](char c) {
    line[length++] = c;
    if (c == '\n' || length == kLineBuffer - 1) {
      size += MeasureLine(line.data(), length);
      length = 0;
    }
  };
  for (;;) {
    const std::size_t got = file.read_at(offset, block.data(), block.size());
    if (got == 0) break;
    offset += got;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (pending_cr) {
        pending_cr = false;
        if (c != '\n') put('\r');
      }
      if (c == '\r') {
        pending_cr = true;
        continue;
      }
      put(c);
    }
  }
  if (pending_cr) put('\r');
  if (length > 0) size += MeasureLine(line.data(), length);
  return size;
}

std::uint64_t MeasureBinFile(File& file) { return file.size(); }

void SurveyFolder(const Folder& folder, const std::string& prefix, FitterizerTable& table,
                  Readout& readout, SurveyReport& report) {
  readout.step();
  for (const FolderEntry& entry : folder.list("*")) {
    if (!entry.is_folder || entry.is_link || entry.name.empty() || entry.name.front() == '.') {
      continue;
    }
    std::optional<Folder> sub = folder.enter(entry.name);
    if (!sub) continue;  // a folder that cannot be entered is passed over
    const std::string path = prefix + kPathSeparator + entry.name;
    readout.set_text(TextArea::kOptimization, Format("fitterizing: %s", path.c_str()));
    SurveyFolder(*sub, path, table, readout, report);
  }
  SurveyFiles(folder, prefix, "*.z80", true, table, readout, report);
  // RGBDS outputs of ours are measured as the ISAS text is: the same db and dw lines.
  SurveyFiles(folder, prefix, "*.asm", true, table, readout, report);
  SurveyFiles(folder, prefix, "*.bin", false, table, readout, report);
}

}  // namespace pixolan
