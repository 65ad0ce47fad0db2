#include "importer/import_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "cli/command_line.h"
#include "platform/png_encoder.h"
#include "render/map_picture.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// A PNG of the picture written by libpng's own writer in the format asked for (RGBA, RGB,
// grey, or indexed through a colour map of its own).
Bytes WritePng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba,
               std::uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels = rgba;
  std::vector<std::uint8_t> colour_map;
  if (format == PNG_FORMAT_GRAY) {
    std::vector<std::uint8_t> grey;
    for (std::size_t i = 0; i < rgba.size(); i += 4) grey.push_back(rgba[i]);
    pixels = grey;
    image.format = PNG_FORMAT_GRAY;
  } else if (format == PNG_FORMAT_RGB) {
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    pixels = rgb;
    image.format = PNG_FORMAT_RGB;
  } else if (format == PNG_FORMAT_FLAG_COLORMAP) {
    // Every colour once in a map of 256 entries, most of them unused.
    colour_map.assign(256 * 4, 0x77);
    std::vector<std::uint8_t> index;
    std::size_t used = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      std::size_t k = 0;
      while (k < used && !std::equal(rgba.begin() + static_cast<std::ptrdiff_t>(i),
                                     rgba.begin() + static_cast<std::ptrdiff_t>(i + 4),
                                     colour_map.begin() + static_cast<std::ptrdiff_t>(4 * k))) {
        ++k;
      }
      if (k == used)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(i), 4,
                    colour_map.begin() + static_cast<std::ptrdiff_t>(4 * used++));
      index.push_back(static_cast<std::uint8_t>(k));
    }
    pixels = index;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 256;
  }
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                                      colour_map.empty() ? nullptr : colour_map.data()),
            0);
  Bytes out(size);
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0,
                                      colour_map.empty() ? nullptr : colour_map.data()),
            0);
  out.resize(size);
  return out;
}

// A 32x16 picture of 8x8 tiles in two palettes, a mirrored tile among them, its top left
// pixel transparent when clear is set.
std::vector<std::uint8_t> Picture(bool clear, bool grey) {
  const std::array<std::uint32_t, 8> colours = {0xffffff, 0xaaaaaa, 0x555555, 0x000000,
                                                0xff8040, 0x40ff80, 0x8040ff, 0x202020};
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      const std::uint32_t tile = (y / 8) * 4 + x / 8;
      const std::uint32_t sx = tile == 3 ? 7 - x % 8 : x % 8;  // tile 3 mirrors tile 0
      const std::uint32_t palette = grey || tile % 2 == 0 || tile == 3 ? 0 : 4;
      // With a clear pixel, three colours a tile: the fully transparent pixels are the fourth.
      const std::uint32_t c = colours[palette + (sx + y % 8) % (clear ? 3 : 4)];
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                   static_cast<std::uint8_t>(c), 255});
    }
  }
  if (clear) rgba[3] = 0;
  return rgba;
}

// The map drawn back from the folder equals the picture at every opaque pixel.
void ExpectDrawsAs(const fixture::TempFolder& dir, const std::string& tileset,
                   const std::string& map, const std::vector<std::uint8_t>& rgba) {
  const std::optional<ColourPicture> drawn = RenderMapInColour(dir.folder(), tileset, map);
  ASSERT_TRUE(drawn) << map;
  ASSERT_EQ(drawn->rgb.size() / 3, rgba.size() / 4);
  for (std::size_t p = 0; p < rgba.size() / 4; ++p) {
    if (rgba[4 * p + 3] == 0) continue;
    ASSERT_TRUE(std::equal(drawn->rgb.begin() + static_cast<std::ptrdiff_t>(3 * p),
                           drawn->rgb.begin() + static_cast<std::ptrdiff_t>(3 * p + 3),
                           rgba.begin() + static_cast<std::ptrdiff_t>(4 * p)))
        << map << " pixel " << p;
  }
}

