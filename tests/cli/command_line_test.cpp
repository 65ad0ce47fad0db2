#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "app/control.h"
#include "app/title.h"
#include "cli/terminal_readout.h"
#include "cli/wrapped_help.h"
#include "importer/import_run.h"
#include "platform/folder.h"
#include "support/object_builder.h"
#include "support/wave_builder.h"

namespace pixolan {
namespace {

using fixture::TempFolder;

struct Ran {
  int status;
  std::string out;
  std::string err;
};

Ran Pixolan(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err, false);
  return {status, out.str(), err.str()};
}

void WriteValidFolder(const TempFolder& dir) {
  fixture::Tileset t;
  t.pixels.assign(8 * 8 * 3, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 2}, "tiles.gbr")).write(dir / "a.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({2}, "tiles.gbr")).write(dir / "b.gbm");
}

TEST(CommandLine, ScanPrintsTheFourReadouts) {
  TempFolder dir;
  WriteValidFolder(dir);
  const Ran run = Pixolan({"scan", dir.path().string()});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.out, "[folder] " + dir.path().string() +
                         "\n[file] found one valid 8x8 tileset: tiles.gbr and 2 valid maps\n"
                         "[optimization] maps are using 2/3 tiles\n[export] export readout\n");
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, ScanTakesAFolderRelativeToTheCurrentOne) {
  TempFolder dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const Ran run = Pixolan({"scan", "."});
  std::filesystem::current_path(before);
  EXPECT_NE(run.out.find("[folder] " + dir.folder().path() + "\n"), std::string::npos) << run.out;
}

TEST(CommandLine, WarnsOfFlagsTheScanTurnedOffOrDisabled) {
  TempFolder dir;
  fixture::Tileset t;
  t.pixels.assign(64, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  const Ran run = Pixolan({"scan", "--export-rows", "--hflip-redundancy", "--convert-to-8x8",
                           "--export-tileset", "--isas-format", dir.path().string()});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.err,
            "pixolan: warning: --hflip-redundancy has no effect: it needs "
            "--same-palette-redundancy\n"
            "pixolan: warning: --convert-to-8x8 has no effect: the tiles are 8x8 already\n"
            "pixolan: warning: --export-rows has no effect: no valid map uses the tileset\n");

  TempFolder maps;
  WriteValidFolder(maps);
  const Ran needs = Pixolan({"scan", "--add-80-to-tile-numbers", maps.path().string()});
  EXPECT_EQ(needs.err,
            "pixolan: warning: --add-80-to-tile-numbers has no effect: it needs --export-rows or "
            "--export-columns\n");

  TempFolder several;
  WriteValidFolder(several);
  fixture::MakeTileset(t).write(several / "more.gbr");
  const Ran batch = Pixolan({"scan", "--export-tileset", several.path().string()});
  EXPECT_EQ(batch.err,
            "pixolan: warning: --export-tileset has no effect: the folder holds several "
            "tilesets, whose export --batch-palettes and --batch-tilesets choose\n");
  // The batch leaves the buttons on with no tileset named: pressed, they say so.
  const Ran optimized = Pixolan({"optimize", several.path().string()});
  EXPECT_EQ(optimized.status, kExitWithMessages);
  EXPECT_EQ(optimized.err,
            "pixolan: could not open: no tileset for Optimize: the folder holds more than one gbr "
            "file (tileset), and it needs exactly one (Optimize merges them into one with Merge "
            "Tilesets)\n");

  const std::string missing = (dir / "missing").string();
  const Ran empty = Pixolan({"scan", "--export-palette", missing});
  EXPECT_EQ(empty.status, kExitWithMessages);  // a folder that is not there is no success
  EXPECT_EQ(empty.err,
            "pixolan: " + missing +
                ": no folder of that name can be entered\n"
                "pixolan: warning: --export-palette has no effect: the folder holds no valid "
                "tileset\n");
  EXPECT_NE(empty.out.find("[file] invalid directory\n"), std::string::npos);
  const Ran fitterized = Pixolan({"fitterize", missing});
  EXPECT_EQ(fitterized.status, kExitWithMessages);  // as every command ends for it
  EXPECT_EQ(fitterized.err, "pixolan: " + missing + ": no folder of that name can be entered\n");
}

