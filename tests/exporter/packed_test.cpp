// The packed form of the compact exports, and the unpackers a game takes it apart with.

#include "formats/packed.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "exporter/unpacker.h"
#include "fitterizer/survey_folder.h"
#include "formats/c_source.h"
#include "formats/metasprite.h"
#include "formats/syntax.h"
#include "support/fake_prompts.h"
#include "support/lz_unpack.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Unpacks as docs/packed.md describes the format, written from it and not from the packer: a
// control byte 1-127 copies that many bytes, 128-191 repeats the next byte control - 125 times,
// 192-255 the next two bytes control - 190 times, 0 ends. Nothing when the data ends before its
// end byte.
std::optional<Bytes> Unpack(const Bytes& packed) {
  Bytes out;
  std::size_t at = 0;
  while (at < packed.size()) {
    const std::uint8_t control = packed[at++];
    if (control == 0) {
      if (at != packed.size()) return std::nullopt;  // bytes after the end
      return out;
    }
    if (control < 128) {
      if (at + control > packed.size()) return std::nullopt;
      out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + control));
      at += control;
    } else if (control < 192) {
      if (at >= packed.size()) return std::nullopt;
      out.insert(out.end(), static_cast<std::size_t>(control - 125), packed[at++]);
    } else {
      if (at + 2 > packed.size()) return std::nullopt;
      for (int n = 0; n < control - 190; ++n) {
        out.push_back(packed[at]);
        out.push_back(packed[at + 1]);
      }
      at += 2;
    }
  }
  return std::nullopt;
}

TEST(Packed, IsTheDocumentedBlocks) {
  const struct {
    Bytes in, packed;
  } kCases[] = {
      {{}, {0}},
      {{7}, {1, 7, 0}},
      {{1, 2, 2}, {3, 1, 2, 2, 0}},              // a run of 2 is cheaper as a literal
      {{1, 2, 2, 2, 2}, {1, 1, 0x81, 2, 0}},     // 4 equal bytes: a byte run
      {Bytes(66, 9), {0xbf, 9, 0}},              // the longest byte run
      {Bytes(67, 9), {0xbf, 9, 1, 9, 0}},        // and one over
      {Bytes(69, 9), {0xbf, 9, 0x80, 9, 0}},     // and three over
      {{5, 6, 5, 6, 5, 6}, {0xc1, 5, 6, 0}},     // 3 equal pairs: a pair run
      {{5, 6, 5, 6, 7}, {5, 5, 6, 5, 6, 7, 0}},  // 2 pay nothing
      {{5, 6, 5, 6, 5, 6, 5}, {0xc1, 5, 6, 1, 5, 0}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Pack(c.in), c.packed) << c.in.size();
    EXPECT_EQ(UnpackedSize(c.packed), c.in.size());
  }
  // 130 bytes of one pair at most, then the rest.
  Bytes pairs;
  for (int i = 0; i < 70; ++i) pairs.insert(pairs.end(), {1, 2});
  EXPECT_EQ(Pack(pairs), (Bytes{0xff, 1, 2, 0xc3, 1, 2, 0}));
}

TEST(Packed, UnpacksToWhatWasPacked) {
  std::mt19937 random(27);
  const auto noise = [&](std::size_t n) {
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  // Blank 2bpp tiles with a drawn row now and then, and a map of long stretches of one tile.
  Bytes tiles(300 * 16, 0);
  for (std::size_t i = 0; i < tiles.size(); i += 37) tiles[i] = 0xff;
  Bytes map(70000);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i / 1000);
  const struct {
    const char* what;
    Bytes in;
  } kCases[] = {
      {"incompressible", noise(5000)},
      {"one byte over a literal", noise(128)},
      {"zeros across 64 KiB", Bytes(70000, 0)},
      {"noise across 64 KiB", noise(70000)},
      {"tiles", tiles},
      {"map", map},
      {"pairs across 64 KiB",
       [] {
         Bytes b;
         for (int i = 0; i < 40000; ++i) {
           b.insert(b.end(), {0x08, static_cast<std::uint8_t>(i / 50)});
         }
         return b;
       }()},
  };
  for (const auto& c : kCases) {
    const Bytes packed = Pack(c.in);
    EXPECT_EQ(Unpack(packed), c.in) << c.what;
    EXPECT_LE(packed.size(), c.in.size() + c.in.size() / kLongestLiteral + 2) << c.what;
  }
  EXPECT_LT(Pack(tiles).size(), tiles.size() / 4);
}

// The bytes of the "\tdb $xx,..." lines of a text output, in order; of a C source, its array's
// 0xXX values.
Bytes TextBytes(const fixture::Bytes& text) {
  Bytes out;
  const std::string s(text.begin(), text.end());
  if (const std::size_t array = s.find("[] = {"); array != std::string::npos) {
    for (std::size_t x = s.find("0x", array); x != std::string::npos; x = s.find("0x", x + 2)) {
      out.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(x + 2, 2), nullptr, 16)));
    }
    return out;
  }
  for (std::size_t at = s.find("\tdb "); at != std::string::npos; at = s.find("\tdb ", at + 1)) {
    const std::size_t end = s.find('\r', at);
    for (std::size_t d = s.find('$', at); d < end; d = s.find('$', d + 1)) {
      out.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(d + 1, 2), nullptr, 16)));
    }
  }
  return out;
}