// Indexed (with unused entries), grey, RGB and RGBA pictures with a transparent pixel: each
// becomes a tileset and a map that draw as the picture.
TEST(RunImport, MakesEveryKindOfPngIntoFilesThatDrawAsIt) {
  struct Case {
    const char* name;
    std::uint32_t format;
    bool clear, grey;
  };
  const Case kCases[] = {{"indexed", PNG_FORMAT_FLAG_COLORMAP, false, false},
                         {"grey", PNG_FORMAT_GRAY, false, true},
                         {"rgb", PNG_FORMAT_RGB, false, false},
                         {"rgba", PNG_FORMAT_RGBA, true, false}};
  for (const Case& c : kCases) {
    fixture::TempFolder pictures, dir;
    const std::vector<std::uint8_t> rgba = Picture(c.clear, c.grey);
    pictures.write(std::string(c.name) + ".PNG", WritePng(32, 16, rgba, c.format));
    ImportRequest request;
    request.pictures = {(pictures / (std::string(c.name) + ".PNG")).string()};
    request.folder = dir.path().string();
    request.options.hflip_redundancy = true;
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    const ImportReport report = RunImport(request, readout, prompts);
    EXPECT_TRUE(prompts.messages.empty()) << c.name << ": " << prompts.messages.front().second;
    ASSERT_TRUE(report.written) << c.name;
    EXPECT_EQ(report.files, (std::vector<std::string>{std::string(c.name) + ".gbr",
                                                      std::string(c.name) + ".gbm"}));
    EXPECT_EQ(report.palettes, c.grey ? 1u : 2u) << c.name;
    EXPECT_TRUE(report.proven);
    // Every tile is one pattern: one tile, the second palette's colours put in the slots of the
    // first's (tile 3, tile 0 mirrored, is no other). The clear pixel of tile 0, a colour of its
    // own, makes that one a second; and its palette's colour 0, the first palette's three colours
    // are in slots 1 to 3, which the second palette of three cannot match: a third.
    EXPECT_EQ(report.tiles, c.grey || !c.clear ? 1u : 3u) << c.name;
    ExpectDrawsAs(dir, std::string(c.name) + ".gbr", std::string(c.name) + ".gbm", rgba);
  }
}

