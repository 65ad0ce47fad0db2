/*
 * Drives whole scans and exports through a Session on temporary folders, and checks the files left
 * in exported/, the texts sent to the readout, the message boxes and the state of the controls.
 * Options are ticked first, then scan() reads the folder, then export_run() writes. A folder with
 * several tilesets goes another way: scan() itself takes the batch choice from the prompts and
 * exports, with no call of export_run().
 */
#include "exporter/export_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/scan_folder.h"
#include "session/session.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

// Gives an empty list both for a missing exported/ and for an empty one, so a test that must tell
// them apart checks the folder itself.
std::vector<std::string> Exported(const fixture::TempFolder& dir) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(dir / "exported")) return names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "exported")) {
    names.push_back(e.path().filename().string());
  }
  // directory_iterator has no set order. The sort goes by character code: the leading dot of the
  // list file comes first, and B comes before a.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteTileset(const fixture::TempFolder& dir, const std::string& name) {
  fixture::Tileset t;
  t.pixels.assign(64 * 2, 1);
  fixture::MakeTileset(t).write(dir / name);
}

class ExportRunTest : public ::testing::Test {
 protected:
  ExportRunTest() : session(readout, prompts) {}
  void Tick(std::initializer_list<Control> ids) {
    for (Control id : ids) session.controls().tick(id);
  }

  fixture::TempFolder dir;
  // The session is built from the readout and the prompts, and members are constructed in the
  // order of their declaration, so these two must stay above it.
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session;
};

TEST_F(ExportRunTest, WritesEverySelectedOutputRowsBeforeColumns) {
  WriteTileset(dir, "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1}, "tiles.gbr")).write(dir / "a map.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({1}, "tiles.gbr")).write(dir / "b.gbm");
  Tick({Control::kExportPalette, Control::kExportTileset, Control::kExportRows,
        Control::kExportColumns, Control::kSeparateAttributes, Control::kIsasFormat});
  ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
  ASSERT_TRUE(session.export_run());
  // These names are sorted, so they say nothing of the order of writing; the announcements below
  // do.
  EXPECT_EQ(Exported(dir),
            (std::vector<std::string>{".pixolan-export.list", "a_map_attributes_x.z80",
                                      "a_map_attributes_y.z80", "a_map_x.z80", "a_map_y.z80",
                                      "b_attributes_x.z80", "b_attributes_y.z80", "b_x.z80",
                                      "b_y.z80", "tiles_palette.z80", "tiles_tileset.z80"}));
  std::vector<std::string> announced;
  for (const std::string& t : readout.texts(TextArea::kExport)) {
    // Texts with a line break, such as one with the map's size under the file name, are left out.
    // The cut at the colon drops the file name; "export readout" has no colon, so find gives npos
    // and the whole text stays.
    if (t.find("\r\n") == std::string::npos) announced.push_back(t.substr(0, t.find(':')));
  }
  EXPECT_EQ(announced, (std::vector<std::string>{"exporting palette", "exporting tileset",
                                                 "exporting map in rows", "exporting map in rows",
                                                 "exporting map in columns",
                                                 "exporting map in columns", "export readout"}));
  EXPECT_TRUE(prompts.messages.empty());
  for (Control id : {Control::kBrowse, Control::kOptimize, Control::kExport}) {
    EXPECT_TRUE(session.controls().enabled(id));
  }
}

// An Export that would write nothing says so, and makes no empty exported/ in silence.
TEST_F(ExportRunTest, WithNothingSelectedSaysSoAndWritesNothing) {
  WriteTileset(dir, "tiles.gbr");
  ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kNoValidMap);
  ASSERT_TRUE(session.export_run());
  EXPECT_FALSE(std::filesystem::exists(dir / "exported"));
  EXPECT_EQ(prompts.messages,
            (std::vector<std::pair<std::string, std::string>>{
                {"nothing to export",
                 "tick Export Tileset, Export Palette, Export Rows or Export Columns (or give "
                 "their flags)"}}));
}

TEST_F(ExportRunTest, ABatchExportsEachTilesetOnce) {
  struct Case {
    const char* what;
    BatchExportChoice choice;
    std::vector<std::string> files;
  };
  const Case kCases[] = {
      {"cancel", {false, false}, {}},
      {"tilesets only", {false, true}, {"B_tileset.bin", "a_tileset.bin", "c_tileset.bin"}},
      {"both",
       {true, true},
       {"B_palette.bin", "B_tileset.bin", "a_palette.bin", "a_tileset.bin", "c_palette.bin",
        "c_tileset.bin"}},
  };
  for (const Case& c : kCases) {
    fixture::TempFolder folder;
    for (const char* name : {"a.gbr", "B.gbr", "c.gbr"}) WriteTileset(folder, name);
    fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "a.gbr")).write(folder / "m.gbm");
    fixture::RecordingReadout r;
    fixture::FakePrompts p;
    p.batch = c.choice;
    Session s(r, p);
    // Rows are ticked, yet no case expects a file from m.gbm: the batch choice covers palettes and
    // tilesets only.
    s.controls().tick(Control::kExportRows);
    EXPECT_EQ(s.scan(folder.path().string()), ScanOutcome::kSeveralTilesets);
    // Cancel leaves the folder too, but empty; Exported alone would not tell that from a missing
    // one.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "exported")) << c.what;
    EXPECT_EQ(Exported(folder), c.files) << c.what;
    EXPECT_EQ(s.controls().options().export_palette, c.choice.palettes);
    EXPECT_EQ(s.controls().options().export_tileset, c.choice.tilesets);
    EXPECT_TRUE(s.controls().enabled(Control::kExport)) << c.what;
    const auto texts = r.texts(TextArea::kExport);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "export readout"), 3)
        << c.what;  // one run each
  }
}

}  // namespace
}  // namespace pixolan
