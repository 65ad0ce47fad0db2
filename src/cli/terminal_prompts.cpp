#include "cli/terminal_prompts.h"

#include <string>

namespace pixolan {

void TerminalPrompts::message_box(std::string_view caption, std::string_view text) {
  ++message_count_;
  if (before_message_) before_message_();
  std::string line(caption);
  line += ": ";
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  err_ << line << '\n' << std::flush;
}

}  // namespace pixolan