// What an import refuses, writing nothing: a file of its names there already, another tileset
// beside it (both taken with force), no PNG, a size that is no multiple of the tile.
TEST(RunImport, WritesNothingItWasNotAskedToReplace) {
  fixture::TempFolder pictures, dir;
  pictures.write("a.png", WritePng(32, 16, Picture(false, false), PNG_FORMAT_RGBA));
  pictures.write("odd.png",
                 WritePng(12, 8, std::vector<std::uint8_t>(12 * 8 * 4, 255), PNG_FORMAT_RGBA));
  pictures.write("no.png", {1, 2, 3});
  const auto import = [&](const char* picture, bool force) {
    ImportRequest request;
    request.pictures = {(pictures / picture).string()};
    request.folder = dir.path().string();
    request.force = force;
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    const ImportReport report = RunImport(request, readout, prompts);
    return std::make_pair(
        report.written, prompts.messages.empty() ? std::string() : prompts.messages.front().second);
  };
  // A folder that is not there is made, where the folder it would be in exists.
  {
    ImportRequest request;
    request.pictures = {(pictures / "a.png").string()};
    request.folder = (dir / "new").string();
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    EXPECT_TRUE(RunImport(request, readout, prompts).written);
    EXPECT_TRUE(dir.exists("new/a.gbm"));
    request.folder = (dir / "no/such").string();
    EXPECT_FALSE(RunImport(request, readout, prompts).written);
    std::filesystem::remove_all(dir / "new");
  }
  dir.write("a.gbm", {9});
  auto [written, said] = import("a.png", false);
  EXPECT_FALSE(written);
  EXPECT_NE(said.find("a.gbm stands in"), std::string::npos) << said;
  EXPECT_EQ(dir.read("a.gbm"), (Bytes{9}));
  EXPECT_FALSE(dir.exists("a.gbr"));
  std::filesystem::remove(dir / "a.gbm");
  dir.write("other.gbr", {9});
  std::tie(written, said) = import("a.png", false);
  EXPECT_FALSE(written);
  EXPECT_NE(said.find("holds the tileset other.gbr"), std::string::npos) << said;
  std::tie(written, said) = import("a.png", true);
  EXPECT_TRUE(written) << said;
  std::filesystem::remove(dir / "other.gbr");
  // A name with a control character: the scan would leave the map out.
  std::filesystem::remove(dir / "a.gbr");
  std::filesystem::remove(dir / "a.gbm");
  pictures.write("line\nbreak.png", WritePng(32, 16, Picture(false, false), PNG_FORMAT_RGBA));
  std::tie(written, said) = import("line\nbreak.png", false);
  EXPECT_FALSE(written);
  EXPECT_EQ(said, "line\\nbreak.gbr");
  for (const char* bad : {"no.png", "odd.png"}) {
    std::filesystem::remove(dir / "a.gbr");
    std::filesystem::remove(dir / "a.gbm");
    std::tie(written, said) = import(bad, true);
    EXPECT_FALSE(written) << bad;
    EXPECT_NE(said.find(bad), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << bad;
  }
}

// The command line end to end: the demo's maps drawn at their own size, imported back into a
// folder of their own, draw as before; the import optimizes and exports as any folder does.
TEST(RunImport, GivesBackTheDemoAsItDraws) {
  fixture::TempFolder demo, out;
  fixture::CopyTree(PIXOLAN_EXAMPLE_DIR, demo.path());
  std::ostringstream o, e;
  const auto run = [&](std::vector<std::string> args) {
    o.str(""), e.str("");
    return RunCommandLine(args, o, e, false);
  };
  ASSERT_EQ(run({"-q", "preview", "--scale", "1", demo.path().string()}), 0) << e.str();
  ASSERT_EQ(run({"import", "--name", "back", "--hflip-redundancy", "--vflip-redundancy",
                 (demo / "preview/level.png").string(), (demo / "preview/title.png").string(),
                 out.path().string()}),
            0)
      << e.str();
  EXPECT_EQ(o.str().rfind("imported: 2 maps, ", 0), 0u) << o.str();
  EXPECT_NE(o.str().find("(the fewest there are)"), std::string::npos) << o.str();
  // The demo's maps use palettes 0 and 1 of its tileset: no more come back.
  EXPECT_NE(o.str().find(", 2 palettes "), std::string::npos) << o.str();
  for (const char* map : {"level", "title"}) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(
                  &image, (demo / "preview" / (std::string(map) + ".png")).c_str()),
              0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
    ExpectDrawsAs(out, "back.gbr", std::string(map) + ".gbm", rgba);
  }
  EXPECT_EQ(run({"-q", "optimize", "--same-palette-redundancy", out.path().string()}), 0)
      << e.str();
  EXPECT_EQ(run({"-q", "export", "--export-tileset", "--export-rows", out.path().string()}), 0)
      << e.str();
  EXPECT_TRUE(out.exists("exported/back_tileset.bin"));
  EXPECT_TRUE(out.exists("exported/level_x.bin"));
}

// What the import says and goes on is a warning of the command line, which --strict fails; a
// soft edge is taken by --alpha-threshold.
TEST(RunImport, SaysItsWarningsOnTheCommandLine) {
  fixture::TempFolder dir;
  // One 8x8 tile: #aaaaaa and #abaaaa (one colour on the device) and a pixel at alpha 100.
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 64; ++i) {
    const std::uint8_t red = i % 2 == 0 ? 0xaa : 0xab;
    rgba.insert(rgba.end(), {red, 0xaa, 0xaa, static_cast<std::uint8_t>(i == 63 ? 100 : 255)});
  }
  fixture::WriteBytes(dir / "near.png", WritePng(8, 8, rgba, PNG_FORMAT_RGBA));
  std::ostringstream o, e;
  const auto run = [&](std::vector<std::string> args) {
    o.str(""), e.str("");
    args.push_back((dir / "near.png").string());
    args.push_back((dir / "out").string());
    return RunCommandLine(args, o, e, false);
  };
  EXPECT_EQ(run({"import"}), 1);  // the soft pixel
  EXPECT_NE(e.str().find("1 pixel is partly transparent; --alpha-threshold N"), std::string::npos)
      << e.str();
  EXPECT_EQ(run({"import", "--alpha-threshold", "128"}), 0) << e.str();
  EXPECT_EQ(e.str(), "pixolan: warning: #abaaaa and #aaaaaa are one colour on the device\n");
  EXPECT_NE(o.str().find("\ncolour 0 of palette 0 stands for the fully transparent pixels; the "
                         "tileset gives it as white\n"),
            std::string::npos)
      << o.str();
  EXPECT_EQ(run({"--strict", "import", "--force", "--alpha-threshold", "128"}), 1);
  EXPECT_NE(e.str().find("pixolan: warning: #abaaaa"), std::string::npos) << e.str();
  // Given palettes: the file's, said in the summary.
  // Colour 0, white, for the clear pixel; #aaaaaa for the rest.
  const std::string gpl = "GIMP Palette\n255 255 255\n170 170 170\n";
  fixture::WriteBytes(dir / "game.gpl", Bytes(gpl.begin(), gpl.end()));
  const std::string palettes = (dir / "game.gpl").string();
  EXPECT_EQ(run({"import", "--force", "--alpha-threshold", "128", "--palettes", palettes}), 0)
      << e.str();
  EXPECT_EQ(o.str().rfind("imported: 1 map, 1 tile, 1 palette (as " + palettes + " gives them)", 0),
            0u)
      << o.str();
}

