/*
 * Runs ScanFolder() on real temporary folders and checks what it leaves behind. A test writes
 * tilesets, maps and wave files, scans, and then reads the outcome, the texts shown, the enabled
 * controls, the workspace and the messages to the user. The scan looks for wave files first and
 * then for tilesets; a single valid tileset leads on to the maps, several lead to the batch
 * export. The exports themselves are callbacks in ScanRuns that the tests fill in. Workspace and
 * controls live as long as the test, so a second scan starts from what the first one left.
 */
#include "app/scan_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"
#include "support/wave_builder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::TempFolder;

// Enabled whatever a scan does.
const std::set<Control> kAlwaysEnabled = {
    Control::kProgress,      Control::kFileText,        Control::kFileGroup,
    Control::kRedScale,      Control::kGreenScale,      Control::kBlueScale,
    Control::kRedScaleLabel, Control::kGreenScaleLabel, Control::kBlueScaleLabel,
    Control::kFitterizer,    Control::kIsasFormat,      Control::kBinaryFormat};
// Enabled by a scan that loaded a valid tileset, maps or not (1004 to 1007 as the same-palette
// rule leaves them, 1011 unless the tiles are 8 x 8).
const std::set<Control> kTilesetEnabled = {Control::kBrowse,
                                           Control::kFolderText,
                                           Control::kOptimizationText,
                                           Control::kExportText,
                                           Control::kOptimize,
                                           Control::kExport,
                                           Control::kOptimizationGroup,
                                           Control::kExportGroup,
                                           Control::kSamePaletteRedundancy,
                                           Control::kWriteRelocationList,
                                           Control::kExportPalette,
                                           Control::kExportTileset,
                                           Control::kCompactTileset};
// Added to the tileset's set when at least one map is valid; these boxes act on maps and have
// nothing to work on otherwise.
const std::set<Control> kMapsEnabled = {
    Control::kRemoveUnusedTiles, Control::kCopyPaletteProperties,
    Control::kMap8bit,           Control::kMap16bit,
    Control::kExportRows,        Control::kExportColumns,
    Control::kCompactMaps};

// Joins the sets, so that an expectation can be put together from the groups above and still be
// compared exactly.
std::set<Control> Union(std::initializer_list<std::set<Control>> sets) {
  std::set<Control> out;
  for (const auto& s : sets) out.insert(s.begin(), s.end());
  return out;
}

// Pixels take the colours 0 to 3 in a pattern that depends on the tile modulo 4, so tile 4 looks
// like tile 0. That does not disturb the counts below: a scan counts tile numbers, not different
// pictures.
fixture::Tileset Tiles(int count, int size = 8) {
  fixture::Tileset t;
  t.width = t.height = size;
  for (int tile = 0; tile < count; ++tile) {
    for (int i = 0; i < size * size; ++i)
      t.pixels.push_back(static_cast<std::uint8_t>((tile * 7 + i) % 4));
  }
  return t;
}

// Both ends are included: Range(0, 9) is ten tiles.
std::vector<std::uint16_t> Range(int from, int to) {
  std::vector<std::uint16_t> tiles;
  for (int t = from; t <= to; ++t) tiles.push_back(static_cast<std::uint16_t>(t));
  return tiles;
}

// Every file below a folder with its bytes, to show that a scan changed nothing.
std::map<std::string, Bytes> Snapshot(const TempFolder& dir) {
  return fixture::Snapshot(dir.path());
}

// Holds the state a scan reads and changes. A test prepares the folder, the controls, the answers
// in prompts and the callbacks in runs before it calls Scan().
class ScanFolderTest : public ::testing::Test {
 protected:
  ScanFolderTest() : ws(std::make_unique<Workspace>()), controls(Controls::AtStart()) {}

  ScanOutcome Scan() { return Scan(dir.path().string()); }
  ScanOutcome Scan(const std::string& path) {
    // The whole result is kept, not the outcome alone, so that a test can also ask for the folder
    // the scan entered.
    result = std::make_unique<ScanResult>(ScanFolder(path, *ws, controls, readout, prompts, runs));
    return result->outcome;
  }
  std::set<Control> Enabled() const {
    std::set<Control> ids;
    for (Control id : AllControls()) {
      if (controls.enabled(id)) ids.insert(id);
    }
    return ids;
  }
  // The history of the file text, in the order shown, which lets a test check the steps of a scan
  // and not just its last line.
  std::vector<std::string> FileTexts() const { return readout.texts(TextArea::kFile); }

