// Every command over a grid of options, on the example folder and on hostile folders: the
// working folder's own files stay byte for byte as they were, nothing is written outside
// optimized/, exported/ and bank_list.txt, nothing goes through a link, and nothing hangs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "cli/command_line.h"
#include "support/object_builder.h"
#include "support/wave_builder.h"

namespace pixolan {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::TempFolder;
using Snapshot = std::map<std::string, Bytes>;

struct Ran {
  int status;
  std::string err;
};

// Runs one command in this process instead of starting the program. What it prints to out is
// dropped, so the tests judge a run by its status, its error text and the files it leaves.
Ran Pixolan(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err, false);
  return {status, err.str()};
}

// Matches from the start of the name, so the output folder itself, a file below it such as
// optimized/a.gbm, and a sibling that merely begins alike all count as output. A fixture file that
// has to be watched therefore must not begin with one of these words.
bool IsOutput(const std::string& name) {
  return name.rfind("optimized", 0) == 0 || name.rfind("exported", 0) == 0 ||
         name.rfind("preview", 0) == 0 || name == "bank_list.txt";
}

// The working folder's own files, and what the runs wrote where they may.
Snapshot Own(const fs::path& dir) {
  Snapshot own;
  for (auto& [name, bytes] : fixture::Snapshot(dir)) {
    if (!IsOutput(name)) own[name] = bytes;
  }
  return own;
}

bool LeftTemporaryFiles(const fs::path& dir) {
  for (const auto& [name, bytes] : fixture::Snapshot(dir)) {
    // The size test comes first because size() - 4 would wrap around on a shorter name. For a.tmp
    // the comparison starts at index 1.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
  }
  return false;
}

// The folder is left out of each row and appended by RunGrid. The rows run in this order on one
// folder, so later commands also meet what earlier ones wrote: preview --optimized comes after the
// optimize rows.
const std::vector<std::vector<std::string>> kCommands = {
    {"scan", "--wav"},
    {"scan", "--wav", "--isas-format", "--no-resample"},
    {"optimize"},
    {"optimize", "--same-palette-redundancy", "--different-palette-redundancy",
     "--hflip-redundancy", "--vflip-redundancy", "--remove-unused-tiles",
     "--copy-palette-properties", "--write-relocation-list"},
    {"optimize", "--same-palette-redundancy", "--hflip-redundancy", "--convert-to-8x8",
     "--write-relocation-list"},
    {"export", "--export-palette", "--export-tileset", "--export-rows", "--export-columns",
     "--map-16bit", "--separate-attributes"},
    {"export", "--export-palette", "--export-tileset", "--export-rows", "--map-8bit",
     "--add-80-to-tile-numbers", "--isas-format", "--red-scale", "2"},
    {"fitterize"},
    {"preview", "--optimized"},
};

// Runs every command on dir; checks the folder's own files and the other folder after each.
void RunGrid(const fs::path& dir, const fs::path& elsewhere) {
  // Both snapshots are taken once, before the first command, so a change made by one command still
  // shows after all later ones. Comparing whole maps catches added and missing files as well as
  // altered bytes.
  const Snapshot own = Own(dir);
  const Snapshot outside = fixture::Snapshot(elsewhere);
  // Taken by value, because the folder is appended to the row and the table is const.
  for (std::vector<std::string> command : kCommands) {
    command.push_back(dir.string());
    // The folder has been appended by now, so there are at least two words and the index is 1: a
    // bare optimize is traced with its folder, scan with --wav.
    SCOPED_TRACE(command[0] + " " + command[1 % command.size()]);
    const Ran ran = Pixolan(command);
    // Status 1 is let through, since the hostile folders make commands refuse some outputs and
    // report that with 1.
    EXPECT_NE(ran.status, 2) << ran.err;
    EXPECT_EQ(Own(dir), own);
    EXPECT_EQ(fixture::Snapshot(elsewhere), outside);
    EXPECT_FALSE(LeftTemporaryFiles(dir));
  }
}

