#include "cli/terminal_prompts.h"

#include <string>

#include "platform/text.h"

namespace pixolan {

void TerminalPrompts::message_box(std::string_view caption, std::string_view text) {
  ++message_count_;
  if (before_message_) before_message_();
  // Each box is one line of its own, headed by the program's name as the tools of a build do;
  // the line breaks of a text become blanks, any other control character its escape.
  std::string line = "pixolan: ";
  line += caption;
  line += ": ";
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      line += ' ';
    } else {
      AppendEscaped(line, c);
    }
  }
  err_ << line << '\n' << std::flush;
}

}  // namespace pixolan