  TempFolder dir;
  std::unique_ptr<Workspace> ws;
  Controls controls;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  ScanRuns runs;
  std::unique_ptr<ScanResult> result;
};

TEST_F(ScanFolderTest, EmptyFolderFindsNothing) {
  EXPECT_EQ(Scan(), ScanOutcome::kNoTileset);
  EXPECT_EQ(readout.texts(TextArea::kFolder), (std::vector<std::string>{dir.path().string()}));
  EXPECT_EQ(FileTexts(),
            (std::vector<std::string>{"searching for wav files...", "no wavfiles found",
                                      "searching for tilesets...", "no tilesets found"}));
  EXPECT_EQ(readout.text(TextArea::kOptimization), "maps are using 0/0 tiles");
  EXPECT_EQ(Enabled(), Union({kAlwaysEnabled, {Control::kBrowse}}));
  // With no wave file there is nothing to convert, so the question is not put.
  EXPECT_EQ(prompts.samples_asked, 0);
  // An empty folder was still entered and is handed back; a path that cannot be entered gives
  // none.
  ASSERT_TRUE(result->folder);
  EXPECT_EQ(result->folder->path(), dir.folder().path());
}

TEST_F(ScanFolderTest, AFolderThatCannotBeEnteredIsAnInvalidDirectory) {
  // Leftovers of an earlier scan, planted by hand: a scan that fails right away still has to clear
  // them, or the workspace would describe a folder no longer chosen.
  ws->map_count = 3;
  ws->tile_used[5] = 1;
  dir.write_text("file.txt", "x");
  // The path exists but is a file; the last line of the test covers a path that does not exist.
  EXPECT_EQ(Scan((dir / "file.txt").string()), ScanOutcome::kInvalidDirectory);
  EXPECT_EQ(FileTexts(), (std::vector<std::string>{"invalid directory"}));
  EXPECT_EQ(Enabled(), Union({kAlwaysEnabled, {Control::kBrowse}}));
  EXPECT_FALSE(result->folder);
  EXPECT_EQ(ws->map_count, 0);
  EXPECT_EQ(ws->tile_used[5], 0);
  EXPECT_EQ(Scan((dir / "missing").string()), ScanOutcome::kInvalidDirectory);
}

TEST_F(ScanFolderTest, OneTilesetAndTwoMapsCountTheTilesTheMapsUse) {
  fixture::MakeTileset(Tiles(100)).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles(Range(0, 9), "tiles.gbr")).write(dir / "a.gbm");
  // The map names its tileset by a full path in upper case. Only the file name at the end counts,
  // whatever its case, so the map belongs to tiles.gbr.
  fixture::MakeNewMap(fixture::NewMapOfTiles(Range(5, 14), "C:\\gfx\\TILES.GBR"))
      .write(dir / "b.gbm");
  fixture::MakeOldMap(fixture::OldMapOfTiles({50}, "other.gbr")).write(dir / "c.gbm");  // skipped
  // Ticked to show that the scan takes it back: tiles of 8x8 need no such conversion.
  controls.tick(Control::kConvertTo8x8);

  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  // The text is shown anew for each valid map; c.gbm, which points to another tileset, adds no
  // line.
  EXPECT_EQ(FileTexts(),
            (std::vector<std::string>{
                "searching for wav files...", "no wavfiles found", "searching for tilesets...",
                "found one valid 8x8 tileset: tiles.gbr and 0 valid maps - searching...",
                "found one valid 8x8 tileset: tiles.gbr and 1 valid maps - searching...",
                "found one valid 8x8 tileset: tiles.gbr and 2 valid maps - searching...",
                "found one valid 8x8 tileset: tiles.gbr and 2 valid maps"}));
  // The first line precedes the tileset, the second has its 100 tiles but no map yet. Then a.gbm
  // uses tiles 0 to 9, and b.gbm uses 5 to 14, of which 5 to 9 are counted already: 10 + 5 = 15.
  EXPECT_EQ(
      readout.texts(TextArea::kOptimization),
      (std::vector<std::string>{"maps are using 0/0 tiles", "maps are using 0/100 tiles",
                                "maps are using 10/100 tiles", "maps are using 15/100 tiles"}));
  EXPECT_EQ(ws->used_count, 15);
  EXPECT_EQ(ws->map_count, 2);
  EXPECT_EQ(ws->map_names[0], "a.gbm");
  EXPECT_EQ(ws->map_names[1], "b.gbm");
  EXPECT_FALSE(controls.checked(Control::kConvertTo8x8));
  // 8x8 tiles: they can be converted to the original Game Boy's format.
  EXPECT_EQ(Enabled(), Union({kAlwaysEnabled, kTilesetEnabled, kMapsEnabled,
                              {Control::kConvertToGameboyFormat}}));
  // After the first scan with both map formats off, the 8-bit one is on.
  EXPECT_TRUE(controls.options().map_8bit);
  EXPECT_FALSE(controls.options().map_16bit);
  // The bar is back at its start once the scan is over.
  EXPECT_EQ(readout.position, 0);
}

