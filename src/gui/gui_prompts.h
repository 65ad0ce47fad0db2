#pragma once

#include <QWidget>

#include "app/prompts.h"

namespace pixolan {

// The window's questions and message boxes, modal to it.
class GuiPrompts : public Prompts {
 public:
  explicit GuiPrompts(QWidget* parent) : parent_(parent) {}
  void message_box(std::string_view caption, std::string_view text) override;
  BatchExportChoice ask_batch_export() override;
  SampleOptions ask_sample_options() override;
  std::optional<std::string> ask_text(std::string_view caption, std::string_view question,
                                      std::string_view initial) override;

 private:
  QWidget* parent_;
};

}  // namespace pixolan