TEST(CommandLine, RefusesUsageErrors) {
  TempFolder dir;
  const std::string folder = dir.path().string();
  const std::string help = "\nRun 'pixolan --help' for usage.\n";
  const std::string scan_help = "\nRun 'pixolan scan --help' for usage.\n";
  const std::string export_help = "\nRun 'pixolan export --help' for usage.\n";
  const std::string import_help = "\nRun 'pixolan import --help' for usage.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case kCases[] = {
      {{}, "pixolan: A subcommand is required" + help},
      {{"scan"}, "pixolan: FOLDER is required" + help},
      {{"scan", "--no-such-flag", folder},
       "pixolan: scan: --no-such-flag is no flag of this command\nRun 'pixolan scan --help' "
       "for usage.\n"},
      // The flag alone is named, not its value taken for the folder.
      {{"optimize", "--syntax", "c", folder},
       "pixolan: optimize: --syntax is no flag of this command (a flag of scan and export)\nRun "
       "'pixolan optimize --help' for usage.\n"},
      {{"fitterize", "--dmg=1", folder},
       "pixolan: fitterize: --dmg is no flag of this command (a flag of import)\nRun 'pixolan "
       "fitterize --help' for usage.\n"},
      {{"scan", "--map-8bit", "--map-16bit", folder},
       "pixolan: --map-8bit and --map-16bit exclude each other" + scan_help},
      {{"scan", "--isas-format", "--binary-format", folder},
       "pixolan: --isas-format and --binary-format exclude each other" + scan_help},
      {{"scan", "--red-scale", "20", folder},
       "pixolan: --red-scale 20: Please enter a number between 0 and 16." + scan_help},
      {{"scan", "--resample-rate", "50000", folder},
       "pixolan: --resample-rate 50000: Please enter a number between 0 and 48000." + scan_help},
      {{"scan", "--resample-rate", "-1", folder},
       "pixolan: --resample-rate -1: Please enter a number between 0 and 48000." + scan_help},
      // Every usage error of one command line is said, then the one hint.
      {{"scan", "--map-8bit", "--map-16bit", "--red-scale", "20", "--label-prefix", "1x", folder},
       "pixolan: --map-8bit and --map-16bit exclude each other\npixolan: --label-prefix 1x: give "
       "letters, digits and underscores, not a digit first\npixolan: --red-scale 20: Please "
       "enter a number between 0 and 16." +
           scan_help},
      {{"frobnicate", folder}, "pixolan: unknown command 'frobnicate'" + help},
      {{"export", "--c-bank", "2", folder}, "pixolan: --c-bank goes with --syntax c" + export_help},
      {{"export", "--syntax", "rgbds", "--c-bank", "3", folder},
       "pixolan: --c-bank goes with --syntax c" + export_help},
      {{"export", "--syntax", "c", "--c-bank", "0", folder},
       "pixolan: --c-bank 0: bank 0 is the fixed bank, which needs no pragma; leave --c-bank "
       "out" +
           export_help},
      {{"import", "--sgb-border", "b.png", "a.png", "--dmg", folder},
       "pixolan import: with --sgb-border give the folder alone, no other picture\npixolan "
       "import: --sgb-border makes a border of its own: --binary, --sprites, --palettes, "
       "--keep-palette-order, --dmg and --tile-size do not go with it" +
           import_help},
      {{"gui"}, "pixolan gui: this program was built without the window\n"},
  };
  for (const Case& c : kCases) {
    const Ran run = Pixolan(c.args);
    EXPECT_EQ(run.status, kExitUsage) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST(CommandLine, TakesScalesAsTheEditDoes) {
  TempFolder dir;
  EXPECT_EQ(
      Pixolan({"scan", "--red-scale", "abc", "--blue-scale", "2.5e1x", dir.path().string()}).status,
      kExitUsage);  // 25 passes the edit, not the window's 0..16
  EXPECT_EQ(
      Pixolan({"scan", "--green-scale", "16", "--red-scale", "abc", dir.path().string()}).status,
      kExitDone);
  EXPECT_EQ(Pixolan({"scan", "--resample-rate", "8000hz", "--wav", dir.path().string()}).status,
            kExitDone);
}

TEST(CommandLine, QuietPrintsNothingButErrorsAndVerbosePrintsEveryText) {
  TempFolder dir;
  WriteValidFolder(dir);
  const Ran quiet = Pixolan({"-q", "scan", "--export-rows", dir.path().string()});
  EXPECT_EQ(quiet.status, kExitDone);
  EXPECT_EQ(quiet.out + quiet.err, "");

  const Ran verbose = Pixolan({"scan", "-v", dir.path().string()});
  EXPECT_NE(verbose.out.find("[file] searching for wav files...\n[file] no wavfiles found\n"),
            std::string::npos)
      << verbose.out;
  EXPECT_NE(verbose.out.find("[file] found one valid 8x8 tileset: tiles.gbr and 1 valid maps - "
                             "searching...\n"),
            std::string::npos);
}

TEST(CommandLine, ShowsHelpAndVersion) {
  const Ran help = Pixolan({"--help"});
  EXPECT_EQ(help.status, kExitDone);
  for (const char* word : {"scan", "optimize", "export", "fitterize", "gui"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const Ran scan_help = Pixolan({"scan", "--help"});
  for (const char* flag : {"--same-palette-redundancy", "--add-80-to-tile-numbers", "--red-scale",
                           "--wav", "--batch-tilesets"}) {
    EXPECT_NE(scan_help.out.find(flag), std::string::npos) << flag;
  }
  const std::string version =
      std::string("pixolan ") + PIXOLAN_VERSION + " (" + std::string(kWindowTitle) + ")\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"-V"}, {"export", "-V"}}) {
    EXPECT_EQ(Pixolan(args).out, version) << args.back();
  }
  // The program's own flags in every command's help.
  for (const char* command : {"scan", "optimize", "export", "preview", "import", "fitterize"}) {
    const std::string command_help = Pixolan({command, "--help"}).out;
    for (const char* flag : {"-q,--quiet", "-v,--verbose", "-V,--version"}) {
      EXPECT_NE(command_help.find(flag), std::string::npos) << command << " " << flag;
    }
  }
}

// The help of every command, as its golden file in tests/cli/golden holds it: a flag's text
// lost or given to another flag fails. A change of the help is a change of these files.
// --strict fails a run for what the scan passes over without a word, and says it even under -q.
TEST(CommandLine, StrictFailsForWhatTheScanPassesOver) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> change;
    std::vector<std::string> flags;
    std::string said;  // empty: the run is clean
  };
  const Case kCases[] = {
      {"a clean folder", [](const TempFolder&) {}, {}, ""},
      {"a map of another tileset",
       [](const TempFolder& dir) {
         fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "other.gbr")).write(dir / "c.gbm");
       },
       {},
       "pixolan: c.gbm: no valid map: it names the tileset \"other.gbr\", not tiles.gbr\n"},
      {"a map cut before its map record",
       [](const TempFolder& dir) { dir.write_text("cut.gbm", "GBO1"); },
       {},
       "pixolan: cut.gbm: no valid map: it holds no map record (a file cut short, or of another "
       "kind)\n"},
      {"several tilesets",
       [](const TempFolder& dir) {
         fixture::Tileset t;
         t.pixels.assign(64, 1);
         fixture::MakeTileset(t).write(dir / "more.gbr");
       },
       {},
       "pixolan: the folder holds more than one tileset; Optimize and the map exports need "
       "exactly one\n"},
      {"a flag without effect",
       [](const TempFolder&) {},
       {"--hflip-redundancy"},
       "pixolan: warning: --hflip-redundancy has no effect"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    WriteValidFolder(dir);
    c.change(dir);
    std::vector<std::string> args = {"-q", "scan", "--strict"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    args.push_back(dir.path().string());
    const Ran strict = Pixolan(args);
    EXPECT_EQ(strict.status, c.said.empty() ? kExitDone : kExitWithMessages);
    EXPECT_EQ(strict.err.substr(0, c.said.size()), c.said) << strict.err;
    // Before the command as after it.
    std::vector<std::string> before = {"--strict", "-q", "scan"};
    before.insert(before.end(), c.flags.begin(), c.flags.end());
    before.push_back(dir.path().string());
    EXPECT_EQ(Pixolan(before).status, strict.status);
    // Without it the same run ends with 0 and -q says nothing but its warnings.
    args.erase(args.begin() + 2);
    const Ran lenient = Pixolan(args);
    EXPECT_EQ(lenient.status, kExitDone);
    const bool warning = c.said.starts_with("pixolan: warning: ");
    EXPECT_EQ(lenient.err, warning ? strict.err : "");
  }
}

