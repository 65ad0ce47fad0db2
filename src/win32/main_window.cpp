#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "app/export_choices.h"
#include "app/help_texts.h"
#include "app/title.h"
#include "app/window_template.h"
#include "platform/desktop.h"
#include "platform/native_path.h"
#include "platform/system_menu.h"
#include "win32/resource_ids.h"

namespace pixolan {

namespace {

// The window class of a control: "Button" for push buttons and check boxes alike.
std::wstring ClassOf(HWND control) {
  wchar_t name[32] = {};
  GetClassNameW(control, name, 32);
  return name;
}

// The About entry's command in the window's system menu.
constexpr unsigned kAboutCommand = 16;
// Posted to the window once it shows: scan the folder of the command line.
constexpr UINT kScanFirstFolder = WM_APP + 1;
// The context menu's entries: this command plus their place among the entries that do
// something, in the order the menu holds them.
constexpr UINT kFirstMenuCommand = 100;

// The dialog's control ids are the numeric values of Control. An id that matches none gives
// nothing, which command and show_help take as a reason to do nothing.
std::optional<Control> ControlOf(int id) {
  const auto all = AllControls();
  const auto it =
      std::find_if(all.begin(), all.end(), [id](Control c) { return static_cast<int>(c) == id; });
  if (it == all.end()) return std::nullopt;
  return *it;
}

// Input the window does not take while a run goes: keys, the mouse (on the controls and on
// the frame) and drops.
bool IsInput(UINT message) {
  // Painting and timer messages lie outside these ranges, so they still get through while a run
  // goes.
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_DROPFILES ||
         message == WM_CONTEXTMENU;
}

// Gives the string resource as UTF-8, or an empty string when LoadStringW finds none.
std::string LoadText(HINSTANCE instance, UINT id) {
  const wchar_t* text = nullptr;
  // A length of 0 hands out the resource's own read-only text, not a copy.
  const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  // The resource's text need not end in a zero, so the length bounds it.
  return length > 0 ? Utf8Text(std::wstring_view(text, static_cast<std::size_t>(length))) : "";
}

// Callback of the folder chooser: once the chooser is initialized, selects the folder whose path
// browse passed as lParam. TRUE tells the chooser that data is a path string and not an item list.
int CALLBACK PreselectFolder(HWND chooser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageW(chooser, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

// A null prompts means the window's own message boxes; otherwise the caller's Prompts are used and
// must outlive this object. Either way they are wrapped in prompts_, together with the call that
// brings the window up to date.
MainWindow::MainWindow(HINSTANCE instance, Prompts* prompts)
    : instance_(instance),
      own_prompts_(instance),
      prompts_(prompts != nullptr ? *prompts : static_cast<Prompts&>(own_prompts_),
               [this] { show_state(); }) {
  // Loaded without LR_SHARED, so both icons belong to this object and the destructor has to
  // destroy them.
  large_icon_ = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_PIXOLAN), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  small_icon_ = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_PIXOLAN), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  readout_.on_pause([this] { pause(); });
}

MainWindow::~MainWindow() {
  // A modal dialog is taken down by DialogBoxParamW itself, so a modeless one still standing is
  // all that is left to destroy here.
  if (window_ != nullptr && !modal_) DestroyWindow(window_);
  if (large_icon_ != nullptr) DestroyIcon(large_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

// Runs the window as a modal dialog and returns when close ends it. The mode and the first folder
// are set beforehand because init and close read them while DialogBoxParamW is still running.
void MainWindow::exec(const std::string& folder) {
  modal_ = true;
  first_folder_ = folder;
  DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_MAIN_WINDOW), nullptr, Procedure,
                  reinterpret_cast<LPARAM>(this));
  window_ = nullptr;
}

// Opens the window modeless and returns with it showing, leaving the message loop to the caller.
bool MainWindow::open() {
  modal_ = false;
  CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_MAIN_WINDOW), nullptr, Procedure,
                     reinterpret_cast<LPARAM>(this));
  // Procedure stores the handle on WM_INITDIALOG, inside the call above, so a null handle here
  // means that the dialog was not created.
  if (window_ == nullptr) return false;
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // Handles the messages already waiting, so that the window is drawn before the caller goes on.
  settle();
  return true;
}

INT_PTR CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // The object's address goes into the dialog's user slot before init runs, since init sends
    // messages that come back through this procedure and need it.
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    auto* self = reinterpret_cast<MainWindow*>(lparam);
    self->window_ = window;
    self->init();
    return TRUE;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when the slot is still zero; FALSE
  // leaves them to the dialog manager.
  return self != nullptr ? self->handle(message, wparam, lparam) : FALSE;
}

