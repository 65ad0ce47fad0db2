#include "preview/preview_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <memory>

#include "app/scan_folder.h"
#include "platform/png_encoder.h"
#include "preview/png_image.h"
#include "render/map_picture.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// A PNG's pixels as RGB, read back with libpng's own reader.
ColourPicture DecodePng(const Bytes& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
  image.format = PNG_FORMAT_RGB;
  ColourPicture picture{image.width, image.height,
                        std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  EXPECT_NE(png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr), 0);
  return picture;
}

std::array<std::uint8_t, 3> At(const ColourPicture& p, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* c = p.rgb.data() + (std::size_t{y} * p.width + x) * 3;
  return {c[0], c[1], c[2]};
}

TEST(EncodePng, WritesWhatLibpngReadsBack) {
  ColourPicture picture{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
  const std::optional<std::vector<std::uint8_t>> png = EncodePng(picture);
  ASSERT_TRUE(png);
  EXPECT_EQ(DecodePng(*png), picture);
  EXPECT_FALSE(EncodePng(ColourPicture{}));
}

// An indexed picture is written in the fewest bits its palette's colours take, its rows packed
// (the leftmost pixel highest), whatever its width: libpng reads back every pixel. The bit depth
// is the IHDR's byte 24 of the file.
TEST(PngWriter, WritesIndexedRowsInTheFewestBitsThePaletteTakes) {
  struct Case {
    std::size_t colours;
    std::uint8_t bits;
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 4}, Case{16, 4},
                       Case{17, 8}, Case{256, 8}}) {
    for (const std::uint32_t width : {1u, 5u, 9u, 17u}) {
      std::vector<PngColour> palette;
      for (std::size_t i = 0; i < c.colours; ++i) {
        palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 7)});
      }
      Bytes file;
      const std::uint32_t height = 3;
      const std::unique_ptr<PngWriter> png =
          PngWriter::Start(width, height, palette, [&](const std::uint8_t* b, std::size_t n) {
            file.insert(file.end(), b, b + n);
            return true;
          });
      ASSERT_TRUE(png);
      ColourPicture expected{width, height, {}};
      for (std::uint32_t y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (std::uint32_t x = 0; x < width; ++x) {
          const auto index = static_cast<std::uint8_t>((x * 3 + y * 5) % c.colours);
          row.push_back(index);
          expected.rgb.insert(expected.rgb.end(),
                              {palette[index].red, palette[index].green, palette[index].blue});
        }
        ASSERT_TRUE(png->write_row(row.data()));
      }
      ASSERT_TRUE(png->finish());
      ASSERT_GT(file.size(), 25u);
      EXPECT_EQ(file[24], c.bits) << c.colours << " colours";
      EXPECT_EQ(DecodePng(file), expected) << c.colours << " colours, " << width << " wide";
    }
  }
}

// A picture of few rows is deflated whole, a larger one streamed through zlib in segments on
// several threads (past 512 KiB of rows on a machine of several processors, 4 MiB on one): the
// same rows come back alike from both, a picture below both bounds and one past both.
TEST(PngWriter, WritesTheSameRowsWholeAndStreamed) {
  const std::uint32_t width = 4096;  // 5 colours: 4 bits, 2049 bytes a row with its filter byte
  std::vector<PngColour> palette;
  for (std::uint8_t i = 0; i < 5; ++i) palette.push_back({i, static_cast<std::uint8_t>(50 * i), 9});
  const auto written = [&](std::uint32_t height) {
    Bytes file;
    const std::unique_ptr<PngWriter> png =
        PngWriter::Start(width, height, palette, [&](const std::uint8_t* b, std::size_t n) {
          file.insert(file.end(), b, b + n);
          return true;
        });
    EXPECT_TRUE(png);
    std::vector<std::uint8_t> row(width);
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x)
        row[x] = static_cast<std::uint8_t>((x * 3 + y * 5 + x / 7) % 5);
      EXPECT_TRUE(png->write_row(row.data()));
    }
    EXPECT_TRUE(png->finish());
    return DecodePng(file);
  };
  const ColourPicture whole = written(250);      // 0.51 MB of rows
  const ColourPicture streamed = written(2060);  // 4.22 MB
  ASSERT_EQ(whole.rgb.size(), std::size_t{width} * 250 * 3);
  EXPECT_TRUE(std::equal(whole.rgb.begin(), whole.rgb.end(), streamed.rgb.begin()));
  EXPECT_EQ(At(streamed, 4095, 2059),
            (std::array<std::uint8_t, 3>{palette[(4095 * 3 + 2059 * 5 + 4095 / 7) % 5].red,
                                         palette[(4095 * 3 + 2059 * 5 + 4095 / 7) % 5].green, 9}));
}

