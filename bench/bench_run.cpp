// The benchmark table: generates its inputs in a temporary folder, runs the pixolan program on
// them as a user would, and sets each median time beside baselines run by turns with it on the
// same bytes (seven turns; a first, untimed run makes the outputs the timed ones replace), with
// the peak memory of the process.
//
//   bench_run PIXOLAN [--quick] [--window | --only SECTION]   (pixolan-gui beside PIXOLAN is
//       timed too, where built; --window: its lines alone; SECTION one of start, wave,
//       fitterize, import, maps, syntax, preview, device, unpack, window)
//
// Baselines, each named on its line: "plain I/O" is a process of this program that reads every
// input byte and writes every output byte once with buffered stdio, what any converter must do;
// "cp" copies the run's inputs alone (never the outputs earlier rows left beside them); "cat"
// reads a wave. The memory limit is 2 x the bytes the run reads + 20 MB. Nothing here is
// asserted: the table is for reading (README, closing notes).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exporter/map_export.h"
#include "formats/packed.h"
#include "platform/png_decoder.h"
#include "platform/png_encoder.h"
#include "platform/scratch_folder.h"
#include "platform/text.h"
#include "preview/device_rom.h"
#include "preview/device_screen.h"
#include "samples/wave_sample.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/temp_folder.h"
#include "support/wave_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

struct Measure {
  double seconds = 0;  // median wall time
  double peak_mb = 0;  // largest resident set of any run
};

// Runs argv once (stdout to /dev/null): its wall time and its peak memory in MB.
std::pair<double, double> RunOnce(const std::vector<std::string>& argv) {
  std::vector<std::string> copy(argv);
  std::vector<char*> args;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "bench_run: cannot start %s\n", args[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "bench_run: %s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

Measure Summary(std::vector<double> times, double peak) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], peak};
}

// Runs argv runs times; the median wall time and the peak memory.
Measure Run(const std::vector<std::string>& argv, int runs) {
  std::vector<double> times;
  double peak = 0;
  for (int r = 0; r < runs; ++r) {
    const auto [seconds, mb] = RunOnce(argv);
    times.push_back(seconds);
    peak = std::max(peak, mb);
  }
  return Summary(times, peak);
}

// Runs the commands by turns, runs times each: all measured over the same stretch of time, so
// that the machine's drifts (other work on it, the state of its page cache) weigh on all alike.
// Every run's time, command by command, and each command's peak memory.
// The ratio of two commands run by turns: the median of the pairs' ratios (a turn's run of the
// one over the same turn's run of the other, so that a drift of the machine weighs on both
// alike) and its quartiles.
struct Ratio {
  double median = 0;
  double q1 = 0;
  double q3 = 0;
};

Ratio PairRatios(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (b[i] > 0) ratios.push_back(a[i] / b[i]);
  }
  if (ratios.empty()) return {};
  std::sort(ratios.begin(), ratios.end());
  const auto at = [&](double q) {
    return ratios[static_cast<std::size_t>(q * static_cast<double>(ratios.size() - 1) + 0.5)];
  };
  return {at(0.5), at(0.25), at(0.75)};
}

struct Turns {
  std::vector<std::vector<double>> times;
  std::vector<double> peaks;
  Measure measure(std::size_t k) const { return Summary(times[k], peaks[k]); }
  Ratio ratio(std::size_t k, std::size_t base) const { return PairRatios(times[k], times[base]); }
};

// A command of a turn, and what is done before each of its runs, untimed.
struct Command {
  std::vector<std::string> argv;
  std::function<void()> before;
};

Turns RunByTurns(const std::vector<Command>& commands, int runs) {
  Turns turns{std::vector<std::vector<double>>(commands.size()),
              std::vector<double>(commands.size(), 0)};
  for (int r = 0; r < runs; ++r) {
    for (std::size_t k = 0; k < commands.size(); ++k) {
      if (commands[k].before) commands[k].before();
      const auto [seconds, mb] = RunOnce(commands[k].argv);
      turns.times[k].push_back(seconds);
      turns.peaks[k] = std::max(turns.peaks[k], mb);
    }
  }
  return turns;
}

// The plain-I/O baseline, in a process of its own: read every file, write out_bytes.
int PlainIo(int argc, char** argv) {
  const std::uint64_t out_bytes = std::strtoull(argv[2], nullptr, 10);
  std::vector<char> buffer(1 << 16);
  for (int i = 4; i < argc; ++i) {
    std::FILE* f = std::fopen(argv[i], "rb");
    if (f == nullptr) continue;
    while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
    }
    std::fclose(f);
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 1;
  for (std::uint64_t left = out_bytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    std::fwrite(buffer.data(), 1, n, out);
    left -= n;
  }
  std::fclose(out);
  std::remove(argv[3]);
  return 0;
}

struct Row {
  std::string workload;
  Measure run;
  double baseline = 0;      // the baseline the ratio is taken to
  std::string baseline_of;  // which one, in words
  double other = 0;         // a second baseline, for reference; 0 for none
  std::string other_of;
  double read_mb = 0;  // what the run reads, for the memory limit
  std::string note;
  Ratio ratio{};  // of the run to the baseline, pair by pair
};

// The row of the command k of turns against the baseline base (and a second baseline other,
// or none for other == k).
Row TurnsRow(const std::string& workload, const Turns& turns, std::size_t k, std::size_t base,
             const std::string& base_of, std::size_t other, const std::string& other_of,
             double read_mb) {
  Row row{workload,
          turns.measure(k),
          turns.measure(base).seconds,
          base_of,
          other == k ? 0 : turns.measure(other).seconds,
          other == k ? std::string() : other_of,
          read_mb,
          ""};
  row.ratio = turns.ratio(k, base);
  return row;
}

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
  return text;
}

void Print(const std::vector<Row>& rows) {
  std::printf(
      "| workload | time | baseline | ratio (quartiles) | second baseline | peak MB | 2 x read + "
      "20 "
      "MB |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    const std::string other = r.other > 0      ? Ms(r.other) + " (" + r.other_of + ")"
                              : r.note.empty() ? "-"
                                               : r.note;
    char peak[32] = "-";
    if (r.run.peak_mb > 0) std::snprintf(peak, sizeof peak, "%.1f", r.run.peak_mb);
    std::printf("| %s | %s | %s (%s) | %.2f x (%.2f-%.2f) | %s | %s | %.1f |\n", r.workload.c_str(),
                Ms(r.run.seconds).c_str(), Ms(r.baseline).c_str(), r.baseline_of.c_str(),
                r.ratio.median, r.ratio.q1, r.ratio.q3, other.c_str(), peak, 2 * r.read_mb + 20);
    std::fflush(stdout);
  }
}

