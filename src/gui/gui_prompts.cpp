/*
 * Shows messages and questions as modal dialogs over the parent window, blocking until the user
 * closes them; answers come back by value, with text converted between 8-bit strings and QString
 * on the way.
 */
#include "gui/gui_prompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

#include "gui/dialogs.h"
#include "gui/gui_readout.h"

namespace pixolan {

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, std::string_view caption,
                                            std::string_view text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Information, ToQt(caption), ToQt(text),
                                           QMessageBox::Ok, parent);
  // The caption's width in the title bar's font, with room for the bar's buttons and icon.
  const QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  const QFontMetrics metrics(title_font);
  // With a caption 200 pixels wide and a font height of 16, this gives 200 + 6 * 16 = 296.
  const int caption_width = metrics.horizontalAdvance(ToQt(caption)) + 6 * metrics.height();
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    // The spacer takes a new row below the others and spans all columns: it forces the width and
    // has no height of its own. The layout owns it from here.
    grid->addItem(new QSpacerItem(caption_width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

void GuiPrompts::message_box(std::string_view caption, std::string_view text) {
  MakeMessageBox(parent_, caption, text)->exec();
}

BatchExportChoice GuiPrompts::ask_batch_export() {
  BatchDialog dialog(parent_);
  // The result of exec() is not looked at: the choice is read however the dialog was closed.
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
  // Cancel gives nullopt, OK on an empty field an empty string, so a caller can tell them apart.
  if (!ok) return std::nullopt;
  return FromQt(text);
}

}  // namespace pixolan
