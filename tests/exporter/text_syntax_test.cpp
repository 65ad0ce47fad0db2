// The RGBDS and C outputs of every exporter and of the samples, on small fixtures, against
// texts written from the two syntaxes by hand.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/output_paths.h"
#include "formats/symbol.h"
#include "session/session.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"
#include "support/wave_builder.h"

namespace pixolan {
namespace {

std::string Text(const fixture::Bytes& b) { return std::string(b.begin(), b.end()); }

// One 8x8 tile of colour 1 (planes $ff, $00), one palette, an old map of two cells of it, and
// a wave of one pack of silence.
void WriteFolder(const fixture::TempFolder& dir) {
  fixture::Tileset t;
  t.pixels.assign(64, 1);
  // Each colour keeps the top five bits of its components, red lowest: 255 becomes 31, so red is
  // 0x001f, green 31 << 5 = 0x03e0, blue 31 << 10 = 0x7c00, the values the palette outputs are
  // checked against.
  t.palettes = {{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}}};
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  // The space is there on purpose: the outputs come out as my_map_x and so on, in the file name as
  // in the label.
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 0}, "tiles.gbr")).write(dir / "my map.gbm");
  fixture::Wave wave;
  // 0x80 is the middle of unsigned 8-bit samples. Cut to four bits it is 8, and two samples share
  // a byte, so the 32 samples become 16 bytes of 0x88.
  wave.data.assign(32, 0x80);
  fixture::WriteBytes(dir / "w.wav", fixture::MakeWave(wave));
}

// Runs a whole session over the folder: format, scan, boxes, export. A bank of -1 asks for none.
// An ASSERT that fails in here returns from this helper alone, so the calling test still goes on
// to its own checks. Calling it again on the same folder writes over the files of the run before.
void Export(const fixture::TempFolder& dir, TextSyntax syntax, int bank = -1) {
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  prompts.samples.accepted = true;
  // Without resampling the wave keeps its 32 samples, which the expected size of 16 bytes depends
  // on.
  prompts.samples.resample = false;
  Session session(readout, prompts);
  Controls& c = session.controls();
  // This box asks for text whatever the syntax; the next call picks which text that is.
  c.tick(Control::kIsasFormat);
  c.set_text_syntax(syntax, bank);
  ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
  // One tick per box, after the scan. Cells of 16 bits with the attributes also apart give two
  // bytes a cell in the map outputs and one in the attribute outputs.
  for (Control id : {Control::kExportPalette, Control::kExportTileset, Control::kExportRows,
                     Control::kExportColumns, Control::kMap16bit, Control::kSeparateAttributes}) {
    c.tick(id);
  }
  ASSERT_TRUE(session.export_run());
  EXPECT_TRUE(prompts.messages.empty());
}

