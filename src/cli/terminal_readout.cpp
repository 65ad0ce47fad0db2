/*
 * Keeps the latest text of each area and the state of one progress bar, and turns both into
 * terminal output. Texts go to out_ as sections, while the bar and the waiting lines go to err_.
 * drawn_ holds the percentage now on screen, so whatever prints here calls clear_progress() first,
 * and the next draw() paints the bar afresh.
 */
#include "cli/terminal_readout.h"

#include <algorithm>

#include "platform/text.h"

namespace pixolan {

namespace {

// The order here is both the order of printing and the slot of each area in texts_, which has room
// for just these four.
constexpr std::array<TextArea, 4> kAreas = {TextArea::kFolder, TextArea::kFile,
                                            TextArea::kOptimization, TextArea::kExport};

std::size_t Index(TextArea area) {
  return static_cast<std::size_t>(std::find(kAreas.begin(), kAreas.end(), area) - kAreas.begin());
}

std::string_view Name(TextArea area) {
  switch (area) {
    case TextArea::kFolder:
      return "folder";
    case TextArea::kFile:
      return "file";
    case TextArea::kOptimization:
      return "optimization";
    case TextArea::kExport:
      return "export";
  }
  return "";
}

constexpr int kBarWidth = 40;

}  // namespace

std::string FormatSection(TextArea area, std::string_view text) {
  std::string section;
  // 16 covers the longest frame: "[optimization]" takes 14, the blank and the line's end one each.
  section.reserve(text.size() + 16);
  section += '[';
  section += Name(area);
  section += ']';
  if (!text.empty()) section += ' ';
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the CR of a CR LF pair is dropped; a lone one goes on to the escape below.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      section += "\n  ";
    } else {
      AppendEscaped(section, text[i]);  // nothing of a name may move the terminal's cursor
    }
  }
  section += '\n';
  return section;
}

TerminalReadout::TerminalReadout(std::ostream& out, std::ostream& err, bool draw_progress,
                                 bool verbose)
    : out_(out), err_(err), draw_progress_(draw_progress), verbose_(verbose) {
  texts_[Index(TextArea::kFile)] = kNoTilesetsFound;
  texts_[Index(TextArea::kOptimization)] = kOptimizationReadout;
  texts_[Index(TextArea::kExport)] = kExportReadout;
}

TerminalReadout::~TerminalReadout() { clear_progress(); }

void TerminalReadout::set_text(TextArea area, std::string_view text) {
  texts_[Index(area)] = std::string(text);
  if (verbose_) {
    clear_progress();
    out_ << FormatSection(area, text) << std::flush;
  }
}

void TerminalReadout::waiting(TextArea area, std::string_view text) {
  set_text(area, text);
  // Said where someone watches: a script's log needs no word of a wait.
  if (!draw_progress_) return;
  // set_text() clears the bar only under verbose, so other runs need it taken off here.
  clear_progress();
  std::string line = "pixolan: ";
  for (char c : text) AppendEscaped(line, c);
  err_ << line << '\n' << std::flush;
}

void TerminalReadout::set_range(std::uint16_t max) {
  range_ = max;
  draw();
}

void TerminalReadout::set_position(int position) {
  position_ = position;
  draw();
}

void TerminalReadout::step() {
  position_ += step_;
  draw();
}

void TerminalReadout::step_by(std::uint32_t count) {
  position_ += step_ * static_cast<int>(count);
  draw();
}

const std::string& TerminalReadout::text(TextArea area) const { return texts_[Index(area)]; }

void TerminalReadout::print_sections() {
  clear_progress();
  for (TextArea area : kAreas) out_ << FormatSection(area, texts_[Index(area)]);
  out_ << std::flush;
}

void TerminalReadout::clear_progress() {
  // A run that draws no bar sends no escape sequence to err_.
  if (drawn_ < 0) return;
  err_ << "\r\033[K" << std::flush;
  drawn_ = -1;
}

void TerminalReadout::draw() {
  if (!draw_progress_) return;
  if (position_ <= 0 || range_ <= 0) {
    clear_progress();
    return;
  }
  // 100LL keeps the product from overflowing an int, and a position past the range stays at 100.
  // Position 150 of 200 gives 75, which fills 30 of the 40 cells.
  const int percent = std::clamp(static_cast<int>(100LL * position_ / range_), 0, 100);
  if (percent == drawn_) return;
  drawn_ = percent;
  const int filled = percent * kBarWidth / 100;
  err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent << "%"
       << std::flush;
}

}  // namespace pixolan
