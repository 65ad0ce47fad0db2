#include "gui/gui_readout.h"

#include <QApplication>
#include <algorithm>

#include "app/bar_position.h"

namespace pixolan {

QString ToQt(std::string_view text) {
  // The texts are 8-bit; names in them are bytes of the file system, which here is UTF-8.
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

namespace {

// A text that its area cannot hold whole in the window's font takes a smaller one, step by step,
// down to half of it: the template's areas were laid out for the narrow letters of the system
// the window was made for, and the scan's longest texts need a third line in most fonts.
void FitText(QLabel& label) {
  const QFont window_font =
      label.parentWidget() != nullptr ? label.parentWidget()->font() : QApplication::font();
  label.setFont(window_font);
  const auto fits = [&label] {
    const QRect room = label.contentsRect();
    return label.heightForWidth(room.width()) <= room.height();
  };
  QFont font = window_font;
  const bool points = font.pointSizeF() > 0;
  const double full = points ? font.pointSizeF() : font.pixelSize();
  for (double size = full; !fits() && size > full / 2;) {
    size -= full / 16;
    points ? font.setPointSizeF(size) : font.setPixelSize(static_cast<int>(size));
    label.setFont(font);
  }
}

}  // namespace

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
  QLabel* l = label(area);
  if (l == nullptr) return;
  const QString full = ToQt(text);
  if (area == TextArea::kFolder) {
    // A long path is cut in its middle, where it says least; the tool tip holds it whole.
    l->setToolTip(full);
    l->setText(l->fontMetrics().elidedText(full, Qt::ElideMiddle, l->contentsRect().width()));
  } else {
    l->setText(full);
    FitText(*l);
  }
  changed();
}

void GuiReadout::waiting(TextArea area, std::string_view text) {
  set_text(area, text);
  if (QLabel* l = label(area)) l->repaint();
}

void GuiReadout::set_range(std::uint16_t max) {
  bar_.set_range(max);
  dirty_ = true;
  changed();
}

void GuiReadout::set_position(int position) {
  bar_.set_position(position);
  dirty_ = true;
  changed();
}

void GuiReadout::step() { step_by(1); }

void GuiReadout::step_by(std::uint32_t count) {
  bar_.step_by(count);
  dirty_ = true;
  changed();
}

void GuiReadout::changed() {
  constexpr qint64 kPauseMs = 33;
  if (since_paint_.isValid() && since_paint_.elapsed() < kPauseMs) return;
  flush();
  if (pause_) pause_();
}

void GuiReadout::flush() {
  since_paint_.start();
  if (progress_ != nullptr && dirty_) {
    // A range of 0 steps nothing and shows an empty bar, as the native control draws it; Qt
    // would draw its animated "busy" bar for it, and go on animating after the run.
    progress_->setRange(0, std::max(1, bar_.maximum));
    progress_->setValue(bar_.maximum == 0 ? 0 : bar_.value);
    progress_->repaint();
    ++bar_paints_;
  }
  dirty_ = false;
}

}  // namespace pixolan
