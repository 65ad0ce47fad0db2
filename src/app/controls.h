#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/control.h"
#include "app/options.h"

namespace pixolan {

// The model of the window's controls, shared by the window and the command line: which
// controls are enabled, the values of the check boxes (the Options) and the texts of the scale
// edits, with the window's interlock rules. A disabled control keeps its value.
class Controls {
 public:
  // The window as it opens, its initialisation done.
  static Controls AtStart();

  const Options& options() const { return options_; }

  bool enabled(Control id) const;
  void enable(Control id);
  void disable(Control id);
  // Several controls, in the order given.
  void enable(std::initializer_list<Control> ids);
  void disable(std::initializer_list<Control> ids);

  // The text syntax, as the window's context menu or the command line's --syntax sets it.
  void set_text_syntax(TextSyntax syntax, int c_bank = -1) {
    options_.text_syntax = syntax;
    options_.c_bank = c_bank;
  }
  // The offset of the tile bytes of maps, as the command line's --tile-offset sets it.
  void set_tile_offset(std::uint8_t offset) { options_.tile_offset = offset; }
  // The tiles the tileset export holds, as the command line's --tile-range sets it.
  void set_tile_range(std::optional<Options::TileRange> range) { options_.tile_range = range; }
  // The cells of a map's row (column) in its outputs, as the command line's --map-stride sets it.
  void set_map_stride(std::uint32_t stride) { options_.map_stride = stride; }
  // The table of the tile palettes, as the command line's --export-tile-palettes asks for it.
  void set_export_tile_palettes(bool on) { options_.export_tile_palettes = on; }
  // The maps' own location properties, as the command line's --export-properties asks for them.
  void set_export_properties(bool on) { options_.export_properties = on; }
  // The unpacker of the packed outputs, as the command line's --export-unpacker asks for it.
  void set_export_unpacker(bool on) { options_.export_unpacker = on; }
  void set_pack(PackForm form) { options_.pack = form; }
  // The metasprite tables and their pivot, as the command line's --export-metasprites and
  // --pivot ask for them.
  void set_export_metasprites(bool on) { options_.export_metasprites = on; }
  void set_pivot(std::optional<Options::Pivot> pivot) { options_.pivot = pivot; }
  void set_sprites(bool on) { options_.sprites = on; }
  void set_tile_bits(int bits) { options_.tile_bits = bits; }
  void set_sgb_border(bool on) { options_.sgb_border = on; }
  // The prefix of labels and identifiers, as the command line's --label-prefix sets it.
  void set_label_prefix(std::string prefix) { options_.label_prefix = std::move(prefix); }
  // A check box's value, set without its rule.
  bool checked(Control id) const;
  void set_checked(Control id, bool on);
  // The user clicks a check box: its value turns over, then its interlock rule runs.
  void click(Control id);
  // A check box ticked on, as a click on an unticked box would: on, then its rule.
  void tick(Control id);
  // The interlock rule of a check box, as a click runs it after the value has changed.
  void apply_rule(Control id);
  // The tile size of the tilesets Merge Tilesets would make one (the first one's, which the
  // others must share), as the scan of a folder of several finds it: the merge's rule enables
  // each conversion box by the tile size it works on. 0 x 0: not known.
  void set_merged_tile_size(int width, int height) {
    merged_tile_width_ = width;
    merged_tile_height_ = height;
  }
  int merged_tile_width() const { return merged_tile_width_; }
  int merged_tile_height() const { return merged_tile_height_; }

  // The text a scale edit shows.
  const std::string& scale_text(Control id) const;
  // The user types into a scale edit; nothing is taken until the edit loses the focus.
  void type_scale(Control id, std::string_view text);
  // The edit loses the focus: its number is taken, held to 0..32 and shown as "%f".
  void leave_scale(Control id);
  // The window's own check when it is accepted: each edit must hold a number from 0 to 16.
  // The first edit that fails, or nothing.
  std::optional<Control> scale_out_of_range() const;

 private:
  Controls() = default;
  static std::size_t index(Control id);
  // The rules of the boxes that gate others: the same palette box the other redundancy
  // boxes, Merge Tilesets the whole optimization.
  void same_palette_rule();
  void merge_rule();
  static std::size_t scale_index(Control id);

  std::array<bool, kLastControl - kFirstControl + 1> enabled_{};
  Options options_;
  std::array<std::string, 3> scale_texts_;  // red, green, blue
  int merged_tile_width_ = 0;
  int merged_tile_height_ = 0;
};

// The message shown when the window's check of the scales fails.
inline constexpr std::string_view kScaleRangeMessage = "Please enter a number between 0 and 16.";

}  // namespace pixolan
