#include "win32/main_window.h"

#include <gtest/gtest.h>
// after windows.h, whose types they use
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "app/help_texts.h"
#include "app/title.h"
#include "app/window_template.h"
#include "platform/native_path.h"
#include "platform/png_encoder.h"
#include "support/fake_prompts.h"
#include "support/temp_folder.h"
#include "win32/resource_ids.h"

namespace pixolan {
namespace {

// The window of the resource script, opened without waiting, its message boxes recorded.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window.open());
  }
  HWND handle() { return window.handle(); }
  HWND item(Control id) { return GetDlgItem(handle(), static_cast<int>(id)); }
  std::string text(Control id) { return ControlText(handle(), static_cast<int>(id)); }
  // A control's place in the window's client area, in pixels.
  RECT place_of(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // A place in dialog units in pixels, as the dialog manager lays out a template: the corner
  // and the size each converted, not the far corner.
  RECT in_pixels(int x, int y, int w, int h) {
    RECT r{x, y, w, h};
    MapDialogRect(handle(), &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
  }
  // The example folder, as a user drops or chooses it.
  std::string example() {
    fixture::CopyTree(PIXOLAN_EXAMPLE_DIR, dir.path());
    return Utf8Path(dir.path());
  }

  fixture::FakePrompts prompts;
  fixture::TempFolder dir;
  MainWindow window{GetModuleHandleW(nullptr), &prompts};
};

std::string ClassOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return Utf8Text(name);
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowTest, TheResourceHoldsTheTemplateOfEveryControl) {
  const LONG style = GetWindowLongW(handle(), GWL_STYLE);
  const LONG ex_style = GetWindowLongW(handle(), GWL_EXSTYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
            WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_EQ(ex_style & (WS_EX_CONTEXTHELP | WS_EX_ACCEPTFILES | WS_EX_APPWINDOW),
            WS_EX_CONTEXTHELP | WS_EX_ACCEPTFILES | WS_EX_APPWINDOW);
  wchar_t title[128] = {};
  GetWindowTextW(handle(), title, 128);
  EXPECT_EQ(Utf8Text(title), kWindowTitle);
  RECT client;
  GetClientRect(handle(), &client);
  EXPECT_TRUE(Same(client, in_pixels(0, 0, kWindowWidth, kWindowHeight)));

  HWND previous = nullptr;
  for (const ControlPlace& p : WindowTemplate()) {
    SCOPED_TRACE(static_cast<int>(p.id));
    const HWND control = item(p.id);
    ASSERT_NE(control, nullptr);
    // Template order is the order of the children, which the tab keys follow.
    if (previous != nullptr) {
      EXPECT_EQ(GetWindow(previous, GW_HWNDNEXT), control);
    }
    previous = control;
    EXPECT_TRUE(Same(place_of(control), in_pixels(p.x, p.y, p.w, p.h)));
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, window.session().controls().enabled(p.id));
    const LONG s = GetWindowLongW(control, GWL_STYLE);
    switch (p.kind) {
      case ControlKind::kGroup:
        EXPECT_EQ(ClassOf(control), "Button");
        EXPECT_EQ(s & BS_TYPEMASK, BS_GROUPBOX);
        EXPECT_EQ(text(p.id), p.caption);
        break;
      case ControlKind::kButton:
        EXPECT_EQ(ClassOf(control), "Button");
        EXPECT_EQ(s & BS_TYPEMASK, BS_PUSHBUTTON);
        EXPECT_EQ(text(p.id), p.caption);
        break;
      case ControlKind::kCheck:
        EXPECT_EQ(ClassOf(control), "Button");
        EXPECT_EQ(s & BS_TYPEMASK, BS_AUTOCHECKBOX);
        EXPECT_EQ(text(p.id), FindCheckBox(p.id)->caption);
        // The unfinished features stay disabled for good.
        if (FindCheckBox(p.id)->caption[0] == 'x') {
          EXPECT_FALSE(IsWindowEnabled(control));
        }
        break;
      case ControlKind::kProgress:
        EXPECT_EQ(ClassOf(control), "msctls_progress32");
        break;
      case ControlKind::kSunken:
        EXPECT_EQ(ClassOf(control), "Static");
        EXPECT_EQ(s & (SS_SUNKEN | SS_NOPREFIX), SS_SUNKEN | SS_NOPREFIX);
        break;
      case ControlKind::kEdit:
        EXPECT_EQ(ClassOf(control), "Edit");
        EXPECT_EQ(text(p.id), "1.000000");
        break;
      case ControlKind::kStatic:
        EXPECT_EQ(ClassOf(control), "Static");
        EXPECT_EQ(text(p.id), p.caption);
        break;
    }
  }
}

TEST_F(WindowTest, TheSystemMenuEndsWithASeparatorAndTheAboutEntry) {
  const HMENU menu = GetSystemMenu(handle(), FALSE);
  const int n = GetMenuItemCount(menu);
  ASSERT_GE(n, 2);
  EXPECT_NE(GetMenuState(menu, static_cast<UINT>(n - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(menu, n - 1), 16u);
  wchar_t caption[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(n - 1), caption, 64, MF_BYPOSITION);
  EXPECT_EQ(Utf8Text(caption), "&About Pixolan...");
}

TEST_F(WindowTest, HelpOnAControlShowsItsTextAndALabelTheTextOfItsEdit) {
  // F1 on the focused Browse button, as the keyboard sends it.
  SetForegroundWindow(handle());
  SetFocus(item(Control::kBrowse));
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
  for (int i = 0; i < 50 && prompts.messages.empty(); ++i) {
    window.settle();
    Sleep(10);
  }
  // The help button's click on the label "Red Scale:", and on the window itself.
  for (const int id : {static_cast<int>(Control::kRedScaleLabel), 0}) {
    HELPINFO info{sizeof(info), HELPINFO_WINDOW, id, GetDlgItem(handle(), id), 0, {0, 0}};
    SendMessageW(handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  }
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {std::string(kHelpCaption), std::string(HelpText(Control::kBrowse))},
                {std::string(kHelpCaption), std::string(HelpText(Control::kRedScale))}}));
}

// The window is the program's main window: Enter (the dialog manager's IDOK) in an edit or on
// a check box ends nothing; on a push button that has the focus (from a click, or at start) it
// presses the button.
TEST_F(WindowTest, EnterPressesTheFocusedButtonAndNeverEndsTheProgram) {
  window.scan(example());
  for (const Control id : {Control::kRedScale, Control::kExportTileset}) {
    SetFocus(item(id));
    SendMessageW(handle(), WM_COMMAND, IDOK, 0);
    ASSERT_NE(handle(), nullptr);
    EXPECT_TRUE(IsWindow(handle()));
  }
  EXPECT_FALSE(dir.exists("exported"));
  SendMessageW(item(Control::kExportTileset), BM_CLICK, 0, 0);
  SetFocus(item(Control::kExport));
  SendMessageW(handle(), WM_COMMAND, IDOK, 0);
  ASSERT_NE(handle(), nullptr);
  EXPECT_TRUE(dir.exists("exported\\tiles_tileset.bin"));
  EXPECT_TRUE(prompts.messages.empty());
}

// What's This? (the context menu's entry, or Shift+F1): the next click on a control shows its
// help, also on a disabled one, which takes no click itself; the mode ends with it.
TEST_F(WindowTest, WhatsThisShowsTheHelpOfADisabledControl) {
  const HMENU menu = window.build_context_menu();
  const int n = GetMenuItemCount(menu);
  wchar_t caption[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(n - 2), caption, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"What's &This?\tShift+F1");
  DestroyMenu(menu);

  const HWND box = item(Control::kHflipRedundancy);
  ASSERT_FALSE(IsWindowEnabled(box));
  const RECT r = place_of(box);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);  // outside the mode: nothing
  EXPECT_TRUE(prompts.messages.empty());
  window.enter_whats_this();
  SendMessageW(handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);  // the mode has ended
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {std::string(kHelpCaption), std::string(HelpText(Control::kHflipRedundancy))}}));
}