// Every warning of an export: its words, said also under -q, status 0, and 1 with --strict;
// silence where nothing is lost.
TEST(CommandLine, WarnsOfWhatAnExportDropsOrDoesNotUse) {
  TempFolder dir;
  fixture::Tileset t;
  t.pixels.assign(64 * 301, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::OldMap m = fixture::OldMapOfTiles({0, 1, 2, 300, 3}, "tiles.gbr");
  m.cells[0].hflip = 1;
  m.cells[1].palette = 2;
  m.cells[2].priority = 1;
  m.cells[4].vflip = 1;
  m.cells[4].palette = 1;
  fixture::MakeOldMap(m).write(dir / "m.gbm");
  const std::string drops =
      "pixolan: warning: m.gbm: the 8-bit form drops the flips of 2 cells, the palettes of 2 "
      "and the priority of 1, and writes tile numbers past 255 for 1 cell modulo 256 "
      "(--map-16bit keeps them)\n";
  struct Case {
    std::vector<std::string> flags;
    std::string said;
  };
  const Case kCases[] = {
      {{"--export-rows"}, drops},
      {{"--export-rows", "--export-columns"}, drops},  // said once a map
      {{"--export-rows", "--map-16bit"}, ""},
      {{"--export-rows", "--separate-attributes"}, ""},
      {{"--export-tileset", "--tile-range", "400-500"},
       "pixolan: warning: the range 400-500 holds no tile of tiles.gbr, which has 301\n"},
      {{"--export-tileset", "--tile-range", "299-400"},
       "pixolan: warning: the range 299-400 ends past the last tile of tiles.gbr, which has "
       "301: tiles 299-300 are exported\n"},
      {{"--export-rows", "--map-16bit", "--tile-range", "0-2"},
       "pixolan: warning: m.gbm: 2 cells name tiles outside the exported range 0-2\n"},
      {{"--export-tileset", "--copy-palette-properties"},
       "pixolan: warning: --copy-palette-properties has no effect: it copies palettes into the "
       "maps that Optimize writes, and the export writes what the maps hold\n"},
      {{"--export-tileset", "--tile-offset", "3"},
       "pixolan: warning: --tile-offset has no effect: no map is exported\n"},
      {{"--export-tileset", "--phony-targets"},
       "pixolan: warning: --phony-targets has no effect: it needs --depfile\n"},
      {{"--export-tileset", "--compact-maps"},
       "pixolan: warning: --compact-maps has no effect: it needs --export-rows or "
       "--export-columns\n"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = {"-q", "export"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    args.push_back(dir.path().string());
    SCOPED_TRACE(args[2] + " " + args[3 % args.size()]);
    const Ran ran = Pixolan(args);
    EXPECT_EQ(ran.status, kExitDone);
    EXPECT_EQ(ran.err, c.said);
    args.insert(args.begin() + 2, "--strict");
    const Ran strict = Pixolan(args);
    EXPECT_EQ(strict.status, c.said.empty() ? kExitDone : kExitWithMessages);
    EXPECT_EQ(strict.err, c.said);
  }
}

// After the status lines a run names its outputs' folder and counts what it wrote, and what
// it left as it stood; the import's line counts in words of one or many.
TEST(CommandLine, SaysWhatItWrote) {
  TempFolder dir;
  WriteValidFolder(dir);
  const std::vector<std::string> args = {"export", "--export-tileset", "--export-rows",
                                         dir.path().string()};
  const Ran first = Pixolan(args);
  const std::string blocks = "[export] export readout\n";
  const std::string sep(1, kPathSeparator);
  EXPECT_NE(first.out.find(blocks + "wrote 3 files into exported" + sep + "\n"), std::string::npos)
      << first.out;
  const Ran again = Pixolan(args);
  EXPECT_NE(again.out.find(blocks + "wrote 3 files into exported" + sep + " (3 unchanged)\n"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(ImportSummary({true, 1, 1, true, {"a.gbr", "a.gbm"}}),
            "imported: 1 map, 1 tile, 1 palette (the fewest there are)");
  EXPECT_EQ(ImportSummary({true, 2, 3, false, {"a.gbr", "a.gbm", "b.gbm"}}),
            "imported: 2 maps, 2 tiles, 3 palettes (not proven the fewest)");
}

// Every number the command line takes may be written as RGBDS users write them.
TEST(CommandLine, TakesNumbersInEveryForm) {
  TempFolder dir;
  WriteValidFolder(dir);
  for (const char* offset : {"128", "0x80", "$80", "%10000000"}) {
    const Ran ran =
        Pixolan({"-q", "export", "--export-rows", "--tile-offset", offset, dir.path().string()});
    EXPECT_EQ(ran.status, kExitDone) << offset << ": " << ran.err;
    EXPECT_EQ(dir.read("exported/a_x.bin"), (fixture::Bytes{0x80, 0x82})) << offset;
  }
  EXPECT_EQ(
      Pixolan({"-q", "export", "--export-tileset", "--tile-range", "$0-%1", dir.path().string()})
          .status,
      kExitDone);
  EXPECT_EQ(dir.read("exported/tiles_tileset.bin").size(), 32u);  // tiles 0 and 1
  EXPECT_EQ(Pixolan({"-q", "export", "--export-rows", "--tile-offset", "$100", dir.path().string()})
                .status,
            kExitUsage);
}

// --map-stride pads each row (column) of a map's outputs to the screen's cells, with tile 0
// (at the tile offset) and attribute 0; a map wider than the stride is refused.
TEST(CommandLine, MapStridePadsTheRowsAndColumnsOfTheMapOutputs) {
  TempFolder dir;
  fixture::Tileset t;
  t.pixels.assign(64 * 6, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::OldMap m{3, 2, "tiles.gbr", {}};
  for (std::uint16_t tile = 1; tile <= 6; ++tile) m.cells.push_back({tile});
  m.cells[4].hflip = 1;  // tile 5, attribute $20
  fixture::MakeOldMap(m).write(dir / "m.gbm");
  const std::string folder = dir.path().string();
  ASSERT_EQ(
      Pixolan({"-q", "export", "--export-rows", "--export-columns", "--map-stride", "4", folder})
          .status,
      kExitDone);
  EXPECT_EQ(dir.read("exported/m_x.bin"), (fixture::Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
  EXPECT_EQ(dir.read("exported/m_y.bin"), (fixture::Bytes{1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 0, 0}));
  ASSERT_EQ(Pixolan({"-q", "export", "--export-rows", "--map-16bit", "--separate-attributes",
                     "--tile-offset", "$80", "--map-stride", "$4", folder})
                .status,
            kExitDone);
  EXPECT_EQ(dir.read("exported/m_x.bin"), (fixture::Bytes{0, 0x81, 0, 0x82, 0, 0x83, 0, 0x80, 0,
                                                          0x84, 0x20, 0x85, 0, 0x86, 0, 0x80}));
  EXPECT_EQ(dir.read("exported/m_attributes_x.bin"), (fixture::Bytes{0, 0, 0, 0, 0, 0x20, 0, 0}));
  const Ran text =
      Pixolan({"-q", "export", "--export-rows", "--syntax", "rgbds", "--map-stride", "4", folder});
  EXPECT_EQ(text.status, kExitDone) << text.err;
  const fixture::Bytes asm_bytes = dir.read("exported/m_x.asm");
  const std::string asm_text(asm_bytes.begin(), asm_bytes.end());
  EXPECT_NE(asm_text.find("; 4x2 gameboy map \r\n"), std::string::npos) << asm_text;
  EXPECT_NE(asm_text.find("DEF m_x_SIZE EQU $0008\r\n"), std::string::npos) << asm_text;

  const Ran narrow = Pixolan({"-q", "export", "--export-rows", "--map-stride", "2", folder});
  EXPECT_EQ(narrow.status, kExitWithMessages);
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ(narrow.err, "pixolan: could not write: exported" + sep +
                            "m_x.bin: its rows are 3 cells, more than the --map-stride of 2; it "
                            "is not written\n");
  EXPECT_FALSE(dir.exists("exported/m_x.bin"));  // the earlier output is no layout of it
  EXPECT_EQ(Pixolan({"-q", "export", "--export-rows", "--map-stride", "0", folder}).status,
            kExitUsage);
}

// A merge of 16x16 tilesets has no conversion to the original Game Boy's 8x8 tiles, and one of
// 8x8 tilesets none to 8x8: each said as having no effect.
TEST(CommandLine, AMergeSaysWhichConversionItsTilesTake) {
  for (const int size : {16, 8}) {
    TempFolder dir;
    fixture::Tileset t;
    t.width = t.height = size;
    t.pixels.assign(static_cast<std::size_t>(size * size), 1);
    fixture::MakeTileset(t).write(dir / "a.gbr");
    fixture::MakeTileset(t).write(dir / "b.gbr");
    const char* flag = size == 16 ? "--convert-to-gameboy-format" : "--convert-to-8x8";
    const Ran ran = Pixolan({"-q", "scan", "--merge-tilesets", flag, dir.path().string()});
    EXPECT_EQ(ran.err, size == 16 ? "pixolan: warning: --convert-to-gameboy-format has no "
                                    "effect: the tiles to merge are 16x16, not the original "
                                    "Game Boy's 8x8; merge them with --convert-to-8x8 first, "
                                    "then convert the optimized folder\n"
                                  : "pixolan: warning: --convert-to-8x8 has no effect: the "
                                    "tiles to merge are 8x8 already\n");
    // And the merge itself, from the command line.
    fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "b.gbr")).write(dir / "m.gbm");
    const Ran merged = Pixolan({"-q", "optimize", "--merge-tilesets", dir.path().string()});
    EXPECT_EQ(merged.status, kExitDone) << merged.err;
    EXPECT_TRUE(dir.exists("optimized/merged.gbr"));
    EXPECT_TRUE(dir.exists("optimized/m.gbm"));
  }
}

// The flags of the boxes come from the boxes' table: every box has its flag, which ticks it,
// and every flag of the help that is none of the command line's own is a box's.
TEST(CommandLine, EveryBoxHasItsFlagAndEveryFlagItsBox) {
  TempFolder dir;
  WriteValidFolder(dir);
  const Ran help = Pixolan({"export", "--help"});
  std::set<std::string> flags;
  for (std::size_t at = help.out.find("\n  --"); at != std::string::npos;
       at = help.out.find("\n  --", at + 1)) {
    const std::size_t end = help.out.find_first_of(" \n", at + 3);
    flags.insert(help.out.substr(at + 3, end - at - 3));
  }
  for (const CheckBox& box : CheckBoxes()) {
    std::string flag = "--";
    for (const char c : box.name) flag += c == '_' ? '-' : c;
    EXPECT_EQ(flags.erase(flag), 1u) << flag;
    const Ran ran = Pixolan({"-q", "scan", "--strict", flag, dir.path().string()});
    EXPECT_NE(ran.status, kExitUsage) << flag << ": " << ran.err;
  }
  // What is left is the command line's own: the scales, the dialogs' answers, the choices.
  const std::set<std::string> own = {"--help-all",
                                     "--red-scale",
                                     "--green-scale",
                                     "--blue-scale",
                                     "--wav",
                                     "--no-resample",
                                     "--resample-rate",
                                     "--batch-palettes",
                                     "--batch-tilesets",
                                     "--strict",
                                     "--tile-offset",
                                     "--tile-range",
                                     "--export-tile-palettes",
                                     "--export-unpacker",
                                     "--export-metasprites",
                                     "--pivot",
                                     "--tile-bits",
                                     "--sgb-border",
                                     "--pack",
                                     "--label-prefix",
                                     "--export-properties",
                                     "--syntax",
                                     "--c-bank",
                                     "--map-stride",
                                     "--depfile",
                                     "--prune",
                                     "--phony-targets"};
  EXPECT_EQ(flags, own);
}

// An export with no output chosen says so and fails; the compact boxes alone choose none.
TEST(CommandLine, AnExportOfNothingSaysSo) {
  TempFolder dir;
  WriteValidFolder(dir);
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{}, {"--compact-tileset", "--compact-maps"}}) {
    std::vector<std::string> args = {"-q", "export"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(dir.path().string());
    const Ran ran = Pixolan(args);
    EXPECT_EQ(ran.status, kExitWithMessages);
    EXPECT_NE(ran.err.find("pixolan: nothing to export: tick Export Tileset, Export Palette, "
                           "Export Rows or Export Columns (or give their flags)\n"),
              std::string::npos)
        << ran.err;
    EXPECT_FALSE(dir.exists("exported"));
  }
}

#if !defined(_WIN32)
// The dependency file: every output of the run depends on every file it read, the names
// escaped for make; with --phony-targets an empty rule for each file read.
TEST(CommandLine, DepfileMakesEveryOutputDependOnEveryFileRead) {
  TempFolder dir, elsewhere;
  fixture::Tileset t;
  t.pixels.assign(8 * 8 * 3, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 2}, "tiles.gbr")).write(dir / "a $#b.gbm");
  const std::string depfile = (elsewhere / "gfx.d").string();
  const std::string d = dir.path().string() + "/";
  const Ran run = Pixolan({"-q", "export", "--export-tileset", "--export-rows", "--depfile",
                           depfile, "--phony-targets", dir.path().string()});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  const fixture::Bytes text = fixture::ReadBytes(depfile);
  EXPECT_EQ(std::string(text.begin(), text.end()),
            d + "exported/tiles_tileset.bin " + d + "exported/a_$$\\#b_x.bin: " + d + "tiles.gbr " +
                d + "a\\ $$\\#b.gbm\n\n" + d + "tiles.gbr:\n\n" + d + "a\\ $$\\#b.gbm:\n");
  // The preview names its pictures and, with --optimized, what it read of optimized/ too.
  ASSERT_EQ(Pixolan({"-q", "optimize", dir.path().string()}).status, kExitDone);
  ASSERT_EQ(
      Pixolan({"-q", "preview", "--optimized", "--depfile", depfile, dir.path().string()}).status,
      kExitDone);
  const fixture::Bytes preview = fixture::ReadBytes(depfile);
  const std::string rule(preview.begin(), preview.end());
  EXPECT_NE(rule.find(d + "preview/a_$$\\#b_optimized.png"), std::string::npos) << rule;
  EXPECT_NE(rule.find(" " + d + "optimized/a\\ $$\\#b.gbm"), std::string::npos) << rule;
}
#endif

// -o DIR puts the outputs of every command that writes into DIR, as the user wrote it
// (relative to the current folder or absolute), and the texts name them so; the working
// folder's own output folders stay as they were.
TEST(CommandLine, OutputFolderTakesTheOutputsOfEveryCommand) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "in");
  fixture::Tileset t;
  t.pixels.assign(8 * 8 * 3, 1);
  fixture::MakeTileset(t).write(dir / "in/tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 2}, "tiles.gbr")).write(dir / "in/a.gbm");
  fixture::Wave wave;
  wave.data.assign(64, 0x80);
  dir.write("in/w.wav", fixture::MakeWave(wave));
  const std::string folder = (dir / "in").string();
  std::string relative =
      std::filesystem::relative(dir / "out dir", std::filesystem::current_path()).string();
  // Under wine the temporary folder is on another drive than the current one: no relative path.
  if (relative.empty()) relative = (dir / "out dir").string();
  const std::string absolute = (dir / "abs").string() + "/";  // a trailing separator is dropped
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string file;  // one output the run writes into the folder
  };
  const std::string sep(1, kPathSeparator);
  const Case kCases[] = {
      {{"export", "--export-rows", "--syntax", "rgbds"}, relative, "a_x.asm"},
      {{"export", "--export-tileset"}, absolute, "tiles_tileset.bin"},
      {{"optimize"}, relative, "a.gbm"},
      {{"preview"}, absolute, "a.png"},
      {{"scan", "--wav", "--no-resample"}, relative, "w_sample.bin"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-v", "-o", c.out, folder});
    const Ran ran = Pixolan(args);
    EXPECT_EQ(ran.status, kExitDone) << c.args[0] << ": " << ran.err;
    std::string shown = c.out;
    if (shown.back() == '/') shown.pop_back();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(shown) / c.file))
        << c.args[0] << " " << c.out;
    EXPECT_NE(ran.out.find(shown), std::string::npos) << c.args[0] << ": " << ran.out;
  }
  for (const char* usual : {"exported", "optimized", "preview"}) {
    EXPECT_FALSE(dir.exists(std::string("in/") + usual)) << usual;
  }
  // The readout names the pictures' folder as written.
  const Ran preview = Pixolan({"preview", "-o", relative, folder});
  EXPECT_NE(preview.out.find("previews written: 2 pictures in " + relative), std::string::npos)
      << preview.out;
  // A message names an output as written: here one that cannot be replaced.
  std::filesystem::create_directory(dir / "out dir" / "a_x.bin");
  const Ran refused = Pixolan({"-q", "export", "--export-rows", "-o", relative, folder});
  EXPECT_EQ(refused.status, kExitWithMessages);
  EXPECT_EQ(refused.err,
            "pixolan: could not open: " + relative + sep + "a_x.bin: not a regular file\n");
}