constexpr const char* kPlainIo = "plain I/O: inputs read, outputs' bytes written once";
constexpr const char* kCopy = "cp of the inputs";

// Tilesets of the optimize workloads.
enum class Tiles { kDistinct, kCopies, kLarge };

fixture::Tileset MakeTiles(Tiles kind, std::mt19937& random) {
  fixture::Tileset t;
  const int side = kind == Tiles::kLarge ? 16 : 8;
  const int count = kind == Tiles::kLarge ? 256 : 1024;
  t.width = t.height = side;
  const std::size_t size = static_cast<std::size_t>(side * side);
  std::vector<Bytes> base;
  for (int i = 0; i < (kind == Tiles::kCopies ? 16 : count); ++i) {
    Bytes tile(size);
    for (auto& p : tile) p = static_cast<std::uint8_t>(random() % 4);
    base.push_back(tile);
  }
  for (int i = 0; i < count; ++i) {
    Bytes tile = base[static_cast<std::size_t>(i) % base.size()];
    if (kind == Tiles::kCopies && i >= 16) {
      const bool mx = random() % 2 != 0, my = random() % 2 != 0;
      Bytes mirrored(size);
      for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
          mirrored[static_cast<std::size_t>(r * side + c)] = tile[static_cast<std::size_t>(
              (my ? side - 1 - r : r) * side + (mx ? side - 1 - c : c))];
        }
      }
      tile = mirrored;
    }
    t.pixels.insert(t.pixels.end(), tile.begin(), tile.end());
  }
  return t;
}

// How a map's cells are laid out.
enum class Layout { kRandom, kDrawn };

struct MapCell {
  std::uint16_t tile = 0;
  bool hflip = false, vflip = false;
  std::uint16_t palette = 0;
};

// Uniform random cells, or cells as drawn maps have them: runs of one tile along a row, rows
// that repeat the row above now and then, and a right half that mirrors the left (flipped), as
// symmetric scenery does.
std::vector<MapCell> MakeCells(Layout layout, int side, unsigned count, std::mt19937& random) {
  const auto w = static_cast<std::size_t>(side);
  std::vector<MapCell> cells(w * w);
  const auto any = [&] {
    return MapCell{static_cast<std::uint16_t>(random() % count), random() % 2 != 0,
                   random() % 2 != 0, static_cast<std::uint16_t>(random() % 8)};
  };
  if (layout == Layout::kRandom) {
    for (MapCell& c : cells) c = any();
    return cells;
  }
  const std::size_t half = (w + 1) / 2;
  for (std::size_t y = 0; y < w; ++y) {
    MapCell* row = cells.data() + y * w;
    if (y > 0 && random() % 4 == 0) {
      std::copy(row - w, row, row);
      continue;
    }
    for (std::size_t x = 0; x < half;) {
      MapCell run = any();
      run.hflip = run.vflip = false;
      for (std::size_t n = 1 + random() % 16; n > 0 && x < half; --n) row[x++] = run;
    }
    for (std::size_t x = half; x < w; ++x) {
      row[x] = row[w - 1 - x];
      row[x].hflip = !row[x].hflip;
    }
  }
  return cells;
}

void WriteMap(const fs::path& path, const std::string& tileset, bool new_map, int side,
              const std::vector<MapCell>& cells) {
  if (new_map) {
    fixture::NewMap m;
    m.width = m.height = static_cast<std::uint32_t>(side);
    m.tileset = tileset;
    m.properties = {{"palette", 7}, {"priority", 1}};
    m.planes.assign(2, std::vector<std::uint16_t>(cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      m.cells.push_back({cells[i].tile, cells[i].hflip, cells[i].vflip, 0});
      m.planes[0][i] = cells[i].palette;
    }
    fixture::MakeNewMap(m).write(path);
  } else {
    fixture::OldMap m;
    m.width = m.height = side;
    m.tileset = tileset;
    for (const MapCell& c : cells) {
      m.cells.push_back({c.tile, c.palette, static_cast<std::uint16_t>(c.hflip),
                         static_cast<std::uint16_t>(c.vflip)});
    }
    fixture::MakeOldMap(m).write(path);
  }
}

void WriteMapFolder(const fs::path& dir, Tiles kind, int side, bool new_map, Layout layout) {
  std::mt19937 random(static_cast<unsigned>(side * 7 + static_cast<int>(kind)));
  fs::create_directories(dir);
  const fixture::Tileset tiles = MakeTiles(kind, random);
  fixture::MakeTileset(tiles).write(dir / "tiles.gbr");
  const auto count = static_cast<unsigned>(tiles.tile_count());
  WriteMap(dir / "map.gbm", "tiles.gbr", new_map, side, MakeCells(layout, side, count, random));
}

// A game's level set: 20 drawn maps of 32x32 to 256x256 cells, old and new by turns, sharing
// one tileset of 1024 distinct tiles.
void WriteLevelSet(const fs::path& dir) {
  std::mt19937 random(20);
  fs::create_directories(dir);
  const fixture::Tileset tiles = MakeTiles(Tiles::kDistinct, random);
  fixture::MakeTileset(tiles).write(dir / "tiles.gbr");
  for (int i = 0; i < 20; ++i) {
    const int side = 32 + i * (256 - 32) / 19;
    WriteMap(dir / ("level" + std::to_string(i) + ".gbm"), "tiles.gbr", i % 2 != 0, side,
             MakeCells(Layout::kDrawn, side, 1024, random));
  }
}

// Inputs are made by processes of their own, so that this one stays small: a child's peak
// memory counts whatever its parent held when it was started.
void Make(const std::string& self, const std::vector<std::string>& what) {
  std::vector<std::string> argv = {self, "--make"};
  argv.insert(argv.end(), what.begin(), what.end());
  Run(argv, 1);
}

void MakeWave(const fs::path& dir, int seconds) {
  fs::create_directories(dir);
  fixture::Wave wave;
  wave.channels = 2;
  wave.bits = 16;
  wave.rate = 44100;
  wave.data.resize(static_cast<std::size_t>(seconds) * 44100 * 4);
  for (std::size_t i = 0; i < wave.data.size(); ++i) {
    wave.data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
  }
  fixture::WriteBytes(dir / "long.wav", fixture::MakeWave(wave));
}

void MakeFitterizerFolder(const fs::path& dir) {
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    const fs::path sub = dir / ("d" + std::to_string(i % 10)) / ("e" + std::to_string(i % 7));
    if (i % 2 == 0) {
      std::string text;
      for (int l = 0; l < 40; ++l) text += "\tdb $00,$01,$02,$03 ; x\r\n";
      fixture::WriteBytes(sub / ("f" + std::to_string(i) + ".z80"),
                          Bytes(text.begin(), text.end()));
    } else {
      fixture::WriteBytes(sub / ("f" + std::to_string(i) + ".bin"), Bytes(random() % 4096, 1));
    }
  }
}