// The context menu offers what comes next, each only where it can be: the previews (their
// folder opened), the folder of the last run's outputs, the optimized copies scanned. Every
// control with a help text has it as its hover tip.
TEST_F(WindowTest, TheContextMenuOffersWhatComesNext) {
  std::vector<std::string> opened;
  window.set_folder_opener([&opened](const std::string& folder) { opened.push_back(folder); });
  // The command of the entry of that caption, and whether it is enabled.
  const auto entry = [this](std::string_view caption) {
    const HMENU menu = window.build_context_menu();
    std::pair<UINT, bool> found{0, false};
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      if (std::wstring(text) != WideText(caption)) continue;
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      found = {GetMenuItemID(menu, i), (state & MF_GRAYED) == 0};
    }
    DestroyMenu(menu);
    return found;
  };
  for (std::string_view c :
       {kOpenOutputFolderCaption, kPreviewEntryCaption, kScanOptimizedCaption}) {
    EXPECT_NE(entry(c).first, 0u) << c;
    EXPECT_FALSE(entry(c).second) << c;
  }
  const std::string folder = example();
  window.scan(folder);
  ASSERT_TRUE(entry(kPreviewEntryCaption).second);
  window.choose(entry(kPreviewEntryCaption).first);
  EXPECT_TRUE(dir.exists("preview/level.png"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], folder + "\\preview");
  ASSERT_TRUE(entry(kOpenOutputFolderCaption).second);
  window.choose(entry(kOpenOutputFolderCaption).first);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_FALSE(entry(kScanOptimizedCaption).second);
  window.session().press(Control::kOptimize);
  ASSERT_TRUE(entry(kScanOptimizedCaption).second);
  window.choose(entry(kScanOptimizedCaption).first);
  EXPECT_EQ(text(Control::kFolderText), folder + "\\optimized");

  const HWND tips = window.hover_tips();
  ASSERT_NE(tips, nullptr);
  wchar_t tip[1024] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = handle();
  tool.uId = reinterpret_cast<UINT_PTR>(item(Control::kOptimize));
  tool.lpszText = tip;
  SendMessageW(tips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(Utf8Text(tip), std::string(HelpText(Control::kOptimize)));
}