// --keep-palette-order: the picture's own palette, in its order, is the tileset's.
TEST(RunImport, KeepsAnIndexedPicturesPaletteOrder) {
  fixture::TempFolder pictures, dir;
  const std::vector<PngColour> own = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  Bytes file;
  const std::unique_ptr<PngWriter> png =
      PngWriter::Start(8, 8, own, [&](const std::uint8_t* b, std::size_t n) {
        file.insert(file.end(), b, b + n);
        return true;
      });
  ASSERT_TRUE(png);
  for (std::uint8_t y = 0; y < 8; ++y) {
    const std::uint8_t row[8] = {0, 1, 2, 3, 3, 2, 1, static_cast<std::uint8_t>(y % 4)};
    ASSERT_TRUE(png->write_row(row));
  }
  ASSERT_TRUE(png->finish());
  pictures.write("own.png", file);
  ImportRequest request;
  request.pictures = {(pictures / "own.png").string()};
  request.folder = dir.path().string();
  request.keep_palette_order = true;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  const ImportReport report = RunImport(request, readout, prompts);
  ASSERT_TRUE(report.written) << prompts.messages.front().second;
  EXPECT_EQ(report.palettes_from, request.pictures.front());
  std::optional<MapDrawing> drawing = MapDrawing::Open(dir.folder(), "own.gbr", "own.gbm");
  ASSERT_TRUE(drawing);
  const std::vector<Colour> colours = drawing->colours();
  ASSERT_GE(colours.size(), 4u);
  for (std::size_t c = 0; c < 4; ++c) {
    EXPECT_EQ(colours[c].red, own[c].red) << c;
    EXPECT_EQ(colours[c].green, own[c].green) << c;
    EXPECT_EQ(colours[c].blue, own[c].blue) << c;
  }
}

// A tile of a screen: one of three patterns of colour slots (none a mirror image of another),
// its slots in four colours, mirrored left to right where asked.
struct ScreenTile {
  int pattern;
  std::array<std::uint32_t, 4> colours;
  bool hflip = false;
};
constexpr std::array<std::uint32_t, 4> kGreys = {0xffffff, 0xaaaaaa, 0x555555, 0x000000};
// Four colours the greys' palette holds none of, not light to dark in the pattern's slots: the
// slot order that makes a pattern one of the greys' is the search's to find.
constexpr std::array<std::uint32_t, 4> kReds = {0x800000, 0xff8080, 0x400000, 0xffc0c0};

std::uint32_t PatternSlot(int pattern, std::uint32_t x, std::uint32_t y) {
  switch (pattern) {
    case 0:
      return (x + y) % 4;
    case 1:
      return (x / 2 + 3 * y) % 4;
    default:
      return (x * x + y / 2) % 4;
  }
}

// A screen of one row of 8x8 tiles, as RGBA.
std::vector<std::uint8_t> Screen(const std::vector<ScreenTile>& tiles) {
  const auto width = static_cast<std::uint32_t>(8 * tiles.size());
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const ScreenTile& t = tiles[x / 8];
      const std::uint32_t c = t.colours[PatternSlot(t.pattern, t.hflip ? 7 - x % 8 : x % 8, y)];
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                   static_cast<std::uint8_t>(c), 255});
    }
  }
  return rgba;
}

