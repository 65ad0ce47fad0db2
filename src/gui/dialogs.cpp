/*
 * Builds the dialogs in code, with every widget placed in dialog units so that the layout scales
 * with the font. Each constructor sets the font, measures it, and only then computes sizes and
 * places. The batch dialog is asked for its choice after it closes. The sample dialog instead
 * keeps its options up to date while it is open: leaving an edit field or pressing OK passes the
 * texts through the field rules, and OK also checks the ranges before it closes.
 */
#include "gui/dialogs.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "app/title.h"
#include "gui/gui_readout.h"
#include "gui/icon.h"

namespace pixolan {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Halving the width of a letter pair, plus one, rounds to nearest: 338 pixels for the 52 letters
  // give 13 a pair and a base of 7, where plain division by 52 would give 6.
  base_x_ = (letters / 26 + 1) / 2;  // the average character width, rounded as Windows does
  base_y_ = metrics.height();
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. Multiplying first keeps the fraction until the end: with a base of 6 by 13, rect(60, 25,
// 50, 14) is 90, 40, 75, 22 in pixels.
QRect DialogUnits::rect(int x, int y, int w, int h) const {
  return {x * base_x_ / 4, y * base_y_ / 8, w * base_x_ / 4, h * base_y_ / 8};
}

QSize DialogUnits::size(int w, int h) const { return {w * base_x_ / 4, h * base_y_ / 8}; }

QFont DialogFont() {
  QFont font = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                   ? QFont(QStringLiteral("MS Sans Serif"))
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(8);
  return font;
}

namespace {

// The dialog is the button's parent and deletes it, so callers may drop the pointer.
QPushButton* Button(QDialog* dialog, const char* caption, QRect place, bool is_default) {
  auto* button = new QPushButton(QString::fromUtf8(caption), dialog);
  button->setGeometry(place);
  button->setDefault(is_default);
  return button;
}

QLabel* SunkenText(QWidget* parent, const char* text, QRect place) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

}  // namespace

BatchDialog::BatchDialog(QWidget* parent) : QDialog(parent) {
  // The font comes first, because the units below are measured from font() and the child widgets
  // inherit it.
  setFont(DialogFont());
  const DialogUnits du(font());
  setWindowTitle(QStringLiteral("Export Multiple Tilesets?"));
  setFixedSize(du.size(167, 41));
  QPushButton* ok = Button(this, "OK", du.rect(60, 25, 50, 14), true);
  QPushButton* cancel = Button(this, "Cancel", du.rect(115, 25, 50, 14), false);
  palettes_ = new QCheckBox(QStringLiteral("Export Palettes"), this);
  palettes_->setGeometry(du.rect(5, 5, 155, 10));
  tilesets_ = new QCheckBox(QStringLiteral("Export Tilesets"), this);
  tilesets_->setGeometry(du.rect(5, 15, 155, 10));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

BatchExportChoice BatchDialog::choice() const {
  // Cancel, Escape and closing the window all end as Rejected, and then the ticks are ignored in
  // favour of a default choice.
  if (result() != QDialog::Accepted) return {};
  return {palettes_->isChecked(), tilesets_->isChecked()};
}

SampleDialog::SampleDialog(MessageFn message, QWidget* parent)
    : QDialog(parent), message_(std::move(message)) {
  setFont(DialogFont());
  const DialogUnits du(font());
  setWindowTitle(ToQt(kSampleDialogTitle));
  setFixedSize(du.size(172, 90));
  SunkenText(this,
             "It would be wise to only use 8192hz source files for proper playback unless you have "
             "a custom routine as the resampler is fairly innacurate.",
             du.rect(0, 0, 170, 35));
  SunkenText(this,
             "Also note that when converting from stereo files, it only takes the RIGHT channel, "
             "it does no mixing.",
             du.rect(0, 35, 170, 20));
  resample_ = new QCheckBox(QStringLiteral("Resample to:"), this);
  resample_->setGeometry(du.rect(5, 60, 60, 10));
  resample_->setChecked(options_.resample);
  rate_ = new QLineEdit(ToQt(fields_.rate_text), this);
  rate_->setGeometry(du.rect(70, 60, 45, 12));
  auto* normalize = new QCheckBox(QStringLiteral("x Normalize to:"), this);
  normalize->setGeometry(du.rect(5, 75, 60, 10));
  normalize->setEnabled(false);
  level_ = new QLineEdit(ToQt(fields_.level_text), this);
  level_->setGeometry(du.rect(70, 75, 45, 12));
  level_->setEnabled(false);
  QPushButton* ok = Button(this, "OK", du.rect(120, 60, 50, 14), true);
  QPushButton* cancel = Button(this, "Cancel", du.rect(120, 75, 50, 14), false);
  // accept is virtual, so this connection reaches SampleDialog::accept and its range check, not
  // the base version directly.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // clicked comes from the user's action and not from setChecked, so setting the box in code would
  // not update options_.
  connect(resample_, &QCheckBox::clicked, this, [this](bool on) { options_.resample = on; });
  rate_->installEventFilter(this);
  level_->installEventFilter(this);
}

// Takes both fields whichever one was left. Each text goes into fields_, through its Leave
// function together with options_, and back into the box, so the box shows what fields_ holds
// afterwards.
void SampleDialog::take_fields() {
  fields_.rate_text = FromQt(rate_->text());
  LeaveRateField(fields_, options_);
  rate_->setText(ToQt(fields_.rate_text));
  fields_.level_text = FromQt(level_->text());
  LeaveLevelField(fields_, options_);
  level_->setText(ToQt(fields_.level_text));
}

bool SampleDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event still goes on to the base class, so that the edit handles its own loss of focus as
  // well.
  if (event->type() == QEvent::FocusOut && (watched == rate_ || watched == level_)) take_fields();
  return QDialog::eventFilter(watched, event);
}

void SampleDialog::accept() {
  // OK takes the fields as leaving them would, then checks their ranges.
  take_fields();
  options_.resample = resample_->isChecked();
  // A value out of range keeps the dialog open: the return comes before accepted is set and before
  // the base accept closes it. An empty message_ drops only the message box, not the refusal.
  if (const std::optional<SampleField> bad = SampleFieldOutOfRange(options_)) {
    if (message_) message_(kSampleDialogTitle, SampleRangeMessage(*bad));
    (*bad == SampleField::kRate ? rate_ : level_)->setFocus();
    return;
  }
  // options_ may have changed even when the user cancels, as leaving a field writes to it;
  // accepted is set only once the ranges have passed.
  options_.accepted = true;
  QDialog::accept();
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setFont(DialogFont());
  const DialogUnits du(font());
  setWindowTitle(ToQt(kWindowTitle));
  setFixedSize(du.size(302, 135));
  for (int y : {0, 30, 60, 90}) {
    auto* icon = new QLabel(this);
    icon->setPixmap(MakeIcon().pixmap(32, 32));
    icon->setGeometry(du.rect(0, y, 20, 20));
  }
  // The table is built on each construction because its places depend on the measured font. The
  // texts start at x 25, clear of the icons, which end at 20.
  const std::pair<const char*, QRect> kTexts[] = {
      {"Pixolan is a gameboy graphics batch conversion and optimization utility for the tilesets "
       "of the gameboy tile designer and the maps of the gameboy map builder.",
       du.rect(25, 0, 275, 25)},
      {"Pixolan is also a batch wave file to gb convertor, works with any format wave file.",
       du.rect(25, 25, 275, 20)},
      {"Tip: Drag and Drop Folders onto the main window to make working with it easier.",
       du.rect(25, 50, 275, 20)},
      {"Your flip properties may have been mangled if you processed your maps with an earlier "
       "version of pixolan.",
       du.rect(25, 70, 275, 20)},
      {"If a file or a combination of options gives you erroneous results, please report it "
       "with the files and the options to the project's issue tracker.",
       du.rect(25, 95, 275, 20)},
  };
  for (const auto& [text, place] : kTexts) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
  }
  auto* mark = new QLabel(QStringLiteral("x Signifies feature incomplete."), this);
  mark->setGeometry(du.rect(155, 120, 105, 15));
  mark->setEnabled(false);
  QPushButton* ok = Button(this, "OK", du.rect(265, 120, 32, 14), true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pixolan