TEST_F(ScanFolderTest, ATilesetWithoutMapsCountsEveryTileAsUsed) {
  fixture::MakeTileset(Tiles(100, 16)).write(dir / "tiles.gbr");
  // A sound map that points to another tileset, so the folder has a map file and still no valid
  // map.
  fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "elsewhere.gbr")).write(dir / "m.gbm");
  for (Control id : {Control::kRemoveUnusedTiles, Control::kExportRows, Control::kExportColumns,
                     Control::kAdd80ToTileNumbers, Control::kCopyPaletteProperties,
                     Control::kMap16bit, Control::kWriteRelocationList}) {
    controls.tick(id);
  }
  EXPECT_EQ(Scan(), ScanOutcome::kNoValidMap);
  EXPECT_EQ(readout.text(TextArea::kFile),
            "found one valid 16x16 tileset: tiles.gbr and 0 valid maps - make sure that the maps "
            "are in the same directory and point to the tileset (doesn't matter what directory "
            "it points to, though).");
  EXPECT_EQ(readout.text(TextArea::kOptimization), "using 100/100 tiles");
  EXPECT_EQ(ws->used_count, 100);
  // The flags are set over the whole array, beyond the 100 tiles the tileset has, while used_count
  // stays at the real number.
  EXPECT_TRUE(
      std::all_of(ws->tile_used.begin(), ws->tile_used.end(), [](int u) { return u != 0; }));
  // Boxes that need maps lose their tick as well as their enabling, since options follow the tick
  // and an export would otherwise still act on them.
  for (Control id : {Control::kRemoveUnusedTiles, Control::kExportRows, Control::kExportColumns,
                     Control::kAdd80ToTileNumbers, Control::kCopyPaletteProperties}) {
    EXPECT_FALSE(controls.checked(id)) << static_cast<int>(id);
  }
  EXPECT_TRUE(controls.checked(Control::kWriteRelocationList));  // not cleared
  EXPECT_TRUE(controls.checked(Control::kMap16bit));             // kept, though disabled
  // With tiles of 16x16 the conversion to 8x8 is on offer and the one to the original Game Boy's
  // format is not, the reverse of the 8x8 case.
  EXPECT_EQ(Enabled(), Union({kAlwaysEnabled, kTilesetEnabled, {Control::kConvertTo8x8}}));
}

TEST_F(ScanFolderTest, AppliesTheInterlocksToBoxesLeftOnBefore) {
  fixture::MakeTileset(Tiles(4)).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).write(dir / "m.gbm");
  controls.tick(Control::kSamePaletteRedundancy);
  controls.tick(Control::kHflipRedundancy);
  controls.tick(Control::kExportRows);
  controls.tick(Control::kAdd80ToTileNumbers);
  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  EXPECT_TRUE(controls.checked(Control::kHflipRedundancy));
  EXPECT_TRUE(controls.checked(Control::kAdd80ToTileNumbers));
  // The last group is there because of the ticks set before the scan: same palette brings its
  // three dependents, rows bring the two boxes of the maps' numbers and attributes.
  EXPECT_EQ(Enabled(), Union({kAlwaysEnabled,
                              {Control::kConvertToGameboyFormat},
                              kTilesetEnabled,
                              kMapsEnabled,
                              {Control::kDifferentPaletteRedundancy, Control::kHflipRedundancy,
                               Control::kVflipRedundancy, Control::kAdd80ToTileNumbers,
                               Control::kSeparateAttributes}}));

  controls.click(Control::kSamePaletteRedundancy);  // off: clears hflip
  controls.tick(Control::kHflipRedundancy);         // on again while disabled
  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  // The scan runs the same palette rule again, so a tick set behind its back does not survive.
  EXPECT_FALSE(controls.checked(Control::kHflipRedundancy));
}

