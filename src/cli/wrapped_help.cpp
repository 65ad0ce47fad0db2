#include "cli/wrapped_help.h"

#include <algorithm>

namespace pixolan {

namespace {

// Where a line's continuation lines start: under its description when it is a flag's line
// (its name, blanks, then the description at the description column), else at its own indent.
std::size_t ContinuationIndent(std::string_view line) {
  const std::size_t at = kHelpDescriptionColumn;
  if (line.size() > at && line.starts_with("  ") && line[at - 1] == ' ' && line[at] != ' ') {
    return at;
  }
  return std::min(line.find_first_not_of(' '), line.size());
}

void WrapLine(std::string_view line, std::size_t columns, std::string& out) {
  if (line.size() <= columns) {
    out.append(line);
    out += '\n';
    return;
  }
  const std::size_t indent = ContinuationIndent(line);
  // A narrow terminal still leaves the descriptions room for a few words.
  const std::size_t width = std::max(columns, indent + 20);
  std::size_t start = 0;
  bool first = true;
  while (start < line.size()) {
    const std::size_t lead = first ? 0 : indent;
    std::size_t room = width - lead;
    std::string_view rest = line.substr(start);
    if (!first) {
      const std::size_t words = rest.find_first_not_of(' ');
      if (words == std::string_view::npos) break;
      rest.remove_prefix(words);
      start += words;
    }
    std::size_t cut = rest.size();
    if (rest.size() > room) {
      cut = rest.rfind(' ', room);
      const std::size_t own = first ? std::min(rest.find_first_not_of(' '), rest.size()) : 0;
      if (cut == std::string_view::npos || cut <= own) {
        cut = std::min(rest.find(' ', room), rest.size());  // a word longer than a line
      }
    }
    out.append(lead, ' ');
    std::string_view part = rest.substr(0, cut);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    out.append(part);
    out += '\n';
    start += cut;
    first = false;
  }
}

}  // namespace

std::string WrappedHelp(std::string_view help, std::size_t columns) {
  std::string out;
  std::size_t at = 0;
  while (at < help.size()) {
    const std::size_t end = std::min(help.find('\n', at), help.size());
    WrapLine(help.substr(at, end - at), columns, out);
    at = end + 1;
  }
  if (!help.empty() && help.back() != '\n') out.pop_back();
  return out;
}

}  // namespace pixolan
