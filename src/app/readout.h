#pragma once

#include <string_view>

#include "files/progress.h"

namespace pixolan {

// The window's four text areas, by the ids its help texts are keyed by.
enum class TextArea {
  kFolder = 1026,
  kFile = 1008,
  kOptimization = 1012,
  kExport = 1016,
};

// The texts the areas show before any run has set them, and the ones runs set back.
inline constexpr std::string_view kNoTilesetsFound = "no tilesets found";
inline constexpr std::string_view kNoTilesUsed = "maps are using 0/0 tiles";
inline constexpr std::string_view kOptimizationReadout = "optimization readout";
inline constexpr std::string_view kExportReadout = "export readout";

// Where every run reports: four text areas that show one text each (setting one replaces its
// text; texts may hold CR LF line breaks) and the progress bar. The window, the command line
// and the tests each supply their own.
struct Readout : Progress {
  virtual void set_text(TextArea area, std::string_view text) = 0;
  // The run waits for another run that writes the same folder, as text says: the area shows it
  // until the run goes on; the command line also says it on a terminal.
  virtual void waiting(TextArea area, std::string_view text) { set_text(area, text); }
};

// A readout that shows nothing: for runs whose texts concern no folder of the user's.
struct SilentReadout : Readout {
  void set_text(TextArea, std::string_view) override {}
  void set_range(std::uint16_t) override {}
  void set_step(int) override {}
  void set_position(int) override {}
  void step() override {}
};

}  // namespace pixolan