// Three exports go into one folder: without a bank, where both files of each output are compared
// whole, then with bank 3 and with 255, where the parts that a bank changes are looked at in the
// palette's files.
TEST(TextSyntax, CGivesASourceAndAHeaderForEveryOutput) {
  fixture::TempFolder dir;
  WriteFolder(dir);
  Export(dir, TextSyntax::kC);
  // The full text of both files, so a change of spacing, line ending or order of the defines fails
  // the test.
  struct Case {
    const char* name;
    std::string source;
    std::string header;
  };
  // The tile's eight rows, low plane first: colour 1 sets every bit of the low byte and none of
  // the high one.
  const std::string planes =
      "0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, "
      "0xff, 0x00, 0xff, 0x00, 0xff, 0x00";
  // SIZE counts bytes while the bound of the array counts its elements: the palette's four colours
  // of two bytes give SIZE 8 and [4]. The map is one row of two cells, so rows and columns give
  // the same four bytes, and WIDTH and HEIGHT stay 2 and 1 in both.
  const Case kCases[] = {
      {"tiles_tileset",
       "#include \"tiles_tileset.h\"\r\n\r\nconst unsigned char tiles_tileset[] = {\r\n\t" +
           planes + "\r\n};\r\n",
       "#ifndef TILES_TILESET_H\r\n#define TILES_TILESET_H\r\n\r\n#define TILES_TILESET_SIZE 16\r\n"
       "#define TILES_TILESET_COUNT 1\r\n\r\nextern const unsigned char tiles_tileset[16];\r\n\r\n"
       "#endif\r\n"},
      {"tiles_palette",
       "#include \"tiles_palette.h\"\r\n\r\nconst unsigned int tiles_palette[] = {\r\n\t0x001f, "
       "0x03e0, 0x7c00, 0x0000\r\n};\r\n",
       "#ifndef TILES_PALETTE_H\r\n#define TILES_PALETTE_H\r\n\r\n#define TILES_PALETTE_SIZE 8\r\n"
       "\r\nextern const unsigned int tiles_palette[4];\r\n\r\n#endif\r\n"},
      {"my_map_x",
       "#include \"my_map_x.h\"\r\n\r\nconst unsigned char my_map_x[] = {\r\n\t0x00, 0x00, 0x00, "
       "0x00\r\n};\r\n",
       "#ifndef MY_MAP_X_H\r\n#define MY_MAP_X_H\r\n\r\n#define MY_MAP_X_SIZE 4\r\n#define "
       "MY_MAP_X_WIDTH 2\r\n#define MY_MAP_X_HEIGHT 1\r\n\r\nextern const unsigned char "
       "my_map_x[4];\r\n\r\n#endif\r\n"},
      {"my_map_y",
       "#include \"my_map_y.h\"\r\n\r\nconst unsigned char my_map_y[] = {\r\n\t0x00, 0x00, 0x00, "
       "0x00\r\n};\r\n",
       "#ifndef MY_MAP_Y_H\r\n#define MY_MAP_Y_H\r\n\r\n#define MY_MAP_Y_SIZE 4\r\n#define "
       "MY_MAP_Y_WIDTH 2\r\n#define MY_MAP_Y_HEIGHT 1\r\n\r\nextern const unsigned char "
       "my_map_y[4];\r\n\r\n#endif\r\n"},
      {"my_map_attributes_x",
       "#include \"my_map_attributes_x.h\"\r\n\r\nconst unsigned char my_map_attributes_x[] = "
       "{\r\n\t0x00, 0x00\r\n};\r\n",
       "#ifndef MY_MAP_ATTRIBUTES_X_H\r\n#define MY_MAP_ATTRIBUTES_X_H\r\n\r\n#define "
       "MY_MAP_ATTRIBUTES_X_SIZE 2\r\n#define MY_MAP_ATTRIBUTES_X_WIDTH 2\r\n#define "
       "MY_MAP_ATTRIBUTES_X_HEIGHT 1\r\n\r\nextern const unsigned char "
       "my_map_attributes_x[2];\r\n\r\n#endif\r\n"},
      {"w_sample",
       "#include \"w_sample.h\"\r\n\r\nconst unsigned char w_sample[] = {\r\n\t0x88, 0x88, 0x88, "
       "0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88\r\n};\r\n",
       "#ifndef W_SAMPLE_H\r\n#define W_SAMPLE_H\r\n\r\n#define W_SAMPLE_SIZE 16\r\n\r\nextern "
       "const unsigned char w_sample[16];\r\n\r\n#endif\r\n"},
  };
  for (const Case& c : kCases) {
    const std::string base = std::string("exported/") + c.name;
    EXPECT_EQ(Text(dir.read(base + ".c")), c.source) << c.name;
    EXPECT_EQ(Text(dir.read(base + ".h")), c.header) << c.name;
  }
  // A new session writes binary files, as the large map test below relies on. Ticking the text box
  // turns that off, and the C syntax takes the place of the .z80 text, so neither file may be
  // here.
  EXPECT_FALSE(dir.exists("exported/tiles_tileset.bin"));
  EXPECT_FALSE(dir.exists("exported/tiles_tileset.z80"));

  // A bank for GBDK's banked data.
  Export(dir, TextSyntax::kC, 3);
  const std::string banked = Text(dir.read("exported/tiles_palette.c"));
  EXPECT_EQ(banked.rfind("#pragma bank 3\r\n\r\n#include \"tiles_palette.h\"", 0), 0u) << banked;
  EXPECT_NE(Text(dir.read("exported/tiles_palette.h")).find("#define TILES_PALETTE_BANK 3\r\n"),
            std::string::npos);

  // The autobanker: no bank number, the bank reference GBDK's BANK() reads instead.
  Export(dir, TextSyntax::kC, 255);
  // The assembler name has three underscores where the header's C name has two, because SDCC puts
  // one in front of every C symbol. Both must keep this spelling or the linker does not join them.
  EXPECT_EQ(Text(dir.read("exported/tiles_palette.c"))
                .rfind("#pragma bank 255\r\n\r\n#include \"tiles_palette.h\"\r\n\r\n"
                       "void __func_tiles_palette(void) __banked __naked\r\n{\r\n__asm\r\n"
                       "\t.local b___func_tiles_palette\r\n"
                       "\t___bank_tiles_palette = b___func_tiles_palette\r\n"
                       "\t.globl ___bank_tiles_palette\r\n__endasm;\r\n}\r\n\r\n"
                       "const unsigned int tiles_palette[] = {",
                       0),
            0u);
  // The address of the bank symbol is the bank number, so the define takes the address and cuts it
  // to a byte instead of reading a variable.
  const std::string header = Text(dir.read("exported/tiles_palette.h"));
  EXPECT_NE(header.find("#define TILES_PALETTE_BANK ((unsigned char)&__bank_tiles_palette)\r\n"
                        "\r\nextern const void __bank_tiles_palette;\r\n"),
            std::string::npos)
      << header;
  // 255 is a request to the autobanker and not the bank the data ends up in, so a header that gave
  // it as a number would make a game switch to the wrong bank.
  EXPECT_EQ(header.find("255"), std::string::npos) << header;
}

