#pragma once

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/prepared_prompts.h"
#include "app/prompts.h"
#include "app/window_template.h"
#include "gui/gui_readout.h"
#include "session/context_menu.h"
#include "session/session.h"

class QCheckBox;
class QPushButton;

namespace pixolan {

// The one window of the program. Its widgets show the control model of the session and follow
// it after every scan, click and run; the runs are called from its handlers.
class MainWindow : public QDialog {
 public:
  // prompts: where questions and message boxes go; the window's own when null.
  explicit MainWindow(Prompts* prompts = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() { return *session_; }
  // The widget of a control id, or null.
  QWidget* control(Control id) const;
  // A folder chosen or dropped: scanned at once.
  void scan(const QString& path);
  // Shows the help text of a control, if it has one.
  void show_help(Control id);
  // The What's This mode (Shift+F1, or the context menu): the next click on a control, enabled
  // or not, shows its help.
  void enter_whats_this();
  // The paints of the progress bar so far, for the tests.
  int bar_paints() const { return readout_.bar_paints(); }
  // Runs body as a run of the window: the widgets follow the control model while it goes, the
  // window keeps painting, and the input that arrives meanwhile is dropped, not done after it.
  void run(const std::function<void()>& body);

  void accept() override;

  // The context menu as it stands now (the syntax chosen is checked, the export choices that
  // are on too); its About and What's This? entries carry "about" and "whats_this" as data.
  std::unique_ptr<QMenu> context_menu();
  // Import Picture...: the pictures chosen are made into the working folder's tileset and
  // maps (the window's flip redundancy boxes say whether mirror images are one tile), and the
  // folder is scanned again.
  void import_pictures();
  // The context menu's "Import Sprite Sheet...": sheets chosen, into the working folder's
  // sprites/ (the working folder stays as it was scanned).
  void import_sprite_sheets();
  // How the pictures to import are chosen, starting in a folder; the tests answer.
  void set_picture_chooser(std::function<QStringList(const QString&)> choose) {
    choose_pictures_ = std::move(choose);
  }
  // How a folder is opened in the file manager (Open Output Folder, Preview); the tests watch.
  void set_folder_opener(std::function<void(const QString&)> open) {
    open_folder_ = std::move(open);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The About entry of the system menu, where the system has one.
  bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;

 private:
  // The context menu's entries drawn into menu, each carrying itself out when chosen.
  void add_menu_entries(QMenu& menu, const std::vector<MenuEntry>& entries);
  void carry_out(const MenuEntry& entry);
  // Drops the mouse, keys and drops that reach the window during a run.
  class InputDropper : public QObject {
   public:
    explicit InputDropper(QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    QWidget* window_;
  };

  // The widget of id as the kind the template makes it; a mismatch is a fault of the template.
  template <typename W>
  W* Widget(Control id) const {
    W* widget = qobject_cast<W*>(control(id));
    if (widget == nullptr) throw std::logic_error("the template has no such widget");
    return widget;
  }
  // The control a widget of the window is; nothing for any other object.
  std::optional<Control> id_of(const QObject* widget) const;
  void build();
  // The widget of one control of the template, wired to the session.
  QWidget* make_widget(const ControlPlace& p);
  void sync();
  void browse();
  void about();
  void click(Control id, bool checked);
  void pause();
  void show_state();
  void leave_whats_this();
  bool whats_this_click(QObject* watched, QEvent* event);

  std::unique_ptr<Prompts> own_prompts_;
  Prompts* user_prompts_;
  std::unique_ptr<Prompts> prompts_;
  bool running_ = false;
  bool whats_this_ = false;
  GuiReadout readout_;
  std::unique_ptr<Session> session_;
  std::map<Control, QWidget*> widgets_;
  std::function<void(const QString&)> open_folder_ = [](const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  };
  std::function<QStringList(const QString&)> choose_pictures_ = [this](const QString& start) {
    return QFileDialog::getOpenFileNames(this, ToQt(kImportPictureTitle), start,
                                         QStringLiteral("PNG pictures (*.png *.PNG)"));
  };
};

}  // namespace pixolan
