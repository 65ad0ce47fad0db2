#include "win32/run_window.h"

#include <windows.h>
// after windows.h, whose types they use
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>

#include "cli/terminal_prompts.h"
#include "win32/main_window.h"
#include "win32/screenshot.h"

namespace pixolan {

namespace {

// Whether id is a button or check box of the window: the only controls a click reaches.
bool IsButton(HWND window, int id) {
  const HWND control = GetDlgItem(window, id);
  wchar_t kind[16] = {};
  return control != nullptr && GetClassNameW(control, kind, 16) > 0 &&
         lstrcmpiW(kind, L"Button") == 0 &&
         (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
}

int Screenshot(HINSTANCE instance, const WindowArguments& a) {
  SampleOptions samples;
  samples.accepted = a.accept_waves;
  TerminalPrompts headless(std::cerr, BatchExportChoice{}, samples, nullptr);
  MainWindow window(instance, &headless);
  if (!window.open()) {
    std::fprintf(stderr, "pixolan-gui: the window could not be made\n");
    return 1;
  }
  if (!a.folder.empty()) window.scan(a.folder);
  for (const int id : a.clicks) {
    if (!IsButton(window.handle(), id)) {
      std::fprintf(stderr, "pixolan-gui: --click %d: no button or box of the window has it\n", id);
      return 2;
    }
    // As the user's click: an auto check box turns over, a button runs its handler.
    SendMessageW(GetDlgItem(window.handle(), id), BM_CLICK, 0, 0);
    window.settle();
  }
  RedrawWindow(window.handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  window.settle();
  if (!SaveScreenshot(window.handle(), a.screenshot)) {
    std::fprintf(stderr, "pixolan-gui: could not write %s\n", a.screenshot.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunWindow(const WindowArguments& arguments) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The folder chooser and the imaging component are COM objects.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int status = 0;
  if (!arguments.screenshot.empty()) {
    status = Screenshot(instance, arguments);
  } else {
    MainWindow window(instance, nullptr);
    window.exec(arguments.folder);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

}  // namespace pixolan