// The sample conversion of DIR/long.wav in a process of its own, as a scan with --wav runs it,
// by the fast forms or by the rule alone: --convert-wave DIR text|binary resample|none fast|rule.
int ConvertWave(char** argv) {
  std::optional<pixolan::Folder> folder = pixolan::Folder::Open(argv[2]);
  if (!folder) return 1;
  folder->create_folder("exported");
  pixolan::SilentReadout readout;
  fixture::FakePrompts prompts;
  pixolan::RunOutputs outputs(*folder, prompts);
  pixolan::SampleOptions options;
  options.accepted = true;
  options.resample = std::strcmp(argv[4], "resample") == 0;
  pixolan::SampleJob job{*folder,
                         readout,
                         prompts,
                         outputs,
                         options,
                         std::strcmp(argv[3], "text") == 0 ? pixolan::OutputKind::kIsas
                                                           : pixolan::OutputKind::kBinary};
  job.paths = std::strcmp(argv[5], "rule") == 0 ? pixolan::SamplePaths::kRuleOnly
                                                : pixolan::SamplePaths::kFast;
  pixolan::ExportWaveSample(job, "long.wav", "long.wav");
  return prompts.messages.empty() ? 0 : 1;
}

// The binary 16-bit export of DIR/map.gbm with its attributes apart, in a process of its own,
// by the fast forms or by the rule alone: --export-map DIR rows|columns fast|rule.
int ExportMapOnly(char** argv) {
  std::optional<pixolan::Folder> folder = pixolan::Folder::Open(argv[2]);
  if (!folder) return 1;
  folder->create_folder("exported");
  auto ws = std::make_unique<pixolan::Workspace>();
  ws->map_count = 1;
  ws->map_names[0] = ws->map_files[0] = "map.gbm";
  pixolan::Options options;
  options.map_16bit = true;
  options.separate_attributes = true;
  pixolan::SilentReadout readout;
  fixture::FakePrompts prompts;
  pixolan::RunOutputs outputs(*folder, prompts);
  pixolan::ExportJob job{{options, *ws, *folder, readout, prompts, outputs}};
  job.paths = std::strcmp(argv[4], "rule") == 0 ? pixolan::ExportPaths::kRuleOnly
                                                : pixolan::ExportPaths::kFast;
  std::strcmp(argv[3], "columns") == 0 ? pixolan::ExportMapColumns(job, 0)
                                       : pixolan::ExportMapRows(job, 0);
  return prompts.messages.empty() ? 0 : 1;
}

// A picture for the import: side x side pixels of 8x8 tiles in 8 palettes of 4 colours each.
// distinct: every tile its own pattern (1024 of them at 256 pixels); else 64 patterns repeated
// and mirrored, as a drawn level repeats its tiles.
void MakePicture(const fs::path& path, std::size_t side, bool distinct) {
  std::mt19937 random(11);
  std::array<std::array<std::uint32_t, 4>, 8> palettes{};
  for (auto& p : palettes) {
    for (auto& c : p) c = random() & 0xffffff;
  }
  std::vector<std::array<std::uint8_t, 64>> patterns(distinct ? 1024 : 64);
  for (auto& p : patterns) {
    for (auto& v : p) v = static_cast<std::uint8_t>(random() % 4);
  }
  const std::size_t cells = side / 8;
  std::vector<std::uint8_t> rgb(side * side * 3);
  for (std::size_t cy = 0; cy < cells; ++cy) {
    for (std::size_t cx = 0; cx < cells; ++cx) {
      const std::size_t cell = cy * cells + cx;
      const auto& pattern =
          patterns[distinct ? cell % patterns.size() : random() % patterns.size()];
      const auto& palette = palettes[distinct ? cell % 8 : random() % 8];
      const bool flip = !distinct && random() % 2 == 0;
      for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
          const std::uint32_t c = palette[pattern[y * 8 + (flip ? 7 - x : x)]];
          std::uint8_t* out = rgb.data() + ((cy * 8 + y) * side + cx * 8 + x) * 3;
          out[0] = static_cast<std::uint8_t>(c >> 16);
          out[1] = static_cast<std::uint8_t>(c >> 8);
          out[2] = static_cast<std::uint8_t>(c);
        }
      }
    }
  }
  fs::create_directories(path.parent_path());
  const std::optional<std::vector<std::uint8_t>> png =
      pixolan::EncodePng(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side), rgb);
  if (png) fixture::WriteBytes(path, *png);
}

// The unpacker's speed on the emulated Game Boy Color: a ROM unpacks 4096 bytes of runs (zeros),
// 4096 of literals (noise) and 4096 of one pair repeated into RAM, the timer counting at the clock
// / 1024 (4096 Hz), and leaves each count in high RAM. Cycles of the 4 MiHz clock a byte, to 1024 /
// 4096 of one.
// The timing ROM's code (A is 0 after the entry: the timer's modulo and count start at 0) and
// data.
constexpr const char* kUnpackTiming = R"(
	ldh	(0x06), a
	ldh	(0x05), a
	ld	a, #0x04
	ldh	(0x07), a
	ld	hl, #runs
	ld	de, #0xc000
	call	@UNPACK@
	ldh	a, (0x05)
	ldh	(0x80), a
	xor	a
	ldh	(0x05), a
	ld	hl, #literals
	ld	de, #0xc000
	call	@UNPACK@
	ldh	a, (0x05)
	ldh	(0x81), a
	xor	a
	ldh	(0x05), a
	ld	hl, #pairs
	ld	de, #0xc000
	call	@UNPACK@
	ldh	a, (0x05)
	ldh	(0x82), a
)";

constexpr const char* kUnpackTimingData = R"(
runs:
	.incbin	"runs.bin"
literals:
	.incbin	"literals.bin"
pairs:
	.incbin	"pairs.bin"
)";