TEST_F(ScanFolderTest, AnInvalidTilesetLeavesOnlyBrowse) {
  fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).write(dir / "m.gbm");
  const auto no_palettes = [this] {
    fixture::ObjectFile tileset = fixture::MakeTileset(Tiles(4));
    // A sound tileset that lacks just its palettes. The file can be read, so the scan calls it
    // invalid without a message box.
    tileset.records.erase(tileset.records.begin() +
                          static_cast<std::ptrdiff_t>(tileset.index_of(fixture::kPalettes)));
    tileset.write(dir / "tiles.gbr");
  };
  const auto sparse_tail = [this] {
    // A gigabyte of zeros after a sound tileset: a hundred million empty records.
    fixture::MakeTileset(Tiles(4)).write(dir / "tiles.gbr");
    // Growing the file fills it with zeros, which a file system with sparse files does without
    // storing them. The scan has to give up at its limit of records and not walk to the end.
    std::filesystem::resize_file(dir / "tiles.gbr", std::uint64_t{1} << 30);
  };
  // Declared outside the table because the entry has to exist while the scan runs; the loop drops
  // it again after each case.
  std::optional<fixture::UnreadableEntry> unreadable;
  const struct {
    std::function<void()> make;
    std::vector<std::pair<std::string, std::string>> messages;
  } cases[] = {
      {no_palettes, {}},
      {[&] { unreadable.emplace(dir / "tiles.gbr"); },
       {{"could not open", std::string("tiles.gbr: ") + fixture::UnreadableEntry::kReason}}},
      {sparse_tail,
       {{"too many records",
         "tiles.gbr: more than 65536 records, far more than any file of the tile designer or "
         "the map builder holds; it is not read further and is left out"}}},
  };
  for (const auto& c : cases) {
    // Clears away what the case before made; on the first round there is no such file, and
    // remove() then just returns false.
    std::filesystem::remove(dir / "tiles.gbr");
    c.make();
    prompts.messages.clear();
    EXPECT_EQ(Scan(), ScanOutcome::kInvalidTileset);
    EXPECT_EQ(readout.text(TextArea::kFile), "found one gbr file, but it is not a valid tileset.");
    EXPECT_EQ(Enabled(), Union({kAlwaysEnabled, {Control::kBrowse}}));
    // m.gbm points to tiles.gbr, but without a valid tileset it is not counted.
    EXPECT_EQ(ws->map_count, 0);
    EXPECT_EQ(prompts.messages, c.messages);
    unreadable.reset();
  }
}

TEST_F(ScanFolderTest, SeveralTilesetsGoToTheBatchExport) {
  // The names differ in case on purpose: ignoring case the order is a, B, c, while an order by
  // bytes would put B first.
  for (const char* name : {"B.gbr", "a.gbr", "c.GBR"})
    fixture::MakeTileset(Tiles(2)).write(dir / name);
  fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "a.gbr")).write(dir / "m.gbm");
  // The answer turns the palette off and the tileset on, against the palette box ticked below, so
  // the callback can tell whether the answer or the old tick was in force.
  prompts.batch = {false, true};
  controls.tick(Control::kExportPalette);
  controls.tick(Control::kExportRows);
  std::vector<std::pair<std::string, std::string>> exported;
  // Runs once for each tileset, with the workspace holding that one alone: no maps are loaded,
  // though m.gbm would fit a.gbr.
  runs.export_run = [&](const Folder&, RunOutputs&) {
    exported.emplace_back(ws->tileset_name, ws->tileset_file);
    EXPECT_EQ(ws->map_count, 0);
    EXPECT_FALSE(controls.options().export_palette);
    EXPECT_TRUE(controls.options().export_tileset);
  };
  EXPECT_EQ(Scan(), ScanOutcome::kSeveralTilesets);
  EXPECT_EQ(prompts.batch_asked, 1);
  EXPECT_EQ(exported, (std::vector<std::pair<std::string, std::string>>{
                          {"a.gbr", "a.gbr"}, {"B.gbr", "B.gbr"}, {"c.GBR", "c.GBR"}}));
  EXPECT_EQ(readout.text(TextArea::kFile),
            "more than one gbr file (tileset) found - we just need one");
  // The last tileset of the batch does not stay loaded; the workspace is empty again.
  EXPECT_EQ(ws->tileset_name, "");
  EXPECT_TRUE(controls.options().export_rows);  // kept; the batch finds no maps to export
  // The boxes that concern several tilesets: ticked, Optimize merges them, and the batch
  // packs each tileset.
  EXPECT_EQ(Enabled(), Union({kAlwaysEnabled, {Control::kBrowse, Control::kMergeTilesets,
                                               Control::kCompactTileset}}));
}