// Import Picture...: the picture chosen becomes the working folder's tileset and map, and the
// folder is scanned again.
TEST_F(WindowTest, ImportsAPictureIntoTheWorkingFolder) {
  fixture::TempFolder pictures;
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t v = x < 8 ? 255 : static_cast<std::uint8_t>(85 * (x % 4));
      rgb.insert(rgb.end(), {v, v, v});
    }
  }
  const std::optional<std::vector<std::uint8_t>> png = EncodePng(16, 8, rgb);
  ASSERT_TRUE(png);
  pictures.write("pic.png", *png);
  window.scan(Utf8Path(dir.path()));
  std::string started_in;
  window.set_picture_chooser([&](const std::string& start) {
    started_in = start;
    return std::vector<std::string>{Utf8Path(pictures / "pic.png")};
  });
  window.import_pictures();
  EXPECT_EQ(started_in, dir.folder().path());
  EXPECT_TRUE(dir.exists("pic.gbr"));
  EXPECT_TRUE(dir.exists("pic.gbm"));
  EXPECT_EQ(text(Control::kFileText), "found one valid 8x8 tileset: pic.gbr and 1 valid maps");
  EXPECT_TRUE(prompts.messages.empty());
  // Again: its names stand in the folder, and it is refused; the scan's text comes back.
  window.import_pictures();
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(text(Control::kFileText), "found one valid 8x8 tileset: pic.gbr and 1 valid maps");
}

// The syntax chosen is checked in the context menu; its entries are grayed while Binary Format
// is on, which writes no text.
TEST_F(WindowTest, TheContextMenuShowsTheSyntaxChosen) {
  const auto states = [this] {
    const HMENU menu = window.build_context_menu();
    const HMENU syntaxes = GetSubMenu(menu, 0);
    std::vector<std::pair<bool, bool>> out;  // checked, grayed
    for (int i = 0; i < GetMenuItemCount(syntaxes); ++i) {
      const UINT state = GetMenuState(syntaxes, static_cast<UINT>(i), MF_BYPOSITION);
      out.emplace_back((state & MF_CHECKED) != 0, (state & MF_GRAYED) != 0);
    }
    DestroyMenu(menu);
    return out;
  };
  using States = std::vector<std::pair<bool, bool>>;
  EXPECT_EQ(states(), (States{{true, true}, {false, true}, {false, true}}));  // Binary Format
  window.session().controls().tick(Control::kIsasFormat);
  window.session().controls().set_text_syntax(TextSyntax::kC);
  EXPECT_EQ(states(), (States{{false, false}, {false, false}, {true, false}}));
}

