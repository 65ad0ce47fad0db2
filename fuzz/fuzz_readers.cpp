// Each reader of outside files alone, on one input at a time, without a whole session around
// it: thousands of inputs a second where the session's target does tens. The first byte picks
// the reader, the rest is the file (a tileset, a tileset and a map, a wave, a .z80 or .bin
// file, a PNG file as it stands, or a PNG built from the bytes, so that the decoder's checksums
// and deflate pass and the tile cutting and the palette search get pictures).
//
// Nothing may crash, hang, read out of bounds or do more work than a fixed multiple of its
// bytes: the target caps what it asks (the picture's pixels, the resampling's growth, the
// palette search's branches) and says so where it does.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "app/readout.h"
#include "app/run_outputs.h"
#include "files/classify_file.h"
#include "files/sgb_border.h"
#include "fitterizer/survey_folder.h"
#include "importer/palette_file.h"
#include "importer/picture_tiles.h"
#include "importer/tiled_map.h"
#include "platform/folder.h"
#include "platform/png_decoder.h"
#include "png_builder.h"
#include "render/map_picture.h"
#include "samples/wave_sample.h"

namespace {

using namespace pixolan;
namespace fs = std::filesystem;

struct QuietPrompts : Prompts {
  void message_box(std::string_view, std::string_view) override {}
  BatchExportChoice ask_batch_export() override { return {}; }
  SampleOptions ask_sample_options() override { return {}; }
};

// One folder a process, so that parallel jobs do not share it; its files are written anew for
// each input. scripts/fuzz.sh puts it in a temporary folder of its own (in memory where the
// machine has /dev/shm), removed when the run ends.
const Folder& Dir() {
  static const Folder folder = [] {
    std::random_device entropy;
    const fs::path d =
        fs::temp_directory_path() /
        ("pixolan-fuzz-readers-" + std::to_string(entropy()) + std::to_string(entropy()));
    fs::create_directories(d);
    return *Folder::Open(d.string());
  }();
  return folder;
}

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(Dir().resolve(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

void ReadTileset(const std::uint8_t* data, std::size_t size) {
  Write("t.gbr", data, size);
  SilentReadout progress;
  Workspace ws;
  ClassifyFile(Dir(), "t.gbr", ws, progress);
  RenderTileset(Dir(), "t.gbr", 16);
}

// A u16 length, that many bytes of tileset, the rest a map naming it (or not).
void ReadMap(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::size_t split = std::min<std::size_t>(size - 2, Le(data, 2));
  Write("t.gbr", data + 2, split);
  Write("m.gbm", data + 2 + split, size - 2 - split);
  SilentReadout progress;
  Workspace ws;
  if (ClassifyFile(Dir(), "t.gbr", ws, progress) == FileKind::kTileset) {
    ws.tileset_name = "t.gbr";
    ClassifyFile(Dir(), "m.gbm", ws, progress, TilesetLoad::kKeep);
    WhyNoMap(Dir(), "m.gbm", ws);
  }
  // A picture of at most 64 pixels a byte of the input: a map of few bytes may claim many
  // cells, which the renderer draws (as tile 0) whatever they are.
  const std::uint64_t max_pixels = 4096 + 64 * std::uint64_t{size};
  RenderMap(Dir(), "t.gbr", "m.gbm", max_pixels);
  RenderMapInColour(Dir(), "t.gbr", "m.gbm", max_pixels);
}

// A flags byte (text or binary, resampling), then the wave file.
void ReadWave(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  Write("w.wav", data + 1, size - 1);
  SilentReadout readout;
  QuietPrompts prompts;
  SampleOptions options;
  options.accepted = true;
  options.resample = (data[0] & 1) != 0;
  options.resample_rate = 8192;
  // Resampling to 8192 Hz from a rate the header claims as 1 Hz is an 8192-fold growth the user
  // may ask for; here it is asked only where it at most doubles the frames (the rate stands at
  // byte 24 of a wave whose format chunk comes first, as every wave of the fuzz's seeds has).
  if (options.resample && (size < 29 || Le(data + 1 + 24, 4) < 4096)) options.resample = false;
  RunOutputs outputs(Dir(), prompts);
  const OutputKind kinds[] = {OutputKind::kBinary, OutputKind::kIsas, OutputKind::kRgbds,
                              OutputKind::kC};
  SampleJob job{Dir(), readout, prompts, outputs, options, kinds[data[0] >> 1 & 3]};
  ExportWaveSample(job, "w.wav", "w.wav");
}

void MeasureCode(const std::uint8_t* data, std::size_t size) {
  Write("c.z80", data, size);
  if (std::optional<File> file = Dir().open_for_reading("c.z80")) {
    MeasureZ80File(*file);
    MeasureBinFile(*file);
  }
}

// The tile cutting and the palette search over a decoded picture, with options from a byte.
void CutPicture(const DecodedPng& png, std::uint8_t choice) {
  constexpr TileSize kSizes[] = {{8, 8}, {8, 16}, {16, 16}, {32, 32}};
  ImportOptions options;
  options.tile = kSizes[choice & 3];
  options.hflip_redundancy = (choice & 4) != 0;
  options.vflip_redundancy = (choice & 8) != 0;
  options.dmg = (choice & 16) != 0;
  // The exact search's bound, lowered so that no picture costs seconds: what it finds past
  // the bound is not proven, which the import says.
  options.limits.nodes = 20'000;
  std::vector<RgbaPicture> pictures = {{"p.png", png.width, png.height, png.rgba}};
  std::vector<std::string> problems;
  CutIntoTiles(pictures, options, problems);
}

// A PNG as it stands, when the pixels its header claims are few enough for its bytes.
void DecodeFile(const std::uint8_t* data, std::size_t size) {
  if (size < 25) return;
  const auto be32 = [](const std::uint8_t* p) {
    return std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
  };
  // The sides of the header chunk, which a PNG holds first.
  const std::uint64_t width = be32(data + 16), height = be32(data + 20);
  if (width * height > 4096 + 64 * std::uint64_t{size}) return;
  std::string reason;
  if (const std::optional<DecodedPng> png = DecodePng({data, size}, reason)) {
    CutPicture(*png, data[size - 1]);
  }
}

// A valid PNG made of the bytes (BuiltPng), its eighth byte the cutting's options.
void DecodeBuilt(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> png = fuzz::BuiltPng(data, size);
  if (png.empty()) return;
  std::string reason;
  if (const std::optional<DecodedPng> decoded = DecodePng(png, reason)) {
    CutPicture(*decoded, data[7]);
  }
}

// A file of palettes (--palettes) in any of its forms, and a PNG's own palette
// (--keep-palette-order).
void ReadPalettes(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  ParsePaletteFile({data, size}, reason);
  PngOwnPalettes({data, size}, reason);
}

// A Tiled map, its tileset image a small PNG beside it (written once).
void ReadTiled(const std::uint8_t* data, std::size_t size) {
  static const bool tiles = [] {
    std::vector<std::uint8_t> header = {15, 7, 6, 3, 0, 0, 0, 0};
    header.resize(8 + 16 * 8 * 4 + 8, 0x5a);
    const std::vector<std::uint8_t> png = fuzz::BuiltPng(header.data(), header.size());
    Write("tiles.png", png.data(), png.size());
    return true;
  }();
  (void)tiles;
  Write("map.tmx", data, size);
  std::vector<std::string> problems;
  ReadTiledMap(Dir().resolve("map.tmx"), problems);
}

// A Super Game Boy border file: read, drawn, and written again, which must read as the same
// border.
void ReadBorderBytes(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const std::optional<SgbBorder> border = ReadBorderFile({data, size}, why);
  if (!border) return;
  DrawBorder(*border);
  const std::optional<SgbBorder> again = ReadBorderFile(BorderFileBytes(*border), why);
  if (!again || again->tiles != border->tiles || again->map != border->map ||
      again->palettes != border->palettes) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* file = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 9) {
    case 0:
      ReadTileset(file, length);
      break;
    case 1:
      ReadMap(file, length);
      break;
    case 2:
      ReadWave(file, length);
      break;
    case 3:
      MeasureCode(file, length);
      break;
    case 4:
      DecodeFile(file, length);
      break;
    case 6:
      ReadPalettes(file, length);
      break;
    case 7:
      ReadTiled(file, length);
      break;
    case 8:
      ReadBorderBytes(file, length);
      break;
    default:
      DecodeBuilt(file, length);
      break;
  }
  return 0;
}
