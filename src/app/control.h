#pragma once

#include <span>
#include <string_view>

#include "app/options.h"

namespace pixolan {

// The main window's controls by their numeric ids, which the help texts are keyed by.
enum class Control : int {
  kBrowse = 1000,
  kProgress = 1002,
  kOptimize = 1003,
  kSamePaletteRedundancy = 1004,
  kDifferentPaletteRedundancy = 1005,
  kHflipRedundancy = 1006,
  kVflipRedundancy = 1007,
  kFileText = 1008,
  kFileGroup = 1009,
  kOptimizationGroup = 1010,
  kConvertTo8x8 = 1011,
  kOptimizationText = 1012,
  kExportGroup = 1013,
  kExportPalette = 1014,
  kExport = 1015,
  kExportText = 1016,
  kAdd80ToTileNumbers = 1017,
  kExportColumns = 1018,
  kCompactTileset = 1019,
  kCompactMaps = 1020,
  kConvertToGameboyFormat = 1021,
  kMap8bit = 1022,
  kMap16bit = 1023,
  kExportRows = 1024,
  kCopyPaletteProperties = 1025,
  kFolderText = 1026,
  kRemoveUnusedTiles = 1027,
  kMergeTilesets = 1028,
  kExportTileset = 1029,
  kSeparateAttributes = 1030,
  kWriteRelocationList = 1031,
  kRedScale = 1032,
  kGreenScale = 1033,
  kBlueScale = 1034,
  kRedScaleLabel = 1035,
  kGreenScaleLabel = 1036,
  kBlueScaleLabel = 1037,
  kFitterizer = 1038,
  kIsasFormat = 1039,
  kBinaryFormat = 1040,
};

inline constexpr int kFirstControl = 1000;
inline constexpr int kLastControl = 1040;

// Every control of the window, by ascending id.
std::span<const Control> AllControls();

// A check box of the window, the Options field it holds, and its flag of the command line,
// --NAME with '-' for '_': one row a box, so that a box added has its flag.
struct CheckBox {
  Control id;
  bool Options::*field;
  std::string_view name;  // the field's name
  std::string_view caption;
  // What the flag does, as the command line's help says it; empty: as the window's help text
  // says it. The window's texts speak of ticking boxes and ramble: these say the same for a
  // command line.
  std::string_view flag_help;
};

inline constexpr std::size_t kCheckBoxCount = 22;

// Every check box, in the order of the Options record.
std::span<const CheckBox> CheckBoxes();
// The check box of id, or nothing for a control that is none.
const CheckBox* FindCheckBox(Control id);

// A scale edit and the Options field it holds.
struct ScaleEdit {
  Control id;
  float Options::*field;
  std::string_view name;
  std::string_view label;
};
std::span<const ScaleEdit> ScaleEdits();  // red, green, blue
const ScaleEdit* FindScaleEdit(Control id);

}  // namespace pixolan