// An output folder that cannot take outputs is refused before the run, and FOLDER itself
// (however written) is a usage error. A DIR inside FOLDER is fine: the scan never looks into
// FOLDER's subfolders, so its outputs are never taken for inputs.
TEST(CommandLine, OutputFolderIsNeverALinkAFileOrFolderItself) {
  TempFolder dir;
  WriteValidFolder(dir);
  const std::string folder = dir.path().string();
  TempFolder elsewhere;
  dir.write("file", {1});
  struct Case {
    std::string out;
    int status;
    std::string err;
  };
  std::vector<Case> cases = {
      {(dir / "file").string(), kExitWithMessages, "it is a file, not a folder"},
      {(dir / "no/such").string(), kExitWithMessages,
       "the folder it would be made in does not exist"},
      {folder, kExitUsage, "that is FOLDER itself"},
      {(dir / ".").string(), kExitUsage, "that is FOLDER itself"},
  };
#if !defined(_WIN32)  // wine makes no links of its own
  std::filesystem::create_directory_symlink(elsewhere.path(), dir / "link");
  cases.push_back({(dir / "link").string(), kExitWithMessages,
                   "it is a link, and outputs never go through one"});
#endif
  for (const Case& c : cases) {
    const Ran ran = Pixolan({"-q", "export", "--export-rows", "-o", c.out, folder});
    EXPECT_EQ(ran.status, c.status) << c.out;
    EXPECT_NE(ran.err.find(c.err), std::string::npos) << c.out << ": " << ran.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_FALSE(dir.exists("exported"));
  // Optimize into a folder inside FOLDER: the next scan still finds the two maps alone.
  ASSERT_EQ(Pixolan({"-q", "optimize", "-o", (dir / "build").string(), folder}).status, kExitDone);
  EXPECT_TRUE(dir.exists("build/a.gbm"));
  const Ran scan = Pixolan({"scan", folder});
  EXPECT_NE(scan.out.find("and 2 valid maps"), std::string::npos) << scan.out;
}

// Each run lists its outputs; --prune removes what the last run listed and this one did not
// write, naming each, and nothing the list does not name.
TEST(CommandLine, PruneRemovesTheOutputsOfSourcesThatAreGone) {
  TempFolder dir;
  WriteValidFolder(dir);
  ASSERT_EQ(Pixolan({"-q", "export", "--export-rows", dir.path().string()}).status, kExitDone);
  const std::string sep(1, kPathSeparator);
  const fixture::Bytes list = dir.read("exported/.pixolan-export.list");
  EXPECT_EQ(std::string(list.begin(), list.end()), "a_x.bin\nb_x.bin\n");
  dir.write("exported/mine.bin", {1});  // the user's own: no list names it
  std::filesystem::remove(dir / "b.gbm");
  // Without --prune nothing goes, and the list keeps naming what still stands.
  const Ran kept = Pixolan({"-q", "export", "--export-rows", dir.path().string()});
  EXPECT_TRUE(dir.exists("exported/b_x.bin"));
  EXPECT_EQ(kept.err, "");
  const Ran pruned = Pixolan({"-q", "export", "--export-rows", "--prune", dir.path().string()});
  EXPECT_EQ(pruned.status, kExitDone);
  EXPECT_EQ(pruned.err, "pixolan: pruned exported" + sep +
                            "b_x.bin: no source of this run writes it any more\n");
  EXPECT_FALSE(dir.exists("exported/b_x.bin"));
  EXPECT_TRUE(dir.exists("exported/a_x.bin"));
  EXPECT_TRUE(dir.exists("exported/mine.bin"));

  // The same into a folder of -o, named as written; and a wave's sample, prefixed, pruned by
  // the scan that converts the waves once the wave is gone.
  TempFolder into;
  const std::string out = into.path().string();
  fixture::Wave wave;
  wave.data.assign(32, 0x80);
  fixture::WriteBytes(dir / "w.wav", fixture::MakeWave(wave));
  fixture::MakeNewMap(fixture::NewMapOfTiles({2}, "tiles.gbr")).write(dir / "b.gbm");
  ASSERT_EQ(Pixolan({"-q", "export", "--export-rows", "--wav", "--label-prefix", "p_", "-o", out,
                     dir.path().string()})
                .status,
            kExitDone);
  EXPECT_TRUE(into.exists("p_w_sample.bin"));
  EXPECT_TRUE(into.exists("p_b_x.bin"));
  std::filesystem::remove(dir / "b.gbm");
  std::filesystem::remove(dir / "w.wav");
  const Ran elsewhere = Pixolan({"-q", "export", "--export-rows", "--wav", "--label-prefix", "p_",
                                 "--prune", "-o", out, dir.path().string()});
  EXPECT_EQ(elsewhere.status, kExitDone) << elsewhere.err;
  EXPECT_NE(elsewhere.err.find("pixolan: pruned " + out + sep + "p_w_sample.bin: "),
            std::string::npos)
      << elsewhere.err;
  EXPECT_NE(elsewhere.err.find("pixolan: pruned " + out + sep + "p_b_x.bin: "), std::string::npos)
      << elsewhere.err;
  EXPECT_FALSE(into.exists("p_w_sample.bin"));
  EXPECT_FALSE(into.exists("p_b_x.bin"));
  EXPECT_TRUE(into.exists("p_a_x.bin"));
}

// --tile-offset adds its N to every tile byte of a map, modulo 256; the bank bit of a 16-bit
// cell stays the tile number's own. The bytes as the map format gives them: 8-bit, a tile
// byte a cell; 16-bit, the attribute byte (bank 1 is bit 3) and the tile byte.
TEST(CommandLine, TileOffsetAddsToEveryTileByteOfAMap) {
  TempFolder dir;
  fixture::Tileset t;
  t.pixels.assign(8 * 8 * 3, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 255, 300}, "tiles.gbr")).write(dir / "m.gbm");
  const std::string folder = dir.path().string();
  ASSERT_EQ(
      Pixolan({"-q", "export", "--export-rows", "--map-8bit", "--tile-offset", "1", folder}).status,
      kExitDone);
  EXPECT_EQ(dir.read("exported/m_x.bin"), (fixture::Bytes{0x01, 0x00, 0x2d}));
  ASSERT_EQ(
      Pixolan({"-q", "export", "--export-rows", "--map-16bit", "--tile-offset", "255", folder})
          .status,
      kExitDone);
  EXPECT_EQ(dir.read("exported/m_x.bin"), (fixture::Bytes{0x00, 0xff, 0x00, 0xfe, 0x08, 0x2b}));
  const Ran both = Pixolan(
      {"export", "--export-rows", "--tile-offset", "1", "--add-80-to-tile-numbers", folder});
  EXPECT_EQ(both.status, kExitUsage);
  EXPECT_EQ(both.err,
            "pixolan: --tile-offset and --add-80-to-tile-numbers exclude each other "
            "(--add-80-to-tile-numbers is --tile-offset 128)\nRun 'pixolan export --help' for "
            "usage.\n");
}

