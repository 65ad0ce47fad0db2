#include "gui/gui_prompts.h"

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

}  // namespace pixolan