class PreviewTest : public ::testing::Test {
 protected:
  // Two 8x8 tiles: tile 0 all colour 1, tile 1 colour 2 on its left half and 3 on its right;
  // two palettes; tile 1 in palette 1.
  void WriteFolder() {
    fixture::Tileset t;
    for (int i = 0; i < 64; ++i) t.pixels.push_back(1);
    for (int i = 0; i < 64; ++i) t.pixels.push_back(static_cast<std::uint8_t>(i % 8 < 4 ? 2 : 3));
    t.palettes = {{{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}},
                  {{{9, 9, 9}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}}}};
    t.tile_palettes = std::vector<std::uint32_t>{0, 1};
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    // Cells: tile 0 in palette 1, tile 1 mirrored left to right in palette 0, a tile not there.
    fixture::OldMap m;
    m.width = 3;
    m.height = 1;
    m.cells = {{0, 1, 0, 0}, {1, 0, 1, 0}, {9, 0, 0, 0}};
    fixture::MakeOldMap(m).write(dir / "my map.gbm");
  }
  PreviewReport Preview(bool optimized) {
    ws = std::make_unique<Workspace>();
    Controls controls = Controls::AtStart();
    ScanResult scan = ScanFolder(dir.path().string(), *ws, controls, readout, prompts, {});
    EXPECT_EQ(scan.outcome, ScanOutcome::kValidMaps);
    RunOutputs outputs(*scan.folder, prompts);
    return RunPreview(optimized, *ws, *scan.folder, readout, outputs, prompts);
  }

  fixture::TempFolder dir;
  std::unique_ptr<Workspace> ws;
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
};

TEST_F(PreviewTest, DrawsTheTilesetAndEachMapInTheirColours) {
  WriteFolder();
  const PreviewReport report = Preview(false);
  EXPECT_EQ(report.written,
            (std::vector<std::string>{"preview/tiles_tiles.png", "preview/my_map.png"}));
  EXPECT_TRUE(prompts.messages.empty());

  // The tiles: a grey line of one pixel around each, each in its tile palette; four times up.
  const ColourPicture tiles = DecodePng(dir.read("preview/tiles_tiles.png"));
  ASSERT_EQ(tiles.width, (2 * 9 + 1) * 4u);
  ASSERT_EQ(tiles.height, (1 * 9 + 1) * 4u);
  EXPECT_EQ(At(tiles, 0, 0), (std::array<std::uint8_t, 3>{0x60, 0x60, 0x60}));
  EXPECT_EQ(At(tiles, 4, 4), (std::array<std::uint8_t, 3>{255, 0, 0}));        // tile 0, p0 c1
  EXPECT_EQ(At(tiles, 10 * 4, 4), (std::array<std::uint8_t, 3>{40, 50, 60}));  // tile 1, p1 c2
  EXPECT_EQ(At(tiles, 17 * 4, 4), (std::array<std::uint8_t, 3>{70, 80, 90}));  // p1 c3

  // The map: the cells' palettes, the mirror, the cell that names no tile marked.
  // Its five colours (palette 1's colour 1, palette 0's colours 2 and 3, the checker's two) in
  // four bits a pixel.
  EXPECT_EQ(dir.read("preview/my_map.png").at(24), 4);
  const ColourPicture map = DecodePng(dir.read("preview/my_map.png"));
  ASSERT_EQ(map.width, 24 * 4u);
  ASSERT_EQ(map.height, 8 * 4u);
  EXPECT_EQ(At(map, 0, 0), (std::array<std::uint8_t, 3>{10, 20, 30}));        // tile 0 in p1
  EXPECT_EQ(At(map, 8 * 4, 0), (std::array<std::uint8_t, 3>{0, 0, 255}));     // mirrored: c3
  EXPECT_EQ(At(map, 15 * 4, 0), (std::array<std::uint8_t, 3>{0, 255, 0}));    // then c2
  EXPECT_EQ(At(map, 16 * 4, 0), (std::array<std::uint8_t, 3>{255, 0, 255}));  // no tile
}

