/*
 * Builds the main window from a template of controls and passes what the user does on to a
 * Session. The session's Controls hold the state of every check box and scale; handlers change it
 * there, and sync() copies it back to the widgets. Long work executes on the window's own thread
 * inside run(), which drops the window's input until the work is done, while the readout's pauses
 * let it repaint. Menu entries, drops and the folder chooser lead into the same run(), which
 * refuses to be nested.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "app/export_choices.h"
#include "app/help_texts.h"
#include "app/title.h"
#include "app/window_template.h"
#include "gui/dialogs.h"
#include "gui/gui_prompts.h"
#include "gui/icon.h"
#include "platform/desktop.h"
#include "platform/system_menu.h"

namespace pixolan {

namespace {

// The About entry's command in the window's system menu.
constexpr unsigned kAboutCommand = 16;

}  // namespace

MainWindow::MainWindow(Prompts* prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint) {
  // Prompts passed in stay the caller's, and the window keeps only a pointer to them; its own are
  // made only when none are given.
  if (prompts == nullptr) own_prompts_ = std::make_unique<GuiPrompts>(this);
  user_prompts_ = prompts != nullptr ? prompts : own_prompts_.get();
  // The user's prompts, shown over a window that shows the state of the run asking.
  prompts_ = std::make_unique<PreparedPrompts>(*user_prompts_, [this] { show_state(); });
  setWindowTitle(ToQt(kWindowTitle));
  setWindowIcon(MakeIcon());
  setAcceptDrops(true);
  // The font has to be set before build(), which works out the dialog units, and so every size and
  // position, from it.
  setFont(DialogFont());
  build();
  // The session comes after build(), so that the readout it is given already has its labels and
  // bar, and before sync(), which reads the session's controls.
  session_ = std::make_unique<Session>(readout_, *prompts_);
  readout_.on_pause([this] { pause(); });
  sync();
  AppendSystemMenuEntry(static_cast<std::uintptr_t>(winId()), kAboutCommand, kAboutEntryCaption);
}

MainWindow::~MainWindow() = default;

// Makes the widget for one place of the template as a child of the window, which thereby owns it,
// and connects its signals. The handlers capture the control's id by value, as the template entry
// is only borrowed for this call.
QWidget* MainWindow::make_widget(const ControlPlace& p) {
  const QString caption = ToQt(p.caption);
  switch (p.kind) {
    case ControlKind::kGroup: {
      auto* group = new QGroupBox(caption, this);
      // The caption on the frame line, as the template's group boxes draw it: the frame starts
      // half a line down, the caption over it with a blank on each side.
      group->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); margin-top: 0.6em; }"
          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
          " left: 7px; padding: 0 2px; }"));
      group->setFocusPolicy(Qt::NoFocus);
      return group;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(caption, this);
      // An auto-default button would be pressed by Enter while another control has the focus;
      // keyPressEvent() decides what Enter does instead.
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, id = p.id] {
        // Browsing stays outside run(), because it ends in scan(), which calls run() itself: a
        // nested run() returns at once and the chosen folder would never be scanned.
        if (id == Control::kBrowse) {
          browse();
        } else {
          run([this, id] { session_->press(id); });
        }
        sync();
      });
      return button;
    }
    case ControlKind::kProgress: {
      auto* bar = new QProgressBar(this);
      bar->setTextVisible(false);
      bar->setRange(0, 100);
      bar->setValue(0);
      return bar;
    }
    case ControlKind::kCheck: {
      auto* check = new QCheckBox(ToQt(FindCheckBox(p.id)->caption), this);
      // The clicked signal comes from the user only, not from setChecked(), so sync() can set the
      // boxes without setting off their rules again.
      connect(check, &QCheckBox::clicked, this, [this, id = p.id](bool on) { click(id, on); });
      return check;
    }
    case ControlKind::kSunken:
    case ControlKind::kStatic: {
      auto* label = new QLabel(caption, this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // The folder stands on one line, shortened in its middle; the other areas wrap.
      label->setWordWrap(p.kind == ControlKind::kSunken && p.id != Control::kFolderText);
      if (p.kind == ControlKind::kSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(this);
      // textEdited, unlike textChanged, stays silent when sync() sets the text, so only typing
      // reaches the controls.
      connect(edit, &QLineEdit::textEdited, this, [this, id = p.id](const QString& text) {
        session_->controls().type_scale(id, FromQt(text));
      });
      return edit;
    }
  }
  // Reached only by a kind without a case above. A new kind needs one, since build() uses the
  // widget straight away.
  return nullptr;
}

void MainWindow::build() {
  const DialogUnits du(font());
  setFixedSize(du.size(kWindowWidth, kWindowHeight));
  for (const ControlPlace& p : WindowTemplate()) {
    QWidget* widget = make_widget(p);
    widget->setGeometry(du.rect(p.x, p.y, p.w, p.h));
    // The window watches each control for help requests and for the focus leaving a scale; see
    // eventFilter().
    widget->installEventFilter(this);
    // A group box is a sibling of the controls inside its frame, not their parent, so it goes to
    // the bottom of the stack, where it can neither cover them nor take their clicks.
    if (p.kind == ControlKind::kGroup) widget->lower();
    // The help text as the hover tip; the folder's text keeps its own, the whole path.
    const std::string_view help = HelpText(p.id);
    if (!help.empty() && p.id != Control::kFolderText) widget->setToolTip(ToQt(help));
    widgets_[p.id] = widget;
  }
  // This has to follow the loop, as the widgets are looked up by the ids stored there.
  readout_.attach(Widget<QLabel>(Control::kFolderText), Widget<QLabel>(Control::kFileText),
                  Widget<QLabel>(Control::kOptimizationText), Widget<QLabel>(Control::kExportText),
                  Widget<QProgressBar>(Control::kProgress));
}

// Finds the control by comparing pointers. An object that is not one of the template's widgets, or
// a null pointer when nothing has the focus, gives no id.
std::optional<Control> MainWindow::id_of(const QObject* widget) const {
  for (const auto& [id, w] : widgets_) {
    if (w == widget) return id;
  }
  return std::nullopt;
}

QWidget* MainWindow::control(Control id) const {
  const auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

// Copies state one way, from the session's controls to the widgets. Whatever changes the controls
// has to call this afterwards, or the window goes on showing the old state.
void MainWindow::sync() {
  const Controls& controls = session_->controls();
  for (const auto& [control_id, widget] : widgets_) {
    widget->setEnabled(controls.enabled(control_id));
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      check->setChecked(controls.checked(control_id));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      const QString text = ToQt(controls.scale_text(control_id));
      // Setting even the same text would move the cursor to the end, which would disturb someone
      // editing in the middle of it.
      if (edit->text() != text) edit->setText(text);
    }
  }
}

// The new state is stored before the rule is applied, so the rule works on what the user just
// chose, and the sync() at the end shows whatever else it changed.
void MainWindow::click(Control id, bool checked) {
  Controls& controls = session_->controls();
  controls.set_checked(id, checked);
  controls.apply_rule(id);
  sync();
}

void MainWindow::scan(const QString& path) {
  // Capturing the path by reference is sound because run() finishes the body before it returns.
  run([this, &path] { session_->scan(AbsolutePath(FromQt(path))); });
}

// Returning true ends an event's delivery. The listed kinds are input, and Close is among them so
// that the window cannot go away under a run; anything else, such as painting, passes.
bool MainWindow::InputDropper::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      break;
    default:
      return false;
  }
  // Only the window's own input: a dialog that the run opens takes the user's answer.
  auto* widget = qobject_cast<QWidget*>(watched);
  // Input reaches the native window's QWindow before Qt passes it to a widget, so both kinds of
  // receiver are matched.
  auto* window_handle = qobject_cast<QWindow*>(watched);
  return (widget != nullptr && widget->window() == window_) ||
         (window_handle != nullptr && window_handle == window_->windowHandle());
}

// Carries out the body at once, on this thread, with the window's input shut off. A call made
// while another run is going does nothing, so callers that use a result have to allow for the body
// not having been called.
void MainWindow::run(const std::function<void()>& body) {
  if (running_) return;
  running_ = true;
  // The run disables the button that started it, and Qt moves the focus on to the next
  // control; afterwards it goes back, lest Enter on a control that is no button close the
  // window.
  const QPointer<QWidget> had_focus = QApplication::focusWidget();
  // Installed on the application, the filter sees events for every object before the object does,
  // and can so cover all the controls at once.
  InputDropper dropper(this);
  qApp->installEventFilter(&dropper);
  readout_.begin_run();
  body();
  // The readout holds back paints that follow too closely on one another, so the last state may
  // still be unpainted here.
  readout_.flush();
  sync();
  // What the user did meanwhile reaches the filter now, and goes no further.
  QCoreApplication::processEvents();
  // The filter goes only after the waiting events have been processed; taken off earlier, a click
  // made during the run would start another one.
  qApp->removeEventFilter(&dropper);
  running_ = false;
  // The pointer is null if the widget was deleted during the run. Focus goes back only to an
  // enabled control of this window, as the run may have left it disabled.
  if (QWidget* back = had_focus.data(); back != nullptr && back->window() == this) {
    if (back->isEnabled()) back->setFocus();
  }
}

// Called by the readout between steps. Outside a run no filter is in place to drop input, so
// events are not processed here then.
void MainWindow::pause() {
  if (!running_) return;
  sync();
  QCoreApplication::processEvents();
}

void MainWindow::show_state() {
  // The readout may be up to 33 ms behind; flushing it brings the bar up to date before a question
  // covers the window and stops the run.
  readout_.flush();
  sync();
}

void MainWindow::browse() {
  // The chooser starts in the working folder: the desktop until a folder has been chosen.
  const auto& folder = session_->working_folder();
  const QString start = ToQt(folder ? folder->path() : DesktopFolder());
  const QString chosen =
      QFileDialog::getExistingDirectory(this, ToQt(kBrowseTitle), start, QFileDialog::ShowDirsOnly);
  // A cancelled chooser returns an empty string, and the folder stays as it was.
  if (!chosen.isEmpty()) scan(chosen);
}

void MainWindow::show_help(Control id) {
  const std::string_view text = HelpText(id);
  // Many paths lead here, F1 and clicks among them, and a control without a help text simply shows
  // nothing.
  if (!text.empty()) prompts_->message_box(kHelpCaption, text);
}

void MainWindow::about() {
  AboutBox box(this);
  box.exec();
}

// Closes the window only if no scale is out of range. Otherwise it names the offending edit by its
// label, moves the focus there and stays open.
void MainWindow::accept() {
  // The window's own check of its values: every scale from 0 to 16.
  if (const std::optional<Control> bad = session_->controls().scale_out_of_range()) {
    const ScaleEdit* edit = FindScaleEdit(*bad);
    std::string message(edit->label);
    message += " ";
    message += kScaleRangeMessage;
    prompts_->message_box(kWindowTitle, message);
    if (QWidget* widget = control(*bad)) widget->setFocus();
    return;
  }
  QDialog::accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // Escape first ends the help mode if it is on; only without it does the key reach QDialog,
      // which closes the window.
      if (whats_this_) {
        leave_whats_this();
        return;
      }
      QDialog::keyPressEvent(event);
      return;
    case Qt::Key_F1:
      if ((event->modifiers() & Qt::ShiftModifier) != 0) {
        enter_whats_this();
        return;
      }
      // Plain F1 explains the focused control; with Shift it starts the mode in which the next
      // click picks the control.
      if (const std::optional<Control> id = id_of(QApplication::focusWidget())) show_help(*id);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The window is a dialog but the program's main window: Enter presses the focused push
      // button, and in an edit or on a check box does nothing, never ending the program.
      if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        button->click();
      }
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Override cursors form a stack, so each one set needs exactly one restore. The flag keeps the
// cursor and the application-wide filter paired with leave_whats_this(), however often either is
// called.
void MainWindow::enter_whats_this() {
  if (whats_this_) return;
  whats_this_ = true;
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  qApp->installEventFilter(this);
}

void MainWindow::leave_whats_this() {
  if (!whats_this_) return;
  whats_this_ = false;
  QApplication::restoreOverrideCursor();
  qApp->removeEventFilter(this);
}

// Takes the one press that ends the help mode. Presses in other windows, and the one delivered to
// the QWindow ahead of the widget, pass through and leave the mode on.
bool MainWindow::whats_this_click(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  // The press reaches the window or a control, enabled or not: the control under it is the
  // one whose help is asked for.
  const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  // The mode ends before the help is shown, so the message box opens with the normal cursor and
  // its own clicks are not examined here.
  leave_whats_this();
  // The deepest child under the pointer may have no id of its own, so the search climbs through
  // its parents until one has, or until it reaches the window.
  for (QWidget* w = childAt(at); w != nullptr && w != this; w = w->parentWidget()) {
    if (const std::optional<Control> id = id_of(w)) {
      show_help(*id);
      break;
    }
  }
  // The press is swallowed even where no help was found, so asking about a button never presses
  // it.
  return true;
}

// Serves two installations: on each control permanently, and on the whole application while the
// help mode is on. The mode's click is tried first, before the event can reach the control.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (whats_this_ && whats_this_click(watched, event)) return true;
  const std::optional<Control> id = id_of(watched);
  if (id) {
    switch (event->type()) {
      // Qt asks with this event whether a widget has help; taking it says yes, and a WhatsThis
      // event can then follow.
      case QEvent::QueryWhatsThis:
        return true;
      case QEvent::WhatsThis:
        show_help(*id);
        return true;
      case QEvent::FocusOut:
        // Leaving a scale's edit stores its text and then lets the controls settle it, and sync()
        // shows the result. The cast holds because scales are built as line edits. The event still
        // goes on, as the edit has its own work to do when it loses the focus.
        if (FindScaleEdit(*id) != nullptr) {
          Controls& controls = session_->controls();
          controls.type_scale(*id, FromQt(static_cast<QLineEdit*>(watched)->text()));
          controls.leave_scale(*id);
          sync();
        }
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only a drag that carries URLs is accepted; without this no drop would follow.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) return;
  event->acceptProposedAction();
  raise();
  activateWindow();
  scan(urls.front().toLocalFile());  // the first item only
}

void MainWindow::add_menu_entries(QMenu& menu, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& e : entries) {
    if (e.action == MenuAction::kSeparator) {
      menu.addSeparator();
      continue;
    }
    if (e.action == MenuAction::kSubmenu) {
      // A submenu is filled by the same function, to whatever depth the entries are nested.
      add_menu_entries(*menu.addMenu(ToQt(e.caption)), e.entries);
      continue;
    }
    QAction* action = menu.addAction(ToQt(e.caption));
    action->setEnabled(e.enabled);
    action->setCheckable(e.checkable);
    action->setChecked(e.checked);
    // Help and the About box open once the menu has closed; the rest as it is chosen.
    if (e.action == MenuAction::kWhatsThis) action->setData(QStringLiteral("whats_this"));
    // The mark is read by contextMenuEvent() after the menu returns, so the two strings have to
    // match.
    if (e.action == MenuAction::kAbout) action->setData(QStringLiteral("about"));
    // The handler keeps its own copy of the entry, since the list it came from may be gone by the
    // time the user chooses.
    connect(action, &QAction::triggered, this, [this, e] { carry_out(e); });
  }
}

// The session gets the first try at an entry; what remains needs the window itself, for a chooser,
// a run or opening a folder. Entries not listed do nothing here.
void MainWindow::carry_out(const MenuEntry& entry) {
  if (ChooseInSession(*session_, entry, *prompts_)) return;
  switch (entry.action) {
    case MenuAction::kOpenOutputFolder:
      if (const auto& folder = session_->last_outputs()) open_folder_(ToQt(*folder));
      break;
    case MenuAction::kPreview: {
      // Stays empty if run() refuses the call, and the folder is then left unopened, as it is when
      // the preview wrote nothing.
      std::optional<PreviewReport> report;
      run([this, &report] { report = session_->preview(false); });
      if (report && !report->written.empty() && session_->last_outputs()) {
        open_folder_(ToQt(*session_->last_outputs()));
      }
      break;
    }
    case MenuAction::kImportPicture:
      import_pictures();
      break;
    case MenuAction::kImportSprites:
      import_sprite_sheets();
      break;
    case MenuAction::kScanOptimized:
      if (const std::optional<std::string> folder = session_->optimized_folder()) {
        scan(ToQt(*folder));
      }
      break;
    default:
      break;
  }
}

std::unique_ptr<QMenu> MainWindow::context_menu() {
  // Where the window manager owns the system menu, the About entry lives here.
  auto menu = std::make_unique<QMenu>(this);
  // The entries are asked for anew each time, so their enabled and checked states fit the session
  // as it is now.
  add_menu_entries(*menu, ContextMenuOf(*session_));
  return menu;
}

void MainWindow::import_pictures() {
  const auto& folder = session_->working_folder();
  if (!folder) return;
  const QStringList chosen = choose_pictures_(ToQt(folder->path()));
  if (chosen.isEmpty()) return;
  std::vector<std::string> pictures;
  for (const QString& path : chosen) pictures.push_back(FromQt(path));
  // The folder is a reference into the session, which the run may change, so the path is copied
  // first for the scan that follows.
  const std::string path = folder->path();
  ImportReport report;
  run([this, &pictures, &report] {
    report = session_->import_into_working_folder(std::move(pictures));
  });
  // The scan waits until the import's run has ended, because inside it run() would turn the scan
  // away.
  if (report.written) scan(ToQt(path));
}

// Chooses files as import_pictures() does, but no new scan of the folder follows the import.
void MainWindow::import_sprite_sheets() {
  const auto& folder = session_->working_folder();
  if (!folder) return;
  const QStringList chosen = choose_pictures_(ToQt(folder->path()));
  if (chosen.isEmpty()) return;
  std::vector<std::string> sheets;
  for (const QString& path : chosen) sheets.push_back(FromQt(path));
  run([this, &sheets] { session_->import_sprites_into_working_folder(std::move(sheets)); });
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu = context_menu();
  // Blocks until the menu closes and returns null if nothing was chosen. By then carry_out() has
  // already dealt with the choice through its signal. The action belongs to the menu, which
  // therefore has to live to the end of this function.
  const QAction* chosen = menu->exec(event->globalPos());
  if (chosen == nullptr) return;
  if (chosen->data() == QStringLiteral("about")) about();
  if (chosen->data() == QStringLiteral("whats_this")) enter_whats_this();
}

bool MainWindow::nativeEvent(const QByteArray& type, void* message, qintptr* result) {
  // The command number is the one the constructor gave the system menu entry. Every other message
  // goes on to QDialog.
  if (IsSystemMenuChoice(message, kAboutCommand)) {
    about();
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(type, message, result);
}

}  // namespace pixolan