int UnpackCycles() {
  std::optional<pixolan::ScratchFolder> scratch = pixolan::ScratchFolder::Create();
  if (!scratch) return 1;
  std::mt19937 random(4096);
  Bytes noise(4096);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  const fs::path work = scratch->folder().path();
  fixture::WriteBytes(work / "runs.bin", pixolan::Pack(Bytes(4096, 0)));
  fixture::WriteBytes(work / "literals.bin", pixolan::Pack(noise));
  Bytes pairs;
  for (int i = 0; i < 2048; ++i) pairs.insert(pairs.end(), {0x3c, 0x7e});
  fixture::WriteBytes(work / "pairs.bin", pixolan::Pack(pairs));
  std::string failure;
  const std::optional<std::vector<std::uint8_t>> rom =
      pixolan::AssembleRom({kUnpackTiming, "", kUnpackTimingData}, {}, pixolan::DeviceModel::kColor,
                           scratch->folder(), failure, pixolan::PackForm::kRle);
  std::vector<std::uint8_t> high;
  if (!rom || !pixolan::RunOnDevice(*rom, pixolan::DeviceModel::kColor, &high) || high.size() < 3) {
    std::fprintf(stderr, "the timing ROM did not run: %s\n", failure.c_str());
    return 1;
  }
  std::printf(
      "unpacker on the emulated Game Boy Color, cycles a byte: %.2f of byte runs, %.2f "
      "of literals, %.2f of pair runs (4096 bytes each, the timer at the clock / 1024)\n",
      high[0] * 1024.0 / 4096.0, high[1] * 1024.0 / 4096.0, high[2] * 1024.0 / 4096.0);
  return 0;
}

// The tiles and maps of a game: the screens of tests/exporter/game_screens.py imported with
// mirrored tiles one tile, exported plain as tiles, 8-bit maps with the attributes apart and
// 16-bit maps. Each kind in one row of bytes; empty when a step fails.
struct GameData {
  Bytes tiles;
  Bytes maps;
};

GameData MakeGameData(const std::string& pixolan, const fs::path& work) {
  GameData data;
  const std::string screens = PIXOLAN_GAME_SCREENS;
  if (std::system(("python3 '" + screens + "' '" + work.string() + "'").c_str()) != 0) return {};
  for (const char* screen : {"title", "level", "overworld", "font"}) {
    const fs::path folder = work / screen;
    fs::create_directories(folder);
    const std::string png = (work / (std::string(screen) + ".png")).string();
    const std::string q = "'" + pixolan + "' -q ";
    const std::string f = " '" + folder.string() + "'";
    if (std::system(
            (q + "import --hflip-redundancy --vflip-redundancy '" + png + "'" + f).c_str()) != 0 ||
        std::system((q +
                     "export --export-tileset --export-rows --map-8bit --separate-attributes -o '" +
                     (folder / "e8").string() + "'" + f + " 2>/dev/null")
                        .c_str()) != 0 ||
        std::system((q + "export --export-rows --map-16bit -o '" + (folder / "e16").string() + "'" +
                     f + " 2>/dev/null")
                        .c_str()) != 0) {
      return {};
    }
    for (const char* out : {"e8", "e16"}) {
      for (const auto& entry : fs::directory_iterator(folder / out)) {
        if (entry.path().extension() != ".bin") continue;
        const Bytes bytes = fixture::ReadBytes(entry.path());
        Bytes& kind = entry.path().stem().string().find("_tileset") != std::string::npos
                          ? data.tiles
                          : data.maps;
        kind.insert(kind.end(), bytes.begin(), bytes.end());
      }
    }
  }
  return data;
}

// The cycles of the 4 MiHz clock that the unpacker of form takes for each chunk of 2048 bytes
// of bytes, unpacked into RAM in turn, timed with the timer at the clock / 1024 (a chunk takes
// less than its 256 ticks); nothing when the ROM does not run.
std::optional<std::vector<double>> ChunkCycles(const Bytes& bytes, pixolan::PackForm form,
                                               const fs::path& work) {
  constexpr std::size_t kChunk = 2048;
  std::string code = "\tldh\t(0x06), a\n\tld\ta, #0x04\n\tldh\t(0x07), a\n";
  std::string data;
  std::size_t chunks = 0;
  for (std::size_t at = 0; at < bytes.size() && chunks < 64; at += kChunk, ++chunks) {
    const Bytes chunk(
        bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kChunk)));
    const std::string name = "chunk" + std::to_string(chunks);
    fixture::WriteBytes(work / (name + ".bin"), pixolan::Pack(chunk, form));
    code += "\txor\ta\n\tldh\t(0x05), a\n\tld\thl, #" + name +
            "\n\tld\tde, #0xc000\n\tcall\t@UNPACK@\n\tldh\ta, (0x05)\n\tldh\t(" +
            std::to_string(0x80 + chunks) + "), a\n";
    data += name + ":\n\t.incbin\t\"" + name + ".bin\"\n";
  }
  std::optional<pixolan::ScratchFolder> scratch = pixolan::ScratchFolder::Create();
  if (!scratch) return std::nullopt;
  for (std::size_t c = 0; c < chunks; ++c) {
    const std::string name = "chunk" + std::to_string(c) + ".bin";
    fs::copy_file(work / name, fs::path(scratch->folder().path()) / name);
  }
  std::string failure;
  const std::optional<std::vector<std::uint8_t>> rom = pixolan::AssembleRom(
      {code, "", data}, {}, pixolan::DeviceModel::kColor, scratch->folder(), failure, form);
  std::vector<std::uint8_t> high;
  if (!rom || !pixolan::RunOnDevice(*rom, pixolan::DeviceModel::kColor, &high) ||
      high.size() < chunks) {
    std::fprintf(stderr, "the timing ROM did not run: %s\n", failure.c_str());
    return std::nullopt;
  }
  std::vector<double> cycles;
  for (std::size_t c = 0; c < chunks; ++c) cycles.push_back(high[c] * 1024.0);
  return cycles;
}

// Both forms' unpackers on the tiles and maps of a game: cycles a byte, and their ratio.
void GameUnpackCycles(const std::string& pixolan) {
  fixture::TempFolder dir;
  const GameData data = MakeGameData(pixolan, dir.path());
  if (data.tiles.empty() || data.maps.empty()) {
    std::fprintf(stderr, "the game's screens could not be made\n");
    return;
  }
  for (const auto& [what, bytes] : {std::pair<const char*, const Bytes&>{"tiles", data.tiles},
                                    std::pair<const char*, const Bytes&>{"maps", data.maps}}) {
    double per_byte[2] = {0, 0};
    std::size_t packed[2] = {0, 0};
    for (const pixolan::PackForm form : {pixolan::PackForm::kRle, pixolan::PackForm::kLz}) {
      const auto i = static_cast<std::size_t>(form);
      const std::optional<std::vector<double>> cycles = ChunkCycles(bytes, form, dir.path());
      if (!cycles) return;
      double sum = 0;
      for (double c : *cycles) sum += c;
      per_byte[i] = sum / static_cast<double>(bytes.size());
      packed[i] = pixolan::Pack(bytes, form).size();
    }
    std::printf(
        "unpackers on the %s of a game (%zu bytes; packed %zu rle, %zu lz), cycles a byte: "
        "%.1f rle, %.1f lz, %.2f times\n",
        what, bytes.size(), packed[0], packed[1], per_byte[0], per_byte[1],
        per_byte[1] / per_byte[0]);
  }
}