// A map larger than what the source's writer gathers at once (320,000 bytes of cells): the C
// source holds the binary export's bytes, each as the C form writes a value, in order.
TEST(TextSyntax, CHoldsEveryByteOfALargeMapAsTheBinaryExportHasThem) {
  fixture::TempFolder dir;
  fixture::Tileset t;
  for (int tile = 0; tile < 4; ++tile) {
    for (int i = 0; i < 64; ++i) t.pixels.push_back(static_cast<std::uint8_t>((tile + i) % 4));
  }
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::NewMap m;
  // 400 x 400 cells of two bytes each make the 320,000 bytes.
  m.width = m.height = 400;
  for (std::uint32_t i = 0; i < m.width * m.height; ++i) {
    // The tile runs 0, 3, 2, 1 and starts again, so neighbouring cells differ and a slip of one
    // cell at a seam between two pieces shows. The two flags change with periods of 3 and 5, and
    // the whole pattern repeats after 60 cells.
    m.cells.push_back({static_cast<std::uint16_t>(i * 7 % 4), i % 3 == 0, i % 5 == 0});
  }
  fixture::MakeNewMap(m).write(dir / "big.gbm");
  // Exports the folder as binary, or as C when c is set. The two runs use different extensions, so
  // the binary file is still there to build the expected source from.
  const auto run = [&](bool c) {
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    Session session(readout, prompts);
    Controls& controls = session.controls();
    if (c) {
      controls.tick(Control::kIsasFormat);
      controls.set_text_syntax(TextSyntax::kC, -1);
    }
    ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
    controls.tick(Control::kExportRows);
    controls.tick(Control::kMap16bit);
    ASSERT_TRUE(session.export_run());
    EXPECT_TRUE(prompts.messages.empty());
  };
  run(false);
  run(true);
  const fixture::Bytes bytes = dir.read("exported/big_x.bin");
  ASSERT_EQ(bytes.size(), 320000u);
  std::string values;
  // Sixteen values a line, the first line break coming right after the brace: value 0 gets a break
  // and a tab, value 1 a space, value 16 a break again. The last value has no comma after it.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char value[8];
    std::snprintf(value, sizeof value, "0x%02x", bytes[i]);
    values += (i % 16 == 0 ? "\r\n\t" : " ") + std::string(value) + (i + 1 < bytes.size() ? "," : "");
  }
  EXPECT_EQ(Text(dir.read("exported/big_x.c")),
            "#include \"big_x.h\"\r\n\r\nconst unsigned char big_x[] = {" + values + "\r\n};\r\n");
  EXPECT_NE(Text(dir.read("exported/big_x.h")).find("extern const unsigned char big_x[320000];"),
            std::string::npos);
}

