#include "gui/gui_readout.h"

#include <algorithm>

namespace pixolan {

QString ToQt(std::string_view text) {
  // The texts are 8-bit; names in them are bytes of the file system, which here is UTF-8.
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

void GuiReadout::attach(QLabel* folder, QLabel* file, QLabel* optimization, QLabel* exported,
                        QProgressBar* progress) {
  folder_ = folder;
  file_ = file;
  optimization_ = optimization;
  export_ = exported;
  progress_ = progress;
}

QLabel* GuiReadout::label(TextArea area) const {
  switch (area) {
    case TextArea::kFolder:
      return folder_;
    case TextArea::kFile:
      return file_;
    case TextArea::kOptimization:
      return optimization_;
    case TextArea::kExport:
      return export_;
  }
  return nullptr;
}

void GuiReadout::set_text(TextArea area, std::string_view text) {
  if (QLabel* l = label(area)) {
    l->setText(ToQt(text));
    l->repaint();
  }
}

void GuiReadout::set_range(std::uint16_t max) {
  if (progress_ == nullptr) return;
  progress_->setRange(0, max);
  progress_->repaint();
}

void GuiReadout::set_position(int position) {
  if (progress_ == nullptr) return;
  progress_->setValue(std::clamp(position, progress_->minimum(), progress_->maximum()));
  progress_->repaint();
}

void GuiReadout::step() {
  if (progress_ == nullptr) return;
  // The common control wraps to the start when it steps past its end.
  int next = progress_->value() + step_;
  if (next > progress_->maximum()) next = progress_->minimum() + (next - progress_->maximum());
  set_position(next);
}

}  // namespace pixolan