int MakeInputs(int argc, char** argv) {
  const std::string what = argv[2];
  const fs::path dir = argv[3];
  if (what == "wave") MakeWave(dir, std::atoi(argv[4]));
  if (what == "fit") MakeFitterizerFolder(dir);
  if (what == "levels") WriteLevelSet(dir);
  if (what == "picture" && argc >= 6) {
    MakePicture(dir, std::strtoul(argv[4], nullptr, 10), std::strcmp(argv[5], "distinct") == 0);
  }
  if (what == "maps" && argc >= 8) {
    WriteMapFolder(dir, static_cast<Tiles>(std::atoi(argv[4])), std::atoi(argv[5]),
                   std::strcmp(argv[6], "new") == 0,
                   std::strcmp(argv[7], "drawn") == 0 ? Layout::kDrawn : Layout::kRandom);
  }
  return 0;
}

// The files a run reads: every regular file under dir but the outputs of earlier runs.
std::vector<std::string> InputFiles(const fs::path& dir) {
  std::vector<std::string> files;
  if (fs::is_regular_file(dir)) return {dir.string()};
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "optimized" || name == "exported" || name == "preview")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && name != "bank_list.txt") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::uint64_t FilesBytes(const std::vector<std::string>& files) {
  std::uint64_t n = 0;
  for (const std::string& f : files) n += fs::file_size(f);
  return n;
}

double Mb(std::uint64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The median of b - a over the pairs of runs, with its quartiles, in words.
std::string PairedDifference(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> d;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) d.push_back(b[i] - a[i]);
  std::sort(d.begin(), d.end());
  if (d.empty()) return "-";
  char text[128];
  std::snprintf(text, sizeof text, "pairs differ by %+.1f ms (quartiles %+.1f to %+.1f)",
                d[d.size() / 2] * 1e3, d[d.size() / 4] * 1e3, d[(3 * d.size()) / 4] * 1e3);
  return text;
}

class Bench {
 public:
  Bench(std::string pixolan, std::string self, bool quick)
      : pixolan_(std::move(pixolan)), self_(std::move(self)), quick_(quick) {
    fs::create_directories(copy_dir());
  }

  // The turns of a run that takes about seconds: at least 15 pairs, more for a short one, whose
  // noise is larger against it (3 with --quick).
  int Runs(double seconds = 1) const {
    if (quick_) return 3;
    return seconds < 0.02 ? 41 : seconds < 0.2 ? 25 : 15;
  }

  // A run whose outputs land in out (a folder under dir), by turns with plain I/O and with cp
  // of its inputs. A first run makes the outputs, so that every timed run replaces them, as a
  // user's runs after the first do.
  // first: each timed run starts with the outputs absent, as a first run does.
  // against_copy: the ratio is taken to cp of the inputs, plain I/O the second baseline.
  void Folder(const std::string& name, std::vector<std::string> args, const fs::path& dir,
              const fs::path& out, bool first = false, bool against_copy = false) {
    args.insert(args.begin(), {pixolan_, "-q"});
    args.push_back(dir.string());
    const std::vector<std::string> inputs = InputFiles(dir);
    fs::remove_all(out);
    const double once = Run(args, 1).seconds;
    const std::uint64_t written =
        fs::is_regular_file(out) ? fs::file_size(out) : FilesBytes(InputFiles(out));
    std::function<void()> absent;
    if (first) absent = [out] { fs::remove_all(out); };
    const Turns turns =
        RunByTurns({{args, absent}, PlainIo(inputs, written), Copy(inputs)}, Runs(once));
    const Row row = against_copy
                        ? TurnsRow(name, turns, 0, 2, kCopy, 1, kPlainIo, Mb(FilesBytes(inputs)))
                        : TurnsRow(name, turns, 0, 1, kPlainIo, 2, kCopy, Mb(FilesBytes(inputs)));
    rows_.push_back(row);
    Print({row});
  }

  // The plain baseline of a run that reads inputs: every input read and written bytes written
  // once.
  Command PlainIo(const std::vector<std::string>& inputs, std::uint64_t written) {
    std::vector<std::string> argv = {self_, "--plain-io", std::to_string(written),
                                     (dir_.path() / "plain.out").string()};
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    return {argv, nullptr};
  }

  // cp of the inputs alone into an empty folder of its own (emptied before each run, untimed).
  Command Copy(const std::vector<std::string>& inputs) const {
    std::vector<std::string> argv = {"cp", "-t", copy_dir().string()};
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    const fs::path dir = copy_dir();
    return {argv, [dir] {
              fs::remove_all(dir);
              fs::create_directories(dir);
            }};
  }

  // Optimize and the two exports of the folder at dir.
  void Workloads(const std::string& label, const fs::path& dir, bool convert) {
    std::vector<std::string> optimize = {
        "optimize",           "--same-palette-redundancy", "--different-palette-redundancy",
        "--hflip-redundancy", "--vflip-redundancy",        "--remove-unused-tiles"};
    if (convert) optimize.push_back("--convert-to-8x8");
    Folder("optimize: " + label, optimize, dir, dir / "optimized");
    for (bool text : {false, true}) {
      std::vector<std::string> exp = {
          "export",           "--export-palette", "--export-tileset",     "--export-rows",
          "--export-columns", "--map-16bit",      "--separate-attributes"};
      if (text) exp.push_back("--isas-format");
      Folder(std::string("export ") + (text ? "text" : "binary") + ": " + label, exp, dir,
             dir / "exported");
    }
  }