// A tileset of two tile data records: the scan loads the last, the preview draws the first,
// whose tiles the export writes first and a map's numbers name first.
// Tiles of no pixels are no tiles: a head that claims thousands of them, 24976 pixels wide and
// none high, would make the tileset's picture their frames alone, gigabytes of them.
TEST(RenderTileset, TilesOfNoPixelsAreNoTilesThatCanBeDrawn) {
  fixture::TempFolder dir;
  fixture::Tileset t;
  t.width = 24976;
  t.height = 0;
  t.count = 4000;
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  RenderFailure failure;
  EXPECT_FALSE(RenderTileset(dir.folder(), "tiles.gbr", 16, &failure));
  EXPECT_EQ(failure.text, "tiles.gbr: no tiles that can be drawn");
}

// The tileset drawn as numbers into its colours gives RenderTileset's picture pixel for pixel,
// each colour once in the order the rows meet it: two palettes of one colour, a colour that is
// the lines' grey, a tile of a palette the tileset lacks (greys), pixel bytes past 3, more
// palettes than a byte numbers; a tileset of more than 256 colours is said not to fit.
TEST(RenderTileset, DrawsAsNumbersThePictureItDrawsInColour) {
  const auto check = [](const fixture::Tileset& t, bool fits) {
    fixture::TempFolder dir;
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    const std::optional<ColourPicture> rgb = RenderTileset(dir.folder(), "tiles.gbr", 3);
    const std::optional<NumberedPicture> numbered =
        RenderTilesetNumbered(dir.folder(), "tiles.gbr", 3);
    ASSERT_TRUE(rgb && numbered);
    ASSERT_EQ(numbered->fits, fits);
    if (!fits) return;
    ASSERT_EQ(numbered->width, rgb->width);
    ASSERT_EQ(numbered->height, rgb->height);
    ASSERT_EQ(numbered->numbers.size(), std::size_t{rgb->width} * rgb->height);
    std::size_t met = 0;  // colours met so far
    for (std::size_t i = 0; i < numbered->numbers.size(); ++i) {
      const std::size_t n = numbered->numbers[i];
      ASSERT_LE(n, met) << "pixel " << i << ": a number before its colour is met";
      if (n == met) ++met;
      const Colour& c = numbered->colours[n];
      ASSERT_EQ(
          (std::array<std::uint8_t, 3>{c.red, c.green, c.blue}),
          (std::array<std::uint8_t, 3>{rgb->rgb[3 * i], rgb->rgb[3 * i + 1], rgb->rgb[3 * i + 2]}))
          << "pixel " << i;
    }
    EXPECT_EQ(met, numbered->colours.size());
    for (std::size_t a = 0; a < met; ++a) {
      for (std::size_t b = 0; b < a; ++b) {
        const Colour &x = numbered->colours[a], &y = numbered->colours[b];
        EXPECT_FALSE(x.red == y.red && x.green == y.green && x.blue == y.blue) << a << ", " << b;
      }
    }
  };
  fixture::Tileset t;
  for (std::size_t i = 0; i < 5 * 64; ++i) {
    t.pixels.push_back(static_cast<std::uint8_t>((i * 5 + i / 7) % 4 + (i % 13 == 0 ? 4 : 0)));
  }
  // Palette 1 repeats palette 0's colours 2 and 3, its colour 0 is the lines' grey.
  t.palettes = {{{{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {9, 9, 9}}},
                {{{0x60, 0x60, 0x60}, {1, 2, 3}, {0, 0, 250}, {9, 9, 9}}}};
  t.tile_palettes = std::vector<std::uint32_t>{1, 0, 7, 1, 0};  // 7: no palette of the set
  check(t, true);
  // 70 palettes of one four colours: more keys than a byte numbers, few colours.
  t.palettes.assign(70, t.palettes[0]);
  t.tile_palettes = std::vector<std::uint32_t>{69, 0, 75, 12, 3};
  check(t, true);
  // 65 palettes of four colours each: 260 colours.
  t.palettes.clear();
  t.pixels.clear();
  std::vector<std::uint32_t> palettes;
  for (std::uint32_t p = 0; p < 65; ++p) {
    t.palettes.push_back({{{static_cast<std::uint8_t>(p), 0, 0},
                           {static_cast<std::uint8_t>(p), 1, 0},
                           {static_cast<std::uint8_t>(p), 2, 0},
                           {static_cast<std::uint8_t>(p), 3, 0}}});
    palettes.push_back(p);
    for (std::size_t i = 0; i < 64; ++i) t.pixels.push_back(static_cast<std::uint8_t>(i % 4));
  }
  t.tile_palettes = palettes;
  check(t, false);
}

TEST_F(PreviewTest, EachReaderOfATilesetKeepsItsRuleForSeveralRecords) {
  WriteFolder();
  fixture::Tileset t;
  t.pixels.assign(64 * 3, 3);  // three tiles of colour 3
  // A second tile data record at the end of the file: its 8-byte header (type 2 at 0, the
  // payload's length at 4), then the payload.
  fixture::Bytes file = dir.read("tiles.gbr");
  const fixture::Bytes payload = fixture::TileDataPayload(t);
  const fixture::Bytes header = {2,
                                 0,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(payload.size()),
                                 static_cast<std::uint8_t>(payload.size() >> 8),
                                 0,
                                 0};
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), payload.begin(), payload.end());
  dir.write("tiles.gbr", file);
  Preview(false);
  EXPECT_EQ(ws->tile_count, 3);
  const ColourPicture tiles = DecodePng(dir.read("preview/tiles_tiles.png"));
  EXPECT_EQ(tiles.width, (2 * 9 + 1) * 4u);  // the first record's two tiles
}