// A folder whose tiles and maps have long stretches of one byte and stretches of noise: 300
// tiles, an old and a new map, each over 64 KiB of cells in some layouts.
void WriteFolder(const fixture::TempFolder& dir) {
  std::mt19937 random(5);
  fixture::Tileset t;
  t.pixels.assign(300 * 64, 0);
  for (std::size_t i = 0; i < t.pixels.size(); ++i) {
    if ((i / 640) % 3 == 1) t.pixels[i] = static_cast<std::uint8_t>(random() % 4);
    if ((i / 640) % 3 == 2) t.pixels[i] = 3;
  }
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::OldMap old;
  old.width = 260;
  old.height = 130;
  for (int i = 0; i < old.width * old.height; ++i) {
    const auto tile = static_cast<std::uint16_t>(i % 700 < 400 ? 3 : random() % 300);
    old.cells.push_back({tile,
                         static_cast<std::uint16_t>(random() % 8),
                         static_cast<std::uint16_t>(i / 100 % 2),
                         0,
                         0,
                         {}});
  }
  fixture::MakeOldMap(old).write(dir / "old.gbm");
  fixture::NewMap fresh;
  fresh.width = 32;
  fresh.height = 18;
  for (std::uint32_t i = 0; i < fresh.width * fresh.height; ++i) {
    fresh.cells.push_back(
        {static_cast<std::uint16_t>(i < 200 ? 0 : i % 290), i % 5 == 0, false, 0});
  }
  fixture::MakeNewMap(fresh).write(dir / "new.gbm");
}

// The forms as the tests take them apart: each with the unpacker of the tests written from its
// section of docs/packed.md, and the routine the export writes beside it.
struct FormCase {
  PackForm form;
  std::optional<Bytes> (*unpack)(const Bytes& packed);
  const char* unpacker;
};

class PackedExports : public testing::TestWithParam<FormCase> {};

INSTANTIATE_TEST_SUITE_P(Forms, PackedExports,
                         testing::Values(FormCase{PackForm::kRle, Unpack, "pixolan_unpack"},
                                         FormCase{PackForm::kLz, fixture::UnpackLz,
                                                  "pixolan_unlz"}),
                         [](const testing::TestParamInfo<FormCase>& param) {
                           return std::string(PackFormName(param.param.form));
                         });

// Every packed output, binary and text, unpacks to the plain output of the same boxes: the
// tileset, and the maps in rows and columns, 8- and 16-bit, with the attributes apart.
TEST_P(PackedExports, UnpackToThePlainOutputs) {
  const FormCase form = GetParam();
  fixture::TempFolder dir;
  WriteFolder(dir);
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  ASSERT_EQ(ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {}).outcome,
            ScanOutcome::kValidMaps);
  EXPECT_TRUE(controls.enabled(Control::kCompactTileset));
  EXPECT_TRUE(controls.enabled(Control::kCompactMaps));
  const auto run = [&](bool eight_bit, bool packed, bool text,
                       TextSyntax syntax = TextSyntax::kRgbds) {
    Options options;
    options.export_tileset = options.export_rows = options.export_columns = true;
    options.separate_attributes = true;
    options.map_8bit = eight_bit;
    options.map_16bit = !eight_bit;
    options.compact_tileset = options.compact_maps = packed;
    options.isas_format = text;
    options.binary_format = !text;
    options.text_syntax = syntax;
    options.pack = form.form;
    Controls copy = controls;
    ExportRun(options, *ws, dir.folder(), readout, prompts, copy);
  };
  for (const bool eight_bit : {true, false}) {
    run(eight_bit, false, false);
    run(eight_bit, true, false);
    run(eight_bit, true, true);
    run(eight_bit, true, true, TextSyntax::kIsas);
    run(eight_bit, true, true, TextSyntax::kC);
    for (const char* output :
         {"tiles_tileset", "old_x", "old_y", "old_attributes_x", "old_attributes_y", "new_x",
          "new_y", "new_attributes_x", "new_attributes_y"}) {
      const std::string name = std::string("exported/") + output;
      const Bytes plain = dir.read(name + ".bin");
      const Bytes packed = dir.read(name + "_packed.bin");
      EXPECT_EQ(form.unpack(packed), plain) << output << eight_bit;
      for (const char* text : {"_packed.asm", "_packed.z80", "_packed.c"}) {
        EXPECT_EQ(TextBytes(dir.read(name + text)), packed) << output << text << eight_bit;
      }
    }
  }
  EXPECT_LT(dir.read("exported/tiles_tileset_packed.bin").size(),
            dir.read("exported/tiles_tileset.bin").size() / 2);
  EXPECT_TRUE(dir.exists(std::string("exported/") + form.unpacker + ".asm"));

  // The Fitterizer measures a packed text output as the bytes it packs to, as it measures the
  // binary one.
  FitterizerTable table;
  SurveyReport report;
  const std::optional<Folder> exported = dir.folder().enter("exported");
  ASSERT_TRUE(exported);
  SurveyFolder(*exported, "", table, readout, report);
  int measured = 0;
  for (const auto& entry : table.entries) {
    const std::string path = entry.path;
    if (path.size() < 11 || path.substr(path.size() - 11) != "_packed.asm") continue;
    const std::string binary = path.substr(0, path.size() - 4) + ".bin";
    EXPECT_EQ(entry.size, dir.read("exported/" + binary).size()) << path;
    ++measured;
  }
  EXPECT_EQ(measured, 9);  // the tileset and 2 x 4 map outputs
  EXPECT_TRUE(dir.exists(std::string("exported/") + form.unpacker + ".s"));  // the binary ones'
  // The other form's routine is not written.
  EXPECT_FALSE(dir.exists(form.form == PackForm::kLz ? "exported/pixolan_unpack.s"
                                                     : "exported/pixolan_unlz.s"));
  EXPECT_TRUE(prompts.messages.empty());
}