  void Maps() {
    struct Set {
      Tiles kind;
      const char* name;
      bool convert;
    };
    const Set sets[] = {{Tiles::kDistinct, "1024 distinct 8x8", false},
                        {Tiles::kCopies, "1024 copies of 16", false},
                        {Tiles::kLarge, "256 16x16 to 8x8", true}};
    const std::vector<int> sides =
        quick_ ? std::vector<int>{32, 256} : std::vector<int>{32, 256, 1024};
    const auto one = [&](const Set& set, int side, bool new_map, Layout layout) {
      const std::string label = std::string(set.name) + ", " + (new_map ? "new" : "old") + " map " +
                                std::to_string(side) + "x" + std::to_string(side) +
                                (layout == Layout::kDrawn ? ", drawn" : ", random cells");
      const fs::path dir = dir_.path() / ("maps-" + std::to_string(rows_.size()));
      Make(self_,
           {"maps", dir.string(), std::to_string(static_cast<int>(set.kind)), std::to_string(side),
            new_map ? "new" : "old", layout == Layout::kDrawn ? "drawn" : "random"});
      Workloads(label, dir, set.convert);
      fs::remove_all(dir);
    };
    for (const Set& set : sets) {
      for (int side : sides) {
        for (bool new_map : {false, true}) one(set, side, new_map, Layout::kRandom);
      }
    }
    MapForms();
    // Drawn maps: runs of equal tiles and mirrored halves, which the redundancy rules meet in
    // real games.
    for (const Set& set : {sets[0], sets[1]}) {
      for (bool new_map : {false, true}) one(set, quick_ ? 256 : 1024, new_map, Layout::kDrawn);
    }
    if (!quick_) one(sets[0], 2048, true, Layout::kDrawn);

    const fs::path levels = dir_.path() / "levels";
    Make(self_, {"levels", levels.string()});
    Workloads("level set, 20 drawn maps 32x32 to 256x256, one 1024-tile set", levels, false);
    fs::remove_all(levels);
  }

  // The binary map export in one process, by its fast forms and by the rule alone.
  void MapForms() {
    const int side = quick_ ? 256 : 1024;
    const fs::path dir = dir_.path() / "forms";
    Make(self_, {"maps", dir.string(), "0", std::to_string(side), "new", "random"});
    for (const char* order : {"rows", "columns"}) {
      const auto run = [&](const char* paths) {
        return Command{{self_, "--export-map", dir.string(), order, paths}, nullptr};
      };
      const Turns turns = RunByTurns({run("fast"), run("rule")}, Runs());
      forms_.push_back(pixolan::Format(
          "| map export in %s, binary 16-bit with attributes apart, new map %dx%d | %s | %s "
          "| %.2f x |",
          order, side, side, Ms(turns.measure(0).seconds).c_str(),
          Ms(turns.measure(1).seconds).c_str(),
          turns.measure(1).seconds / turns.measure(0).seconds));
    }
    fs::remove_all(dir);
  }

  // The previews: a map of 2048x2048 pixels (256x256 cells of 8x8 tiles) in colour, and one
  // of 8192x8192 whose memory must not grow with it.
  void Previews() {
    for (int side : quick_ ? std::vector<int>{256} : std::vector<int>{256, 1024}) {
      const fs::path dir = dir_.path() / ("preview-" + std::to_string(side));
      Make(self_, {"maps", dir.string(), "0", std::to_string(side), "new", "drawn"});
      Folder("preview: 1024 distinct 8x8, new map " + std::to_string(side) + "x" +
                 std::to_string(side) + ", drawn, " + std::to_string(side * 8) + "x" +
                 std::to_string(side * 8) + " pixels",
             {"preview"}, dir, dir / "preview", false, true);
      fs::remove_all(dir);
    }
  }

  void Wave() {
    const fs::path dir = dir_.path() / "wave";
    Make(self_, {"wave", dir.string(), quick_ ? "60" : "600"});
    const std::vector<std::string> inputs = {(dir / "long.wav").string()};
    for (bool resample : {false, true}) {
      for (bool text : {false, true}) {
        std::vector<std::string> args = {pixolan_, "-q", "scan", "--wav"};
        if (!resample) args.push_back("--no-resample");
        if (text) args.push_back("--isas-format");
        args.push_back(dir.string());
        fs::remove_all(dir / "exported");
        const double once = Run(args, 1).seconds;  // the output the timed runs replace
        const std::uint64_t written = FilesBytes(InputFiles(dir / "exported"));
        // cat of the wave into a file, as the conversion writes one.
        const std::vector<std::string> cat = {"sh", "-c", "cat \"$0\" >\"$1\"", inputs[0],
                                              (dir_.path() / "cat.out").string()};
        // The conversion in here, by its fast forms and by the rule alone: what the fast forms
        // save.
        const auto convert = [&](const char* paths) {
          return Command{{self_, "--convert-wave", dir.string(), text ? "text" : "binary",
                          resample ? "resample" : "none", paths},
                         nullptr};
        };
        const Turns turns = RunByTurns({{args, nullptr},
                                        {cat, nullptr},
                                        PlainIo(inputs, written),
                                        convert("fast"),
                                        convert("rule")},
                                       Runs(once));
        const Row row = TurnsRow(
            std::string(quick_ ? "wave 1 min" : "wave 10 min") + " stereo 16-bit, " +
                (resample ? "to 8192 Hz" : "no resampling") + ", " + (text ? "text" : "binary"),
            turns, 0, 1, "cat of the wave into a file", 2, kPlainIo, Mb(FilesBytes(inputs)));
        forms_.push_back(pixolan::Format("| %s | %s | %s | %.2f x |", row.workload.c_str(),
                                         Ms(turns.measure(3).seconds).c_str(),
                                         Ms(turns.measure(4).seconds).c_str(),
                                         turns.measure(4).seconds / turns.measure(3).seconds));
        rows_.push_back(row);
        Print({row});
        if (!resample && !text) {
          // The same run with no earlier sample: what a first conversion costs.
          const fs::path exported = dir / "exported";
          const Turns first = RunByTurns(
              {{args, [exported] { fs::remove_all(exported); }}, {cat, nullptr}}, Runs(once));
          const Row first_row =
              TurnsRow(row.workload + ", first run (no earlier output)", first, 0, 1,
                       "cat of the wave into a file", 0, "", Mb(FilesBytes(inputs)));
          rows_.push_back(first_row);
          Print({first_row});
        }
      }
    }
    fs::remove_all(dir);
  }

