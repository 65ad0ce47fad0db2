#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "app/bar_position.h"
#include "app/readout.h"

namespace pixolan {

// The main window's four text areas and its progress bar of the common controls. Runs execute
// inside the window's handlers; while one goes, the readout shows what changed at most about
// 30 times a second (and always the last state, at flush()), and then lets the window paint and
// drop the input that arrived meanwhile: a paint for every step of a long run would cost more
// than the run.
class Win32Readout : public Readout {
 public:
  void attach(HWND window) { window_ = window; }
  // Called at most about 30 times a second while the readout changes.
  void on_pause(std::function<void()> pause) { pause_ = std::move(pause); }

  void set_text(TextArea area, std::string_view text) override;
  // Painted at once: the window waits, its messages unserved, until the other run is done.
  void waiting(TextArea area, std::string_view text) override;
  void set_range(std::uint16_t max) override;
  void set_step(int step) override { bar_.step = step; }
  void set_position(int position) override;
  void step() override { step_by(1); }
  void step_by(std::uint32_t count) override;

  // A run begins: its first pause comes a pause's length in.
  void begin_run() { last_paint_ = GetTickCount64(); }
  // Shows whatever changed since the last time: the end of a run, or a dialog about to open.
  void flush();

 private:
  void changed();

  HWND window_ = nullptr;
  BarState bar_;  // the widget follows when it is painted
  bool dirty_ = false;
  ULONGLONG last_paint_ = 0;
  std::function<void()> pause_;
};

}  // namespace pixolan