// A map cut short is drawn as the exporter writes it: the cells the file lacks are tile 0.
TEST_F(PreviewTest, DrawsTheCellsACutMapLacksAsTile0) {
  WriteFolder();
  fixture::OldMap m;
  m.width = 3;
  m.height = 1;
  m.cells = {{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 0}};
  fixture::ObjectFile cut = fixture::MakeOldMap(m);
  cut.move(cut.index_of(fixture::kOldMap), cut.records.size() - 1);
  cut.truncate(cut.payload_offset(cut.index_of(fixture::kOldMap)) + 162 + 16 + 3);
  cut.write(dir / "my map.gbm");
  Preview(false);
  EXPECT_TRUE(prompts.messages.empty());
  const ColourPicture map = DecodePng(dir.read("preview/my_map.png"));
  ASSERT_EQ(map.width, 24 * 4u);
  EXPECT_EQ(At(map, 0, 0), (std::array<std::uint8_t, 3>{40, 50, 60}));     // tile 1 in p1, c2
  EXPECT_EQ(At(map, 8 * 4, 0), (std::array<std::uint8_t, 3>{255, 0, 0}));  // tile 0 in p0, c1
  EXPECT_EQ(At(map, 16 * 4, 0), (std::array<std::uint8_t, 3>{255, 0, 0}));
}

// A new map of two tile data records draws as its export takes it: the last.
TEST_F(PreviewTest, DrawsTheRecordOfCellsTheExportTakes) {
  WriteFolder();
  fixture::NewMap m = fixture::NewMapOfTiles({0}, "tiles.gbr");
  fixture::ObjectFile f = fixture::MakeNewMap(m);
  fixture::NewMap last = m;
  last.cells = {{1}};
  f.insert(f.index_of(fixture::kMapTileData) + 1,
           {fixture::kMapTileData, fixture::MapTileDataPayload(last)});
  f.write(dir / "my map.gbm");
  Preview(false);
  const ColourPicture map = DecodePng(dir.read("preview/my_map.png"));
  EXPECT_EQ(At(map, 0, 0), (std::array<std::uint8_t, 3>{0, 255, 0}));  // tile 1 in p0, c2
}

// A palette the tileset does not define shows as four greys, so that its cells still read.
TEST_F(PreviewTest, DrawsAPaletteTheTilesetLacksInGreys) {
  WriteFolder();
  fixture::OldMap m;
  m.width = 2;
  m.height = 1;
  m.cells = {{0, 5, 0, 0}, {1, 2, 0, 0}};  // tile 0 is colour 1; tile 1 begins with colour 2
  fixture::MakeOldMap(m).write(dir / "my map.gbm");
  Preview(false);
  const ColourPicture map = DecodePng(dir.read("preview/my_map.png"));
  EXPECT_EQ(At(map, 0, 0), (std::array<std::uint8_t, 3>{170, 170, 170}));
  EXPECT_EQ(At(map, 8 * 4, 0), (std::array<std::uint8_t, 3>{85, 85, 85}));
}

