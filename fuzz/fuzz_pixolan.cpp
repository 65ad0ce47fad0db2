// Feeds arbitrary bytes to every reader of outside files: as a tileset and a map through the
// scan, the optimizer, every export and the renderer; as a wave file through the sample
// converter; as ISAS text through the Fitterizer. Nothing may crash, hang or read out of bounds.
//
// The first byte chooses the road and the options; for object files the next two give the
// length of the tileset, the rest is the map.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "fitterizer/run_fitterizer.h"
#include "optimizer/optimization_run.h"
#include "render/map_picture.h"
#include "samples/wave_sample.h"

namespace {

using namespace pixolan;

struct NullReadout : Readout {
  void set_text(TextArea, std::string_view) override {}
  void set_range(std::uint16_t) override {}
  void set_step(int) override {}
  void set_position(int) override {}
  void step() override {}
};

struct NullPrompts : Prompts {
  void message_box(std::string_view, std::string_view) override {}
  BatchExportChoice ask_batch_export() override { return {true, true}; }
  SampleOptions ask_sample_options() override { return {}; }
};

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    // One folder a process: parallel fuzzing jobs must not share it.
    std::random_device entropy;
    auto d = std::filesystem::temp_directory_path() /
             ("pixolan-fuzz-" + std::to_string(entropy()) + std::to_string(entropy()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(Dir() / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ObjectFiles(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
  Write("tiles.gbr", data + 2, split);
  Write("map.gbm", data + 2 + split, size - 2 - split);

  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  NullReadout readout;
  NullPrompts prompts;
  const Control boxes[] = {Control::kSamePaletteRedundancy, Control::kDifferentPaletteRedundancy,
                           Control::kHflipRedundancy,       Control::kVflipRedundancy,
                           Control::kRemoveUnusedTiles,     Control::kConvertTo8x8,
                           Control::kCopyPaletteProperties};
  for (std::size_t b = 0; b < 7; ++b) {
    if ((mode >> b & 1) != 0) controls.tick(boxes[b]);
  }
  ScanResult scan = ScanFolder(Dir().string(), *ws, controls, readout, prompts, {});
  if (!scan.folder) return;
  if (controls.enabled(Control::kOptimize)) {
    RunOptimization(controls.options(), *ws, *scan.folder, readout, prompts, controls);
    RenderMap(*scan.folder, "optimized/tiles.gbr", "optimized/map.gbm");
  }
  RenderMap(*scan.folder, "tiles.gbr", "map.gbm");
  for (Control id : {Control::kExportPalette, Control::kExportTileset, Control::kExportRows,
                     Control::kExportColumns, Control::kSeparateAttributes}) {
    controls.tick(id);
  }
  if ((mode & 0x80) != 0) controls.tick(Control::kIsasFormat);
  if ((mode & 0x40) != 0) controls.tick(Control::kMap8bit);
  if (controls.enabled(Control::kExport)) {
    ExportRun(controls.options(), *ws, *scan.folder, readout, prompts, controls);
  }
}

void Wave(std::uint8_t mode, const std::uint8_t* data, std::size_t size) {
  Write("w.wav", data, size);
  auto folder = Folder::Open(Dir().string());
  folder->create_folder("exported");
  NullReadout readout;
  NullPrompts prompts;
  const std::uint32_t rates[] = {8192, 0, 48000, 11025};
  RunOutputs outputs(*folder, prompts);
  ExportWaveSample(*folder, "w.wav", "w.wav", (mode & 1) != 0, rates[mode >> 1 & 3],
                   (mode & 8) != 0, readout, prompts, outputs);
}

void Text(const std::uint8_t* data, std::size_t size) {
  Write("t.z80", data, size);
  auto folder = Folder::Open(Dir().string());
  FitterizerTable table;
  NullReadout readout;
  NullPrompts prompts;
  RunFitterizer(*folder, table, readout, prompts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::error_code ec;
  std::filesystem::remove_all(Dir(), ec);
  std::filesystem::create_directories(Dir());
  const std::uint8_t mode = data[0];
  switch (mode % 3) {
    case 0:
      ObjectFiles(mode, data + 1, size - 1);
      break;
    case 1:
      Wave(mode, data + 1, size - 1);
      break;
    default:
      Text(data + 1, size - 1);
      break;
  }
  return 0;
}