// --tile-range: the tileset export holds those tiles alone, as the 2bpp format gives them (a
// colour's low bit in the first plane byte of a row, its high bit in the second); maps keep
// their numbers and a cell naming another tile is a warning.
TEST(CommandLine, TileRangeExportsThoseTilesAlone) {
  TempFolder dir;
  fixture::Tileset t;
  for (const int colour : {0, 1, 2, 3, 1, 2}) {
    t.pixels.insert(t.pixels.end(), 64, static_cast<std::uint8_t>(colour));
  }
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 2, 5}, "tiles.gbr")).write(dir / "m.gbm");
  const std::string folder = dir.path().string();
  const Ran run = Pixolan(
      {"export", "--export-tileset", "--export-rows", "--map-8bit", "--tile-range", "2-3", folder});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.err,
            "pixolan: warning: m.gbm: 2 cells name tiles outside the exported range 2-3\n");
  fixture::Bytes expected;
  for (int row = 0; row < 8; ++row) expected.insert(expected.end(), {0x00, 0xff});  // colour 2
  for (int row = 0; row < 8; ++row) expected.insert(expected.end(), {0xff, 0xff});  // colour 3
  EXPECT_EQ(dir.read("exported/tiles_tileset.bin"), expected);
  EXPECT_EQ(dir.read("exported/m_x.bin"), (fixture::Bytes{0, 2, 5}));
  ASSERT_EQ(Pixolan({"-q", "export", "--export-tileset", "--syntax", "rgbds", "--tile-range", "2-3",
                     folder})
                .status,
            kExitDone);
  const fixture::Bytes text = dir.read("exported/tiles_tileset.asm");
  const std::string asm_text(text.begin(), text.end());
  EXPECT_NE(asm_text.find("; 2 8x8 tiles\r\n"), std::string::npos);
  EXPECT_NE(asm_text.find(" ; 2 (0,0)\r\n"), std::string::npos);  // numbered as the tileset does
  EXPECT_NE(asm_text.find("DEF tiles_tileset_SIZE EQU $0020\r\n"), std::string::npos);
  EXPECT_NE(asm_text.find("DEF tiles_tileset_COUNT EQU $0002\r\n"), std::string::npos);
  for (const char* bad : {"3-2", "x-1", "1", "-1", "0-70000"}) {
    const Ran refused = Pixolan({"export", "--export-tileset", "--tile-range", bad, folder});
    EXPECT_EQ(refused.status, kExitUsage) << bad;
    EXPECT_EQ(refused.err, std::string("pixolan: --tile-range ") + bad +
                               ": give FIRST-LAST, two tile numbers of 0 to 65535, FIRST no more "
                               "than LAST\nRun 'pixolan export --help' for usage.\n");
  }
}