#if !defined(_WIN32)  // Windows allows no control character in a file name
TEST_F(ScanFolderTest, LeavesOutNamesThatHoldControlCharacters) {
  fixture::MakeTileset(Tiles(3)).write(dir / "tiles.gbr");
  // Were this name accepted, the folder would hold two tilesets and the outcome would be
  // kSeveralTilesets.
  fixture::MakeTileset(Tiles(3)).write(dir / "more\x1b[2J.gbr");  // no second tileset
  const auto map = fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "tiles.gbr"));
  map.write(dir / "x\n\tinclude \"evil.z80\"\ny.gbm");
  map.write(dir / "m.gbm");
  dir.write("beep\x7f.wav", fixture::MakeWave({}));
  // The samples are accepted in advance, so a count of 0 comes from the name being left out and
  // not from a refusal.
  prompts.samples.accepted = true;
  int waves = 0;
  runs.export_wave_sample = [&](const Folder&, const FoundFile&, const SampleOptions&,
                                RunOutputs&) { ++waves; };
  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  EXPECT_EQ(waves, 0);
  EXPECT_EQ(ws->map_count, 1);
  EXPECT_EQ(ws->map_names[0], "m.gbm");
  // A multiset, so the test asks for each message exactly once but does not fix their order.
  std::multiset<std::pair<std::string, std::string>> messages(prompts.messages.begin(),
                                                              prompts.messages.end());
  // Names are shown with the control characters spelled out, such as \x1b and \n, so the message
  // itself holds none; quotation marks stay as they are.
  EXPECT_EQ(messages, (std::multiset<std::pair<std::string, std::string>>{
                          {"invalid file name", "beep\\x7f.wav"},
                          {"invalid file name", "more\\x1b[2J.gbr"},
                          {"invalid file name", "x\\n\\tinclude \"evil.z80\"\\ny.gbm"}}));
}
#endif

TEST_F(ScanFolderTest, OffersTheWaveFilesAndConvertsOnlyWhenAccepted) {
  const Bytes wave = fixture::MakeWave({});
  // Written first but converted second: the order ignores case, where an order by bytes would put
  // Z before b.
  dir.write("Zap.WAV", wave);
  dir.write("beep.wav", wave);
  std::vector<std::pair<std::string, std::string>> converted;
  runs.export_wave_sample = [&](const Folder&, const FoundFile& file, const SampleOptions& o,
                                RunOutputs&) {
    converted.emplace_back(file.name, file.file);
    // Checked inside the callback because it holds only during the conversion; after the scan the
    // export text is disabled again, as no tileset was found.
    EXPECT_TRUE(controls.enabled(Control::kExportText));
    EXPECT_EQ(o.resample_rate, 9000u);
  };
  const auto before = Snapshot(dir);
  EXPECT_EQ(Scan(), ScanOutcome::kNoTileset);
  // The question is put once for the folder, not once for each of the two files.
  EXPECT_EQ(prompts.samples_asked, 1);
  EXPECT_TRUE(converted.empty());
  EXPECT_EQ(Snapshot(dir), before);  // cancelled: the folder is as it was
  EXPECT_EQ(FileTexts().front(), "searching for wav files...");
  // Follows the first line directly: "no wavfiles found" is left out when there are some, even
  // though the user declined.
  EXPECT_EQ(FileTexts()[1], "searching for tilesets...");

  prompts.samples.accepted = true;
  prompts.samples.resample_rate = 9000;
  EXPECT_EQ(Scan(), ScanOutcome::kNoTileset);
  EXPECT_EQ(converted, (std::vector<std::pair<std::string, std::string>>{{"beep.wav", "beep.wav"},
                                                                         {"Zap.WAV", "Zap.WAV"}}));
  // The callback here writes nothing, so it is the scan that creates the folder for the samples.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "exported"));
  EXPECT_FALSE(controls.enabled(Control::kExportText));
}

