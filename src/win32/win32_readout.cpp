#include "win32/win32_readout.h"

#include <commctrl.h>

#include <algorithm>

#include "app/bar_position.h"
#include "app/control.h"
#include "platform/native_path.h"

namespace pixolan {

void Win32Readout::set_text(TextArea area, std::string_view text) {
  if (window_ == nullptr) return;
  // The texts are 8-bit; the names in them are the file system's, which the program holds as
  // UTF-8. The text controls break lines at their CR LF themselves.
  SetDlgItemTextW(window_, static_cast<int>(area), WideText(text).c_str());
  changed();
}

void Win32Readout::waiting(TextArea area, std::string_view text) {
  set_text(area, text);
  if (window_ != nullptr) UpdateWindow(GetDlgItem(window_, static_cast<int>(area)));
}

void Win32Readout::set_range(std::uint16_t max) {
  bar_.set_range(max);
  dirty_ = true;
  changed();
}

void Win32Readout::set_position(int position) {
  bar_.set_position(position);
  dirty_ = true;
  changed();
}

void Win32Readout::step_by(std::uint32_t count) {
  bar_.step_by(count);
  dirty_ = true;
  changed();
}

void Win32Readout::changed() {
  constexpr ULONGLONG kPauseMs = 33;
  if (GetTickCount64() - last_paint_ < kPauseMs) return;
  flush();
  if (pause_) pause_();
}

void Win32Readout::flush() {
  last_paint_ = GetTickCount64();
  if (window_ == nullptr || !dirty_) return;
  const HWND bar = GetDlgItem(window_, static_cast<int>(Control::kProgress));
  SendMessageW(bar, PBM_SETRANGE32, 0, bar_.maximum);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(bar_.value), 0);
  dirty_ = false;
}

}  // namespace pixolan
