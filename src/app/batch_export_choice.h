#pragma once

namespace pixolan {

// The answer of the "Export Multiple Tilesets?" dialog.
struct BatchExportChoice {
  bool palettes = false;
  bool tilesets = false;
};

}  // namespace pixolan
