// A write or a close that fails anywhere in any run: the run says so and goes on, the output it
// was writing keeps its earlier bytes, every other output is the one a clean run writes, and no
// temporary file is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "app/output_paths.h"
#include "app/scan_folder.h"
#include "exporter/export_run.h"
#include "fitterizer/run_fitterizer.h"
#include "optimizer/optimization_run.h"
#include "samples/wave_sample.h"
#include "support/fake_prompts.h"
#include "support/object_builder.h"
#include "support/recording_readout.h"
#include "support/wave_builder.h"

namespace pixolan {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using Snapshot = std::map<std::string, Bytes>;

// Inputs of one generation: every output made from them differs from the other generation's.
void WriteInputs(const fs::path& dir, std::uint8_t generation) {
  fixture::Tileset t;
  t.pixels.resize(4 * 64);
  for (std::size_t i = 0; i < t.pixels.size(); ++i) {
    t.pixels[i] = static_cast<std::uint8_t>((i / 64 + i % 3 + generation) % 4);
  }
  t.palettes[0][1] = {generation, 20, 30};
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  const std::uint16_t a = generation, b = static_cast<std::uint16_t>(3 - generation);
  fixture::MakeOldMap(fixture::OldMapOfTiles({a, b, a, 2}, "tiles.gbr")).write(dir / "old.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({b, a, 1}, "tiles.gbr")).write(dir / "new.gbm");
  fixture::Wave wave;
  for (int i = 0; i < 96; ++i) wave.data.push_back(static_cast<std::uint8_t>(i * 5 + generation));
  fixture::WriteBytes(dir / "beep.wav", fixture::MakeWave(wave));
  fixture::WriteBytes(dir / "code/data.bin", Bytes(100u + generation, 1));
}

// Every run on the folder at dir, in an order in which no run reads what an earlier one of the
// same call wrote: the Fitterizer, the wave file, Optimize, Export.
std::vector<std::pair<std::string, std::string>> RunEverything(
    const fs::path& dir, std::shared_ptr<WriteFaults> faults) {
  auto ws = std::make_unique<Workspace>();
  Controls controls = Controls::AtStart();
  for (Control id :
       {Control::kSamePaletteRedundancy, Control::kHflipRedundancy, Control::kRemoveUnusedTiles,
        Control::kWriteRelocationList, Control::kExportPalette, Control::kExportTileset,
        Control::kExportRows, Control::kSeparateAttributes}) {
    controls.tick(id);
  }
  fixture::RecordingReadout readout;
  fixture::FakePrompts prompts;
  ScanResult scan = ScanFolder(dir.string(), *ws, controls, readout, prompts, {});
  EXPECT_EQ(scan.outcome, ScanOutcome::kValidMaps);
  Folder& folder = *scan.folder;
  if (faults) folder.inject_write_faults(faults);
  FitterizerTable table;
  RunFitterizer(folder, table, readout, prompts);
  folder.create_folder("exported");
  RunOutputs wave_outputs(folder, prompts);
  SampleOptions no_resampling;
  no_resampling.resample = false;
  ExportWaveSample({folder, readout, prompts, wave_outputs, no_resampling, OutputKind::kBinary},
                   "beep.wav", "beep.wav");
  RunOptimization(controls.options(), *ws, folder, readout, prompts, controls);
  ExportRun(controls.options(), *ws, folder, readout, prompts, controls);
  return prompts.messages;
}

class NothingLostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // before: the outputs of generation 0, with the inputs of generation 1 in place.
    WriteInputs(before.path(), 0);
    ASSERT_TRUE(RunEverything(before.path(), nullptr).empty());
    WriteInputs(before.path(), 1);
    earlier = fixture::Snapshot(before.path());
    // clean: what a run without faults makes of that.
    fixture::TempFolder clean;
    fixture::CopyTree(before.path(), clean.path());
    counted = std::make_shared<WriteFaults>();
    ASSERT_TRUE(RunEverything(clean.path(), counted).empty());
    expected = fixture::Snapshot(clean.path());
  }

