#pragma once

#include <QLabel>
#include <QProgressBar>

#include "app/readout.h"

namespace pixolan {

// The window's four text areas and its progress bar. Runs execute inside the window's
// handlers, so every change is painted at once: the user sees a run advance while the window
// takes no input.
class GuiReadout : public Readout {
 public:
  void attach(QLabel* folder, QLabel* file, QLabel* optimization, QLabel* exported,
              QProgressBar* progress);

  void set_text(TextArea area, std::string_view text) override;
  void set_range(std::uint16_t max) override;
  void set_step(int step) override { step_ = step; }
  void set_position(int position) override;
  void step() override;

  QLabel* label(TextArea area) const;

 private:
  QLabel* folder_ = nullptr;
  QLabel* file_ = nullptr;
  QLabel* optimization_ = nullptr;
  QLabel* export_ = nullptr;
  QProgressBar* progress_ = nullptr;
  int step_ = 10;
};

// Text of the system's 8-bit strings for a widget, and back.
QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

}  // namespace pixolan
