#pragma once

#include <windows.h>
// After windows.h, which they build on.
#include <commdlg.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/prepared_prompts.h"
#include "app/prompts.h"
#include "platform/native_path.h"
#include "session/context_menu.h"
#include "session/session.h"
#include "win32/win32_prompts.h"
#include "win32/win32_readout.h"

namespace pixolan {

// The one window of the program on Windows: the dialog of the resource script, whose controls
// show the control model of the session and follow it after every scan, click and run. The
// runs are called from its handlers.
class MainWindow {
 public:
  // prompts: where questions and message boxes go; the window's own when null.
  MainWindow(HINSTANCE instance, Prompts* prompts);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  // Shows the window modally until it closes; folder, when not empty, is scanned once it
  // shows, so that the scan's dialogs stand over it.
  void exec(const std::string& folder);
  // Opens the window without waiting, for a program that drives it (the screenshot mode);
  // false when the template could not be loaded.
  bool open();

  HWND handle() const { return window_; }
  Session& session() { return *session_; }
  // The context menu as it stands now (the syntax chosen checked, the export choices that are
  // on too), drawn from the session's menu model; the caller destroys it.
  HMENU build_context_menu() const;
  // Import Picture...: the pictures chosen are made into the working folder's tileset and
  // maps (the window's flip redundancy boxes say whether mirror images are one tile), and the
  // folder is scanned again.
  void import_pictures();
  // The context menu's "Import Sprite Sheet...": sheets chosen, into the working folder's
  // sprites/.
  void import_sprite_sheets();
  // How the pictures to import are chosen, starting in a folder; the tests answer.
  void set_picture_chooser(std::function<std::vector<std::string>(const std::string&)> choose) {
    choose_pictures_ = std::move(choose);
  }
  // The hover tips of the controls: their help texts.
  HWND hover_tips() const { return hover_tips_; }
  // Does what the context menu's entry of that command id does.
  void choose(UINT command);
  // How a folder is opened in the file manager (Open Output Folder, Preview); the tests watch.
  void set_folder_opener(std::function<void(const std::string&)> open) {
    open_folder_ = std::move(open);
  }
  // A folder chosen or dropped: scanned at once.
  void scan(const std::string& path);
  // Shows the help text of a control id, if it has one.
  void show_help(int id);
  // The What's This mode (Shift+F1, or the context menu): the next click on a control,
  // enabled or not, shows its help; a click elsewhere, the right button or Escape leave it.
  void enter_whats_this();
  // Paints what is pending and handles the messages that are waiting, dropping the input.
  void settle();

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam);
  void init();
  void sync();
  void command(int id, int code);
  void click(Control id);
  void run(const std::function<void()>& work);
  void pause();
  void show_state();
  void browse();
  void about();
  void context_menu(LPARAM at);
  void leave_whats_this();
  void add_hover_tips();
  void whats_this_click(POINT at);
  // entries as a popup menu, each entry that does something recorded for choose().
  HMENU build_menu(const std::vector<MenuEntry>& entries) const;
  // Enter: presses the push button that has the focus, if one has.
  void press_focused_button();
  void close();
  void drop(HDROP drop);
  void paint_minimized();

  HINSTANCE instance_;
  HWND window_ = nullptr;
  bool modal_ = false;
  bool running_ = false;
  bool whats_this_ = false;
  HWND hover_tips_ = nullptr;
  std::vector<std::wstring> tips_;  // the texts the tips show
  // The system's dialog for opening files, several at once.
  static std::vector<std::string> ChoosePictures(HWND owner, const std::string& start);
  std::function<std::vector<std::string>(const std::string&)> choose_pictures_ =
      [this](const std::string& start) { return ChoosePictures(window_, start); };
  std::function<void(const std::string&)> open_folder_ = [](const std::string& folder) {
    ShellExecuteW(nullptr, L"open", WideText(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
  bool syncing_ = false;
  // What sync() last gave each control (by its place in AllControls()): enabled, and for a box
  // checked; -1 for not known. Each change is a message to the control, which under wine goes
  // through its server: a sync of all forty at every press and click cost more than an export.
  std::vector<int> shown_enabled_;
  std::vector<int> shown_checked_;
  std::string first_folder_;
  HICON large_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  Win32Prompts own_prompts_;
  // The user's prompts, shown over a window that shows the state of the run asking.
  PreparedPrompts prompts_;
  Win32Readout readout_;
  std::unique_ptr<Session> session_;
  // The entries of the context menu last built that do something, by their command id less
  // its first: what choose() carries out.
  mutable std::vector<MenuEntry> menu_entries_;
};

}  // namespace pixolan
