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
    // A gathered form makes its source and the header beside it, or neither.
    EXPECT_EQ(form.source == nullptr, form.header == nullptr);
    EXPECT_EQ(form.header == nullptr, form.header_extension.empty());
    EXPECT_FALSE(form.lines && form.source != nullptr) << "written as lines and gathered";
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