  // The C form against the RGBDS text of the same export, by turns: the same cells, written as
  // values of an array rather than lines of bytes; and a first run of the binary export.
  void Syntaxes() {
    for (const int side : quick_ ? std::vector<int>{256} : std::vector<int>{1024, 2048}) {
      const fs::path dir = dir_.path() / ("syntax-" + std::to_string(side));
      Make(self_, {"maps", dir.string(), "0", std::to_string(side), "new", "drawn"});
      const auto run = [&](const char* syntax) {
        return std::vector<std::string>{pixolan_,      "-q",       "export", "--export-rows",
                                        "--map-16bit", "--syntax", syntax,   dir.string()};
      };
      const double once = Run(run("c"), 1).seconds;
      Run(run("rgbds"), 1);
      const Turns turns = RunByTurns({{run("c"), nullptr}, {run("rgbds"), nullptr}}, Runs(once));
      Row row =
          TurnsRow(pixolan::Format("export C, new map %dx%d, rows 16-bit", side, side), turns, 0, 1,
                   "the same export as RGBDS text", 0, "", Mb(FilesBytes(InputFiles(dir))));
      row.note = pixolan::Format("RGBDS text's peak: %.1f MB", turns.measure(1).peak_mb);
      rows_.push_back(row);
      Print({row});
      Folder(
          pixolan::Format("export binary, new map %dx%d, first run (outputs absent)", side, side),
          {"export", "--export-tileset", "--export-rows", "--map-16bit"}, dir, dir / "exported",
          true);
      fs::remove_all(dir);
    }
  }

  // The import of a picture into a folder of its own, by turns with plain I/O and cp of the
  // picture: its time is mostly the decoding, the palette search and the proof.
  void Import() {
    struct Picture {
      int side;
      bool distinct;
      const char* what;
    };
    for (const Picture& p : {Picture{256, true, "256x256 picture of 1024 distinct 8x8 tiles"},
                             Picture{1024, false, "1024x1024 picture of 64 tiles repeated"},
                             Picture{2048, false, "2048x2048 picture of 64 tiles repeated"}}) {
      const fs::path picture = dir_.path() / "import" / "picture.png";
      const fs::path out = dir_.path() / "import-out";
      Make(self_, {"picture", picture.string(), std::to_string(p.side),
                   p.distinct ? "distinct" : "repeated"});
      fs::create_directories(out);
      const std::vector<std::string> run = {
          pixolan_,         "-q",        "import", "--force", "--hflip-redundancy",
          picture.string(), out.string()};
      Run(run, 1);
      const std::vector<std::string> inputs = {picture.string()};
      // The picture decoded by libpng alone (as the import decodes it), the floor of any import.
      const Command decode{{self_, "--decode-png", picture.string()}, nullptr};
      const Turns turns = RunByTurns(
          {{run, nullptr}, PlainIo(inputs, FilesBytes(InputFiles(out))), decode}, Runs());
      const Row row = TurnsRow(std::string("import: ") + p.what, turns, 0, 1, kPlainIo, 2,
                               "the picture decoded by libpng alone", Mb(FilesBytes(inputs)));
      rows_.push_back(row);
      Print({row});
      fs::remove_all(dir_.path() / "import");
      fs::remove_all(out);
    }
  }

  void Fitterizer() {
    const fs::path dir = dir_.path() / "fit";
    Make(self_, {"fit", dir.string()});
    const std::vector<std::string> inputs = InputFiles(dir);
    const std::vector<std::string> run = {pixolan_, "-q", "fitterize", dir.string()};
    Run(run, 1);  // the bank list the timed runs replace
    const Turns turns = RunByTurns(
        {{run, nullptr}, PlainIo(inputs, fs::file_size(dir / "bank_list.txt")), Copy(inputs)},
        Runs());
    const Row row = TurnsRow("fitterize 2000 files in 70 folders", turns, 0, 1, kPlainIo, 2, kCopy,
                             Mb(FilesBytes(inputs)));
    rows_.push_back(row);
    Print({row});
    fs::remove_all(dir);
  }

  void Start() {
    const Turns turns =
        RunByTurns({{{pixolan_, "--version"}, nullptr}, {{"cp", "--version"}, nullptr}}, 61);
    const Row row =
        TurnsRow("process start: pixolan --version", turns, 0, 1, "cp --version", 0, "", 0);
    rows_.push_back(row);
    Print({row});
  }

  // The same run in the window (pixolan-gui, offscreen) and on the command line, both with
  // their scan, by turns: the pairs' difference is what the window adds.
  void Window(const std::string& gui) {
    if (gui.empty() || !fs::exists(gui)) return;
    const fs::path wave = dir_.path() / "wave";
    Make(self_, {"wave", wave.string(), quick_ ? "60" : "600"});
    const fs::path maps = dir_.path() / "window-maps";
    Make(self_, {"maps", maps.string(), "1", quick_ ? "256" : "1024", "new", "random"});
    const std::string png = (dir_.path() / "w.png").string();
    const auto line = [&](const std::string& name, std::vector<std::string> cli_run,
                          std::vector<std::string> gui_run, const fs::path& dir) {
      cli_run.insert(cli_run.begin(), {pixolan_, "-q"});
      cli_run.push_back(dir.string());
      gui_run.insert(gui_run.begin(), {gui, "--screenshot", png});
      gui_run.push_back(dir.string());
      Run(cli_run, 1);  // the outputs the timed runs replace
      const Turns turns = RunByTurns({{gui_run, nullptr}, {cli_run, nullptr}}, Runs());
      Row row{name,
              turns.measure(0),
              turns.measure(1).seconds,
              "the command line's same run, with its scan",
              0,
              "",
              Mb(FilesBytes(InputFiles(dir))),
              PairedDifference(turns.times[1], turns.times[0])};
      row.ratio = turns.ratio(0, 1);
      rows_.push_back(row);
      Print({row});
    };
    line(std::string("window: wave ") + (quick_ ? "1 min" : "10 min") + " to 8192 Hz, binary",
         {"scan", "--wav"}, {"--wav"}, wave);
    line("window: export binary, new map " + std::string(quick_ ? "256x256" : "1024x1024"),
         {"export", "--export-tileset", "--export-rows", "--export-columns", "--map-16bit"},
         {"--click", "1029", "--click", "1024", "--click", "1018", "--click", "1023", "--click",
          "1015"},
         maps);
    fs::remove_all(wave);
    fs::remove_all(maps);
  }

