#include "app/controls.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::size_t kMaxEditText = 259;
constexpr float kMaxScale = 32.0f;
constexpr double kMaxAcceptedScale = 16.0;

}  // namespace

Controls Controls::AtStart() {
  Controls c;
  // The window's template: every control enabled but the features no folder has asked for yet.
  c.enabled_.fill(true);
  c.disable({Control::kConvertToGameboyFormat, Control::kMergeTilesets, Control::kCompactTileset,
             Control::kCompactMaps});

  c.disable({Control::kOptimize, Control::kExport, Control::kOptimizationGroup,
             Control::kExportGroup, Control::kFolderText, Control::kOptimizationText,
             Control::kExportText, Control::kSamePaletteRedundancy,
             Control::kDifferentPaletteRedundancy, Control::kHflipRedundancy,
             Control::kVflipRedundancy, Control::kConvertTo8x8, Control::kExportPalette});
  for (Control id : {Control::kBlueScale, Control::kGreenScale, Control::kRedScale}) {
    c.options_.*FindScaleEdit(id)->field = 1.0f;
    c.scale_texts_[scale_index(id)] = Format("%f", 1.0);
  }
  c.disable({Control::kRemoveUnusedTiles, Control::kMap8bit, Control::kExportTileset,
             Control::kMap16bit, Control::kExportRows, Control::kExportColumns,
             Control::kAdd80ToTileNumbers, Control::kCopyPaletteProperties,
             Control::kSeparateAttributes, Control::kWriteRelocationList});
  c.options_.isas_format = false;
  c.options_.binary_format = true;
  return c;
}

std::size_t Controls::index(Control id) {
  const int n = static_cast<int>(id);
  if (n < kFirstControl || n > kLastControl) throw std::out_of_range("no such control");
  return static_cast<std::size_t>(n - kFirstControl);
}

std::size_t Controls::scale_index(Control id) {
  switch (id) {
    case Control::kRedScale:
      return 0;
    case Control::kGreenScale:
      return 1;
    case Control::kBlueScale:
      return 2;
    default:
      throw std::invalid_argument("not a scale edit");
  }
}

bool Controls::enabled(Control id) const { return enabled_[index(id)]; }
void Controls::enable(Control id) { enabled_[index(id)] = true; }
void Controls::disable(Control id) { enabled_[index(id)] = false; }

void Controls::enable(std::initializer_list<Control> ids) {
  for (Control id : ids) enable(id);
}

void Controls::disable(std::initializer_list<Control> ids) {
  for (Control id : ids) disable(id);
}

bool Controls::checked(Control id) const {
  const CheckBox* box = FindCheckBox(id);
  if (box == nullptr) throw std::invalid_argument("not a check box");
  return options_.*box->field;
}

void Controls::set_checked(Control id, bool on) {
  const CheckBox* box = FindCheckBox(id);
  if (box == nullptr) throw std::invalid_argument("not a check box");
  options_.*box->field = on;
}

void Controls::click(Control id) {
  set_checked(id, !checked(id));
  apply_rule(id);
}

void Controls::tick(Control id) {
  set_checked(id, true);
  apply_rule(id);
}

void Controls::same_palette_rule() {
  Options& o = options_;
  if (o.same_palette_redundancy) {
    enable(Control::kDifferentPaletteRedundancy);
    // The conversion to the original Game Boy's format would undo the flip redundancy.
    if (!o.convert_to_gameboy_format) {
      enable(Control::kHflipRedundancy);
      enable(Control::kVflipRedundancy);
    }
  } else {
    disable(Control::kDifferentPaletteRedundancy);
    disable(Control::kHflipRedundancy);
    disable(Control::kVflipRedundancy);
    o.hflip_redundancy = false;
    o.vflip_redundancy = false;
    o.different_palette_redundancy = false;
  }
}

