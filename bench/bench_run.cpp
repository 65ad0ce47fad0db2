// The benchmark table: generates its inputs in a temporary folder, runs the pixolan program on
// them as a user would, and sets each median time beside a baseline run by turns with it on the
// same bytes (seven runs of each; a first, untimed run makes the outputs the timed ones
// replace), with the peak memory of the process.
//
//   bench_run PIXOLAN [--quick | --window]   (pixolan-gui beside PIXOLAN is timed too, where
//                                            built; --window: its lines alone)
//
// Baselines: "plain I/O" is a process of this program that reads every input byte and writes
// every output byte once with buffered stdio; "cp"/"cat" are the system's own tools on the same
// files. Nothing here is asserted: the table is for reading (README, closing notes).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

// Runs a and b by turns, runs times each: both measured over the same stretch of time, so that
// the machine's drifts (other work on it, the state of its page cache) weigh on both alike.
std::pair<Measure, Measure> RunByTurns(const std::vector<std::string>& a,
                                       const std::vector<std::string>& b, int runs) {
  std::vector<double> times_a, times_b;
  double peak_a = 0, peak_b = 0;
  for (int r = 0; r < runs; ++r) {
    const auto [seconds_a, mb_a] = RunOnce(a);
    const auto [seconds_b, mb_b] = RunOnce(b);
    times_a.push_back(seconds_a);
    times_b.push_back(seconds_b);
    peak_a = std::max(peak_a, mb_a);
    peak_b = std::max(peak_b, mb_b);
  }
  return {Summary(times_a, peak_a), Summary(times_b, peak_b)};
}

std::uint64_t TreeBytes(const fs::path& root) {
  std::uint64_t n = 0;
  if (!fs::exists(root)) return 0;
  if (fs::is_regular_file(root)) return fs::file_size(root);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) n += e.file_size();
  }
  return n;
}

std::vector<std::string> TreeFiles(const fs::path& root) {
  std::vector<std::string> files;
  if (fs::is_regular_file(root)) return {root.string()};
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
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
  std::string baseline_of;  // which one
  double other = 0;         // cp -r / cat, for reference
  double input_mb = 0;
};

void Print(const std::vector<Row>& rows) {
  std::printf("| workload | time | baseline | ratio | cp/cat | peak MB | 2 x input + 20 MB |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    std::printf("| %s | %.1f ms | %.1f ms (%s) | %.2f x | %.1f ms | %.1f | %.1f |\n",
                r.workload.c_str(), r.run.seconds * 1e3, r.baseline * 1e3, r.baseline_of.c_str(),
                r.run.seconds / r.baseline, r.other * 1e3, r.run.peak_mb, 2 * r.input_mb + 20);
    std::fflush(stdout);
  }
}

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