// Imports the picture (written as name.png) into dir; the report and the first box's text.
std::pair<ImportReport, std::string> ImportInto(
    const fixture::TempFolder& dir, const std::string& name, const std::vector<std::uint8_t>& rgba,
    const std::function<void(ImportRequest&)>& ask = {}) {
  fixture::TempFolder pictures;
  pictures.write(name + ".png", WritePng(static_cast<std::uint32_t>(rgba.size() / 4 / 8), 8, rgba,
                                         PNG_FORMAT_RGBA));
  ImportRequest request;
  request.pictures = {(pictures / (name + ".png")).string()};
  request.folder = dir.path().string();
  request.options.hflip_redundancy = true;
  if (ask) ask(request);
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  ImportReport report = RunImport(request, readout, prompts);
  return {report, prompts.messages.empty() ? std::string() : prompts.messages.front().second};
}

// A record of the tile designer's own (its settings) and a deleted one, appended to a tileset.
fixture::Bytes DesignerRecords() {
  fixture::Bytes records = {3, 0, 0, 0, 5, 0, 0, 0, 'v', 'i', 'e', 'w', 7};
  records.insert(records.end(), {255, 0, 0, 0, 2, 0, 0, 0, 0xde, 0xad});
  return records;
}

// Screens imported one at a time into one tileset: the second adds only the tiles the first
// lacks (the same tile, its mirror image and its pattern in other colours are found), the
// first map draws as before pixel for pixel, and the tileset keeps its tiles, its numbers and
// the records of the tile designer it holds.
TEST(RunImport, AddsScreensToTheFoldersTileset) {
  fixture::TempFolder dir;
  const std::vector<std::uint8_t> first = Screen({{0, kGreys}, {1, kGreys}});
  auto [report, said] = ImportInto(dir, "room", first);
  ASSERT_TRUE(report.written) << said;
  ASSERT_EQ(report.tiles, 2u);
  ASSERT_EQ(report.palettes, 1u);
  const fixture::Bytes records = DesignerRecords();
  Bytes tileset = dir.read("room.gbr");
  tileset.insert(tileset.end(), records.begin(), records.end());
  dir.write("room.gbr", tileset);
  const std::optional<ColourPicture> before =
      RenderMapInColour(dir.folder(), "room.gbr", "room.gbm");
  ASSERT_TRUE(before);

  // Tile 0 again, tile 0 mirrored, a new pattern, tile 0's pattern in four new colours, and
  // tiles 0, 1 and 0 mirrored with two of their greys swapped: new tiles, but for the mirror
  // image, as the palette that stands keeps its order (the first map draws through it), though
  // more of the screen's tiles would be found under the swapped order.
  const std::array<std::uint32_t, 4> swapped = {kGreys[1], kGreys[0], kGreys[2], kGreys[3]};
  const std::vector<std::uint8_t> second = Screen({{0, kGreys},
                                                   {0, kGreys, true},
                                                   {2, kReds},
                                                   {0, kReds},
                                                   {0, swapped},
                                                   {1, swapped},
                                                   {0, swapped, true}});
  std::tie(report, said) = ImportInto(dir, "hall", second);
  ASSERT_TRUE(report.written) << said;
  EXPECT_TRUE(report.added);
  EXPECT_EQ(report.files, (std::vector<std::string>{"room.gbr", "hall.gbm"}));
  EXPECT_EQ(report.tiles, 5u);  // the new pattern and the two of swapped greys
  EXPECT_EQ(report.palettes, 2u);
  EXPECT_EQ(ImportSummary(report),
            "added to room.gbr: 1 map, 3 new tiles (5 in all), 1 new palette (2 in all)");
  ExpectDrawsAs(dir, "room.gbr", "hall.gbm", second);
  ExpectDrawsAs(dir, "room.gbr", "room.gbm", first);
  const std::optional<ColourPicture> after =
      RenderMapInColour(dir.folder(), "room.gbr", "room.gbm");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->rgb, before->rgb);
  // The tiles that stood keep their pixels at their numbers; the records of the tile designer
  // stand as they stood, in order, at the end of the file.
  const Bytes added = dir.read("room.gbr");
  constexpr std::size_t kPixels = 8 + 4 + 40;  // magic, record header, tile data head
  ASSERT_GT(added.size(), kPixels + 5 * 64);
  EXPECT_TRUE(std::equal(tileset.begin() + kPixels, tileset.begin() + kPixels + 2 * 64,
                         added.begin() + kPixels));
  EXPECT_TRUE(std::equal(tileset.begin() + 4 + 8, tileset.begin() + 4 + 8 + 30, added.begin() + 12))
      << "the tileset's name in its tile data record";
  ASSERT_GE(added.size(), records.size());
  EXPECT_TRUE(std::equal(records.begin(), records.end(),
                         added.end() - static_cast<std::ptrdiff_t>(records.size())));
}

