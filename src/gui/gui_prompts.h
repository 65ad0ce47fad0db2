#pragma once

#include <QMessageBox>
#include <QWidget>
#include <memory>

#include "app/prompts.h"

namespace pixolan {

// A message box of the window, wide enough for its whole caption: Qt sizes a box by its text
// alone, and the title bar cuts a longer caption short.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, std::string_view caption,
                                            std::string_view text);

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