// --export-tile-palettes: the palette of each 8x8 piece (the low byte of its tile's palette
// entry) in the order the tileset export writes the blocks: a 16x16 tile gives four bytes.
TEST(CommandLine, TilePalettesAreATableOfTheBlocksPalettes) {
  for (const int side : {8, 16}) {
    TempFolder dir;
    fixture::Tileset t;
    t.width = t.height = side;
    t.pixels.assign(static_cast<std::size_t>(side * side * 3), 1);
    t.tile_palettes = std::vector<std::uint32_t>{0, 3, 0x00010002};
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    const std::string folder = dir.path().string();
    const std::size_t blocks = side == 16 ? 4 : 1;
    fixture::Bytes all, range;
    for (const std::uint8_t palette : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{2}}) {
      all.insert(all.end(), blocks, palette);
      if (palette != 0) range.insert(range.end(), blocks, palette);
    }
    ASSERT_EQ(Pixolan({"-q", "export", "--export-tile-palettes", folder}).status, kExitDone);
    EXPECT_EQ(dir.read("exported/tiles_tile_palettes.bin"), all) << side;
    ASSERT_EQ(
        Pixolan({"-q", "export", "--export-tile-palettes", "--tile-range", "1-2", folder}).status,
        kExitDone);
    EXPECT_EQ(dir.read("exported/tiles_tile_palettes.bin"), range) << side;
  }
}

