// Converts a ten-minute 44.1 kHz 16-bit stereo wave file (about 100 MB, generated here and
// removed afterwards) and compares the time with one plain read of the same file.
//
//   wave_bench [SECONDS]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/readout.h"
#include "samples/wave_sample.h"
#include "support/fake_prompts.h"
#include "support/temp_folder.h"
#include "support/wave_builder.h"

namespace {

// The overrides discard what a conversion reports, so the measured times hold no cost of showing
// progress.
struct QuietReadout : pixolan::Readout {
  void set_text(pixolan::TextArea, std::string_view) override {}
  void set_range(std::uint16_t) override {}
  void set_step(int) override {}
  void set_position(int) override {}
  void step() override {}
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  fixture::TempFolder dir;
  fixture::Wave wave;
  wave.channels = 2;
  wave.bits = 16;
  wave.rate = 44100;
  // A stereo 16-bit frame takes 4 bytes, so the default 600 seconds give 600 * 44100 * 4 =
  // 105,840,000 bytes. The cast comes first so that the product is formed in size_t and not in
  // int.
  wave.data.resize(static_cast<std::size_t>(seconds) * 44100 * 4);
  // Each byte is bits 24 to 31 of the index times a constant: index 1 gives 0x9E and index 2 gives
  // 0x3C. The data varies, yet is the same on every run.
  for (std::size_t i = 0; i < wave.data.size(); ++i)
    wave.data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
  dir.write("long.wav", fixture::MakeWave(wave));
  wave.data.clear();
  wave.data.shrink_to_fit();
  const auto size = std::filesystem::file_size(dir / "long.wav");

  auto start = std::chrono::steady_clock::now();
  {
    std::ifstream in(dir / "long.wav", std::ios::binary);
    // The vector is zero-filled before the read, and that cost counts towards the baseline.
    std::vector<char> all(size);
    in.read(all.data(), static_cast<std::streamsize>(size));
  }
  const double read_once = Seconds(std::chrono::steady_clock::now() - start);

  QuietReadout readout;
  fixture::FakePrompts prompts;
  const pixolan::Folder folder = dir.folder();
  folder.create_folder("exported");
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < 3; ++round) {
    for (int resample = 0; resample < 2; ++resample) {
      start = std::chrono::steady_clock::now();
      // A new object for each conversion, because one shared by the rounds would refuse the second
      // claim of the same output name.
      pixolan::RunOutputs outputs(folder, prompts);
      pixolan::SampleOptions options;
      options.resample = resample == 1;
      pixolan::ExportWaveSample({folder, readout, prompts, outputs, options, false}, "long.wav",
                                "long.wav");
      const double t = Seconds(std::chrono::steady_clock::now() - start);
      // Keeps the lowest of three times, which other load on the machine disturbs least; index 0
      // is the source rate, index 1 resampled.
      if (t < best[resample]) best[resample] = t;
    }
  }
  std::printf("wave file: %.1f MB, read once: %.3f s\n", static_cast<double>(size) / 1e6,
              read_once);
  std::printf("convert at the source rate: %.3f s (%.2f x one read)\n", best[0],
              best[0] / read_once);
  std::printf("convert resampled to 8192 Hz: %.3f s (%.2f x one read)\n", best[1],
              best[1] / read_once);
  return 0;
}