// The RGBDS text is translated from the sdcc assembler's, which the device runs; Debian has no
// RGBDS to assemble it, so it is pinned as written.
TEST(Unpacker, TheRgbdsTextIsAsItsGoldenFile) {
  const fixture::Bytes golden =
      fixture::ReadBytes(std::filesystem::path(PIXOLAN_GOLDEN_DIR) / "pixolan_unpack.asm");
  EXPECT_EQ(UnpackerSource(OutputKind::kRgbds, "pixolan_unpack"),
            std::string(golden.begin(), golden.end()));
}

// An sdasgb line in RGBDS: "(hl+)" and "(de)" in brackets, "#0x1d" as $1D, "#7" as 7, the
// label "12$" as .l12, the mnemonic and its operands apart by a space.
std::string RgbdsLine(std::string line) {
  const auto replace = [&line](std::string_view from, std::string_view to) {
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
      line.replace(at, from.size(), to);
      at += to.size();
    }
  };
  replace("(hl+)", "[hl+]");
  replace("(de)", "[de]");
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 3, "#0x") == 0) {
      out += '$';
      for (i += 3; i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])); ++i) {
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
      }
      --i;
    } else if (line[i] == '#') {
      continue;
    } else if (std::isdigit(static_cast<unsigned char>(line[i])) &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]))) &&
               line.find('$', i) != std::string::npos &&
               line.find_first_not_of("0123456789", i) == line.find('$', i)) {
      const std::size_t end = line.find('$', i);
      out += ".l" + line.substr(i, end - i);
      i = end;
    } else {
      out += line[i];
    }
  }
  if (!out.empty() && out[0] == '\t') {
    const std::size_t tab = out.find('\t', 1);
    if (tab != std::string::npos) out[tab] = ' ';
  }
  return out;
}

// The sdasgb text as RGBDS takes it, line by line: its section, named name, in place of the
// module's three lines.
std::string TranslatedToRgbds(const std::string& sdas_text, const std::string& name) {
  std::istringstream sdas(sdas_text);
  std::string expected;
  for (std::string line; std::getline(sdas, line);) {
    if (line.rfind("\t.module", 0) == 0 || line.rfind("\t.globl", 0) == 0) continue;
    expected += line.rfind("\t.area", 0) == 0 ? "SECTION \"" + name + "\", ROM0" : RgbdsLine(line);
    expected += '\n';
  }
  return expected;
}

// The RGBDS texts of the lz unpacker and of the metasprite routine are the device's sdasgb
// texts, translated line by line (Debian has no RGBDS to assemble them).
TEST(Unpacker, TheRgbdsTextsAreTheDevicesTextsTranslated) {
  EXPECT_EQ(UnpackerSource(OutputKind::kRgbds, "pixolan_unlz", PackForm::kLz),
            TranslatedToRgbds(UnpackerSource(OutputKind::kIsas, "pixolan_unlz", PackForm::kLz),
                              "pixolan_unlz"));
  EXPECT_EQ(MetaspriteRoutine(OutputKind::kRgbds, "pixolan_metasprite"),
            TranslatedToRgbds(MetaspriteRoutine(OutputKind::kIsas, "pixolan_metasprite"),
                              "pixolan_metasprite"));
}

TEST(Unpacker, NamesItsRoutineInEveryLine) {
  for (const PackForm pack : {PackForm::kRle, PackForm::kLz}) {
    for (const OutputForm& form : OutputForms()) {
      const std::string text = UnpackerSource(form.kind, "game_unpack", pack);
      EXPECT_EQ(text.find("@NAME@"), std::string::npos);
      EXPECT_NE(text.find("game_unpack"), std::string::npos);
    }
  }
  EXPECT_NE(CUnpackerHeader("game_unpack").find("#ifndef GAME_UNPACK_H"), std::string::npos);
}

}  // namespace
}  // namespace pixolan