  // The native window of Windows under wine (the Windows build's programs in win_dir, run in
  // the caller's wine prefix and X display): its export of one map against the command line's,
  // each with its start taken away, turn by turn: the window with the boxes and Export clicked
  // less the window with the boxes alone, over the command line's export less its scan.
  void NativeWindow(const std::string& win_dir) {
    if (win_dir.empty()) return;
    const fs::path maps = dir_.path() / "native-window-maps";
    // A map of 2048x2048 cells: its export (some 80 ms) stands out of wine's noise of tens of
    // milliseconds a start, which the turns' differences carry twice.
    Make(self_, {"maps", maps.string(), "1", quick_ ? "256" : "2048", "new", "random"});
    // The Windows programs see the machine's folders on drive Z.
    const auto z = [](const fs::path& path) { return "Z:" + path.string(); };
    const std::string gui = (fs::path(win_dir) / "pixolan-gui.exe").string();
    const std::string cli = (fs::path(win_dir) / "pixolan.exe").string();
    const std::string png = z(dir_.path() / "native.png");
    const std::vector<std::string> boxes = {"--click", "1029", "--click", "1024",
                                            "--click", "1018", "--click", "1023"};
    std::vector<std::string> window = {"wine", gui, "--screenshot", png};
    window.insert(window.end(), boxes.begin(), boxes.end());
    std::vector<std::string> pressed = window;
    pressed.insert(pressed.end(), {"--click", "1015", z(maps)});
    window.push_back(z(maps));
    const std::vector<std::string> exported = {"wine",
                                               cli,
                                               "-q",
                                               "export",
                                               "--export-tileset",
                                               "--export-rows",
                                               "--export-columns",
                                               "--map-16bit",
                                               z(maps)};
    const std::vector<std::string> scanned = {"wine", cli, "-q", "scan", z(maps)};
    Run(exported, 1);  // the outputs the timed runs replace
    const Turns turns =
        RunByTurns({{pressed, nullptr}, {window, nullptr}, {exported, nullptr}, {scanned, nullptr}},
                   Runs(0.1));
    std::vector<double> in_window, on_line;
    for (std::size_t i = 0; i < turns.times[0].size(); ++i) {
      in_window.push_back(turns.times[0][i] - turns.times[1][i]);
      on_line.push_back(turns.times[2][i] - turns.times[3][i]);
    }
    Row row{std::string("native window under wine: export binary, new map ") +
                (quick_ ? "256x256" : "2048x2048") + ", its start taken away",
            Summary(in_window, 0),
            Summary(on_line, 0).seconds,
            "the command line's export less its scan",
            0,
            "",
            Mb(FilesBytes(InputFiles(maps))),
            PairedDifference(on_line, in_window)};
    row.ratio = PairRatios(in_window, on_line);
    rows_.push_back(row);
    Print({row});
    fs::remove_all(maps);
  }

  // The device check of the example folder (a copy), by turns with a process that only loads
  // the emulation library: what the check costs beyond loading it, a map at a time.
  void Device() {
    if (!pixolan::CanRunRoms()) return;
    const fs::path dir = dir_.path() / "device";
    fs::create_directories(dir);
    for (const char* name : {"tiles.gbr", "level.gbm", "title.gbm"}) {
      fs::copy_file(fs::path(PIXOLAN_EXAMPLE_DIR) / name, dir / name);
    }
    const std::vector<std::string> check = {pixolan_, "-q", "preview", "--device", dir.string()};
    const std::vector<std::string> plain = {pixolan_, "-q", "preview", dir.string()};
    const double once = Run(check, 1).seconds;
    const Turns turns = RunByTurns(
        {{check, nullptr}, {{self_, "--load-emulator"}, nullptr}, {plain, nullptr}}, Runs(once));
    Row row = TurnsRow("preview --device of the example (2 maps)", turns, 0, 1,
                       "loading the emulation library alone", 2, "the plain preview",
                       Mb(FilesBytes(InputFiles(dir))));
    rows_.push_back(row);
    Print({row});
    fs::remove_all(dir);
  }

  const std::vector<Row>& rows() const { return rows_; }
  // The sample conversion and the map export by their fast forms and by the rule alone.
  void PrintForms() const {
    if (forms_.empty()) return;
    std::printf("\n| in one process | fast forms | the rule alone | rule / fast |\n");
    std::printf("|---|---|---|---|\n");
    for (const std::string& line : forms_) std::printf("%s\n", line.c_str());
  }

 private:
  fs::path copy_dir() const { return dir_.path() / "copy"; }

  std::string pixolan_;
  std::string self_;
  bool quick_;
  fixture::TempFolder dir_;
  std::vector<Row> rows_;
  std::vector<std::string> forms_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--plain-io") == 0) return PlainIo(argc, argv);
  if (argc >= 4 && std::strcmp(argv[1], "--make") == 0) return MakeInputs(argc, argv);
  if (argc >= 6 && std::strcmp(argv[1], "--convert-wave") == 0) return ConvertWave(argv);
  if (argc >= 5 && std::strcmp(argv[1], "--export-map") == 0) return ExportMapOnly(argv);
  if (argc >= 2 && std::strcmp(argv[1], "--unpack-cycles") == 0) return UnpackCycles();
  // A PNG decoded into RGBA as the import decodes it, and nothing else.
  if (argc >= 3 && std::strcmp(argv[1], "--decode-png") == 0) {
    const fixture::Bytes bytes = fixture::ReadBytes(argv[2]);
    std::string reason;
    return pixolan::DecodePng(bytes, reason) ? 0 : 1;
  }
  // The emulation library loaded and let go, as the device check loads it, and nothing else.
  if (argc >= 2 && std::strcmp(argv[1], "--load-emulator") == 0)
    return pixolan::CanRunRoms() ? 0 : 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_run PIXOLAN [--quick]\n");
    return 2;
  }
  bool quick = false;
  std::string only;        // --only SECTION: that section's lines alone
  std::string wine_build;  // --wine DIR: the Windows build whose native window is measured
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--window") == 0) only = "window";
    if (std::strcmp(argv[i], "--unpack-cycles") == 0) only = "unpack";
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    if (std::strcmp(argv[i], "--wine") == 0 && i + 1 < argc) wine_build = argv[++i];
  }
  const std::string self = fs::canonical("/proc/self/exe").string();
  Bench bench(fs::absolute(argv[1]).string(), self, quick);
  const std::string gui = (fs::path(argv[1]).parent_path() / "pixolan-gui").string();
  const std::pair<const char*, std::function<void()>> sections[] = {
      {"start", [&] { bench.Start(); }},
      {"wave", [&] { bench.Wave(); }},
      {"fitterize", [&] { bench.Fitterizer(); }},
      {"import", [&] { bench.Import(); }},
      {"maps", [&] { bench.Maps(); }},
      {"syntax", [&] { bench.Syntaxes(); }},
      {"preview", [&] { bench.Previews(); }},
      {"device", [&] { bench.Device(); }},
      {"unpack",
       [&] {
         UnpackCycles();
         GameUnpackCycles(fs::absolute(argv[1]).string());
       }},
      {"window", [&] { bench.Window(gui); }},
      {"native-window", [&] { bench.NativeWindow(wine_build); }},
  };
  std::printf("Each line as it is measured; the whole table at the end.\n\n");
  for (const auto& [name, section] : sections) {
    if (only.empty() || only == name) section();
  }
  std::printf("\n");
  Print(bench.rows());
  bench.PrintForms();
  return 0;
}