void Controls::merge_rule() {
  // A folder of several tilesets has none to optimize on its own: merged, they become one,
  // which Optimize can then treat with every box of its own. Off, the boxes go; the button
  // stays as the batch export left it, and says why it has nothing to optimize.
  if (!options_.merge_tilesets) {
    // Disabled, each keeps its value for when the merge is ticked again.
    disable({Control::kSamePaletteRedundancy, Control::kDifferentPaletteRedundancy,
             Control::kHflipRedundancy, Control::kVflipRedundancy, Control::kRemoveUnusedTiles,
             Control::kWriteRelocationList, Control::kConvertTo8x8,
             Control::kConvertToGameboyFormat});
    return;
  }
  enable({Control::kOptimize, Control::kOptimizationGroup, Control::kOptimizationText,
          Control::kSamePaletteRedundancy, Control::kRemoveUnusedTiles,
          Control::kWriteRelocationList, Control::kConvertTo8x8, Control::kConvertToGameboyFormat});
  // Each conversion works on tiles of its own size: 8x8 to the original Game Boy's format,
  // larger ones to 8x8.
  if (merged_tile_width_ != 0) {
    const bool eight = merged_tile_width_ == 8 && merged_tile_height_ == 8;
    const Control idle = eight ? Control::kConvertTo8x8 : Control::kConvertToGameboyFormat;
    set_checked(idle, false);
    disable(idle);
  }
  same_palette_rule();
  apply_rule(Control::kConvertToGameboyFormat);
}

void Controls::apply_rule(Control id) {
  Options& o = options_;
  switch (id) {
    case Control::kSamePaletteRedundancy:
      same_palette_rule();
      break;
    case Control::kConvertToGameboyFormat:
      // On, it clears and disables the flip redundancy, whose work it would undo: the original
      // Game Boy cannot flip a background tile. Off, the three boxes of the redundancy removal
      // follow the same palette box, as its rule leaves them.
      if (o.convert_to_gameboy_format) {
        o.hflip_redundancy = false;
        o.vflip_redundancy = false;
        disable(Control::kHflipRedundancy);
        disable(Control::kVflipRedundancy);
      } else {
        same_palette_rule();
      }
      break;
    case Control::kMergeTilesets:
      merge_rule();
      break;
    case Control::kMap8bit:
      o.map_16bit = !o.map_8bit;
      break;
    case Control::kMap16bit:
      o.map_8bit = !o.map_16bit;
      break;
    case Control::kIsasFormat:
      o.binary_format = !o.isas_format;
      break;
    case Control::kBinaryFormat:
      o.isas_format = !o.binary_format;
      break;
    case Control::kExportRows:
    case Control::kExportColumns: {
      const bool maps = o.export_rows || o.export_columns;
      if (!maps) o.add_80_to_tile_numbers = o.separate_attributes = false;
      maps ? enable({Control::kAdd80ToTileNumbers, Control::kSeparateAttributes})
           : disable({Control::kAdd80ToTileNumbers, Control::kSeparateAttributes});
      break;
    }
    default:
      break;
  }
}

const std::string& Controls::scale_text(Control id) const { return scale_texts_[scale_index(id)]; }

void Controls::type_scale(Control id, std::string_view text) {
  scale_texts_[scale_index(id)] = std::string(text);
}

void Controls::leave_scale(Control id) {
  std::string_view text = scale_texts_[scale_index(id)];
  float value = AsFloat32(LeadingDouble(text.substr(0, kMaxEditText)));
  if (value < 0.0f || std::isnan(value)) {
    value = 0.0f;
  } else if (value > kMaxScale) {
    value = kMaxScale;
  }
  options_.*FindScaleEdit(id)->field = value;
  scale_texts_[scale_index(id)] = Format("%f", static_cast<double>(value));
}

std::optional<Control> Controls::scale_out_of_range() const {
  for (const ScaleEdit& edit : ScaleEdits()) {
    const std::optional<double> value = WholeNumber(scale_text(edit.id));
    if (!value || !(*value >= 0.0 && *value <= kMaxAcceptedScale)) return edit.id;
  }
  return std::nullopt;
}

}  // namespace pixolan