// Fills dir with inputs whose output names clash: A.gbm with a.gbm, and my map.gbm with
// my_map.gbm. The first pair needs a file system that tells case apart, or the second write would
// replace the first.
void WriteFolder(const fs::path& dir) {
  fixture::Tileset t;
  // Three tiles of 16 by 16, 256 pixels each, for the tile numbers 0 to 2 used below. As 256 is a
  // multiple of 4, the i % 4 pattern starts afresh in each tile and all three look the same.
  t.pixels.resize(3 * 256);
  for (std::size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<std::uint8_t>(i % 4);
  t.width = t.height = 16;
  fixture::MakeTileset(t).write(dir / "tiles.gbr");
  fixture::MakeOldMap(fixture::OldMapOfTiles({0, 1, 2}, "tiles.gbr")).write(dir / "A.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({2, 1}, "tiles.gbr")).write(dir / "a.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({1}, "tiles.gbr")).write(dir / "my map.gbm");
  fixture::MakeNewMap(fixture::NewMapOfTiles({0}, "tiles.gbr")).write(dir / "my_map.gbm");
  fixture::Wave wave;
  wave.data.assign(64, 0x90);
  fixture::WriteBytes(dir / "beep.wav", fixture::MakeWave(wave));
  // Puts a file one level down. NonFilesAmongTheInputsAreNotRead also relies on the code folder
  // being there, to place a link in it.
  fixture::WriteBytes(dir / "code/b.bin", Bytes(10, 1));
}

TEST(Safety, TheExampleFolderKeepsItsFiles) {
  TempFolder dir, elsewhere;
  // Works on a copy, so a failing run cannot harm the example folder itself. The two checks after
  // the grid make sure that the commands really wrote something; otherwise unchanged files would
  // prove nothing.
  fs::copy(PIXOLAN_EXAMPLE_DIR, dir.path(), fs::copy_options::recursive);
  RunGrid(dir.path(), elsewhere.path());
  EXPECT_TRUE(dir.exists("optimized/tiles.gbr"));
  EXPECT_TRUE(dir.exists("bank_list.txt"));
}

TEST(Safety, OutputFoldersThatAreLinksAreRefused) {
  TempFolder dir, elsewhere;
  WriteFolder(dir.path());
  elsewhere.write("bank.txt", {1});
  // A relative target is resolved from the link's own folder, so optimized is the working folder
  // again. Writing optimized/tiles.gbr through it would replace the source tiles.gbr, which the
  // Own comparison would notice.
  fs::create_directory_symlink(".", dir / "optimized");
  fs::create_directory_symlink(elsewhere.path(), dir / "exported");
  fs::create_directory_symlink(elsewhere.path(), dir / "preview");
  // The target exists and holds one byte, so a write through this link would show up as changed
  // content in the snapshot of elsewhere.
  fs::create_symlink(elsewhere / "bank.txt", dir / "bank_list.txt");
  RunGrid(dir.path(), elsewhere.path());
  const Ran ran = Pixolan({"optimize", dir.path().string()});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("pixolan: could not open: optimized" + std::string(1, kPathSeparator) +
                         "tiles.gbr: a link or no folder on the way to it\n"),
            std::string::npos)
      << ran.err;
}

TEST(Safety, OutputFilesThatAreLinksAreRefused) {
  TempFolder dir, elsewhere;
  WriteFolder(dir.path());
  elsewhere.write("target", {7});
  // Here the folders are real and only single files in them are links, named as the outputs that
  // the inputs from WriteFolder lead to.
  for (const char* name : {"optimized", "exported"}) fs::create_directory(dir / name);
  for (const char* name : {"optimized/tiles.gbr", "exported/tiles_palette.bin", "exported/a_x.bin",
                           "exported/beep_sample.bin"}) {
    fs::create_symlink(elsewhere / "target", dir / name);
  }
  RunGrid(dir.path(), elsewhere.path());
  // The link must still be a link: replacing it with a regular file would leave the target
  // untouched and so pass the grid's checks.
  EXPECT_TRUE(fs::is_symlink(dir / "optimized/tiles.gbr"));
}