TEST_F(WindowTest, ADroppedFolderIsScannedAndTheControlsFollowTheModel) {
  const std::wstring path = WideText(example());
  // A drop of the folder, as the shell hands it over: the names after a DROPFILES header.
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  const HGLOBAL drop = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(files + 1, path.c_str(), path.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  SendMessageW(handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);

  EXPECT_EQ(text(Control::kFileText), "found one valid 16x16 tileset: tiles.gbr and 2 valid maps");
  EXPECT_EQ(text(Control::kOptimizationText), "maps are using 9/10 tiles");
  EXPECT_EQ(text(Control::kFolderText), Utf8Text(path));
  EXPECT_TRUE(IsWindowEnabled(item(Control::kOptimize)));
  // A click on a box turns it over and runs its rule: same palettes enables the other three.
  EXPECT_FALSE(IsWindowEnabled(item(Control::kDifferentPaletteRedundancy)));
  SendMessageW(item(Control::kSamePaletteRedundancy), BM_CLICK, 0, 0);
  EXPECT_TRUE(window.session().controls().checked(Control::kSamePaletteRedundancy));
  EXPECT_TRUE(IsWindowEnabled(item(Control::kDifferentPaletteRedundancy)));
  // Export, with the tiles on: the readout names the output with the system's separator.
  SendMessageW(item(Control::kExportTileset), BM_CLICK, 0, 0);
  SendMessageW(item(Control::kExport), BM_CLICK, 0, 0);
  EXPECT_TRUE(dir.exists("exported\\tiles_tileset.bin"));
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

// The window's prompts with their own dialogs, the message boxes those show recorded.
struct RecordingPrompts : Win32Prompts {
  RecordingPrompts() : Win32Prompts(GetModuleHandleW(nullptr)) {}
  void message_box(std::string_view caption, std::string_view text) override {
    messages.emplace_back(std::string(caption), std::string(text));
  }
  std::vector<std::pair<std::string, std::string>> messages;
};

// What a user does in a dialog, done from a timer of the dialog's own modal loop.
std::function<void(HWND)>* g_user = nullptr;  // the one thing the timer's callback can reach

void CALLBACK ActInDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND dialog = GetActiveWindow();
  if (dialog == nullptr || g_user == nullptr) return;
  KillTimer(nullptr, timer);
  (*g_user)(dialog);
}

template <typename Ask>
auto AskWhileUserActs(Ask ask, std::function<void(HWND)> user) {
  g_user = &user;
  SetTimer(nullptr, 0, 10, ActInDialog);
  auto answer = ask();
  g_user = nullptr;
  return answer;
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

TEST(Win32Dialogs, TheSampleDialogCutsTheRateAndRefusesOneOutOfRange) {
  RecordingPrompts prompts;
  std::string rate_after_leaving;
  const SampleOptions cancelled =
      AskWhileUserActs([&] { return prompts.ask_sample_options(); },
                       [&](HWND dialog) {
                         SetControlText(dialog, IDC_RESAMPLE_RATE, "8000abc");
                         SetFocus(GetDlgItem(dialog, IDC_RESAMPLE_RATE));
                         SetFocus(GetDlgItem(dialog, IDC_RESAMPLE));  // the rate loses the focus
                         rate_after_leaving = ControlText(dialog, IDC_RESAMPLE_RATE);
                         SetControlText(dialog, IDC_RESAMPLE_RATE, "50000");
                         Click(dialog, IDOK);  // refused: the dialog stays
                         Click(dialog, IDCANCEL);
                       });
  EXPECT_EQ(rate_after_leaving, "8000");
  EXPECT_FALSE(cancelled.accepted);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].first, kSampleDialogTitle);
  EXPECT_EQ(prompts.messages[0].second, SampleRangeMessage(SampleField::kRate));

  const SampleOptions accepted =
      AskWhileUserActs([&] { return prompts.ask_sample_options(); },
                       [&](HWND dialog) {
                         Click(dialog, IDC_RESAMPLE);  // unticked: the source rate
                         SetControlText(dialog, IDC_RESAMPLE_RATE, "11025");
                         Click(dialog, IDOK);
                       });
  EXPECT_TRUE(accepted.accepted);
  EXPECT_FALSE(accepted.resample);
  EXPECT_EQ(accepted.resample_rate, 11025u);
  EXPECT_FALSE(accepted.normalize);
}

TEST(Win32Dialogs, TheBatchDialogAnswersItsBoxesOnOkAndNothingOnCancel) {
  RecordingPrompts prompts;
  const BatchExportChoice ok = AskWhileUserActs([&] { return prompts.ask_batch_export(); },
                                                [](HWND dialog) {
                                                  Click(dialog, IDC_EXPORT_TILESETS);
                                                  Click(dialog, IDOK);
                                                });
  EXPECT_FALSE(ok.palettes);
  EXPECT_TRUE(ok.tilesets);
  const BatchExportChoice cancel = AskWhileUserActs([&] { return prompts.ask_batch_export(); },
                                                    [](HWND dialog) {
                                                      Click(dialog, IDC_EXPORT_PALETTES);
                                                      Click(dialog, IDCANCEL);
                                                    });
  EXPECT_FALSE(cancel.palettes);
  EXPECT_FALSE(cancel.tilesets);
}

}  // namespace
}  // namespace pixolan
