// Super Game Boy borders: a picture imported into a border file, exported in every form as the
// transfers take it, drawn by the preview and shown by the emulated Super Game Boy.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "importer/import_run.h"
#include "platform/png_decoder.h"
#include "preview/device_rom.h"
#include "preview/device_screen.h"
#include "session/session.h"
#include "support/bytes_match.h"
#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/rgba_png.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using Rgba = std::array<std::uint8_t, 4>;

constexpr std::uint32_t kWidth = 256, kHeight = 224;

// Tile A, three colours: its pixels as the slots of its palette, which the import orders light
// to dark (1 white, 2 red, 3 black). No mirror image of it is itself.
int SlotOfA(std::uint32_t x, std::uint32_t y) {
  if (y == 0) return x == 0 ? 1 : x == 1 ? 2 : 3;
  return y == 7 ? 2 : 3;
}
Rgba ColourOfA(int slot) {
  return slot == 1   ? Rgba{255, 255, 255, 255}
         : slot == 2 ? Rgba{255, 0, 0, 255}
                     : Rgba{0, 0, 0, 255};
}
// Tile B, fifteen greys, none of them A's: slot s is the grey of 5 bits 2 (16 - s), light to
// dark; they cannot share a palette of 15 with A's colours.
int SlotOfB(std::uint32_t x, std::uint32_t y) { return static_cast<int>((x + 8 * y) % 15) + 1; }
std::uint8_t GreyOfB(int slot) { return static_cast<std::uint8_t>(2 * (16 - slot)); }
Rgba ColourOfB(int slot) {
  const auto v = static_cast<std::uint8_t>(GreyOfB(slot) << 3 | GreyOfB(slot) >> 2);
  return {v, v, v, 255};
}

// A picture of the border's size, every pixel transparent, with tiles drawn into its cells.
struct Picture {
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4);
  void put(std::uint32_t x, std::uint32_t y, Rgba c) {
    std::copy(c.begin(), c.end(), rgba.data() + (std::size_t{y} * kWidth + x) * 4);
  }
  // The cell (cx, cy) drawn from pixel(x, y) of a tile, mirrored as asked.
  void tile(std::uint32_t cx, std::uint32_t cy, bool h, bool v,
            const std::function<Rgba(std::uint32_t, std::uint32_t)>& pixel) {
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        put(cx * 8 + x, cy * 8 + y, pixel(h ? 7 - x : x, v ? 7 - y : y));
      }
    }
  }
};

Rgba A(std::uint32_t x, std::uint32_t y) { return ColourOfA(SlotOfA(x, y)); }
Rgba B(std::uint32_t x, std::uint32_t y) { return ColourOfB(SlotOfB(x, y)); }

// A at the top left, mirrored left to right beside it, top to bottom below it and both ways
// below that; B at the bottom right.
Bytes Border() {
  Picture p;
  p.tile(0, 0, false, false, A);
  p.tile(1, 0, true, false, A);
  p.tile(0, 1, false, true, A);
  p.tile(1, 1, true, true, A);
  p.tile(31, 27, false, false, B);
  return fixture::RgbaPng(kWidth, kHeight, p.rgba);
}

// n different tiles (up to 536) in the cells round the middle: each has a mark at its top left
// and its number's 9 bits in rows 4 and 5, so that no two are equal or mirror images.
void DrawTiles(Picture& p, std::uint32_t count) {
  std::uint32_t n = 0;
  for (std::uint32_t cell = 0; cell < 32 * 28 && n < count; ++cell) {
    const std::uint32_t cx = cell % 32, cy = cell / 32;
    if (cx >= 6 && cx < 26 && cy >= 5 && cy < 23) continue;  // the middle
    p.tile(cx, cy, false, false, [n](std::uint32_t x, std::uint32_t y) {
      const std::uint32_t bit = y == 4 ? x : y == 5 && x == 0 ? 8 : 99;
      return x == 0 && y == 0                   ? Rgba{255, 0, 0, 255}
             : bit < 9 && ((n >> bit) & 1) != 0 ? Rgba{0, 255, 0, 255}
                                                : Rgba{0, 0, 255, 255};
    });
    ++n;
  }
}

