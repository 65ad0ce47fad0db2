#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "app/title.h"
#include "gui/run_gui.h"
#include "platform/desktop.h"

// pixolan-gui: the window. pixolan gui runs it with the same arguments.
int main(int argc, char** argv) {
  CLI::App app("The Pixolan window: optimize, export, convert samples and fit ROM banks by hand.",
               "pixolan-gui");
  app.set_version_flag("--version", std::string("pixolan-gui ") + PIXOLAN_VERSION + " (" +
                                        std::string(pixolan::kWindowTitle) + ")");
  std::string folder, screenshot;
  std::vector<int> clicks;
  bool wav = false;
  app.add_option("FOLDER", folder, "The folder to scan once the window shows.");
  app.add_option("--screenshot", screenshot,
                 "Draw the window (after the scan) into this PNG file and exit; needs no display.")
      ->type_name("FILE.png");
  app.add_option("--click", clicks,
                 "With --screenshot: click the control of this id after the scan (repeatable, in "
                 "order; 1003 Optimize, 1015 Export, 1038 Fitterizer, a box's id ticks it).")
      ->type_name("ID")
      ->allow_extra_args(false);
  app.add_flag("--wav", wav,
               "With --screenshot: accept \"Export Wav Files?\" (resampled to 8192 Hz), as "
               "pixolan --wav does; without it the dialog is cancelled.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return pixolan::RunGui(folder.empty() ? "" : pixolan::AbsolutePath(folder),
                         screenshot.empty() ? "" : pixolan::AbsolutePath(screenshot), clicks, wav);
}