TEST_F(PreviewTest, SaysWhetherTheOptimizedMapsDrawAsTheirOriginals) {
  WriteFolder();
  // optimized/ as the optimizer would leave it: here the same files.
  std::filesystem::create_directory(dir / "optimized");
  for (const char* name : {"tiles.gbr", "my map.gbm"}) {
    std::filesystem::copy_file(dir / name, dir / "optimized" / name);
  }
  PreviewReport report = Preview(true);
  EXPECT_EQ(report.same, (std::vector<std::string>{"optimized/my map.gbm"}));
  EXPECT_TRUE(report.differ.empty());
  EXPECT_TRUE(dir.exists("preview/my_map_optimized.png"));

  // A damaged optimized map: its first cell names the other tile.
  fixture::OldMap m;
  m.width = 3;
  m.height = 1;
  m.cells = {{1, 1, 0, 0}, {1, 0, 1, 0}, {9, 0, 0, 0}};
  fixture::MakeOldMap(m).write(dir / "optimized" / "my map.gbm");
  report = Preview(true);
  EXPECT_EQ(report.differ, (std::vector<std::string>{"optimized/my map.gbm"}));
  EXPECT_EQ(prompts.messages.back(),
            (std::pair<std::string, std::string>{
                "optimized map differs", "optimized/my map.gbm does not draw as my map.gbm"}));

  // One that is not there is named as such, not as a map that differs.
  std::filesystem::remove(dir / "optimized" / "my map.gbm");
  prompts.messages.clear();
  report = Preview(true);
  EXPECT_TRUE(report.same.empty() && report.differ.empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].first, "could not open");
  EXPECT_EQ(prompts.messages[0].second.rfind("optimized/my map.gbm: ", 0), 0u);
  EXPECT_FALSE(dir.exists("preview/my_map_optimized.png"));  // the earlier one is gone
}

// Any map whose cells its file holds is drawn, a row of cells at a time: over 16 million
// pixels, at its own size (past the sizes that are scaled up), indexed in the tileset's
// colours.

// The previews draw a band straight into the picture's numbers (draw_band_in, the tiles' width a
// constant where it is 8): band by band it gives what the plain drawing's colour numbers give
// through the same table, for tiles of 8 and of 16 pixels, flips, every palette, a palette the
// tileset lacks and cells naming no tile; through a table of scattered numbers, and of numbers
// one after another (a row of 8 is then drawn eight pixels at once).
TEST(MapDrawing, DrawsIntoThePicturesNumbersAsThePlainDrawingDoes) {
  for (const std::uint16_t side : {std::uint16_t{8}, std::uint16_t{16}}) {
    fixture::TempFolder dir;
    fixture::Tileset t;
    t.width = t.height = side;
    for (std::size_t i = 0; i < 3u * side * side; ++i) {
      // Some bytes past 3, of which a colour takes the low two bits.
      t.pixels.push_back(static_cast<std::uint8_t>((i * 7 + i / 5) % 4 + (i % 11 == 0 ? 4 : 0)));
    }
    t.palettes = {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
                  {{{21, 22, 23}, {24, 25, 26}, {27, 28, 29}, {30, 31, 32}}}};
    fixture::MakeTileset(t).write(dir / "tiles.gbr");
    fixture::NewMap m;
    m.width = 5;
    m.height = 3;
    m.properties = {{"palette", 7}};
    m.planes.assign(1, {});
    for (std::uint16_t i = 0; i < 15; ++i) {
      m.cells.push_back({static_cast<std::uint16_t>(i % 4), i % 2 == 1, i % 3 == 1, 0});
      m.planes[0].push_back(static_cast<std::uint16_t>(i % 3 == 2 ? 7 : i % 2));  // 7: no palette
    }
    fixture::MakeNewMap(m).write(dir / "m.gbm");  // tile 3 is none of the set
    std::optional<MapDrawing> plain = MapDrawing::Open(dir.folder(), "tiles.gbr", "m.gbm");
    std::optional<MapDrawing> fast = MapDrawing::Open(dir.folder(), "tiles.gbr", "m.gbm");
    ASSERT_TRUE(plain && fast);
    for (const std::size_t step : {std::size_t{7}, std::size_t{1}}) {
      std::vector<std::uint8_t> table(plain->colours().size());
      for (std::size_t n = 0; n < table.size(); ++n) {
        table[n] = static_cast<std::uint8_t>(n * step + 3);
      }
      MapDrawing::Band band;
      std::vector<std::uint8_t> numbers;
      for (std::uint64_t b = 0; b < plain->bands(); ++b) {
        ASSERT_TRUE(plain->draw_band(b, band));
        ASSERT_TRUE(fast->draw_band_in(b, table, numbers));
        ASSERT_EQ(numbers.size(), band.colours.size());
        for (std::size_t k = 0; k < numbers.size(); ++k) {
          ASSERT_EQ(numbers[k], table[band.colours[k]])
              << side << ", numbers " << step << " apart: band " << b << ", pixel " << k;
        }
      }
    }
  }
}