// A tile of 4 bits a pixel as docs/sgb-border.md lays it out: for row r, bit 0 of its pixels in
// byte 2r, bit 1 in 2r+1, bit 2 in 16+2r, bit 3 in 17+2r, the leftmost pixel the highest bit.
Bytes TileOf(const std::function<int(std::uint32_t, std::uint32_t)>& slot) {
  Bytes out(32, 0);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      for (std::uint32_t bit = 0; bit < 4; ++bit) {
        if ((slot(x, y) >> bit & 1) != 0)
          out[(bit >= 2 ? 16 : 0) + 2 * y + (bit & 1)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
  }
  return out;
}

// The three outputs of Border(), by hand from docs/sgb-border.md.
Bytes Tiles() {
  Bytes out(32, 0);  // tile 0, the blank one
  // Tile A: row 0 is slots 1 2 3 3 3 3 3 3 (bit 0: 10111111, bit 1: 01111111), rows 1-6
  // slot 3, row 7 slot 2; no bit 2 or 3.
  const Bytes a = {0xbf, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                   0xff, 0xff, 0xff, 0x00, 0xff, 0,    0,    0,    0,    0,    0,
                   0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(TileOf(SlotOfA), a);  // the test's own encoder agrees with the hand
  out.insert(out.end(), a.begin(), a.end());
  const Bytes b = TileOf(SlotOfB);
  out.insert(out.end(), b.begin(), b.end());
  return out;
}
Bytes Map() {
  Bytes out;
  for (std::uint32_t cy = 0; cy < 28; ++cy) {
    for (std::uint32_t cx = 0; cx < 32; ++cx) {
      // Tile 0 in palette 4 (bits 10-12: 0x10 in the high byte) but where A and B stand; the
      // flips are bits 14 (0x40) and 15 (0x80).
      std::array<std::uint8_t, 2> entry = {0x00, 0x10};
      if (cx < 2 && cy < 2) entry = {0x01, static_cast<std::uint8_t>(0x10 | cx << 6 | cy << 7)};
      if (cx == 31 && cy == 27) entry = {0x02, 0x14};  // B in palette 5
      out.insert(out.end(), entry.begin(), entry.end());
    }
  }
  return out;
}
Bytes Palettes() {
  // Palette 4: transparent, white, red, black; palette 5: transparent and B's greys.
  Bytes out(64, 0);
  out[2] = 0xff, out[3] = 0x7f, out[4] = 0x1f;
  for (int s = 1; s <= 15; ++s) {
    const unsigned v = GreyOfB(s);
    const unsigned word = v | v << 5 | v << 10;
    out[static_cast<std::size_t>(32 + 2 * s)] = static_cast<std::uint8_t>(word);
    out[static_cast<std::size_t>(33 + 2 * s)] = static_cast<std::uint8_t>(word >> 8);
  }
  return out;
}

struct Imported {
  ImportReport report;
  std::vector<std::string> messages;
};

Imported ImportBorder(const fixture::TempFolder& dir, const Bytes& png, bool force = false,
                      const std::string& name = "title.png") {
  dir.write(name, png);
  ImportRequest request;
  request.border = (dir / name).string();
  request.folder = (dir / "gfx").string();
  request.force = force;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Imported out{RunImport(request, readout, prompts), {}};
  for (const auto& m : prompts.messages) out.messages.push_back(m.second);
  return out;
}

// A session on the folder gfx with the borders asked for, and what it said.
struct BorderSession {
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Session session{readout, prompts};
  explicit BorderSession(const fixture::TempFolder& dir) {
    session.controls().set_sgb_border(true);
    session.scan((dir / "gfx").string());
  }
  std::string said() const { return prompts.messages.empty() ? "" : prompts.messages[0].second; }
};

TEST(SgbBorders, BecomeTheTilesMapAndPalettesTheTransfersTake) {
  fixture::TempFolder dir;
  const Imported imported = ImportBorder(dir, Border());
  ASSERT_TRUE(imported.report.written) << (imported.messages.empty() ? "" : imported.messages[0]);
  EXPECT_EQ(ImportSummary(imported.report),
            "imported the border title.border: 3 tiles, 2 palettes (the fewest there are)");
  EXPECT_TRUE(dir.exists("gfx/title.border"));

  // The folder holds no tileset: the borders are exported alone, in every form.
  for (const char* syntax : {"", "isas", "rgbds", "c"}) {
    SCOPED_TRACE(syntax);
    BorderSession s(dir);
    Controls& c = s.session.controls();
    if (*syntax != '\0') {
      c.set_checked(Control::kIsasFormat, true);
      c.set_text_syntax(*SyntaxNamed(syntax));
    }
    ASSERT_TRUE(s.session.export_run()) << s.said();
    EXPECT_EQ(s.said(), "");
    // What a dependency file names: the border, no tileset.
    EXPECT_EQ(s.session.read(), std::vector<std::string>{"title.border"});
  }
  EXPECT_TRUE(fixture::SameBytes(dir.read("gfx/exported/title_border_tiles.bin"), Tiles()));
  EXPECT_TRUE(fixture::SameBytes(dir.read("gfx/exported/title_border_map.bin"), Map()));
  EXPECT_TRUE(fixture::SameBytes(dir.read("gfx/exported/title_border_palettes.bin"), Palettes()));
  for (const char* ext : {".z80", ".asm"}) {
    EXPECT_EQ(fixture::DbBytes(dir.read(std::string("gfx/exported/title_border_tiles") + ext)),
              Tiles());
    EXPECT_EQ(fixture::DbBytes(dir.read(std::string("gfx/exported/title_border_map") + ext)),
              Map());
    EXPECT_EQ(fixture::DbBytes(dir.read(std::string("gfx/exported/title_border_palettes") + ext)),
              Palettes());
  }
  const Bytes asm_bytes = dir.read("gfx/exported/title_border_palettes.asm");
  const std::string rgbds(asm_bytes.begin(), asm_bytes.end());
  EXPECT_NE(rgbds.find("\r\ntitle_border_palettes::\r\n"), std::string::npos);
  EXPECT_NE(rgbds.find("$00,$00,$ff,$7f,$1f,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00 ; "
                       "palette 4\r\n"),
            std::string::npos);
  EXPECT_NE(rgbds.find("DEF title_border_palettes_COUNT EQU $0002"), std::string::npos);
  const Bytes header = dir.read("gfx/exported/title_border_map.h");
  const std::string h(header.begin(), header.end());
  EXPECT_NE(h.find("#define TITLE_BORDER_MAP_WIDTH 32"), std::string::npos) << h;
  EXPECT_NE(h.find("#define TITLE_BORDER_MAP_HEIGHT 28"), std::string::npos);
  const Bytes source = dir.read("gfx/exported/title_border_tiles.c");
  const std::string c(source.begin(), source.end());
  EXPECT_NE(c.find("\t0xbf, 0x7f, 0xff, 0xff"), std::string::npos);

  // A file that is no border is said, and its earlier outputs do not stand for it.
  dir.write("gfx/title.border", Bytes{'S', 'G', 'B', 'B', 1});
  BorderSession s(dir);
  s.session.controls().set_checked(Control::kIsasFormat, true);
  s.session.controls().set_text_syntax(TextSyntax::kC);
  ASSERT_TRUE(s.session.export_run());
  EXPECT_NE(s.said().find("title.border: it is no border file"), std::string::npos) << s.said();
  EXPECT_FALSE(dir.exists("gfx/exported/title_border_tiles.c"));
  EXPECT_FALSE(dir.exists("gfx/exported/title_border_tiles.h"));
  EXPECT_TRUE(dir.exists("gfx/exported/title_border_tiles.bin"));  // of another form: left
}

// Borders asked for in a folder that holds none: said, a box where there is nothing else to do,
// a warning beside a tileset's exports.
TEST(SgbBorders, ARunOfNoBorderSaysSo) {
  fixture::TempFolder dir;
  dir.write("gfx/readme.txt", Bytes{'x'});
  {
    BorderSession s(dir);
    EXPECT_TRUE(s.session.export_run());
    EXPECT_NE(s.said().find("nothing for Export: the folder holds no border"), std::string::npos)
        << s.said();
  }
  {
    BorderSession s(dir);
    EXPECT_TRUE(s.session.preview(false));
    EXPECT_NE(s.said().find("nothing for the preview"), std::string::npos) << s.said();
  }
  std::filesystem::copy(PIXOLAN_EXAMPLE_DIR, dir / "gfx", std::filesystem::copy_options::recursive);
  BorderSession s(dir);
  s.session.controls().set_checked(Control::kExportTileset, true);
  ASSERT_TRUE(s.session.export_run());
  EXPECT_EQ(s.said(), "");
  EXPECT_EQ(s.session.warnings(),
            std::vector<std::string>{"--sgb-border: the folder holds no border (NAME.border, "
                                     "which import --sgb-border makes)"});
}

// The preview draws the border, its transparent pixels as the checker.
TEST(SgbBorders, ThePreviewDrawsTheBorder) {
  fixture::TempFolder dir;
  ASSERT_TRUE(ImportBorder(dir, Border()).report.written);
  BorderSession s(dir);
  ASSERT_TRUE(s.session.preview(false, 1)) << s.said();
  EXPECT_EQ(s.said(), "");
  std::string reason;
  const std::optional<DecodedPng> png = DecodePng(dir.read("gfx/preview/title_border.png"), reason);
  ASSERT_TRUE(png) << reason;
  ASSERT_EQ(png->width, kWidth);
  ASSERT_EQ(png->height, kHeight);
  const auto at = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = png->rgba.data() + (std::size_t{y} * kWidth + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(0, 0), ColourOfA(1));
  EXPECT_EQ(at(1, 0), ColourOfA(2));
  EXPECT_EQ(at(15, 0), ColourOfA(1));  // mirrored left to right
  EXPECT_EQ(at(0, 15), ColourOfA(1));  // top to bottom
  EXPECT_EQ(at(15, 15), ColourOfA(1));
  EXPECT_EQ(at(0, 7), ColourOfA(2));
  EXPECT_EQ(at(248 + 3, 216 + 1), ColourOfB(SlotOfB(3, 1)));
  EXPECT_EQ(at(100, 100), (Rgba{0xee, 0xee, 0xee, 255}));  // the middle: the checker
  EXPECT_EQ(at(104, 100), (Rgba{0xcc, 0xcc, 0xcc, 255}));
}

TEST(SgbBorders, RefuseWhatABorderCannotBe) {
  struct Case {
    const char* what;
    std::function<void(Picture&)> draw;
    std::uint32_t width;
    std::string said;
  };
  const auto many_colours = [](std::uint32_t colours) {
    return [colours](std::uint32_t x, std::uint32_t y) {
      const auto k = static_cast<std::uint8_t>((x + 8 * y) % colours);
      return Rgba{static_cast<std::uint8_t>(k * 16), 0, 100, 255};
    };
  };
  const Case cases[] = {
      {"a picture of another size", [](Picture&) {}, 255,
       "title.png: 255x224 pixels, and a border is 256x224"},
      {"an opaque pixel in the middle",
       [](Picture& p) {
         p.put(100, 50, {1, 2, 3, 255});
       },
       256, "title.png: the pixel at (100, 50) is not fully transparent, in the middle 160x144"},
      {"16 opaque colours in a tile",
       [&](Picture& p) { p.tile(2, 0, false, false, many_colours(16)); }, 256,
       "title.png: the tile at (16, 0) has 16 opaque colours, more than the 15 of a border "
       "palette beside its transparent colour"},
      {"four palettes",
       [](Picture& p) {
         for (std::uint32_t t = 0; t < 4; ++t) {
           p.tile(t, 0, false, false, [t](std::uint32_t x, std::uint32_t y) {
             return Rgba{static_cast<std::uint8_t>(((x + 8 * y) % 15) * 16), 0,
                         static_cast<std::uint8_t>(t * 64), 255};
           });
         }
       },
       256, "palettes the others leave"},
      {"257 tiles and the blank one", [](Picture& p) { DrawTiles(p, 257); }, 256,
       "title.png makes 258 different tiles of 8x8 (mirror images one), more than the 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempFolder dir;
    Picture p;
    c.draw(p);
    std::vector<std::uint8_t> rgba = p.rgba;
    if (c.width != kWidth) {
      rgba.clear();
      rgba.resize(std::size_t{c.width} * kHeight * 4);
    }
    const Imported imported = ImportBorder(dir, fixture::RgbaPng(c.width, kHeight, rgba));
    EXPECT_FALSE(imported.report.written);
    ASSERT_FALSE(imported.messages.empty());
    EXPECT_NE(imported.messages[0].find(c.said), std::string::npos) << imported.messages[0];
    EXPECT_FALSE(dir.exists("gfx/title.border"));
  }
  // A border of the name stands: it is not replaced, but with force.
  fixture::TempFolder dir;
  ASSERT_TRUE(ImportBorder(dir, Border()).report.written);
  const Imported again = ImportBorder(dir, Border());
  EXPECT_FALSE(again.report.written);
  ASSERT_FALSE(again.messages.empty());
  EXPECT_NE(again.messages[0].find("title.border stands in"), std::string::npos);
  EXPECT_TRUE(ImportBorder(dir, Border(), true).report.written);
}

// The emulated Super Game Boy shows each border as the exports send it: the one above, and one
// of 200 tiles, which takes both transfers of tiles.
TEST(SgbBorders, TheSuperGameBoyShowsTheBorderAsDrawn) {
  if (!CanRunRoms() || MissingRomTool()) GTEST_SKIP() << "needs Debian's sdcc and libmgba";
  fixture::TempFolder dir;
  ASSERT_TRUE(ImportBorder(dir, Border()).report.written);
  Picture many;
  DrawTiles(many, 200);
  const Imported imported =
      ImportBorder(dir, fixture::RgbaPng(kWidth, kHeight, many.rgba), false, "many.png");
  ASSERT_TRUE(imported.report.written);
  EXPECT_EQ(imported.report.tiles, 201u);
  BorderSession s(dir);
  const std::optional<DeviceReport> report = s.session.check_on_device();
  ASSERT_TRUE(report);
  EXPECT_EQ(s.said(), "");
  EXPECT_EQ(report->same, (std::vector<std::string>{"many.border", "title.border"}));
  EXPECT_TRUE(report->differ.empty());
  std::string reason;
  const std::optional<DecodedPng> screen =
      DecodePng(dir.read("gfx/preview/title_border_device.png"), reason);
  ASSERT_TRUE(screen) << reason;
  EXPECT_EQ(screen->width, kWidth);
  EXPECT_EQ(screen->height, kHeight);
}

}  // namespace
}  // namespace pixolan