// A palette whose slots its tiles and maps leave free takes new colours there: no palette is
// added, and what the first map draws is what it drew.
TEST(RunImport, PutsNewColoursIntoFreeSlots) {
  fixture::TempFolder dir;
  // Two colours of the four: slots 2 and 3 are the import's black filler, drawn by nothing.
  const std::array<std::uint32_t, 4> two = {0xffffff, 0x000000, 0xffffff, 0x000000};
  const std::vector<std::uint8_t> first = Screen({{0, two}});
  auto [report, said] = ImportInto(dir, "a", first);
  ASSERT_TRUE(report.written) << said;
  const std::optional<ColourPicture> before = RenderMapInColour(dir.folder(), "a.gbr", "a.gbm");
  ASSERT_TRUE(before);
  const std::array<std::uint32_t, 4> more = {0xffffff, 0xff0000, 0x0000ff, 0x000000};
  const std::vector<std::uint8_t> second = Screen({{1, more}});
  std::tie(report, said) = ImportInto(dir, "b", second);
  ASSERT_TRUE(report.written) << said;
  EXPECT_EQ(ImportSummary(report),
            "added to a.gbr: 1 map, 1 new tile (2 in all), 0 new palettes (1 in all); new "
            "colours in palette 0");
  ExpectDrawsAs(dir, "a.gbr", "b.gbm", second);
  const std::optional<ColourPicture> after = RenderMapInColour(dir.folder(), "a.gbr", "a.gbm");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->rgb, before->rgb);
}