// Two drawings compared in colour: none where they show the same picture (a colour no pixel
// draws may differ), the first pixel row by row where they do, (0, 0) for other sizes.
TEST(MapDrawing, FindsTheFirstPixelOfAnotherColour) {
  fixture::TempFolder dir;
  fixture::Tileset t;
  for (int i = 0; i < 64; ++i) t.pixels.push_back(static_cast<std::uint8_t>(i % 8 < 4 ? 1 : 2));
  t.palettes = {{{{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {30, 30, 30}}},
                {{{0, 0, 0}, {40, 40, 40}, {50, 50, 50}, {60, 60, 60}}}};
  fixture::MakeTileset(t).write(dir / "a.gbr");
  t.palettes[0][3] = {99, 99, 99};  // no pixel draws colour 3
  fixture::MakeTileset(t).write(dir / "same.gbr");
  t.palettes[1][2] = {50, 50, 77};  // the right half of a tile in palette 1: its blue alone
  fixture::MakeTileset(t).write(dir / "other.gbr");
  fixture::NewMap m;
  m.width = 3;
  m.height = 2;
  m.properties = {{"palette", 7}};
  m.planes.assign(1, {0, 0, 0, 0, 1, 0});  // the fifth cell, (1, 1), in palette 1
  m.cells.assign(6, {0, false, false, 0});
  fixture::MakeNewMap(m).write(dir / "m.gbm");
  fixture::NewMap wide = m;
  wide.width = 6;
  wide.height = 1;
  fixture::MakeNewMap(wide).write(dir / "wide.gbm");
  const auto compare = [&](const char* tileset, const char* map) {
    std::optional<MapDrawing> a = MapDrawing::Open(dir.folder(), "a.gbr", "m.gbm");
    std::optional<MapDrawing> b = MapDrawing::Open(dir.folder(), tileset, map);
    EXPECT_TRUE(a && b);
    bool read = false;
    const std::optional<ColourDifference> d = FirstColourDifference(*a, *b, read);
    EXPECT_TRUE(read);
    return d;
  };
  EXPECT_FALSE(compare("a.gbr", "m.gbm"));
  EXPECT_FALSE(compare("same.gbr", "m.gbm"));
  const std::optional<ColourDifference> d = compare("other.gbr", "m.gbm");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->x, 12u);  // cell (1, 1): pixels 8 to 15 of row 8; colour 2 from its fifth
  EXPECT_EQ(d->y, 8u);
  EXPECT_EQ(d->a.blue, 50);
  EXPECT_EQ(d->b.blue, 77);
  const std::optional<ColourDifference> size = compare("a.gbr", "wide.gbm");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->x + size->y, 0u);
}

TEST_F(PreviewTest, DrawsAMapOfAnySize) {
  WriteFolder();
  fixture::OldMap m;
  m.width = 513;  // one column more than 16 million pixels
  m.height = 512;
  m.cells.assign(513u * 512u, {1, 0, 0, 0});
  m.cells.back() = {0, 1, 0, 0};  // tile 0 in palette 1, at the bottom right
  fixture::MakeOldMap(m).write(dir / "my map.gbm");
  Preview(false);
  EXPECT_EQ(prompts.messages, (std::vector<std::pair<std::string, std::string>>{}));
  const Bytes png = dir.read("preview/my_map.png");
  EXPECT_EQ(png[25], 3) << "the colour type of an indexed PNG";
  const ColourPicture picture = DecodePng(png);
  ASSERT_EQ(picture.width, 4104u);
  ASSERT_EQ(picture.height, 4096u);
  // Tile 1 in palette 0: colour 2 (green) on its left half, 3 (blue) on its right.
  EXPECT_EQ(At(picture, 0, 0), (std::array<std::uint8_t, 3>{0, 255, 0}));
  EXPECT_EQ(At(picture, 4, 7), (std::array<std::uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(At(picture, 4103, 4095), (std::array<std::uint8_t, 3>{10, 20, 30}));
}

}  // namespace
}  // namespace pixolan
