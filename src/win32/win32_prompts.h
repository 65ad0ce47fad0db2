#pragma once

#include <windows.h>

#include "app/prompts.h"

namespace pixolan {

// The user's answers on Windows: message boxes and the two dialogs of the resources, modal to
// the window that owns them.
class Win32Prompts : public Prompts {
 public:
  explicit Win32Prompts(HINSTANCE instance) : instance_(instance) {}
  void set_owner(HWND owner) { owner_ = owner; }

  void message_box(std::string_view caption, std::string_view text) override;
  BatchExportChoice ask_batch_export() override;
  SampleOptions ask_sample_options() override;
  std::optional<std::string> ask_text(std::string_view caption, std::string_view question,
                                      std::string_view initial) override;

 private:
  HINSTANCE instance_;
  HWND owner_ = nullptr;
};

// The text of a dialog's control, as UTF-8.
std::string ControlText(HWND dialog, int id);
void SetControlText(HWND dialog, int id, std::string_view text);

}  // namespace pixolan