// The start and the end of each file are pinned and the lines between are left open. The double
// colon exports the label, and each constant needs an EXPORT line of its own to be seen from other
// objects.
TEST(TextSyntax, RgbdsHasExportedLabelsConstantsAndNoEnd) {
  fixture::TempFolder dir;
  WriteFolder(dir);
  Export(dir, TextSyntax::kRgbds);
  struct Case {
    const char* name;
    std::string begins;
    std::string ends;
  };
  // In these constants SIZE is in bytes as well: 16 for a tile, 8 for four colours, 4 for two
  // cells of 16 bits, 2 for their attributes.
  const Case kCases[] = {
      {"tiles_tileset", "\r\ntiles_tileset::\r\n\r\n; size: $0010\r\n\r\n; 1 8x8 tiles\r\n",
       "\tdb $ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00,$ff,$00 ; 0 (0,0)\r\n\r\n"
       "DEF tiles_tileset_SIZE EQU $0010\r\nEXPORT tiles_tileset_SIZE\r\nDEF tiles_tileset_COUNT "
       "EQU $0001\r\nEXPORT tiles_tileset_COUNT\r\n\r\n"},
      {"tiles_palette", "\r\ntiles_palette::\r\n\r\n; size: $0040\r\n",
       "\tdw %0_00000_00000_00000 ; 0,0,0\r\n\r\n\r\nDEF tiles_palette_SIZE EQU $0008\r\nEXPORT "
       "tiles_palette_SIZE\r\n\r\n"},
      {"my_map_x", "\r\nmy_map_x::\r\n\r\n; size: $0004\r\n",
       // Four of sixteen values: one blank and 3 for each value missing before the ";".
       "\tdb $00,$00,$00,$00" + std::string(1 + 3 * 12, ' ') +
           "; (2,1)\r\n\r\n"
           "DEF my_map_x_SIZE EQU $0004\r\nEXPORT my_map_x_SIZE\r\nDEF my_map_x_WIDTH EQU "
           "$0002\r\nEXPORT my_map_x_WIDTH\r\n"
           "DEF my_map_x_HEIGHT EQU $0001\r\nEXPORT my_map_x_HEIGHT\r\n\r\n"},
      {"my_map_attributes_y", "\r\nmy_map_attributes_y::\r\n\r\n; size: $0002\r\n",
       "DEF my_map_attributes_y_SIZE EQU $0002\r\nEXPORT my_map_attributes_y_SIZE\r\n"
       "DEF my_map_attributes_y_WIDTH EQU $0002\r\nEXPORT my_map_attributes_y_WIDTH\r\n"
       "DEF my_map_attributes_y_HEIGHT EQU $0001\r\nEXPORT my_map_attributes_y_HEIGHT\r\n\r\n"},
      {"w_sample", "\r\nw_sample::\r\n\r\n; source was a 8 bit 8192hz mono wave file",
       "\tdb $88,$88,$88,$88,$88,$88,$88,$88,$88,$88,$88,$88,$88,$88,$88,$88 ; 0 \r\n\r\n"
       "DEF w_sample_SIZE EQU $0010\r\nEXPORT w_sample_SIZE\r\n"},
  };
  for (const Case& c : kCases) {
    const std::string text = Text(dir.read(std::string("exported/") + c.name + ".asm"));
    EXPECT_EQ(text.substr(0, c.begins.size()), c.begins) << c.name;
    // Without this the subtraction below would wrap around for a text shorter than its expected
    // end, and substr would throw instead of reporting a failed check.
    ASSERT_GE(text.size(), c.ends.size()) << c.name;
    EXPECT_EQ(text.substr(text.size() - c.ends.size()), c.ends) << c.name;
    // RGBDS has no "end" directive, and with no SECTION in the file the source that includes it
    // decides where the data goes.
    EXPECT_EQ(text.find("\tend"), std::string::npos) << c.name;
    EXPECT_EQ(text.find("SECTION"), std::string::npos) << c.name;
  }
}