void MainWindow::init() {
  // The window shows before anything can open a message box over it.
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  if (const std::string entry = LoadText(instance_, IDS_ABOUT_ENTRY); !entry.empty()) {
    AppendSystemMenuEntry(reinterpret_cast<std::uintptr_t>(window_), kAboutCommand, entry);
  }
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
  DragAcceptFiles(window_, TRUE);
  own_prompts_.set_owner(window_);
  readout_.attach(window_);
  // The readout has to be attached and the prompts given their owner by now: Session's constructor
  // writes its first texts to the readout at once. Until this line session_ is null, which sync
  // and command check for.
  session_ = std::make_unique<Session>(readout_, prompts_);
  sync();
  add_hover_tips();
  // Posted rather than called, so that the scan starts from the message loop, after WM_INITDIALOG
  // has returned.
  if (!first_folder_.empty()) PostMessageW(window_, kScanFirstFolder, 0, 0);
}

void MainWindow::add_hover_tips() {
  hover_tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, instance_, nullptr);
  if (hover_tips_ == nullptr) return;
  // Help texts are paragraphs: wrapped at a width a line can be read at.
  SendMessageW(hover_tips_, TTM_SETMAXTIPWIDTH, 0, 400);
  tips_.clear();
  // Each tool's lpszText points into a string held in tips_. Short strings keep their characters
  // inside the object, so a reallocation would move them; room for one text per template entry
  // rules that out.
  tips_.reserve(WindowTemplate().size());
  for (const ControlPlace& p : WindowTemplate()) {
    const std::string_view help = HelpText(p.id);
    const HWND control = GetDlgItem(window_, static_cast<int>(p.id));
    // The folder's text is a path, not a control the user works.
    if (help.empty() || control == nullptr || p.id == Control::kFolderText) continue;
    tips_.push_back(WideText(help));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND says that uId is a window handle. TTF_SUBCLASS lets the tooltip watch the
    // control's mouse messages itself, so none need relaying from here.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = tips_.back().data();
    SendMessageW(hover_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Apart from WM_QUERYDRAGICON, TRUE says the message was dealt with and FALSE leaves it to the
// dialog manager's default. The What's This cases therefore answer FALSE outside that mode, so
// that the mouse works as usual.
INT_PTR MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      command(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off: 0x0012
      // becomes 0x0010, which is kAboutCommand. The command must therefore be a multiple of 16.
      if ((wparam & 0xFFF0) == kAboutCommand) {
        about();
        return TRUE;
      }
      return FALSE;
    case WM_HELP: {
      // Shift+F1 enters the What's This mode, as in the Qt window; F1 helps on the focus.
      if (GetKeyState(VK_SHIFT) < 0) {
        enter_whats_this();
        return TRUE;
      }
      const auto* info = reinterpret_cast<const HELPINFO*>(lparam);
      // F1 pressed in a menu reports a menu item instead of a control, and its id would mean
      // nothing to show_help.
      if (info->iContextType == HELPINFO_WINDOW) show_help(info->iCtrlId);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      if (!whats_this_) return FALSE;
      // With the mouse captured, a click can lie left of or above the window. The casts to short
      // keep such coordinates negative: 0xFFFB is -5, not 65531.
      whats_this_click(
          POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_SETCURSOR:
      if (!whats_this_) return FALSE;
      SetCursor(LoadCursorA(nullptr, IDC_HELP));
      return TRUE;
    case WM_RBUTTONDOWN:
    case WM_CAPTURECHANGED:
      if (!whats_this_) return FALSE;
      leave_whats_this();
      return TRUE;
    case WM_DROPFILES:
      drop(reinterpret_cast<HDROP>(wparam));
      return TRUE;
    case WM_PAINT:
      if (!IsIconic(window_)) return FALSE;
      paint_minimized();
      return TRUE;
    // One of the few dialog messages whose answer is the procedure's return value itself, hence
    // the handle in place of TRUE.
    case WM_QUERYDRAGICON:
      // The icon is the drag image of the minimized window.
      return reinterpret_cast<INT_PTR>(large_icon_);
    case kScanFirstFolder:
      scan(first_folder_);
      return TRUE;
    case WM_CONTEXTMENU:
      if (!running_) context_menu(lparam);
      return TRUE;
    default:
      return FALSE;
  }
}

void MainWindow::sync() {
  if (!session_) return;
  const Controls& controls = session_->controls();
  syncing_ = true;
  const std::span<const Control> all = AllControls();
  shown_enabled_.resize(all.size(), -1);
  shown_checked_.resize(all.size(), -1);
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Control id = all[k];
    const int n = static_cast<int>(id);
    const int enabled = controls.enabled(id) ? 1 : 0;
    if (shown_enabled_[k] != enabled) {
      EnableWindow(GetDlgItem(window_, n), enabled);
      shown_enabled_[k] = enabled;
    }
    if (FindCheckBox(id) != nullptr) {
      const int checked = controls.checked(id) ? 1 : 0;
      if (shown_checked_[k] != checked) {
        CheckDlgButton(window_, n, checked != 0 ? BST_CHECKED : BST_UNCHECKED);
        shown_checked_[k] = checked;
      }
    } else if (FindScaleEdit(id) != nullptr) {
      const std::string& text = controls.scale_text(id);
      if (ControlText(window_, n) != text) SetControlText(window_, n, text);
    }
  }
  syncing_ = false;
}

void MainWindow::command(int id, int code) {
  if (running_ || !session_) return;
  if (id == IDCANCEL && whats_this_) return leave_whats_this();  // Escape leaves the mode
  if (id == IDOK) return press_focused_button();
  if (id == IDCANCEL) return close();
  const std::optional<Control> control = ControlOf(id);
  if (!control) return;
  Controls& controls = session_->controls();
  if (FindScaleEdit(*control) != nullptr) {
    if (syncing_) return;
    if (code == EN_CHANGE) controls.type_scale(*control, ControlText(window_, id));
    if (code == EN_KILLFOCUS) {
      controls.type_scale(*control, ControlText(window_, id));
      controls.leave_scale(*control);
      sync();
    }
    return;
  }
  if (code != BN_CLICKED) return;
  if (*control == Control::kBrowse) {
    browse();
  } else if (FindCheckBox(*control) != nullptr) {
    click(*control);
  } else {
    run([this, &control] { session_->press(*control); });
  }
  sync();
}

void MainWindow::click(Control id) {
  // The box has turned over already: the model takes its new value, then its rule.
  Controls& controls = session_->controls();
  // The box shows what the click made of it, whatever sync() gave it last.
  const std::span<const Control> all = AllControls();
  const auto k = static_cast<std::size_t>(std::find(all.begin(), all.end(), id) - all.begin());
  if (k < shown_checked_.size()) shown_checked_[k] = -1;
  controls.set_checked(id, IsDlgButtonChecked(window_, static_cast<int>(id)) == BST_CHECKED);
  controls.apply_rule(id);
}

// Inside a run this does nothing, since run refuses to nest; a scan that follows other work must
// wait until that work's run has returned.
void MainWindow::scan(const std::string& path) {
  run([this, &path] { session_->scan(AbsolutePath(path)); });
  sync();
}

// Does work with the window marked busy. Messages dispatched by pause can lead back here, and the
// check of running_ keeps a second run from starting inside the first.
void MainWindow::run(const std::function<void()>& work) {
  if (running_) return;
  running_ = true;
  readout_.begin_run();
  work();
  readout_.flush();
  sync();
  // What the user did meanwhile arrives now, and goes no further.
  settle();
  // Cleared after settle and not before: clicks and keys queued during the run would otherwise
  // take effect once it ends.
  running_ = false;
}

// Empties the thread's message queue without waiting for more. During a run, input for this window
// is thrown away and the rest, such as painting, is dispatched; outside a run, IsDialogMessageW
// gets first call, for Tab, Enter and Escape.
void MainWindow::settle() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Put back for the outer message loop, which has to see WM_QUIT to end; taken here and
      // dropped, it would be lost.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    const bool ours = msg.hwnd == window_ || IsChild(window_, msg.hwnd);
    if (ours && running_ && IsInput(msg.message)) {
      // A discarded drop still holds memory that its receiver must release.
      if (msg.message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(msg.wParam));
      continue;
    }
    if (!running_ && IsDialogMessageW(window_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Called by the readout during work, to show the model's present state and let the window repaint.
// Outside a run it does nothing, so queued input is not handled at an unexpected moment.
void MainWindow::pause() {
  if (!running_) return;
  sync();
  settle();
}

void MainWindow::show_state() {
  readout_.flush();
  sync();
}

void MainWindow::browse() {
  // The chooser starts in the working folder: the desktop until a folder has been chosen.
  const auto& folder = session_->working_folder();
  const std::wstring start = WideText(folder ? folder->path() : DesktopFolder());
  const std::wstring title = WideText(kBrowseTitle);
  BROWSEINFOW info{};
  info.hwndOwner = window_;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = PreselectFolder;
  // Points into start, which has to live until the chooser returns.
  info.lParam = reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return;
  wchar_t path[MAX_PATH] = {};
  const bool found = SHGetPathFromIDListW(chosen, path) != FALSE;
  // The item list belongs to the caller and is freed whether or not it named a path. A choice
  // without a file system path is dropped.
  CoTaskMemFree(chosen);
  if (found) scan(Utf8Text(path));
}

void MainWindow::show_help(int id) {
  const std::optional<Control> control = ControlOf(id);
  if (!control) return;
  const std::string_view text = HelpText(*control);
  if (!text.empty()) prompts_.message_box(kHelpCaption, text);
}

void MainWindow::enter_whats_this() {
  if (running_) return;
  whats_this_ = true;
  // Every click of the mode comes to the window, also one on a disabled control, which would
  // take none itself.
  SetCapture(window_);
  SetCursor(LoadCursorA(nullptr, IDC_HELP));
}

void MainWindow::leave_whats_this() {
  if (!whats_this_) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which handle
  // would otherwise bring back here.
  whats_this_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void MainWindow::whats_this_click(POINT at) {
  // The smallest control under the point: a group box holds the controls inside it.
  struct Search {
    HWND window;
    POINT at;
    HWND found = nullptr;
    LONG area = 0;
  } search{window_, at};
  // The callback cannot capture anything, so the search travels through LPARAM. A check box of 80
  // by 12 (960) wins over the group box of 200 by 100 (20000) around it, in whichever order they
  // are visited; of equal areas the first stays. Disabled controls count, hidden ones do not.
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (!IsWindowVisible(child)) return TRUE;
        RECT r;
        GetWindowRect(child, &r);
        // Turns the rectangle's two corners from screen to client coordinates, in which the click
        // is given.
        MapWindowPoints(nullptr, s->window, reinterpret_cast<POINT*>(&r), 2);
        const LONG area = (r.right - r.left) * (r.bottom - r.top);
        if (PtInRect(&r, s->at) && (s->found == nullptr || area < s->area)) {
          s->found = child;
          s->area = area;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  // The mode ends first, so that the help's message box does not open while this window holds the
  // mouse.
  leave_whats_this();
  if (search.found != nullptr) show_help(GetDlgCtrlID(search.found));
}

// Shows the About box over the window until it is closed; Escape arrives as IDCANCEL.
void MainWindow::about() {
  DialogBoxParamW(
      instance_, MAKEINTRESOURCEW(IDD_ABOUT_BOX), window_,
      [](HWND box, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
          EndDialog(box, LOWORD(wparam));
          return TRUE;
        }
        return FALSE;
      },
      0);
}

HMENU MainWindow::build_menu(const std::vector<MenuEntry>& entries) const {
  const HMENU menu = CreatePopupMenu();
  for (const MenuEntry& e : entries) {
    const std::wstring caption = WideText(e.caption);
    if (e.action == MenuAction::kSeparator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (e.action == MenuAction::kSubmenu) {
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(build_menu(e.entries)),
                  caption.c_str());
    } else {
      const UINT flags = MF_STRING | static_cast<UINT>(e.enabled ? MF_ENABLED : MF_GRAYED) |
                         static_cast<UINT>(e.checked ? MF_CHECKED : MF_UNCHECKED);
      menu_entries_.push_back(e);
      AppendMenuW(menu, flags, kFirstMenuCommand + menu_entries_.size() - 1, caption.c_str());
    }
  }
  return menu;
}

HMENU MainWindow::build_context_menu() const {
  menu_entries_.clear();
  return build_menu(ContextMenuOf(*session_));
}

void MainWindow::import_pictures() {
  const auto& folder = session_->working_folder();
  if (!folder) return;
  const std::vector<std::string> chosen = choose_pictures_(folder->path());
  if (chosen.empty()) return;
  // Copied because scan puts another folder into the Session's working_folder_, to which folder
  // refers.
  const std::string path = folder->path();
  ImportReport report;
  run([this, &chosen, &report] { report = session_->import_into_working_folder(chosen); });
  // Comes after run has returned, as a scan from inside the work would be refused. Without
  // anything written the earlier scan still holds.
  if (report.written) scan(path);
}

void MainWindow::import_sprite_sheets() {
  const auto& folder = session_->working_folder();
  if (!folder) return;
  const std::vector<std::string> chosen = choose_pictures_(folder->path());
  if (chosen.empty()) return;
  run([this, &chosen] { session_->import_sprites_into_working_folder(chosen); });
}

std::vector<std::string> MainWindow::ChoosePictures(HWND owner, const std::string& start) {
  // The names come back as the folder, a zero, then each file and a zero, and a second zero;
  // one file alone comes back whole.
  std::vector<wchar_t> names(1 << 16, L'\0');
  const std::wstring folder = WideText(start);
  const std::wstring title = WideText(kImportPictureTitle);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"PNG pictures (*.png)\0*.png\0";
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrInitialDir = folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                 OFN_HIDEREADONLY;  // the pictures are only read: no "Open as read-only"
  if (!GetOpenFileNameW(&dialog)) return {};
  std::vector<std::wstring> parts;
  for (const wchar_t* p = names.data(); *p != L'\0'; p += parts.back().size() + 1) {
    parts.emplace_back(p);
  }
  std::vector<std::string> paths;
  if (parts.size() == 1) return {Utf8Text(parts.front())};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    paths.push_back(Utf8Text(parts.front() + L"\\" + parts[i]));
  }
  return paths;
}

void MainWindow::context_menu(LPARAM at) {
  // The template has no room for the text syntax: it is chosen here, for this run of the
  // program only, as every setting.
  POINT where{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  // The keyboard's request carries -1 in both halves. Other negative values are real positions, on
  // a monitor left of or above the main one.
  if (where.x == -1 && where.y == -1) {
    // From the keyboard: at the window's corner.
    RECT r;
    GetWindowRect(window_, &r);
    where = {r.left, r.top};
  }
  const HMENU menu = build_context_menu();
  // TPM_RETURNCMD hands the command back here instead of sending WM_COMMAND, so menu commands do
  // not pass through command. A dismissed menu gives 0, for which choose does nothing.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, where.x, where.y, 0, window_, nullptr));
  DestroyMenu(menu);  // and the submenu with it
  choose(chosen);
}

void MainWindow::choose(UINT chosen) {
  if (chosen < kFirstMenuCommand || chosen - kFirstMenuCommand >= menu_entries_.size()) return;
  const MenuEntry entry = menu_entries_[chosen - kFirstMenuCommand];
  if (ChooseInSession(*session_, entry, prompts_)) return;
  switch (entry.action) {
    case MenuAction::kOpenOutputFolder:
      if (const auto& folder = session_->last_outputs()) open_folder_(*folder);
      break;
    case MenuAction::kPreview: {
      std::optional<PreviewReport> report;
      run([this, &report] { report = session_->preview(false); });
      if (report && !report->written.empty() && session_->last_outputs()) {
        open_folder_(*session_->last_outputs());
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
      if (const std::optional<std::string> folder = session_->optimized_folder()) scan(*folder);
      break;
    case MenuAction::kAbout:
      about();
      break;
    case MenuAction::kWhatsThis:
      enter_whats_this();
      break;
    default:
      break;
  }
}

void MainWindow::press_focused_button() {
  // The window is a dialog but the program's main window: Enter is no OK that ends it. The
  // dialog manager sends IDOK for Enter unless a push button is its default (one reached with
  // Tab); a push button that has the focus otherwise (from a click, or at start) is pressed as
  // it would be then, and Enter in an edit or on a check box does nothing.
  const HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != window_ || ClassOf(focus) != L"Button") return;
  const LONG type = GetWindowLongW(focus, GWL_STYLE) & BS_TYPEMASK;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) SendMessageW(focus, BM_CLICK, 0, 0);
}

void MainWindow::close() {
  if (modal_) {
    // Makes DialogBoxParamW return in exec, which then clears window_; a modal dialog must not be
    // ended with DestroyWindow.
    EndDialog(window_, 0);
  } else {
    DestroyWindow(window_);
    // Tells the destructor that no window is left to destroy.
    window_ = nullptr;
  }
}

void MainWindow::drop(HDROP drop) {
  // The first item only.
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring path(length + 1, L'\0');
  const UINT got = DragQueryFileW(drop, 0, path.data(), length + 1);
  // Released before the scan, as the path has been copied by now, and also when the copy failed.
  DragFinish(drop);
  if (got == 0) return;
  path.resize(got);
  SetForegroundWindow(window_);
  scan(Utf8Text(path));
}

// Draws the icon in the middle of the minimized window. BeginPaint and EndPaint also mark the area
// as painted; without them WM_PAINT would keep coming.
void MainWindow::paint_minimized() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window_, &client);
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  // The added 1 rounds an odd remainder up: a client width of 35 and an icon of 32 give (3 + 1) /
  // 2 = 2.
  const int x = (client.right - client.left - cx + 1) / 2;
  const int y = (client.bottom - client.top - cy + 1) / 2;
  DrawIcon(dc, x, y, large_icon_);
  EndPaint(window_, &paint);
}

}  // namespace pixolan