void WriteMapFolder(const fs::path& dir, Tiles kind, int side, bool new_map) {
  std::mt19937 random(static_cast<unsigned>(side * 7 + static_cast<int>(kind)));
  fs::create_directories(dir);
  const fixture::Tileset tiles = MakeTiles(kind, random);
  fixture::MakeTileset(tiles).write(dir / "tiles.gbr");
  const auto count = static_cast<unsigned>(tiles.tile_count());
  const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  if (new_map) {
    fixture::NewMap m;
    m.width = m.height = static_cast<std::uint32_t>(side);
    m.properties = {{"palette", 7}, {"priority", 1}};
    m.planes.assign(2, std::vector<std::uint16_t>(cells));
    for (std::size_t i = 0; i < cells; ++i) {
      m.cells.push_back(
          {static_cast<std::uint16_t>(random() % count), random() % 2 != 0, random() % 2 != 0, 0});
      m.planes[0][i] = static_cast<std::uint16_t>(random() % 8);
    }
    fixture::MakeNewMap(m).write(dir / "map.gbm");
  } else {
    fixture::OldMap m;
    m.width = m.height = side;
    for (std::size_t i = 0; i < cells; ++i) {
      m.cells.push_back(
          {static_cast<std::uint16_t>(random() % count), static_cast<std::uint16_t>(random() % 8),
           static_cast<std::uint16_t>(random() % 2), static_cast<std::uint16_t>(random() % 2)});
    }
    fixture::MakeOldMap(m).write(dir / "map.gbm");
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

int MakeInputs(int argc, char** argv) {
  const std::string what = argv[2];
  const fs::path dir = argv[3];
  if (what == "wave") MakeWave(dir, std::atoi(argv[4]));
  if (what == "fit") MakeFitterizerFolder(dir);
  if (what == "maps" && argc >= 7) {
    WriteMapFolder(dir, static_cast<Tiles>(std::atoi(argv[4])), std::atoi(argv[5]),
                   std::strcmp(argv[6], "new") == 0);
  }
  return 0;
}

class Bench {
 public:
  Bench(std::string pixolan, std::string self, bool quick)
      : pixolan_(std::move(pixolan)), self_(std::move(self)), quick_(quick) {}

  int Runs() const { return quick_ ? 1 : 7; }

  // A run whose outputs land in out (a folder under dir); the baseline is plain I/O, run by
  // turns with it. A first run makes the outputs, so that every timed run replaces them, as a
  // user's runs after the first do.
  void Folder(const std::string& name, std::vector<std::string> args, const fs::path& dir,
              const fs::path& out) {
    args.insert(args.begin(), {pixolan_, "-q"});
    args.push_back(dir.string());
    fs::remove_all(out);
    const std::uint64_t in = TreeBytes(dir);
    Run(args, 1);
    const auto [m, plain] = RunByTurns(args, PlainIo(dir, TreeBytes(out)), Runs());
    Row row{name, m, plain.seconds, "plain I/O", 0, 0};
    row.other = Run({"cp", "-r", dir.string(), (dir_.path() / "copy").string()}, Runs()).seconds;
    fs::remove_all(dir_.path() / "copy");
    row.input_mb = static_cast<double>(in) / 1048576.0;
    rows_.push_back(row);
    Print({row});
  }

  // The plain baseline of a run on dir: every input read and every output byte written once.
  std::vector<std::string> PlainIo(const fs::path& dir, std::uint64_t written) {
    std::vector<std::string> argv = {self_, "--plain-io", std::to_string(written),
                                     (dir_.path() / "plain.out").string()};
    if (fs::exists(dir / "map.gbm")) {
      for (const char* f : {"tiles.gbr", "map.gbm"}) argv.push_back((dir / f).string());
    } else {
      for (const std::string& f : TreeFiles(dir)) argv.push_back(f);
    }
    return argv;
  }

  void Maps() {
    struct Set {
      Tiles kind;
      const char* name;
      std::vector<std::string> extra;
    };
    const Set sets[] = {{Tiles::kDistinct, "1024 distinct 8x8", {}},
                        {Tiles::kCopies, "1024 copies of 16", {}},
                        {Tiles::kLarge, "256 16x16 to 8x8", {"--convert-to-8x8"}}};
    const std::vector<int> sides =
        quick_ ? std::vector<int>{32, 256} : std::vector<int>{32, 256, 1024};
    for (const Set& set : sets) {
      for (int side : sides) {
        for (bool new_map : {false, true}) {
          const std::string label = std::string(set.name) + ", " + (new_map ? "new" : "old") +
                                    " map " + std::to_string(side) + "x" + std::to_string(side);
          const fs::path dir = dir_.path() / ("maps-" + std::to_string(rows_.size()));
          Make(self_, {"maps", dir.string(), std::to_string(static_cast<int>(set.kind)),
                       std::to_string(side), new_map ? "new" : "old"});
          std::vector<std::string> optimize = {
              "optimize",           "--same-palette-redundancy", "--different-palette-redundancy",
              "--hflip-redundancy", "--vflip-redundancy",        "--remove-unused-tiles"};
          optimize.insert(optimize.end(), set.extra.begin(), set.extra.end());
          Folder("optimize: " + label, optimize, dir, dir / "optimized");
          for (bool text : {false, true}) {
            std::vector<std::string> exp = {
                "export",           "--export-palette", "--export-tileset",     "--export-rows",
                "--export-columns", "--map-16bit",      "--separate-attributes"};
            if (text) exp.push_back("--isas-format");
            Folder(std::string("export ") + (text ? "text" : "binary") + ": " + label, exp, dir,
                   dir / "exported");
          }
          fs::remove_all(dir);
        }
      }
    }
  }

  void Wave() {
    const fs::path dir = dir_.path() / "wave";
    Make(self_, {"wave", dir.string(), quick_ ? "60" : "600"});
    const std::uint64_t in = TreeBytes(dir / "long.wav");
    const std::vector<std::string> cat = {"cat", (dir / "long.wav").string()};
    for (bool resample : {false, true}) {
      for (bool text : {false, true}) {
        std::vector<std::string> args = {pixolan_, "-q", "scan", "--wav"};
        if (!resample) args.push_back("--no-resample");
        if (text) args.push_back("--isas-format");
        args.push_back(dir.string());
        Run(args, 1);  // the output the timed runs replace
        const auto [m, baseline] = RunByTurns(args, cat, Runs());
        Row row{std::string("wave 10 min stereo 16-bit, ") +
                    (resample ? "to 8192 Hz" : "no resampling") + ", " + (text ? "text" : "binary"),
                m,
                baseline.seconds,
                "cat",
                baseline.seconds,
                static_cast<double>(in) / 1048576.0};
        rows_.push_back(row);
        Print({row});
      }
    }
    fs::remove_all(dir);
  }

  void Fitterizer() {
    const fs::path dir = dir_.path() / "fit";
    Make(self_, {"fit", dir.string()});
    const std::uint64_t in = TreeBytes(dir);
    const std::vector<std::string> run = {pixolan_, "-q", "fitterize", dir.string()};
    Run(run, 1);  // the bank list the timed runs replace
    const auto [m, plain] = RunByTurns(run, PlainIo(dir, TreeBytes(dir / "bank_list.txt")), Runs());
    Row row{"fitterize 2000 files in 70 folders", m, plain.seconds, "plain I/O", 0,
            static_cast<double>(in) / 1048576.0};
    row.other = Run({"cp", "-r", dir.string(), (dir_.path() / "copy").string()}, 3).seconds;
    fs::remove_all(dir_.path() / "copy");
    rows_.push_back(row);
    Print({row});
    fs::remove_all(dir);
  }

  void Start() {
    const auto [m, cp] = RunByTurns({pixolan_, "--version"}, {"cp", "--version"}, 21);
    Row row{"process start: pixolan --version", m, cp.seconds, "cp --version", cp.seconds, 0};
    rows_.push_back(row);
    Print({row});
  }

  // The same run in the window (pixolan-gui, offscreen) and on the command line: each minus its
  // scan alone, so that neither's start-up counts.
  void Window(const std::string& gui) {
    if (gui.empty() || !fs::exists(gui)) return;
    const fs::path wave = dir_.path() / "wave";
    Make(self_, {"wave", wave.string(), quick_ ? "60" : "600"});
    const fs::path maps = dir_.path() / "window-maps";
    Make(self_, {"maps", maps.string(), "1", quick_ ? "256" : "1024", "new"});
    const std::string png = (dir_.path() / "w.png").string();
    const auto window = [&](std::vector<std::string> extra, const fs::path& dir) {
      std::vector<std::string> args = {gui, "--screenshot", png};
      args.insert(args.end(), extra.begin(), extra.end());
      args.push_back(dir.string());
      return Run(args, 7).seconds;
    };
    const auto line = [&](const std::string& name, std::vector<std::string> cli_run,
                          std::vector<std::string> cli_scan, std::vector<std::string> gui_run,
                          std::vector<std::string> gui_scan, const fs::path& dir) {
      const auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {pixolan_, "-q"});
        args.push_back(dir.string());
        return Run(args, 7).seconds;
      };
      const double in_cli = cli(cli_run) - cli(cli_scan);
      const double in_window = window(gui_run, dir) - window(gui_scan, dir);
      Row row{name, {in_window, 0}, in_cli, "command line", 0, 0};
      rows_.push_back(row);
      Print({row});
    };
    line(std::string("window: wave ") + (quick_ ? "1 min" : "10 min") + " to 8192 Hz, binary",
         {"scan", "--wav"}, {"scan"}, {"--wav"}, {}, wave);
    line("window: export binary, new map " + std::string(quick_ ? "256x256" : "1024x1024"),
         {"export", "--export-tileset", "--export-rows", "--export-columns", "--map-16bit"},
         {"scan", "--export-tileset", "--export-rows", "--export-columns", "--map-16bit"},
         {"--click", "1029", "--click", "1024", "--click", "1018", "--click", "1023", "--click",
          "1015"},
         {"--click", "1029", "--click", "1024", "--click", "1018", "--click", "1023"}, maps);
    fs::remove_all(wave);
    fs::remove_all(maps);
  }

  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::string pixolan_;
  std::string self_;
  bool quick_;
  fixture::TempFolder dir_;
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--plain-io") == 0) return PlainIo(argc, argv);
  if (argc >= 4 && std::strcmp(argv[1], "--make") == 0) return MakeInputs(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_run PIXOLAN [--quick]\n");
    return 2;
  }
  const bool quick = argc > 2 && std::strcmp(argv[2], "--quick") == 0;
  // --window: the window's lines alone.
  const bool window_only = argc > 2 && std::strcmp(argv[2], "--window") == 0;
  const std::string self = fs::canonical("/proc/self/exe").string();
  Bench bench(fs::absolute(argv[1]).string(), self, quick);
  std::printf("Each line as it is measured; the whole table at the end.\n\n");
  if (!window_only) {
    bench.Start();
    bench.Wave();
    bench.Fitterizer();
    bench.Maps();
  }
  bench.Window((fs::path(argv[1]).parent_path() / "pixolan-gui").string());
  std::printf("\n");
  Print(bench.rows());
  return 0;
}
