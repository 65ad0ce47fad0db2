#include "gui/gui_prompts.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "gui/dialogs.h"
#include "gui/gui_readout.h"

namespace pixolan {

void GuiPrompts::message_box(std::string_view caption, std::string_view text) {
  QMessageBox::information(parent_, ToQt(caption), ToQt(text));
}

BatchExportChoice GuiPrompts::ask_batch_export() {
  BatchDialog dialog(parent_);
  dialog.exec();
  return dialog.choice();
}

SampleOptions GuiPrompts::ask_sample_options() {
  SampleDialog dialog(
      [this](std::string_view caption, std::string_view text) { message_box(caption, text); },
      parent_);
  dialog.exec();
  return dialog.options();
}

std::optional<std::string> GuiPrompts::ask_text(std::string_view caption, std::string_view question,
                                                std::string_view initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, ToQt(caption), ToQt(question),
                                             QLineEdit::Normal, ToQt(initial), &ok);
  if (!ok) return std::nullopt;
  return FromQt(text);
}

}  // namespace pixolan
