#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string_view>

#include "app/batch_export_choice.h"
#include "app/sample_options.h"

namespace pixolan {

// How a dialog shows a message of its own (a range check on OK); the window's prompts by
// default, a recorder in tests.
using MessageFn = std::function<void(std::string_view caption, std::string_view text)>;

// Converts dialog units of the dialog font into pixels, as the dialog templates are laid out.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  QRect rect(int x, int y, int w, int h) const;
  QSize size(int w, int h) const;

 private:
  int base_x_;
  int base_y_;
};

// The font the dialogs are laid out in: the template's if the system has it, else the
// system's own at the same size.
QFont DialogFont();

// "Export Multiple Tilesets?": what to export of every tileset of a folder.
class BatchDialog : public QDialog {
 public:
  explicit BatchDialog(QWidget* parent = nullptr);
  BatchExportChoice choice() const;
  QCheckBox* palettes() const { return palettes_; }
  QCheckBox* tilesets() const { return tilesets_; }

 private:
  QCheckBox* palettes_;
  QCheckBox* tilesets_;
};

// "Export Wav Files?": the settings of a batch of wave files.
class SampleDialog : public QDialog {
 public:
  SampleDialog(MessageFn message, QWidget* parent = nullptr);
  // The record as the dialog leaves it: accepted only after OK passed its checks.
  const SampleOptions& options() const { return options_; }
  QCheckBox* resample() const { return resample_; }
  QLineEdit* rate() const { return rate_; }

  void accept() override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void take_fields();

  MessageFn message_;
  SampleOptions options_;
  SampleFields fields_;
  QCheckBox* resample_;
  QLineEdit* rate_;
  QLineEdit* level_;
};

// The About box: what the program is, a tip, and what the "x " mark means.
class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace pixolan
