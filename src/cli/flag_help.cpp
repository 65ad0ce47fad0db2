#include "cli/flag_help.h"

#include "app/help_texts.h"
#include "app/title.h"

namespace pixolan {

// "pixolan VERSION (TITLE)": the version of the build first, as packaging tools read it.
std::string VersionLine() {
  return std::string("pixolan ") + PIXOLAN_VERSION + " (" + std::string(kWindowTitle) + ")";
}

// "--" and the Options field's name with '-' for '_'.
std::string FlagName(std::string_view field) {
  std::string flag = "--";
  for (char c : field) flag += c == '_' ? '-' : c;
  return flag;
}

namespace {

// The window's help text of a control without its caption ("Red Scale: "), its first letter
// made a capital: for the flags whose help says what the window's does.
std::string WindowHelp(Control id) {
  const std::string_view text = HelpText(id);
  const std::size_t colon = text.find(':');
  std::string help(colon == std::string_view::npos ? text : text.substr(colon + 1));
  help.erase(0, help.find_first_not_of(' '));
  if (!help.empty() && help[0] >= 'a' && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 32);
  return help;
}

}  // namespace

// A flag's description. The window's help texts speak of ticking boxes and ramble; these say
// the same for a command line, or the window's own text where it says it already.
std::string FlagHelp(Control id) {
  if (const CheckBox* box = FindCheckBox(id)) {
    return box->flag_help.empty() ? WindowHelp(id) : std::string(box->flag_help);
  }
  if (FindScaleEdit(id) != nullptr) return WindowHelp(id) + " From 0 to 16; default 1.";
  return "";
}

}  // namespace pixolan