// --label-prefix starts every RGBDS label and constant and every C identifier and guard, and
// every output's file name: two folders that both hold tiles.gbr export into one folder.
TEST(CommandLine, LabelPrefixStartsEveryLabelAndIdentifier) {
  TempFolder dir;
  WriteValidFolder(dir);
  const std::string folder = dir.path().string();
  ASSERT_EQ(Pixolan({"-q", "export", "--export-rows", "--syntax", "rgbds", "--label-prefix", "l1_",
                     folder})
                .status,
            kExitDone);
  const fixture::Bytes rgbds = dir.read("exported/l1_a_x.asm");
  const std::string asm_text(rgbds.begin(), rgbds.end());
  EXPECT_EQ(asm_text.rfind("\r\nl1_a_x::\r\n\r\n", 0), 0u) << asm_text;
  EXPECT_NE(asm_text.find("DEF l1_a_x_SIZE EQU $0002\r\nEXPORT l1_a_x_SIZE\r\n"),
            std::string::npos);
  ASSERT_EQ(
      Pixolan({"-q", "export", "--export-rows", "--syntax", "c", "--label-prefix", "l1_", folder})
          .status,
      kExitDone);
  const fixture::Bytes c = dir.read("exported/l1_a_x.c");
  EXPECT_NE(std::string(c.begin(), c.end()).find("#include \"l1_a_x.h\"\r\n"), std::string::npos);
  EXPECT_NE(std::string(c.begin(), c.end()).find("const unsigned char l1_a_x[] = {"),
            std::string::npos);
  const fixture::Bytes h = dir.read("exported/l1_a_x.h");
  const std::string header(h.begin(), h.end());
  EXPECT_EQ(header.rfind("#ifndef L1_A_X_H\r\n", 0), 0u) << header;
  EXPECT_NE(header.find("extern const unsigned char l1_a_x[2];"), std::string::npos);
  for (const char* bad : {"1a", "a-b", ""}) {
    const Ran refused = Pixolan({"export", "--export-rows", "--label-prefix", bad, folder});
    EXPECT_EQ(refused.status, kExitUsage) << bad;
  }
  // Two folders of one tileset's name into one output folder, in every form.
  TempFolder other, into;
  fixture::Tileset t;
  t.pixels.assign(64, 2);
  fixture::MakeTileset(t).write(other / "tiles.gbr");
  for (const char* syntax : {"--binary-format", "--isas-format"}) {
    for (const auto& [prefix, from] : {std::pair{"a_", folder}, {"b_", other.path().string()}}) {
      const Ran ran = Pixolan({"-q", "export", "--export-tileset", "--export-unpacker", syntax,
                               "--label-prefix", prefix, "-o", into.path().string(), from});
      EXPECT_EQ(ran.status, kExitDone) << ran.err;
    }
    const std::string ext = syntax == std::string("--binary-format") ? ".bin" : ".z80";
    EXPECT_NE(into.read("a_tiles_tileset" + ext), into.read("b_tiles_tileset" + ext)) << ext;
    // The unpacker's file and label both start with the prefix.
    const fixture::Bytes unpacker = into.read("b_pixolan_unpack.s");
    EXPECT_NE(std::string(unpacker.begin(), unpacker.end()).find("b_pixolan_unpack::"),
              std::string::npos);
  }
}