// The sizes say what the outputs hold: every record of an old map of two, and past 16 bits as
// many hex digits as they need (the ISAS size comment keeps its 16 bits).
TEST(TextSyntax, SizesCountEveryRecordAndEveryDigit) {
  fixture::TempFolder dir;
  WriteFolder(dir);
  fixture::ObjectFile two = fixture::MakeOldMap(fixture::OldMapOfTiles({0, 0}, "tiles.gbr"));
  // Adds the map record of a second file to the first, which gives one file with maps of two cells
  // and of one. It replaces the map that WriteFolder wrote under the same name.
  two.add(
      fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).record_of(fixture::kOldMap));
  two.write(dir / "my map.gbm");
  fixture::NewMap large;
  large.width = large.height = 256;  // 131072 bytes of 16-bit cells
  fixture::MakeNewMap(large).write(dir / "large.gbm");
  Export(dir, TextSyntax::kRgbds);
  const std::string map = Text(dir.read("exported/my_map_x.asm"));
  // (2 + 1) cells of two bytes are 6, and the attributes below, a byte a cell, are 3.
  EXPECT_NE(map.find("DEF my_map_x_SIZE EQU $0006\r\nEXPORT my_map_x_SIZE\r\n"), std::string::npos);
  const std::string attributes = Text(dir.read("exported/my_map_attributes_x.asm"));
  EXPECT_NE(attributes.find("DEF my_map_attributes_x_SIZE EQU $0003\r\n"), std::string::npos);
  const std::string big = Text(dir.read("exported/large_x.asm"));
  // 256 x 256 x 2 is $20000. The comment keeps the low 16 bits, $0000, while the constant goes to
  // five digits.
  EXPECT_NE(big.find("; size: $0000\r\n"), std::string::npos);
  EXPECT_NE(big.find("DEF large_x_SIZE EQU $20000\r\nEXPORT large_x_SIZE\r\n"), std::string::npos);
  Export(dir, TextSyntax::kC);
  const std::string header = Text(dir.read("exported/my_map_x.h"));
  EXPECT_NE(header.find("#define MY_MAP_X_SIZE 6\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("my_map_x[6];"), std::string::npos) << header;
}

// Names that become one label: in RGBDS and C the first keeps it and the others are not
// written, each named with the first in a message; the ISAS text, whose labels are comments,
// writes them all.
TEST(TextSyntax, OutputsWhoseLabelsWouldBeOneAreWrittenOnce) {
  // Without regard to case, also for a name that is not the first the run found (q is).
  const std::vector<std::vector<std::string>> kGroups = {
      {"my-map", "my_map", "my.map"}, {"1", "x1"}, {"q"}, {"w-1", "W_1"}};
  // In RGBDS and C the groups lose 2, 1, 0 and 1 outputs, four messages in all; in ISAS nothing is
  // lost and nothing is said. "1" meets "x1" because a label cannot begin with a digit and gets an
  // x in front.
  for (const TextSyntax syntax : {TextSyntax::kRgbds, TextSyntax::kC, TextSyntax::kIsas}) {
    fixture::TempFolder dir;
    WriteFolder(dir);
    // Its label would be my_map_x too, which would make it a fourth member of the first group and
    // upset the counts.
    std::filesystem::remove(dir / "my map.gbm");
    for (const auto& group : kGroups) {
      for (const std::string& name : group) {
        fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).write(dir / (name + ".gbm"));
      }
    }
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    // The session is driven by hand here because Export expects a run without messages.
    Session session(readout, prompts);
    session.controls().tick(Control::kIsasFormat);
    session.controls().set_text_syntax(syntax, -1);
    ASSERT_EQ(session.scan(dir.path().string()), ScanOutcome::kValidMaps);
    // With rows as the one box ticked, each map has a single output, so a message stands for one
    // map left out.
    session.controls().tick(Control::kExportRows);
    ASSERT_TRUE(session.export_run());
    const std::string extension = syntax == TextSyntax::kRgbds ? ".asm"
                                  : syntax == TextSyntax::kC   ? ".c"
                                                               : ".z80";
    std::size_t messages = 0;
    for (const auto& group : kGroups) {
      std::size_t written = 0;
      for (const std::string& name : group) {
        // Files are told apart by the map's own name, which stays as it is even where the labels
        // are one. The count does not say which member of a group was written.
        if (dir.exists("exported/" + name + "_x" + extension)) ++written;
      }
      EXPECT_EQ(written, syntax == TextSyntax::kIsas ? group.size() : 1u) << extension;
      messages += syntax == TextSyntax::kIsas ? 0 : group.size() - 1;
    }
    EXPECT_EQ(prompts.messages.size(), messages) << extension;
    for (const auto& [caption, text] : prompts.messages) {
      EXPECT_EQ(caption, "could not write");
      EXPECT_NE(text.find(": its label "), std::string::npos) << text;
    }
  }
}

