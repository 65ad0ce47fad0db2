// The forms' table is what every writer of exported/ goes through: a row left half filled
// would write an output with no label, no end or no unpacker.

#include "formats/syntax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pixolan {
namespace {

TEST(OutputForms, EveryRowIsWholeAndNamesItsOwnForm) {
  std::set<std::string_view> names;
  std::set<std::string_view> extensions;
  for (const OutputForm& form : OutputForms()) {
    SCOPED_TRACE(std::string(form.extension));
    EXPECT_EQ(&FormOf(form.kind), &form);
    EXPECT_TRUE(extensions.insert(form.extension).second) << "two forms write one extension";
    ASSERT_NE(form.unpacker, nullptr);
    EXPECT_FALSE(form.unpacker_extension.empty());
    // A text written line by line starts with its label and ends with its trailer; a syntax
    // has a name for --syntax and a caption for the menu, which lead back to it.
    if (form.lines) {
      ASSERT_NE(form.label, nullptr);
      EXPECT_FALSE(form.trailer.empty());
    }
    if (form.kind != OutputKind::kBinary) {
      EXPECT_TRUE(names.insert(form.name).second);
      EXPECT_FALSE(form.caption.empty());
      EXPECT_EQ(SyntaxNamed(form.name), SyntaxOfKind(form.kind));
      EXPECT_EQ(KindOfSyntax(*SyntaxOfKind(form.kind)), form.kind);
    }
    // A form made of the bytes makes its source, whole, and the header beside it, or neither.
    const bool made = form.source_head != nullptr;
    EXPECT_EQ(made, form.source_values != nullptr);
    EXPECT_EQ(made, form.most_value_chars > 0);
    EXPECT_EQ(made, !form.source_end.empty());
    EXPECT_EQ(made, form.header != nullptr);
    EXPECT_EQ(made, !form.header_extension.empty());
    EXPECT_FALSE(form.lines && made) << "written as lines and made of the bytes";
  }
  EXPECT_EQ(SyntaxNamed("pascal"), std::nullopt);
}

TEST(OutputForms, LabelLinesAndTheHeaderBesideAGatheredOutput) {
  EXPECT_EQ(LabelLine(OutputKind::kIsas, "my map", "_x", "p_"), "\r\n; my map_x:\r\n\r\n");
  EXPECT_EQ(LabelLine(OutputKind::kRgbds, "my map", "_x", "p_"), "\r\np_my_map_x::\r\n\r\n");
  EXPECT_EQ(LabelLine(OutputKind::kC, "my map", "_x"), "");
  EXPECT_EQ(LabelLine(OutputKind::kBinary, "my map", "_x"), "");
  EXPECT_EQ(HeaderPath(OutputKind::kC, "exported/a_map.c"), "exported/a_map.h");
  EXPECT_EQ(HeaderPath(OutputKind::kRgbds, "exported/a_map.asm"), std::nullopt);
}

}  // namespace
}  // namespace pixolan