  // Runs everything on a copy of before with faults; returns what the run left.
  Snapshot RunWith(WriteFaults faults, std::vector<std::pair<std::string, std::string>>& messages) {
    fixture::TempFolder dir;
    fixture::CopyTree(before.path(), dir.path());
    messages = RunEverything(dir.path(), std::make_shared<WriteFaults>(faults));
    return fixture::Snapshot(dir.path());
  }

  fixture::TempFolder before;
  Snapshot earlier, expected;
  std::shared_ptr<WriteFaults> counted;
};

TEST_F(NothingLostTest, AFailedWriteOrCloseCostsOnlyTheOutputItHit) {
  ASSERT_GT(counted->writes, 20u);
  ASSERT_EQ(counted->closes, 12u);  // bank list, sample, relocation list, 3 optimized, 6 exported
  std::vector<WriteFaults> faults;
  for (std::uint64_t n = 1; n <= counted->writes; ++n) faults.push_back({n, 0});
  for (std::uint64_t n = 1; n <= counted->closes; ++n) faults.push_back({0, n});
  std::set<std::string> hit;
  for (const WriteFaults& f : faults) {
    SCOPED_TRACE(testing::Message() << "write " << f.fail_write << ", close " << f.fail_close);
    std::vector<std::pair<std::string, std::string>> messages;
    Snapshot left = RunWith(f, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "could not write");
    const std::string& text = messages[0].second;
    const std::string path = text.substr(0, text.find(':'));
    EXPECT_EQ(text.substr(path.size()), ": " + SystemReason(f.fail_close != 0 ? EIO : ENOSPC));
    hit.insert(path);
    // The one output: as before the run. Every other: as a clean run writes it.
    Snapshot want = expected;
    ASSERT_TRUE(want.count(path)) << path;
    ASSERT_TRUE(earlier.count(path)) << path;
    want[path] = earlier[path];
    EXPECT_EQ(left, want);
  }
  EXPECT_EQ(hit.size(), 12u);  // every output was hit by some fault
}

// A read that fails is no end of the file: nothing is written from what it left, the output it
// was read for is gone rather than stale, and every other output is the one a clean run writes.
TEST_F(NothingLostTest, AFailedReadCostsOnlyTheOutputItWasFor) {
  ASSERT_GT(counted->reads, 10u);
  std::set<std::string> hit;
  for (std::uint64_t n = 1; n <= counted->reads; ++n) {
    SCOPED_TRACE(testing::Message() << "read " << n);
    WriteFaults f;
    f.fail_read = n;
    std::vector<std::pair<std::string, std::string>> messages;
    Snapshot left = RunWith(f, messages);
    // One message for each output read from that file (a map's cells and its attributes).
    ASSERT_FALSE(messages.empty());
    Snapshot want = expected;
    for (const auto& [caption, text] : messages) {
      EXPECT_EQ(caption, "could not read");
      EXPECT_NE(text.find(": " + SystemReason(EIO) + "; "), std::string::npos) << text;
      if (text.ends_with("; it is in no bank")) {
        // The bank list is made without the file.
        want["bank_list.txt"] = left["bank_list.txt"];
        hit.insert("bank_list.txt");
        continue;
      }
      constexpr std::string_view kEnd = " is not written";
      ASSERT_TRUE(text.ends_with(kEnd)) << text;
      const std::size_t cut = text.rfind("; ");
      const std::string path = text.substr(cut + 2, text.size() - kEnd.size() - cut - 2);
      ASSERT_TRUE(want.count(path)) << path;
      want.erase(path);
      hit.insert(path);
    }
    EXPECT_EQ(left, want);
  }
  EXPECT_GE(hit.size(), 10u);
}

}  // namespace
}  // namespace pixolan
