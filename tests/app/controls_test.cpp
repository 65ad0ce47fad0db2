#include "app/controls.h"

#include <gtest/gtest.h>

#include <set>

#include "app/help_texts.h"
#include "app/window_template.h"

namespace pixolan {
namespace {

// Walks AllControls() and gathers the enabled ones in a set, so a comparison ignores order and
// fails for a control too many as well as for one missing.
std::set<Control> Enabled(const Controls& c) {
  std::set<Control> ids;
  for (Control id : AllControls()) {
    if (c.enabled(id)) ids.insert(id);
  }
  return ids;
}

// A box is a row of the boxes' table, a check box's place in the window and its help text:
// one without the others would be a box no window shows, or a place no option holds.
TEST(Controls, EveryBoxHasItsPlaceInTheWindowAndItsHelp) {
  std::set<Control> boxes;
  for (const CheckBox& box : CheckBoxes()) {
    boxes.insert(box.id);
    EXPECT_FALSE(HelpText(box.id).empty()) << box.name;
  }
  EXPECT_EQ(boxes.size(), kCheckBoxCount);
  std::set<Control> placed;
  for (const ControlPlace& place : WindowTemplate()) {
    if (place.kind == ControlKind::kCheck) placed.insert(place.id);
  }
  EXPECT_EQ(placed, boxes);
}

TEST(Controls, StartAsTheWindowOpens) {
  const Controls c = Controls::AtStart();
  EXPECT_EQ(Enabled(c),
            (std::set<Control>{
                Control::kBrowse, Control::kProgress, Control::kFileText, Control::kFileGroup,
                Control::kRedScale, Control::kGreenScale, Control::kBlueScale,
                Control::kRedScaleLabel, Control::kGreenScaleLabel, Control::kBlueScaleLabel,
                Control::kFitterizer, Control::kIsasFormat, Control::kBinaryFormat}));
  for (const CheckBox& box : CheckBoxes()) {
    // One comparison covers both sides: the binary format box has to be checked, and the others,
    // for which the right side is false, have to be unchecked.
    EXPECT_EQ(c.checked(box.id), box.id == Control::kBinaryFormat) << box.name;
  }
  for (const ScaleEdit& edit : ScaleEdits()) {
    EXPECT_EQ(c.scale_text(edit.id), "1.000000");
    // The edit's field is a pointer to a member of the options, so the text shown and the number a
    // run multiplies by are checked together for the same edit.
    EXPECT_EQ(c.options().*edit.field, 1.0f);
  }
}

TEST(Controls, PairedBoxesAlwaysTurnTheirPartnerTheOtherWay) {
  Controls c = Controls::AtStart();
  // Neither map box is ticked at the start, so the first click also settles the pair: 8 bit on, 16
  // bit off.
  c.click(Control::kMap8bit);
  EXPECT_TRUE(c.options().map_8bit);
  EXPECT_FALSE(c.options().map_16bit);
  // Clicking the ticked box again does not leave both off; the partner takes over. A run after a
  // click therefore finds exactly one map format.
  c.click(Control::kMap8bit);
  EXPECT_FALSE(c.options().map_8bit);
  EXPECT_TRUE(c.options().map_16bit);
  c.click(Control::kMap16bit);
  EXPECT_TRUE(c.options().map_8bit);

  c.click(Control::kIsasFormat);
  EXPECT_TRUE(c.options().isas_format);
  EXPECT_FALSE(c.options().binary_format);
  c.click(Control::kBinaryFormat);
  EXPECT_TRUE(c.options().binary_format);
  EXPECT_FALSE(c.options().isas_format);
  // Binary is on here, so the click unticks it and ISAS comes on, though ISAS itself was not
  // touched.
  c.click(Control::kBinaryFormat);
  EXPECT_TRUE(c.options().isas_format);
}

TEST(Controls, SamePaletteOffClearsItsDependentsAndDisablesThem) {
  Controls c = Controls::AtStart();
  c.click(Control::kSamePaletteRedundancy);
  EXPECT_TRUE(c.enabled(Control::kHflipRedundancy));
  c.click(Control::kHflipRedundancy);
  c.click(Control::kVflipRedundancy);
  c.click(Control::kDifferentPaletteRedundancy);
  // The second click on the same palette box turns it off, which has to reach the three boxes
  // ticked since: they lose their tick as well as their enabling.
  c.click(Control::kSamePaletteRedundancy);
  for (Control id : {Control::kDifferentPaletteRedundancy, Control::kHflipRedundancy,
                     Control::kVflipRedundancy}) {
    EXPECT_FALSE(c.checked(id));
    EXPECT_FALSE(c.enabled(id));
  }
  // The conversion to the original Game Boy's format off: the three follow the same palette
  // box, off here.
  c.apply_rule(Control::kConvertToGameboyFormat);
  EXPECT_FALSE(c.enabled(Control::kHflipRedundancy));
  // On, it clears and disables the flip boxes, whose work it would undo, also where same
  // palette is on, which then no longer enables them; off again, they come back unticked.
  c.tick(Control::kSamePaletteRedundancy);
  c.tick(Control::kHflipRedundancy);
  c.tick(Control::kConvertToGameboyFormat);
  EXPECT_FALSE(c.checked(Control::kHflipRedundancy));
  EXPECT_FALSE(c.enabled(Control::kHflipRedundancy));
  EXPECT_FALSE(c.enabled(Control::kVflipRedundancy));
  // The conversion concerns the flips alone, so the third dependent still follows the same palette
  // box, which is on.
  EXPECT_TRUE(c.enabled(Control::kDifferentPaletteRedundancy));
  // Run by itself, the same palette rule would enable its dependents; the conversion box, still
  // ticked, has to hold the flip boxes back whichever rule runs last.
  c.apply_rule(Control::kSamePaletteRedundancy);
  EXPECT_FALSE(c.enabled(Control::kHflipRedundancy));
  c.set_checked(Control::kConvertToGameboyFormat, false);
  c.apply_rule(Control::kConvertToGameboyFormat);
  EXPECT_TRUE(c.enabled(Control::kHflipRedundancy));
  EXPECT_FALSE(c.checked(Control::kHflipRedundancy));
}

// In a folder of several tilesets, the merge turns Optimize and its boxes on; off, the boxes
// go, and the button stays as it was.
TEST(Controls, MergeTilesetsGatesTheOptimizationBoxes) {
  Controls c = Controls::AtStart();
  c.click(Control::kMergeTilesets);
  for (Control id :
       {Control::kOptimize, Control::kSamePaletteRedundancy, Control::kRemoveUnusedTiles,
        Control::kConvertTo8x8, Control::kConvertToGameboyFormat}) {
    EXPECT_TRUE(c.enabled(id)) << static_cast<int>(id);
  }
  EXPECT_FALSE(c.enabled(Control::kHflipRedundancy));  // same palette is off
  c.click(Control::kSamePaletteRedundancy);
  c.click(Control::kHflipRedundancy);
  c.click(Control::kMergeTilesets);
  EXPECT_TRUE(c.enabled(Control::kOptimize));
  for (Control id : {Control::kSamePaletteRedundancy, Control::kHflipRedundancy,
                     Control::kRemoveUnusedTiles, Control::kConvertToGameboyFormat}) {
    EXPECT_FALSE(c.enabled(id)) << static_cast<int>(id);
  }
  // Ticked again, the boxes come back as they were.
  c.click(Control::kMergeTilesets);
  // Enabled again without a new click on same palette: the merge only disables its boxes and keeps
  // their ticks, whereas same palette going off clears its dependents.
  EXPECT_TRUE(c.enabled(Control::kHflipRedundancy));
  EXPECT_TRUE(c.checked(Control::kHflipRedundancy));
}

// Merged, the tilesets are one of the first one's tile size: each conversion box is enabled
// by the tile size it works on, cleared otherwise.
TEST(Controls, MergeTilesetsEnablesEachConversionByTheTileSize) {
  struct Case {
    int size;
    Control on, off;
  };
  for (const Case c : {Case{16, Control::kConvertTo8x8, Control::kConvertToGameboyFormat},
                       Case{8, Control::kConvertToGameboyFormat, Control::kConvertTo8x8}}) {
    Controls controls = Controls::AtStart();
    controls.set_merged_tile_size(c.size, c.size);
    controls.set_checked(c.off, true);
    controls.click(Control::kMergeTilesets);
    EXPECT_TRUE(controls.enabled(c.on)) << c.size;
    EXPECT_FALSE(controls.enabled(c.off)) << c.size;
    EXPECT_FALSE(controls.checked(c.off)) << c.size;
  }
}

TEST(Controls, RowsAndColumnsGateTheOffsetAndAttributeBoxes) {
  Controls c = Controls::AtStart();
  c.click(Control::kExportRows);
  EXPECT_TRUE(c.enabled(Control::kAdd80ToTileNumbers));
  EXPECT_TRUE(c.enabled(Control::kSeparateAttributes));
  c.click(Control::kAdd80ToTileNumbers);
  c.click(Control::kSeparateAttributes);
  c.click(Control::kExportColumns);
  c.click(Control::kExportRows);  // columns still on: nothing cleared
  EXPECT_TRUE(c.checked(Control::kAdd80ToTileNumbers));
  // The last of rows and columns goes off here, and only that clears and disables the two boxes;
  // with either one on they stay.
  c.click(Control::kExportColumns);
  EXPECT_FALSE(c.checked(Control::kAdd80ToTileNumbers));
  EXPECT_FALSE(c.checked(Control::kSeparateAttributes));
  EXPECT_FALSE(c.enabled(Control::kAdd80ToTileNumbers));
  EXPECT_FALSE(c.enabled(Control::kSeparateAttributes));
}

TEST(Controls, ADisabledBoxKeepsItsValue) {
  Controls c = Controls::AtStart();
  c.tick(Control::kRemoveUnusedTiles);
  c.disable(Control::kRemoveUnusedTiles);
  EXPECT_TRUE(c.checked(Control::kRemoveUnusedTiles));
  // The options follow the tick and not the enabling, so code that reads them sees true for a box
  // the user cannot reach. Whoever wants it off has to clear it.
  EXPECT_TRUE(c.options().remove_unused_tiles);
}

TEST(Controls, ScaleEditsTakeTheLeadingNumberHeldToTheirRange) {
  struct Case {
    const char* typed;
    const char* shown;
    float value;
  };
  // The number ends at the first character that does not fit, so "1,5" gives 1, and no number at
  // all gives 0. The result is then held to 0 to 32: -3 becomes 0, and 1e999, too large for a
  // float, becomes 32. The text is rewritten with six decimals.
  const Case kCases[] = {
      {"abc", "0.000000", 0.0f},     {"-3", "0.000000", 0.0f},  {"100", "32.000000", 32.0f},
      {"2.5e1", "25.000000", 25.0f}, {"1,5", "1.000000", 1.0f}, {"1e999", "32.000000", 32.0f},
      {"nan", "0.000000", 0.0f},     {"0.3", "0.300000", 0.3f}, {" 16", "16.000000", 16.0f},
  };
  for (const Case& c : kCases) {
    Controls controls = Controls::AtStart();
    controls.type_scale(Control::kGreenScale, c.typed);
    EXPECT_EQ(controls.options().green_scale, 1.0f) << "taken only when the edit is left";
    controls.leave_scale(Control::kGreenScale);
    EXPECT_EQ(controls.scale_text(Control::kGreenScale), c.shown) << c.typed;
    EXPECT_EQ(controls.options().green_scale, c.value) << c.typed;
  }
  Controls long_text = Controls::AtStart();
  // The text has 260 characters, of which 259 are kept. Uncut it would read as 5 and show
  // 5.000000.
  long_text.type_scale(Control::kRedScale, std::string(259, '0') + "5");  // the 5 is cut off
  long_text.leave_scale(Control::kRedScale);
  EXPECT_EQ(long_text.scale_text(Control::kRedScale), "0.000000");
}

// Two limits apply one after the other: leaving an edit holds its number to 0 to 32, while
// scale_out_of_range() names an edit whose number is outside 0 to 16. A value such as 20 passes
// the first and is caught by the second.
TEST(Controls, TheWindowAcceptsScalesFromZeroToSixteen) {
  Controls c = Controls::AtStart();
  EXPECT_EQ(c.scale_out_of_range(), std::nullopt);
  c.type_scale(Control::kRedScale, "20");
  c.leave_scale(Control::kRedScale);  // 20 passes the focus rule
  EXPECT_EQ(c.scale_out_of_range(), Control::kRedScale);
  c.type_scale(Control::kRedScale, "16");
  c.type_scale(Control::kBlueScale, "x");  // typed, not yet left: no number
  // Blue being named shows two things: the red text was read as typed, since 16 now passes without
  // the edit being left, and 16 itself is still in range.
  EXPECT_EQ(c.scale_out_of_range(), Control::kBlueScale);
}

}  // namespace
}  // namespace pixolan
