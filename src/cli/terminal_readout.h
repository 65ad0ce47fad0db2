#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "app/readout.h"

namespace pixolan {

// A readout text as the command line prints it: a section headed by the area's name, CR LF
// breaks turned into plain ones, continuation lines indented by two blanks.
std::string FormatSection(TextArea area, std::string_view text);

// The window's four readouts and its progress bar on a terminal. The texts are kept and
// printed as sections at the end; verbose prints every text as it is set. The progress bar is
// drawn on standard error only when that is a terminal.
class TerminalReadout : public Readout {
 public:
  TerminalReadout(std::ostream& out, std::ostream& err, bool draw_progress, bool verbose);
  ~TerminalReadout() override;

  void set_text(TextArea area, std::string_view text) override;
  void waiting(TextArea area, std::string_view text) override;
  void set_range(std::uint16_t max) override;
  void set_step(int step) override { step_ = step; }
  void set_position(int position) override;
  void step() override;
  void step_by(std::uint32_t count) override;

  const std::string& text(TextArea area) const;
  // The four sections, in the window's order: folder, file, optimization, export.
  void print_sections();
  // Takes the progress bar off the terminal before something else is printed there.
  void clear_progress();

 private:
  void draw();

  std::ostream& out_;
  std::ostream& err_;
  bool draw_progress_;
  bool verbose_;
  std::array<std::string, 4> texts_;
  int range_ = 100;
  int step_ = 10;
  int position_ = 0;
  int drawn_ = -1;  // the percentage on screen, -1 for none
};

}  // namespace pixolan
