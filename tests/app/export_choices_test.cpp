#include "app/export_choices.h"

#include <gtest/gtest.h>

#include "support/fake_prompts.h"

namespace pixolan {
namespace {

// The window's export choices: a text choice asks with what stands, takes a valid answer, says
// what it takes of an invalid one and keeps what stood; empty clears it; cancel leaves it.
TEST(ExportChoices, TheMenuAsksTakesAndRefusesAsTheFlagsDo) {
  Controls controls = Controls::AtStart();
  fixture::FakePrompts prompts;
  const struct Case {
    ExportChoice choice;
    std::optional<std::string> answer;
    std::string after;  // ChoiceText afterwards
    bool refused;
  } kCases[] = {
      {ExportChoice::kLabelPrefix, "l1_", "l1_", false},
      {ExportChoice::kLabelPrefix, "1l", "l1_", true},
      {ExportChoice::kLabelPrefix, std::nullopt, "l1_", false},
      {ExportChoice::kLabelPrefix, "", "", false},
      {ExportChoice::kTileOffset, "128", "128", false},
      {ExportChoice::kTileOffset, "256", "128", true},
      {ExportChoice::kTileOffset, "", "", false},
      {ExportChoice::kTileRange, "2-3", "2-3", false},
      {ExportChoice::kTileRange, "3-2", "2-3", true},
      {ExportChoice::kTileRange, "", "", false},
      {ExportChoice::kPivot, "4,12", "4,12", false},
      {ExportChoice::kPivot, "4", "4,12", true},
      {ExportChoice::kPivot, "", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)"));
    const std::string before = ChoiceText(controls.options(), c.choice);
    prompts.answer = c.answer;
    prompts.messages.clear();
    ChooseInMenu(controls, c.choice, prompts);
    EXPECT_EQ(prompts.asked_with.back(), before);  // asked with what stood
    EXPECT_EQ(ChoiceText(controls.options(), c.choice), c.after);
    EXPECT_EQ(prompts.messages.size(), c.refused ? 1u : 0u);
  }
  EXPECT_EQ(controls.options().tile_offset, 0);
  EXPECT_FALSE(controls.options().tile_range);

  // The two exports and the lz form turn over, as their checked entries.
  for (const ExportChoice choice :
       {ExportChoice::kExportProperties, ExportChoice::kExportTilePalettes, ExportChoice::kPackLz,
        ExportChoice::kExportMetasprites, ExportChoice::kSprites}) {
    EXPECT_FALSE(ChoiceOn(controls.options(), choice));
    ChooseInMenu(controls, choice, prompts);
    EXPECT_TRUE(ChoiceOn(controls.options(), choice));
    ChooseInMenu(controls, choice, prompts);
    EXPECT_FALSE(ChoiceOn(controls.options(), choice));
  }
  EXPECT_EQ(controls.options().pack, PackForm::kRle);
  ChooseInMenu(controls, ExportChoice::kPackLz, prompts);
  EXPECT_EQ(controls.options().pack, PackForm::kLz);
}

}  // namespace
}  // namespace pixolan
