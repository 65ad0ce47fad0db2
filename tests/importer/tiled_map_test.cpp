// Tiled maps imported: every encoding of a tile layer, external tilesets, flips and an integer
// property of a tile, drawn and exported as the layer says; and what a map builder's map cannot
// be, refused.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "importer/import_run.h"
#include "render/map_picture.h"
#include "support/fake_prompts.h"
#include "support/recording_readout.h"
#include "support/rgba_png.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;

// TilesPng gives every one of these an alpha of 255. White does double duty: it is also the colour
// the drawing test expects for an empty cell.
constexpr std::array<std::uint8_t, 3> kWhite = {255, 255, 255}, kBlack = {0, 0, 0},
                                      kRed = {200, 0, 0};

// Tile 0: black below the diagonal; tile 1: red on the left of its top half, black on the
// right of its bottom half. Colour (x, y) of tile t.
std::array<std::uint8_t, 3> TilePixel(int t, int x, int y) {
  // Neither tile equals its own mirror image, so a flip that is dropped or done on the wrong axis
  // changes pixels. In tile 0 the corner (0, 7) is black and (7, 7) white; the diagonal itself, x
  // == y, is white.
  if (t == 0) return x < y ? kBlack : kWhite;
  return y < 4 ? (x < 4 ? kRed : kWhite) : (x < 4 ? kWhite : kBlack);
}

Bytes TilesPng() {
  // Pixels go in row by row across both tiles, as the 16x8 picture stores them. Pixel (11, 2) is
  // column 3 of tile 1, so red.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto c = TilePixel(x / 8, x % 8, y);
      rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    }
  }
  return fixture::RgbaPng(16, 8, rgba);
}

// The layer: 4x2 cells, tile 0, tile 1, tile 1 flipped left to right, tile 0 flipped top to
// bottom; tile 1, tile 0, an empty cell, tile 0.
constexpr std::uint32_t kH = 0x80000000u, kV = 0x40000000u;
// A cell holds the tile's index plus 1, since the tileset's firstgid is 1, and 0 means no tile.
// The flips sit in the top bits: 2 | kH is 0x80000002, written in decimal as 2147483650.
const std::vector<std::uint32_t> kGids = {1, 2, 2 | kH, 1 | kV, 2, 1, 0, 1};

