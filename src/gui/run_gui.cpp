#include "gui/run_gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/gui_readout.h"
#include "gui/icon.h"
#include "gui/main_window.h"

namespace pixolan {

namespace {

// A screenshot runs without a user: the dialogs are cancelled and message boxes printed.
struct HeadlessPrompts : Prompts {
  void message_box(std::string_view caption, std::string_view text) override {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
  }
  BatchExportChoice ask_batch_export() override { return {}; }
  SampleOptions ask_sample_options() override { return samples; }
  SampleOptions samples;  // Cancel unless --wav
};

}  // namespace

int RunGui(const std::string& folder, const std::string& screenshot, const std::vector<int>& clicks,
           bool accept_waves) {
  const bool has_display =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!has_display && std::getenv("QT_QPA_PLATFORM") == nullptr) {
#if !defined(_WIN32) && !defined(__APPLE__)
    if (screenshot.empty()) {
      // Qt would abort with a page about plugins; say what is missing instead.
      std::fprintf(stderr,
                   "pixolan-gui: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set); --screenshot FILE.png needs none\n");
      return 1;
    }
#endif
    if (!screenshot.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int argc = 1;
  char name[] = "pixolan";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  app.setWindowIcon(MakeIcon());
  HeadlessPrompts headless;
  headless.samples.accepted = accept_waves;
  MainWindow window(screenshot.empty() ? nullptr : &headless);
  if (!screenshot.empty()) {
    window.show();
    QApplication::processEvents();
    if (!folder.empty()) window.scan(ToQt(folder));
    for (int id : clicks) {
      // Only ids of the window's controls; a button or box is clicked as the user would.
      const auto it = std::find_if(AllControls().begin(), AllControls().end(),
                                   [id](Control c) { return static_cast<int>(c) == id; });
      auto* button =
          it == AllControls().end() ? nullptr : qobject_cast<QAbstractButton*>(window.control(*it));
      if (button == nullptr) {
        std::fprintf(stderr, "pixolan-gui: --click %d: no button or box of the window has it\n",
                     id);
        return 2;
      }
      button->click();
      QApplication::processEvents();
    }
    if (!window.grab().save(ToQt(screenshot), "PNG")) {
      std::fprintf(stderr, "pixolan-gui: could not write %s\n", screenshot.c_str());
      return 1;
    }
    return 0;
  }
  // The window shows first, then the folder is scanned: its dialogs stand over the window.
  if (!folder.empty()) {
    QTimer::singleShot(0, &window, [&window, &folder] { window.scan(ToQt(folder)); });
  }
  window.exec();
  return 0;
}

}  // namespace pixolan
