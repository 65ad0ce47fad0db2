/*
 * Turns the window program's command line into a WindowArguments, or into an exit status when the
 * window is not to run. CLI11 fills the fields during the parse; only then is the list of clicks
 * checked and are the paths made absolute, so a refused command line changes no path.
 */
#include "cli/window_arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "app/control.h"
#include "app/title.h"
#include "platform/desktop.h"

namespace pixolan {

std::variant<WindowArguments, int> ParseWindowArguments(const std::vector<std::string>& args,
                                                        std::ostream& out, std::ostream& err) {
  CLI::App app("The Pixolan window: optimize, export, convert samples and fit ROM banks by hand.",
               "pixolan-gui");
  // Options are -x and --name on every system: a folder such as /data is never one.
  app.allow_windows_style_options(false);
  app.set_version_flag("-V,--version", std::string("pixolan-gui ") + PIXOLAN_VERSION + " (" +
                                           std::string(kWindowTitle) + ")");
  // The options below are bound to these fields by reference, so parsed must stay in place until
  // the parse is over.
  WindowArguments parsed;
  app.add_option("FOLDER", parsed.folder, "The folder to scan once the window shows.");
  CLI::Option* screenshot =
      app.add_option("--screenshot", parsed.screenshot,
                     "Draw the window (after the scan) into this PNG file and exit; needs no "
                     "display.")
          ->type_name("FILE.png");
  // Each --click takes exactly one value: in "--click 1003 maps" the word maps is left for FOLDER
  // instead of being read as a second id.
  app.add_option("--click", parsed.clicks,
                 "With --screenshot: click the control of this id after the scan (repeatable, in "
                 "order; 1003 Optimize, 1015 Export, 1038 Fitterizer, a box's id ticks it).")
      ->type_name("ID")
      ->allow_extra_args(false)
      ->needs(screenshot);
  app.add_flag("--wav", parsed.accept_waves,
               "With --screenshot: accept \"Export Wav Files?\" (resampled to 8192 Hz), as "
               "pixolan --wav does; without it the dialog is cancelled.")
      ->needs(screenshot);
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help and --version too; exit prints those to out and returns 0, and gives
    // a nonzero status for a wrong argument.
    return app.exit(e, out, err);
  }
  // Browse opens the folder chooser, which would wait for a user that a screenshot has not.
  const int browse = static_cast<int>(Control::kBrowse);
  if (std::find(parsed.clicks.begin(), parsed.clicks.end(), browse) != parsed.clicks.end()) {
    err << "pixolan-gui: --click " << browse
        << ": Browse opens the folder chooser, which waits for a user; give the folder as "
           "FOLDER instead\n";
    return 2;
  }
  // An empty string means the argument was not given, and stays empty.
  if (!parsed.folder.empty()) parsed.folder = AbsolutePath(parsed.folder);
  if (!parsed.screenshot.empty()) parsed.screenshot = AbsolutePath(parsed.screenshot);
  return parsed;
}

}  // namespace pixolan