TEST_F(ScanFolderTest, OpensFilesUnderTheirRealNames) {
  fixture::MakeTileset(Tiles(3)).write(dir / "Tiles.GBR");
  fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "C:\\X\\TILES.GBR")).write(dir / "Level.GBM");
  fixture::MakeOldMap(fixture::OldMapOfTiles({2}, "tiles.gbr")).write(dir / "Other.gbm");
  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  EXPECT_EQ(ws->tileset_name, "tiles.gbr");
  // Name and file are held apart: the file keeps the spelling on the disk, which a file system
  // that tells cases apart needs to open it, while the name may differ from it in case.
  EXPECT_EQ(ws->tileset_file, "Tiles.GBR");
  EXPECT_EQ(ws->map_names[0], "level.gbm");
  EXPECT_EQ(ws->map_files[0], "Level.GBM");
  EXPECT_EQ(ws->map_names[1], "Other.gbm");
  // Both maps count, one using tile 1 and the other tile 2, although they spell the tileset
  // differently.
  EXPECT_EQ(ws->used_count, 2);
}

TEST_F(ScanFolderTest, PassesOverWhatCannotBeReadOrIsNoMapAndNamesTheUnreadable) {
  fixture::MakeTileset(Tiles(3)).write(dir / "tiles.gbr");
  // A folder can bear a map's name too, and has to be passed over without a message.
  std::filesystem::create_directory(dir / "folder.gbm");
  const fixture::UnreadableEntry dangling(dir / "dangling.gbm");
  dir.write_text("text.gbm", "not an object file");
  // Its 16x16 tiles would show in the workspace if the scan took it in as a tileset while looking
  // for maps.
  fixture::MakeTileset(Tiles(1, 16)).write(dir / "copy.gbm");  // a tileset under a map's name
  fixture::MakeNewMap(fixture::NewMapOfTiles({2}, "tiles.gbr")).write(dir / "z.gbm");
  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  EXPECT_EQ(ws->map_count, 1);
  EXPECT_EQ(ws->map_names[0], "z.gbm");
  EXPECT_EQ(ws->tile_width, 8);  // the copy did not replace the tileset
  // The one that cannot be read is named; the others are no maps, as the scan finds them.
  EXPECT_EQ(
      prompts.messages,
      (std::vector<std::pair<std::string, std::string>>{
          {"could not open", std::string("dangling.gbm: ") + fixture::UnreadableEntry::kReason}}));
}

TEST_F(ScanFolderTest, StopsAfter1024ValidMaps) {
  fixture::MakeTileset(Tiles(2)).write(dir / "tiles.gbr");
  const Bytes map = fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).bytes();
  // The names run from m10000 to m11024, all with five digits, so their order as text is their
  // order as numbers. With 1025 of them, one more than the limit, the last accepted is m11023.
  for (int i = 0; i < 1025; ++i) dir.write("m" + std::to_string(10000 + i) + ".gbm", map);
  // Sorts after the others and uses tile 1, which no other map does: had it been read, the count
  // of used tiles would be 2.
  fixture::MakeOldMap(fixture::OldMapOfTiles({1}, "tiles.gbr")).write(dir / "z.gbm");
  EXPECT_EQ(Scan(), ScanOutcome::kValidMaps);
  EXPECT_EQ(ws->map_count, 1024);
  EXPECT_EQ(ws->map_names[1023], "m11023.gbm");
  EXPECT_EQ(ws->used_count, 1);  // z.gbm was never read
}

}  // namespace
}  // namespace pixolan