#if !defined(_WIN32)
// On Linux a backslash is a character of a name: the map `back\slash.gbm` is one name, cleaned
// for its labels as any other character, never cut at the backslash as a Windows path would be.
TEST(TextSyntax, ABackslashIsPartOfTheNameOnLinux) {
  // The file name keeps its backslash, also inside the C include, and the label gets an underscore
  // in its place. Both syntaxes are tried since each writes the name in its own way.
  for (const TextSyntax syntax : {TextSyntax::kC, TextSyntax::kRgbds}) {
    fixture::TempFolder dir;
    WriteFolder(dir);
    std::filesystem::remove(dir / "my map.gbm");
    fixture::MakeOldMap(fixture::OldMapOfTiles({0}, "tiles.gbr")).write(dir / "back\\slash.gbm");
    Export(dir, syntax);
    if (syntax == TextSyntax::kC) {
      const std::string source = Text(dir.read("exported/back\\slash_x.c"));
      const std::string header = Text(dir.read("exported/back\\slash_x.h"));
      EXPECT_NE(source.find("#include \"back\\slash_x.h\"\r\n"), std::string::npos) << source;
      EXPECT_NE(source.find("const unsigned char back_slash_x[] = {"), std::string::npos) << source;
      EXPECT_NE(header.find("#define BACK_SLASH_X_SIZE 2\r\n"), std::string::npos) << header;
      EXPECT_NE(header.find("extern const unsigned char back_slash_x[2];"), std::string::npos)
          << header;
    } else {
      const std::string text = Text(dir.read("exported/back\\slash_x.asm"));
      EXPECT_NE(text.find("back_slash_x::\r\n"), std::string::npos) << text;
      EXPECT_NE(text.find("DEF back_slash_x_SIZE EQU $0002\r\n"), std::string::npos) << text;
      // A name cut at the backslash would leave the label slash_x, and lines such as "DEF
      // slash_x_SIZE" would then hold this text.
      EXPECT_EQ(text.find(" slash_x"), std::string::npos) << text;
    }
  }
}
#endif

// A character that cannot stand in a symbol becomes an underscore, and an x goes in front when the
// result would start with a digit or be empty. The suffix is added as given.
TEST(SymbolName, MakesValidSymbolsOfAnyName) {
  EXPECT_EQ(SymbolName("my map", "_x"), "my_map_x");
  EXPECT_EQ(SymbolName("1st-level", "_tileset"), "x1st_level_tileset");
  EXPECT_EQ(SymbolName("0ne", "_x"), "x0ne_x");  // every digit, 0 and 9 too
  EXPECT_EQ(SymbolName("9", ""), "x9");
  EXPECT_EQ(SymbolName("", ""), "x");
}

}  // namespace
}  // namespace pixolan
