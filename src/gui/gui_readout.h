#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <functional>

#include "app/bar_position.h"
#include "app/readout.h"

namespace pixolan {

// The window's four text areas and its progress bar. Runs execute inside the window's
// handlers; while one goes, the readout paints what changed at most about 30 times a second
// (and always the last state, at flush()), and gives the window a moment to paint itself and
// drop the input that arrived meanwhile. A repaint for every step of a long run would cost far
// more than the run.
class GuiReadout : public Readout {
 public:
  void attach(QLabel* folder, QLabel* file, QLabel* optimization, QLabel* exported,
              QProgressBar* progress);
  // Called at most about 30 times a second while the readout changes: the window paints and
  // drops input there.
  void on_pause(std::function<void()> pause) { pause_ = std::move(pause); }

  void set_text(TextArea area, std::string_view text) override;
  // Painted at once: the window waits, its events unserved, until the other run is done.
  void waiting(TextArea area, std::string_view text) override;
  void set_range(std::uint16_t max) override;
  void set_step(int step) override { bar_.step = step; }
  void set_position(int position) override;
  void step() override;
  void step_by(std::uint32_t count) override;

  // A run begins: its first pause comes a pause's length in, so a short run costs no paint but
  // the one at its end.
  void begin_run() { since_paint_.start(); }
  // Paints whatever changed since the last paint: the end of a run.
  void flush();
  QLabel* label(TextArea area) const;
  // How many times the bar has been painted, for the tests.
  int bar_paints() const { return bar_paints_; }

 private:
  void changed();

  QLabel* folder_ = nullptr;
  QLabel* file_ = nullptr;
  QLabel* optimization_ = nullptr;
  QLabel* export_ = nullptr;
  QProgressBar* progress_ = nullptr;
  BarState bar_;  // the widget follows when it is painted
  bool dirty_ = false;
  int bar_paints_ = 0;
  QElapsedTimer since_paint_;
  std::function<void()> pause_;
};

// Text of the system's 8-bit strings for a widget, and back.
QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

}  // namespace pixolan