std::string Base64(const Bytes& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Three bytes make 24 bits, cut into four digits of 6 bits; bytes past the end count as 0 and
  // their digits become '='. The layer's 32 raw bytes are ten full groups and two bytes over, so
  // the text ends in one '='.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = std::uint32_t{bytes[i]} << 16 |
                            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

Bytes Deflated(const Bytes& in, int window_bits) {
  // Zeroed because zlib reads the allocator fields in deflateInit2; null ones select its own
  // allocator.
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  // The single deflate call with Z_FINISH must fit the whole stream here. The 64 spare bytes leave
  // room for the header and trailer, which can make a short input longer.
  Bytes out(in.size() + 64);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts off the unused tail, which would otherwise be encoded as part of the layer.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string LayerData(const std::string& encoding, const std::vector<std::uint32_t>& gids) {
  // Each cell becomes four bytes, lowest first, whatever the byte order of the machine: 0x80000002
  // gives 02 00 00 80.
  Bytes raw;
  for (const std::uint32_t g : gids) {
    raw.insert(raw.end(), {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g >> 8),
                           static_cast<std::uint8_t>(g >> 16), static_cast<std::uint8_t>(g >> 24)});
  }
  if (encoding == "csv") {
    std::string csv;
    for (const std::uint32_t g : gids) csv += (csv.empty() ? "" : ",") + std::to_string(g);
    return "<data encoding=\"csv\">\n" + csv + "\n</data>";
  }
  if (encoding == "xml") {
    std::string xml = "<data>";
    for (const std::uint32_t g : gids) xml += "<tile gid=\"" + std::to_string(g) + "\"/>";
    return xml + "</data>";
  }
  if (encoding == "base64") return "<data encoding=\"base64\">" + Base64(raw) + "</data>";
  // Any name that reaches this point goes into the compression attribute as it is. Window bits of
  // 31 are 15 plus 16, which asks zlib for a gzip wrapper; 15 gives the zlib one.
  const bool gzip = encoding == "gzip";
  return "<data encoding=\"base64\" compression=\"" + encoding + "\">" +
         Base64(Deflated(raw, gzip ? 31 : 15)) + "</data>";
}

// The tile id counts from 0 within the tileset, so id 1 is gid 2 in the layer. Keep firstgid
// directly before name: the external tileset is made by cutting out the text between them.
const std::string kTileset =
    "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" "
    "columns=\"2\"><image source=\"tiles.png\" width=\"16\" height=\"8\"/>"
    "<tile id=\"1\"><properties><property name=\"collision\" type=\"int\" value=\"3\"/>"
    "<property name=\"label\" value=\"door\"/></properties></tile></tileset>";

// The map is fixed at 4x2 cells, so data made by LayerData needs eight gids. The tile argument
// changes the map's tile size only, not the tileset's.
std::string Tmx(const std::string& data, const std::string& tileset = kTileset,
                const std::string& orientation = "orthogonal", int tile = 8) {
  const std::string t = std::to_string(tile);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" +
         orientation + "\" renderorder=\"right-down\" width=\"4\" height=\"2\" tilewidth=\"" + t +
         "\" tileheight=\"" + t + "\" infinite=\"0\">" + tileset +
         "<layer id=\"1\" name=\"ground\" width=\"4\" height=\"2\">" + data + "</layer></map>";
}

struct Imported {
  bool written = false;
  std::vector<std::string> messages;
};

Imported Import(const fixture::TempFolder& dir, const std::string& tmx) {
  ImportRequest request;
  request.pictures = {(dir / tmx).string()};
  // Each map gets an output folder of its own, so cases sharing one temporary folder don't mix
  // their results.
  request.folder = (dir / ("out_" + tmx)).string();
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  Imported out{RunImport(request, readout, prompts).written, {}};
  for (const auto& m : prompts.messages) out.messages.push_back(m.second);
  return out;
}

TEST(TiledMaps, EveryEncodingDrawsAsTheLayerAndKeepsTheTilesProperty) {
  fixture::TempFolder dir;
  dir.write("tiles.png", TilesPng());
  // Drops firstgid, which belongs to the map that refers to the tileset; the last case below
  // supplies it there.
  const std::string tsx =
      kTileset.substr(0, kTileset.find("firstgid")) + kTileset.substr(kTileset.find("name="));
  dir.write("t.tsx", Bytes(tsx.begin(), tsx.end()));
  const struct {
    const char* name;
    std::string tmx;
  } kCases[] = {
      {"csv", Tmx(LayerData("csv", kGids))},
      {"xml", Tmx(LayerData("xml", kGids))},
      {"base64", Tmx(LayerData("base64", kGids))},
      {"zlib", Tmx(LayerData("zlib", kGids))},
      {"gzip", Tmx(LayerData("gzip", kGids))},
      {"tsx", Tmx(LayerData("csv", kGids), "<tileset firstgid=\"1\" source=\"t.tsx\"/>")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string tmx = std::string(c.name) + ".tmx";
    dir.write(tmx, Bytes(c.tmx.begin(), c.tmx.end()));
    const Imported imported = Import(dir, tmx);
    ASSERT_TRUE(imported.written) << (imported.messages.empty() ? "" : imported.messages[0]);
    const std::string folder = "out_" + tmx;
    const std::optional<ColourPicture> drawn =
        RenderMapInColour(dir.folder().enter(folder).value(), std::string(c.name) + ".gbr",
                          std::string(c.name) + ".gbm");
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->width, 32u);
    ASSERT_EQ(drawn->height, 16u);
    // Every pixel as the layer's cells say, written out from the tiles and the flips; the empty
    // cell transparent, colour 0 (white in the tileset).
    for (std::uint32_t y = 0; y < 16; ++y) {
      for (std::uint32_t x = 0; x < 32; ++x) {
        // Pixel (19, 3) falls in cell 2, tile 1 flipped left to right. Its column 3 is read from
        // column 4, so white is expected where the unflipped tile is red.
        const std::uint32_t gid = kGids[(y / 8) * 4 + x / 8];
        const int px = (gid & kH) ? 7 - static_cast<int>(x % 8) : static_cast<int>(x % 8);
        const int py = (gid & kV) ? 7 - static_cast<int>(y % 8) : static_cast<int>(y % 8);
        // The mask removes the flip bits before the test for an empty cell. The & 3 is enough only
        // while gids stay below 4.
        const auto want =
            (gid & 0x0fffffff) == 0 ? kWhite : TilePixel(static_cast<int>((gid & 3) - 1), px, py);
        const std::uint8_t* got = drawn->rgb.data() + (std::size_t{y} * 32 + x) * 3;
        ASSERT_TRUE(std::equal(want.begin(), want.end(), got)) << x << "," << y;
      }
    }
    // The integer property of tile 1 (gid 2) is the map's, a value a cell; the text one is not.
    auto ws = std::make_unique<Workspace>();
    Controls controls = Controls::AtStart();
    fixture::RecordingReadout readout;
    fixture::FakePrompts prompts;
    // The export works from the workspace this scan fills, so the scan has to succeed first.
    ASSERT_EQ(ScanFolder((dir / folder).string(), *ws, controls, readout, prompts, {}).outcome,
              ScanOutcome::kValidMaps);
    Options options;
    options.export_properties = true;
    const std::optional<Folder> opened = Folder::Open((dir / folder).string());
    ExportRun(options, *ws, *opened, readout, prompts, controls);
    // Cells 1, 2 and 4 hold tile 1, the flipped one included; tile 0 and the empty cell give 0.
    EXPECT_EQ(dir.read(folder + "/exported/" + c.name + "_prop_collision.bin"),
              (Bytes{0, 3, 3, 0, 3, 0, 0, 0}));
    EXPECT_FALSE(dir.exists(folder + "/exported/" + c.name + "_prop_label.bin"));
  }
}

TEST(TiledMaps, RefuseWhatAMapBuildersMapCannotBe) {
  fixture::TempFolder dir;
  dir.write("tiles.png", TilesPng());
  std::vector<std::uint32_t> rotated = kGids, stray = kGids;
  // Sets a third flag bit, beside the two flips the importer accepts, on cell 4: column 0 of row
  // 1, hence (0, 1) in the message.
  rotated[4] |= 0x20000000u;
  // Fills the empty cell with a gid past the tileset's two, 1 and 2.
  stray[6] = 9;
  // The huge map would be 1024 * 256 = 262144 pixels a side. Its data has a single gid, yet the
  // first message must be about the size.
  const struct {
    const char* name;
    std::string tmx;
    const char* says;
  } kCases[] = {
      {"iso", Tmx(LayerData("csv", kGids), kTileset, "isometric"), "isometric orientation"},
      {"hex", Tmx(LayerData("csv", kGids), kTileset, "hexagonal"), "hexagonal orientation"},
      {"rotated", Tmx(LayerData("csv", rotated)), "cell (0, 1) of layer ground is rotated"},
      {"stray", Tmx(LayerData("csv", stray)), "names tile 9, which is in no tileset"},
      {"sizes", Tmx(LayerData("csv", kGids), kTileset, "orthogonal", 12), "tiles of 12x12"},
      {"zstd", Tmx("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
       "compressed with zstd"},
      {"huge",
       "<map orientation=\"orthogonal\" width=\"1024\" height=\"1024\" tilewidth=\"256\" "
       "tileheight=\"256\"><tileset firstgid=\"1\" tilewidth=\"256\" tileheight=\"256\" "
       "tilecount=\"1\"><image source=\"tiles.png\"/></tileset><layer name=\"g\" "
       "width=\"1024\" height=\"1024\"><data encoding=\"csv\">1</data></layer></map>",
       "more than a picture the import takes"},
  };
  for (const auto& c : kCases) {
    const std::string tmx = std::string(c.name) + ".tmx";
    dir.write(tmx, Bytes(c.tmx.begin(), c.tmx.end()));
    const Imported imported = Import(dir, tmx);
    EXPECT_FALSE(imported.written) << c.name;
    // Stops the test here, since the next check reads the first message.
    ASSERT_FALSE(imported.messages.empty()) << c.name;
    EXPECT_NE(imported.messages[0].find(c.says), std::string::npos) << imported.messages[0];
    EXPECT_FALSE(dir.exists("out_" + tmx + "/" + c.name + ".gbr")) << c.name;
  }
}

}  // namespace
}  // namespace pixolan