// --export-properties: each of a new map's own properties as an output of its own, the plane's
// values as the map builder keeps them (a 16-bit value a cell, row by row): one byte a cell
// below 256, two (low byte first) above; columns when only columns are asked for.
TEST(CommandLine, ExportPropertiesWritesTheMapsOwnPlanes) {
  TempFolder dir;
  fixture::Tileset t;
  t.pixels.assign(8 * 8 * 3, 1);
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::NewMap m = fixture::NewMapOfTiles({0, 1, 2, 0, 1, 2}, "tiles.gbr");
  m.width = 3;
  m.height = 2;
  m.properties = {{"palette", 7}, {"Blocking", 1}, {"priority", 1}, {"x", 300}};
  m.planes = {{1, 2, 3, 4, 5, 6}, {0, 1, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {1, 256, 3, 300, 5, 6}};
  fixture::MakeNewMap(m).write(dir / "m.gbm");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).write(dir / "old.gbm");
  const std::string folder = dir.path().string();
  ASSERT_EQ(Pixolan({"-q", "export", "--export-rows", "--export-properties", folder}).status,
            kExitDone);
  EXPECT_EQ(dir.read("exported/m_prop_Blocking.bin"), (fixture::Bytes{0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(dir.read("exported/m_prop_x.bin"),
            (fixture::Bytes{1, 0, 0, 1, 3, 0, 0x2c, 1, 5, 0, 6, 0}));
  EXPECT_FALSE(dir.exists("exported/m_prop_palette.bin"));
  EXPECT_FALSE(dir.exists("exported/m_prop_priority.bin"));
  EXPECT_FALSE(dir.exists("exported/old_prop_palette.bin"));
  ASSERT_EQ(Pixolan({"-q", "export", "--export-columns", "--export-properties", "--syntax", "rgbds",
                     folder})
                .status,
            kExitDone);
  const fixture::Bytes text = dir.read("exported/m_prop_Blocking.asm");
  EXPECT_EQ(std::string(text.begin(), text.end()),
            "\r\nm_prop_Blocking::\r\n\r\n; size: $0006\r\n\r\n; 3x2 map property "
            "\"Blocking\", largest value 1, 8 bits, in columns\r\n\r\n"
            "\tdb $00,$00,$01,$00,$01,$01" +
                std::string(1 + 3 * 10, ' ') +
                "; (2,1)\r\n\r\nDEF m_prop_Blocking_SIZE EQU $0006\r\nEXPORT "
                "m_prop_Blocking_SIZE\r\nDEF m_prop_Blocking_WIDTH EQU $0003\r\nEXPORT "
                "m_prop_Blocking_WIDTH\r\nDEF m_prop_Blocking_HEIGHT EQU $0002\r\nEXPORT "
                "m_prop_Blocking_HEIGHT\r\n\r\n");
}

TEST(CommandLine, HelpIsAsItsGoldenFiles) {
  for (const char* command : {"", "scan", "optimize", "export", "preview", "fitterize", "import"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args;
    if (*command != '\0') args.emplace_back(command);
    args.emplace_back("--help");
    const Ran run = Pixolan(args);
    EXPECT_EQ(run.status, kExitDone);
    const std::string name = *command != '\0' ? command : "pixolan";
    const fixture::Bytes golden =
        fixture::ReadBytes(std::filesystem::path(PIXOLAN_GOLDEN_DIR) / ("help_" + name + ".txt"));
    EXPECT_EQ(run.out, std::string(golden.begin(), golden.end()));
    EXPECT_EQ(run.err, "");
  }
}

// The help wraps at the terminal's width: a flag's description under itself, a line of text
// at its own indent, a word longer than a line alone on it; and the program's help at 80.
TEST(WrappedHelp, WrapsAtTheColumnsBetweenWords) {
  const std::string flag = "  --flag N" + std::string(20, ' ') + "one two three four five six";
  EXPECT_EQ(WrappedHelp(flag + "\n", 50), "  --flag N" + std::string(20, ' ') +
                                              "one two three four\n" + std::string(30, ' ') +
                                              "five six\n");
  EXPECT_EQ(WrappedHelp(flag + "\n", 80), flag + "\n");
  EXPECT_EQ(WrappedHelp("  an indented line of plain text\n", 20),
            "  an indented line of\n  plain text\n");
  EXPECT_EQ(WrappedHelp("a " + std::string(30, 'w') + " b\n", 20),
            "a\n" + std::string(30, 'w') + "\nb\n");
  const Ran help = Pixolan({"export", "--help"});
  for (std::size_t at = 0; at < help.out.size();) {
    const std::size_t end = help.out.find('\n', at);
    EXPECT_LE(end - at, 80u) << help.out.substr(at, end - at);
    at = end + 1;
  }
}

TEST(TerminalReadout, SaysOnATerminalAloneThatARunWaits) {
  for (const bool terminal : {true, false}) {
    std::ostringstream out, err;
    {
      TerminalReadout readout(out, err, terminal, false);
      readout.waiting(TextArea::kExport, "waiting for another run that writes /x/exported");
    }
    EXPECT_EQ(err.str().find("pixolan: waiting for another run that writes /x/exported\n") !=
                  std::string::npos,
              terminal)
        << err.str();
  }
}

TEST(FormatSection, TurnsCrLfIntoIndentedLines) {
  EXPECT_EQ(FormatSection(TextArea::kOptimization, "maps are using 3/4 tiles\r\noptimizing map: a"),
            "[optimization] maps are using 3/4 tiles\n  optimizing map: a\n");
  EXPECT_EQ(FormatSection(TextArea::kFolder, ""), "[folder]\n");
  // A folder's name goes to the terminal with its control characters escaped.
  EXPECT_EQ(FormatSection(TextArea::kFolder, "/a\x1b]0;b\rc"), "[folder] /a\\x1b]0;b\\rc\n");
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST(CommandLine, OptimizeWritesTheOptimizedFolder) {
  fixture::TempFolder dir;
  WriteValidFolder(dir);
  fixture::MakeOldMap(fixture::OldMapOfTiles({1, 3000}, "tiles.gbr")).write(dir / "c.gbm");
  const Ran run = Pixolan(
      {"optimize", "--same-palette-redundancy", "--write-relocation-list", dir.path().string()});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(
      run.err,
      "pixolan: warning: c.gbm: 1 cell names no tile of the tileset and was kept as it was\n");
  EXPECT_NE(run.out.find("[optimization] maps are using 1/3 tiles\n"), std::string::npos)
      << run.out;
  for (const char* name : {"tiles.gbr", "a.gbm", "b.gbm", "c.gbm", "tile_relocation_list.txt"}) {
    EXPECT_TRUE(dir.exists(std::string("optimized/") + name)) << name;
  }

  fixture::TempFolder empty;
  const Ran unavailable = Pixolan({"optimize", empty.path().string()});
  EXPECT_EQ(unavailable.status, kExitWithMessages);
  EXPECT_NE(unavailable.out.find("[file] no tilesets found\n"), std::string::npos);
  EXPECT_FALSE(empty.exists("optimized"));
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST(CommandLine, ExportWritesTheDocumentedFilesForEveryCombination) {
  for (int mask = 0; mask < 24; ++mask) {
    fixture::TempFolder dir;
    WriteValidFolder(dir);
    const bool text = mask & 1, eight = mask & 2, separate = mask & 4;
    const int order = mask / 8;  // 0 rows, 1 columns, 2 both
    std::vector<std::string> args = {"export", "--export-palette", "--export-tileset",
                                     text ? "--isas-format" : "--binary-format",
                                     eight ? "--map-8bit" : "--map-16bit"};
    if (order != 1) args.push_back("--export-rows");
    if (order != 0) args.push_back("--export-columns");
    if (separate) args.push_back("--separate-attributes");
    args.push_back(dir.path().string());
    const Ran run = Pixolan(args);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err, "");

    const std::string ext = text ? ".z80" : ".bin";
    // The outputs, and the list of them that --prune reads.
    std::set<std::string> expected = {"tiles_palette" + ext, "tiles_tileset" + ext,
                                      ".pixolan-export.list"};
    for (const char* map : {"a", "b"}) {
      for (const char* axis : {"x", "y"}) {
        if ((order == 0 && axis[0] == 'y') || (order == 1 && axis[0] == 'x')) continue;
        expected.insert(std::string(map) + "_" + axis + ext);
        if (separate) expected.insert(std::string(map) + "_attributes_" + axis + ext);
      }
    }
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir / "exported")) {
      found.insert(e.path().filename().string());
    }
    EXPECT_EQ(found, expected) << "combination " << mask;
    if (!text) {
      // Map a is 2 x 1: one byte a cell in 8 bits, two in 16.
      const std::string first = order == 1 ? "a_y.bin" : "a_x.bin";
      EXPECT_EQ(dir.read("exported/" + first).size(), eight ? 2u : 4u) << mask;
    }
  }
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST(CommandLine, FitterizeWritesTheBankListOfAnUnscannedFolder) {
  fixture::TempFolder dir;
  dir.write("sub/a.bin", fixture::Bytes(100, 0));
  const fixture::UnreadableEntry gone(dir / "gone.bin");
  const Ran run = Pixolan({"fitterize", dir.path().string()});
  EXPECT_EQ(run.status, kExitWithMessages);  // a file in no bank makes the list incomplete
  EXPECT_EQ(run.out,
            "[folder]\n[file] no tilesets found\n[optimization] fitterizing: complete\n"
            "[export] export readout\n");
  EXPECT_EQ(run.err, "pixolan: could not open: " + std::string(1, kPathSeparator) +
                         "gone.bin: " + fixture::UnreadableEntry::kReason + "; it is in no bank\n");
  EXPECT_TRUE(dir.exists("bank_list.txt"));
}

}  // namespace
}  // namespace pixolan

namespace pixolan {
namespace {

TEST(CommandLine, WavConvertsTheWaveFilesAndReportsInvalidOnes) {
  fixture::TempFolder dir;
  fixture::Wave wave;
  wave.data.assign(64, 0x80);
  dir.write("a.wav", fixture::MakeWave(wave));
  dir.write_text("b.wav", "RIFF but not a wave");
  const Ran run = Pixolan({"scan", "--wav", "--no-resample", dir.path().string()});
  EXPECT_EQ(run.status, kExitWithMessages);
  EXPECT_EQ(run.err, "pixolan: invalid wav file: b.wav\n");
  EXPECT_EQ(dir.read("exported/a_sample.bin"), fixture::Bytes(32, 0x88));

  fixture::TempFolder cancelled;
  cancelled.write("a.wav", fixture::MakeWave(wave));
  EXPECT_EQ(Pixolan({"scan", cancelled.path().string()}).status, kExitDone);
  EXPECT_FALSE(cancelled.exists("exported"));
}

}  // namespace
}  // namespace pixolan