TEST(Safety, NonFilesAmongTheInputsAreNotRead) {
  TempFolder dir, elsewhere;
  WriteFolder(dir.path());
  // Opening a pipe for reading blocks until a writer comes, and none does here, so a command that
  // opened one would hang. One pipe lies in the folder, the other is reached through links.
  ASSERT_EQ(::mkfifo((dir / "pipe.gbm").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((elsewhere / "pipe").c_str(), 0600), 0);
  fs::create_symlink(elsewhere / "pipe", dir / "pipe.wav");
  fs::create_symlink(elsewhere / "pipe", dir / "pipe.z80");
  // Reading /dev/zero never reaches an end, so a command that tried to load the whole file would
  // not finish.
  fs::create_symlink("/dev/zero", dir / "code/zero.z80");
  fs::create_symlink("/dev/zero", dir / "zero.bin");
  RunGrid(dir.path(), elsewhere.path());
  // The grid shows error text only when a check fails, so one more scan is run to see that the
  // skipped inputs are reported by name.
  const Ran ran = Pixolan({"scan", "--wav", dir.path().string()});
  for (const char* name : {"pipe.gbm", "pipe.wav"}) {
    EXPECT_NE(
        ran.err.find("pixolan: could not open: " + std::string(name) + ": not a regular file\n"),
        std::string::npos)
        << ran.err;
  }
}

TEST(Safety, OutputsThatCollideAreWrittenOnce) {
  TempFolder dir;
  WriteFolder(dir.path());
  // A.gbm and a.gbm both lead to optimized/a.gbm. The second is reported and turns the status to
  // 1, while the first stays written.
  const Ran optimized = Pixolan({"optimize", dir.path().string()});
  EXPECT_EQ(optimized.status, 1);
  const std::string sep(1, kPathSeparator);
  EXPECT_NE(optimized.err.find("could not write: optimized" + sep +
                               "a.gbm: written from A.gbm already; not written again from a.gbm\n"),
            std::string::npos)
      << optimized.err;
  // The first source keeps the name: the old map's generation.
  EXPECT_EQ(dir.read("optimized/a.gbm")[3], '0');

  const Ran exported = Pixolan({"export", "--export-rows", dir.path().string()});
  EXPECT_EQ(exported.status, 1);
  EXPECT_NE(exported.err.find("could not write: exported" + sep +
                              "my_map_x.bin: written from my "
                              "map.gbm already; not written again from my_map.gbm\n"),
            std::string::npos)
      << exported.err;
  // my map.gbm holds tile 1 and keeps the file (an 8-bit map, as the window starts).
  EXPECT_EQ(dir.read("exported/my_map_x.bin"), (Bytes{1}));
}

// The dependency file is an output like every other: it never replaces a file the run read or
// wrote, nor goes through a link or over a FIFO, and an empty name is a usage error.
TEST(Safety, TheDepfileNeverReplacesAnInputAnOutputOrANonFile) {
  TempFolder dir, elsewhere;
  WriteFolder(dir.path());
  fs::remove(dir / "a.gbm");  // no outputs that collide: the run ends well
  fs::remove(dir / "my_map.gbm");
  elsewhere.write("target", {7});
  const std::string folder = dir.path().string();
  const auto export_with = [&](const std::string& depfile) {
    return Pixolan({"export", "--export-rows", "--depfile", depfile, folder});
  };
  ASSERT_EQ(Pixolan({"export", "--export-rows", folder}).status, 0);
  fs::create_symlink(elsewhere / "target", dir / "link.d");
  ASSERT_EQ(::mkfifo((dir / "pipe.d").c_str(), 0600), 0);
  struct Case {
    std::string depfile;
    const char* reason;
  };
  const std::string sep(1, kPathSeparator);
  const Case kCases[] = {
      {folder + "/A.gbm", "it is an input of this run"},
      {folder + "/tiles.gbr", "it is an input of this run"},
      {folder + "/beep.wav", "it is an input of this run"},  // the scan looks at it
      {folder + "/exported/a_x.bin", "it is an output of this run"},
      {folder + "/exported/.pixolan-export.list", "it is an output of this run"},
      {folder + "/link.d", "not a regular file"},
      {folder + "/pipe.d", "not a regular file"},
      {elsewhere.path().string() + "/no/such/folder.d", "a link or no folder on the way to it"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.depfile);
    const Snapshot own = Own(dir.path());
    const Snapshot outputs = fixture::Snapshot(dir / "exported");
    const Ran ran = export_with(c.depfile);
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("pixolan: could not write: " + c.depfile + ": " + c.reason + "\n"),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(Own(dir.path()), own);
    EXPECT_EQ(fixture::Snapshot(dir / "exported"), outputs);
    EXPECT_FALSE(LeftTemporaryFiles(dir.path()));
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link.d"));
  EXPECT_EQ(elsewhere.read("target"), Bytes{7});
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.d"));

  EXPECT_EQ(export_with("").status, 2);
  // A depfile of its own is written, beside the folder's files or anywhere else.
  const fs::path ok = elsewhere / "gfx.d";
  EXPECT_EQ(export_with(ok.string()).status, 0);
  ASSERT_TRUE(fs::is_regular_file(ok));
  const Bytes rule = fixture::ReadBytes(ok);
  EXPECT_NE(rule.size(), 0u);
  // A run that fails leaves it as it stood, time stamp and all: make runs it again.
  const fs::file_time_type stamped = fs::last_write_time(ok);
  fixture::MakeNewMap(fixture::NewMapOfTiles({2, 1}, "tiles.gbr")).write(dir / "a.gbm");
  EXPECT_EQ(export_with(ok.string()).status, 1);
  EXPECT_EQ(fixture::ReadBytes(ok), rule);
  EXPECT_EQ(fs::last_write_time(ok), stamped);
}

}  // namespace
}  // namespace pixolan
