// Builds a working folder from arbitrary bytes and presses every button on it: the scan with
// its wave dialog and its batch of several tilesets, Optimize, Export, the previews, the
// Fitterizer and the renderer, over every option; then imports the PNG pictures among its
// files into a folder of their own and exports that. Nothing may crash, hang, read out of
// bounds or do more work than a fixed multiple of its inputs: the target caps what it asks
// (the resampling's growth, the palette search's branches) where the user could ask for more.
// fuzz_readers.cpp takes each reader alone, many times faster.
//
// Layout of an input: 6 bytes of options, then entries of a kind byte, a name byte, a length
// (u16, little-endian) and that many bytes of content, up to the end of the input. A picture's
// content is its first byte (odd: the file as it stands; even: a PNG built of the rest) and
// then the file or the builder's bytes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/control.h"
#include "png_builder.h"
#include "render/map_picture.h"
#include "session/session.h"

namespace {

using namespace pixolan;
namespace fs = std::filesystem;

struct ScriptedPrompts : Prompts {
  void message_box(std::string_view, std::string_view) override {}
  BatchExportChoice ask_batch_export() override { return batch; }
  SampleOptions ask_sample_options() override { return samples; }
  BatchExportChoice batch;
  SampleOptions samples;
};

const fs::path& Dir() {
  static const fs::path dir = [] {
    // One folder a process, so that parallel jobs do not share it; emptied before each input.
    // scripts/fuzz.sh puts it in a temporary folder of its own, removed when the run ends.
    std::random_device entropy;
    auto d = fs::temp_directory_path() /
             ("pixolan-fuzz-" + std::to_string(entropy()) + std::to_string(entropy()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

// A wave header the converter accepts around content: its first bytes choose the format. Its
// rate is at least half the rate it is resampled to: a wave of 1 Hz resampled to 48000 Hz is a
// 48000-fold growth the user may ask for, but no work in proportion to the fuzz's bytes.
std::string AcceptedWave(const std::uint8_t* data, std::size_t size, std::uint32_t least_rate) {
  const std::uint16_t channels = size > 0 ? static_cast<std::uint16_t>(1 + (data[0] & 1)) : 1;
  const std::uint16_t bits = size > 0 && (data[0] & 2) != 0 ? 16 : 8;
  const std::uint32_t rate =
      std::max(least_rate, size > 2 ? 1u + (data[1] | data[2] << 8) * 3u : 8192);
  const std::size_t skip = std::min<std::size_t>(size, 3);
  const auto length = static_cast<std::uint32_t>(size - skip);
  std::string w = "RIFF";
  PutLe(w, 36 + length, 4);
  w += "WAVEfmt ";
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);
  PutLe(w, channels, 2);
  PutLe(w, rate, 4);
  PutLe(w, rate * channels * bits / 8, 4);
  PutLe(w, channels * bits / 8u, 2);
  PutLe(w, bits, 2);
  w += "data";
  PutLe(w, length, 4);
  w.append(reinterpret_cast<const char*>(data + skip), length);
  return w;
}

// Names a real folder might hold, colliding ones and ones in subfolders among them, and names
// no run may take (control characters) beside them.
const std::array<std::array<const char*, 4>, 8> kNames = {{
    {"tiles.gbr", "Tiles.GBR", "other.gbr", "my set.gbr"},
    {"map.gbm", "A.gbm", "a.gbm", "my map.gbm"},
    {"beep.wav", "B.WAV", "b.wav", "my beep.wav"},
    {"code/a.bin", "code/deep/b.bin", "x.bin", ".hidden/c.bin"},
    {"code/a.z80", "t.z80", "code/deep/d.z80", "my_map.gbm"},
    {"raw.wav", "code/x.gbr", "Map.GBM", "z.z80"},
    {"x\n\tinclude \"evil.z80\"\ny.gbm", "esc\x1b[2J.wav", "t\tab.gbr", "code/del\x7f.bin"},
    {"pic.png", "Title.PNG", "my sprites.png", "back\\slash.png"},
}};
constexpr std::size_t kWaveKind = 2;
constexpr std::size_t kPictureKind = 7;

constexpr std::array<const char*, 8> kScaleTexts = {"1", "0", "2.5", "16", "17", "-1", "x", "1e3"};
constexpr std::array<std::uint32_t, 4> kRates = {8192, 0, 48000, 11025};

// The folder's files, each a kind's name and its bytes (a wave made one that is accepted, a
// picture built as PNG unless its first bit says its bytes are the file): the pictures' paths.
std::vector<std::string> WriteInputs(const std::uint8_t* data, std::size_t size,
                                     std::uint32_t least_rate) {
  std::vector<std::string> pictures;
  std::size_t at = 6;
  while (at + 4 <= size) {
    const std::size_t kind = data[at] % kNames.size();
    const char* name = kNames[kind][data[at + 1] % 4];
    const std::size_t length =
        std::min<std::size_t>(size - at - 4, data[at + 2] | data[at + 3] << 8);
    const std::uint8_t* content = data + at + 4;
    at += 4 + length;
    if (kind == kWaveKind) {
      const std::string wave = AcceptedWave(content, length, least_rate);
      Write(Dir() / name, reinterpret_cast<const std::uint8_t*>(wave.data()), wave.size());
    } else if (kind == kPictureKind) {
      if (length == 0) continue;
      const std::vector<std::uint8_t> built =
          (content[0] & 1) != 0 ? std::vector<std::uint8_t>(content + 1, content + length)
                                : fuzz::BuiltPng(content + 1, length - 1);
      Write(Dir() / name, built.data(), built.size());
      pictures.push_back((Dir() / name).string());
    } else {
      Write(Dir() / name, content, length);
    }
  }
  return pictures;
}

// Every check box of the window, one bit each of boxes; the syntax, the C bank and the scales
// from bits of more.
void SetControls(Controls& controls, std::uint32_t boxes, std::uint32_t more) {
  for (std::size_t b = 0; b < CheckBoxes().size() && b < 24; ++b) {
    if ((boxes >> b & 1) != 0) controls.tick(CheckBoxes()[b].id);
  }
  // The text syntax and the C bank: bits 17 to 19.
  constexpr TextSyntax kSyntaxes[] = {TextSyntax::kIsas, TextSyntax::kRgbds, TextSyntax::kC};
  controls.set_text_syntax(kSyntaxes[(more >> 17 & 3) % 3], (more >> 19 & 1) != 0 ? 2 : -1);
  for (std::size_t i = 0; i < ScaleEdits().size(); ++i) {
    controls.type_scale(ScaleEdits()[i].id, kScaleTexts[more >> (6 + 3 * i) & 7]);
    controls.leave_scale(ScaleEdits()[i].id);
  }
}

// Every button of the window on the folder, as bits of more choose.
void PressEveryButton(Session& session, std::uint32_t more) {
  session.scan(Dir().string());
  if (session.optimize()) {
    const Workspace& ws = session.workspace();
    for (std::size_t m = 0; m < static_cast<std::size_t>(ws.map_count); ++m) {
      RenderMap(*session.working_folder(), "optimized/" + ws.tileset_name,
                "optimized/" + ws.map_names[m]);
      RenderMap(*session.working_folder(), ws.tileset_file, ws.map_files[m]);
    }
  }
  session.export_run();
  if ((more & 0x100000) != 0) session.preview(true);
  if ((more & 0x8000) != 0) session.scan((Dir() / "optimized").string());
  if ((more & 0x10000) != 0) session.export_run();
  session.fitterize();
}

// The pictures imported into a folder of their own, which is then scanned and exported.
void ImportPictures(Session& session, const std::vector<std::string>& pictures,
                    std::uint32_t boxes, std::uint32_t more) {
  ImportRequest import;
  import.pictures = pictures;
  import.folder = (Dir() / "imported").string();
  import.options.hflip_redundancy = (boxes & 1) != 0;
  import.options.vflip_redundancy = (boxes & 2) != 0;
  import.options.dmg = (more & 0x200000) != 0;
  if ((more & 0x800000) != 0) import.options.alpha_threshold = static_cast<std::uint8_t>(boxes >> 16 | 1);
  // The exact search's bound, lowered so that no picture costs seconds: what it finds past
  // the bound is not proven, which the import says.
  import.options.limits.nodes = 20'000;
  import.force = (more & 0x400000) != 0;
  if (session.import_pictures(import).written &&
      session.scan(import.folder) == ScanOutcome::kValidMaps) {
    session.export_run();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::error_code ec;
  fs::remove_all(Dir(), ec);
  fs::create_directories(Dir());
  // Every check box of the window, one option bit each, the unfinished features included.
  const std::uint32_t boxes = data[0] | data[1] << 8 | data[2] << 16;
  const std::uint32_t more = data[3] | data[4] << 8 | data[5] << 16;

  ScriptedPrompts prompts;
  prompts.batch = {(more & 1) != 0, (more & 2) != 0};
  prompts.samples.accepted = (more & 4) != 0;
  prompts.samples.resample = (more & 8) != 0;
  prompts.samples.resample_rate = kRates[more >> 4 & 3];
  const std::uint32_t least_rate = prompts.samples.resample ? prompts.samples.resample_rate / 2 : 0;
  const std::vector<std::string> pictures = WriteInputs(data, size, least_rate);

  SilentReadout readout;
  Session session(readout, prompts);
  SetControls(session.controls(), boxes, more);
  PressEveryButton(session, more);
  if (!pictures.empty()) ImportPictures(session, pictures, boxes, more);
  return 0;
}