// What a standing tileset cannot take is refused, naming it, and the folder stays as it was:
// more palettes or tiles than a tileset holds, tiles of another size, two tilesets with none
// named, palettes given for it, a new palette where a tile names one the file lacks; --force
// never replaces a tileset another map names.
TEST(RunImport, RefusesWhatTheStandingTilesetCannotTake) {
  struct Case {
    const char* name;
    std::function<void(const fixture::TempFolder&)> make;  // what stands in the folder
    std::vector<std::uint8_t> picture;
    std::function<void(ImportRequest&)> ask;
    const char* said;
  };
  // A tileset of tiles, each its own pattern, and of palettes, each of four colours.
  const auto standing = [](int tiles, int palettes) {
    return [tiles, palettes](const fixture::TempFolder& dir) {
      fixture::Tileset plan;
      for (int t = 0; t < tiles; ++t) {
        for (int i = 0; i < 64; ++i)
          plan.pixels.push_back(
              static_cast<std::uint8_t>(((t >> (i % 10)) & 1) + (i == 63 ? 2 : 0)));
      }
      plan.palettes.clear();
      std::vector<std::uint32_t> tile_palettes;
      for (int p = 0; p < palettes; ++p) {
        const auto v = static_cast<std::uint8_t>(8 * p);
        plan.palettes.push_back({{{v, 0, 0}, {v, 64, 0}, {v, 128, 0}, {v, 192, 0}}});
      }
      for (int t = 0; t < tiles; ++t)
        tile_palettes.push_back(static_cast<std::uint32_t>(t % palettes));
      plan.tile_palettes = tile_palettes;
      fixture::MakeTileset(plan).write(dir / "set.gbr");
    };
  };
  const std::vector<std::uint8_t> greys = Screen({{0, kGreys}, {1, kGreys}, {2, kGreys}});
  // The colours of the standing tileset's palette 0.
  constexpr std::array<std::uint32_t, 4> kGreens = {0x000000, 0x004000, 0x008000, 0x00c000};
  const auto named = [](const char* map) {
    return [map](const fixture::TempFolder& dir) {
      fixture::MakeNewMap(fixture::NewMapOfTiles({0}, "set.gbr")).write(dir / map);
    };
  };
  const Case kCases[] = {
      {"9 palettes",
       standing(8, 8),
       greys,
       {},
       "the tileset holds 8 palettes and the pictures need 1 more, more than the 8 a tileset "
       "holds"},
      {"1025 tiles",
       standing(1022, 1),
       Screen({{0, kGreens}, {1, kGreens}, {2, kGreens}}),
       {},
       "the pictures make 3 different tiles of 8x8, 1025 with the 1022 of the tileset, more "
       "than the 1024 a tileset holds"},
      {"a second palette of greys", standing(1, 1), greys,
       [](ImportRequest& r) { r.options.dmg = true; },
       "the tileset holds 1 palette and the pictures need 1 more, more than the 1 of the "
       "original Game Boy"},
      {"another size", standing(1, 1), Screen({{0, kGreys}, {1, kGreys}}),
       [](ImportRequest& r) {
         r.options.tile = {16, 8};
         r.tile_size_given = true;
       },
       "set.gbr holds tiles of 8x8, which the pictures added to it are cut in, not 16x8; "
       "nothing is written"},
      {"two tilesets",
       [&](const fixture::TempFolder& dir) {
         standing(1, 1)(dir);
         std::filesystem::copy_file(dir / "set.gbr", dir / "two.gbr");
       },
       greys,
       {},
       "holds the tilesets set.gbr and two.gbr; --name says which one the pictures are "
       "added to"},
      {"given palettes",
       [&](const fixture::TempFolder& dir) {
         standing(1, 1)(dir);
         dir.write_text("game.gpl", "GIMP Palette\n255 255 255\n170 170 170\n");
       },
       greys, [](ImportRequest& r) { r.palettes = r.folder + "/game.gpl"; }, "set.gbr stands in "},
      {"a palette the tileset lacks",
       [](const fixture::TempFolder& dir) {
         // Tile 0 in palette 3 of the one palette the file defines; tile 1 draws all four
         // colours of palette 0, which has then no free slot.
         fixture::Tileset plan;
         plan.pixels.assign(64, 1);
         for (int i = 0; i < 64; ++i) plan.pixels.push_back(static_cast<std::uint8_t>(i % 4));
         plan.tile_palettes = std::vector<std::uint32_t>{3, 0};
         fixture::MakeTileset(plan).write(dir / "set.gbr");
       },
       Screen({{0, kReds}}),
       {},
       "the pictures need a palette more than the 1 of set.gbr, where a tile or a map of the "
       "folder names palette 3, which the tileset does not define"},
      {"force",
       [&](const fixture::TempFolder& dir) {
         standing(1, 1)(dir);
         named("old.gbm")(dir);
       },
       greys,
       [](ImportRequest& r) {
         r.name = "set";
         r.force = true;
       },
       "old.gbm names the tileset set.gbr, which --force would replace: its cells would name "
       "tiles that are gone; nothing is written"},
  };
  for (const Case& c : kCases) {
    fixture::TempFolder dir;
    c.make(dir);
    const auto stood = fixture::Snapshot(dir.path());
    const auto [report, said] = ImportInto(dir, "new", c.picture, c.ask);
    EXPECT_FALSE(report.written) << c.name;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(fixture::Snapshot(dir.path()), stood) << c.name;
  }
  // --force replaces a tileset that only the maps it writes name.
  fixture::TempFolder dir;
  standing(1, 1)(dir);
  named("new.gbm")(dir);
  const auto [report, said] = ImportInto(dir, "new", greys, [](ImportRequest& r) {
    r.name = "set";
    r.force = true;
  });
  EXPECT_TRUE(report.written) << said;
  EXPECT_FALSE(report.added);
}

}  // namespace
}  // namespace pixolan
