#include "platform/output_file.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>

#include "platform/folder.h"
#include "support/temp_folder.h"

namespace pixolan {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::TempFolder;

bool Write(OutputFile& out, const Bytes& bytes) {
  return out.file().write_at(0, bytes.data(), bytes.size()) == bytes.size();
}

// Only the files a test made itself: no temporary file is ever left behind.
std::vector<std::string> Names(const TempFolder& dir) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : fixture::Snapshot(dir.path())) names.push_back(name);
  return names;
}

TEST(OutputFile, ReplacesTheEarlierOutputOnlyWhenCommitted) {
  TempFolder dir;
  dir.write("out.bin", {1, 2, 3});
  const Folder folder = dir.folder();
  {
    std::optional<OutputFile> out = folder.create_output("out.bin");
    ASSERT_TRUE(out);
    EXPECT_TRUE(Write(*out, {9, 9}));
    EXPECT_EQ(dir.read("out.bin"), (Bytes{1, 2, 3}));  // still the earlier one meanwhile
  }                                                    // dropped, as a run that stops half-way
  EXPECT_EQ(dir.read("out.bin"), (Bytes{1, 2, 3}));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.bin"}));

  std::optional<OutputFile> out = folder.create_output("out.bin");
  ASSERT_TRUE(out);
  EXPECT_TRUE(Write(*out, {7}));
  EXPECT_TRUE(out->commit());
  EXPECT_EQ(dir.read("out.bin"), (Bytes{7}));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.bin"}));
}

TEST(OutputFile, AFailedWriteOrCloseLeavesTheEarlierOutputAndSaysWhy) {
  struct Case {
    const char* what;
    WriteFaults faults;
    std::string reason;
  };
  const Case kCases[] = {
      {"the first write", {1, 0}, SystemReason(ENOSPC)},
      {"a later write", {3, 0}, SystemReason(ENOSPC)},
      {"the close", {0, 1}, SystemReason(EIO)},
  };
  for (const Case& c : kCases) {
    TempFolder dir;
    dir.write("out.bin", {1, 2, 3});
    Folder folder = dir.folder();
    auto faults = std::make_shared<WriteFaults>(c.faults);
    folder.inject_write_faults(faults);
    std::optional<OutputFile> out = folder.create_output("out.bin");
    ASSERT_TRUE(out) << c.what;
    for (std::uint8_t b = 0; b < 4; ++b) out->file().write_at(b, &b, 1);
    EXPECT_FALSE(out->commit()) << c.what;
    EXPECT_EQ(out->failure(), c.reason) << c.what;
    EXPECT_EQ(dir.read("out.bin"), (Bytes{1, 2, 3})) << c.what;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.bin"})) << c.what;
  }
}

// Links and FIFOs are the POSIX file system's; on Windows a link needs a right users seldom
// have, and FIFOs are not files there.
#if !defined(_WIN32)
TEST(OutputFile, NeverGoesThroughALink) {
  TempFolder dir, elsewhere;
  elsewhere.write("keep.bin", {5});
  fs::create_directory(dir / "plain");
  fs::create_directory_symlink(elsewhere.path(), dir / "linked");
  fs::create_symlink(elsewhere / "keep.bin", dir / "file_link.bin");
  fs::create_directory(dir / "folder.bin");
  const Folder folder = dir.folder();

  EXPECT_TRUE(folder.create_folder("plain"));
  EXPECT_FALSE(folder.create_folder("linked"));  // a link to a folder is no output folder
  EXPECT_FALSE(folder.create_folder("file_link.bin"));
  EXPECT_FALSE(folder.create_output("linked/keep.bin"));
  EXPECT_FALSE(folder.create_output("file_link.bin"));
  EXPECT_FALSE(folder.create_output("folder.bin"));
  EXPECT_FALSE(folder.create_output("../escape.bin"));
  EXPECT_TRUE(folder.create_output("plain/new.bin"));
  EXPECT_EQ(elsewhere.read("keep.bin"), (Bytes{5}));
  EXPECT_EQ(Names(elsewhere), (std::vector<std::string>{"keep.bin"}));
}

// An earlier output with a second name (a hard link a user made, say) keeps its bytes there:
// the commit puts a new file at the name and never writes into the one that stood there.
TEST(OutputFile, ReplacesTheNameNotTheFileThatStoodThere) {
  TempFolder dir, elsewhere;
  dir.write("out.bin", {1, 2, 3});
  fs::create_hard_link(dir / "out.bin", elsewhere / "kept.bin");
  std::optional<OutputFile> out = dir.folder().create_output("out.bin");
  ASSERT_TRUE(out);
  EXPECT_TRUE(Write(*out, {7, 7}));
  EXPECT_TRUE(out->commit());
  EXPECT_EQ(dir.read("out.bin"), (Bytes{7, 7}));
  EXPECT_EQ(elsewhere.read("kept.bin"), (Bytes{1, 2, 3}));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.bin"}));
}

#if !defined(_WIN32)
// An output whose bytes would not change keeps the file that stands (its inode and its time
// stamp), so that make rebuilds nothing; a changed byte, or another length, replaces it.
TEST(OutputFile, LeavesAnUnchangedOutputAsItStands) {
  TempFolder dir;
  const auto stat_of = [&] {
    struct stat st {};
    ::stat((dir / "out.bin").c_str(), &st);
    return st;
  };
  const struct Case {
    Bytes bytes;
    bool kept;
  } kCases[] = {{{1, 2, 3}, true}, {{1, 2, 4}, false}, {{1, 2, 4, 0}, false}, {{}, false}};
  for (const Case& c : kCases) {
    dir.write("out.bin", {1, 2, 3});
    const struct timespec old_time = {1000000000, 0};
    const struct timespec times[2] = {old_time, old_time};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "out.bin").c_str(), times, 0), 0);
    const struct stat before = stat_of();
    std::optional<OutputFile> out = dir.folder().create_output("out.bin");
    ASSERT_TRUE(out);
    Write(*out, c.bytes);
    EXPECT_TRUE(out->commit());
    const struct stat after = stat_of();
    EXPECT_EQ(dir.read("out.bin"), c.bytes);
    EXPECT_EQ(after.st_ino == before.st_ino && after.st_mtime == before.st_mtime, c.kept)
        << c.bytes.size();
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"out.bin"}));  // no temporary file left
  }
}
#endif

TEST(File, ReadsOnlyRegularFiles) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.gbm").c_str(), 0600), 0);
  fs::create_symlink(dir / "pipe.gbm", dir / "pipe_link.wav");
  fs::create_symlink("/dev/zero", dir / "zero.z80");
  dir.write("real.gbr", {1});
  fs::create_symlink(dir / "real.gbr", dir / "real_link.gbr");
  // Each of these would block the run for ever or read without end.
  EXPECT_FALSE(File::OpenForReading((dir / "pipe.gbm").string()));
  EXPECT_FALSE(File::OpenForReading((dir / "pipe_link.wav").string()));
  EXPECT_FALSE(File::OpenForReading((dir / "zero.z80").string()));
  EXPECT_TRUE(File::OpenForReading((dir / "real_link.gbr").string()));
}
#endif

// Outputs put in place together: all of them, or, when a write, a close or a rename fails,
// none, the earlier files as they were and no temporary file left.
TEST(OutputFile, OutputsCommittedTogetherGoInAllOrNone) {
  struct Case {
    const char* what;
    WriteFaults faults;
    bool folder_at_second = false;  // something no file stands at the second's name
    bool in = false;
  };
  const Case kCases[] = {
      {"all written", {}, false, true},
      {"the second write fails", {.fail_write = 2}, false, false},
      {"the third close fails", {.fail_close = 3}, false, false},
      {"the second rename fails, after the first", {}, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    dir.write("a.bin", {1});  // an earlier output, swapped in and back
    if (c.folder_at_second) fs::create_directory(dir / "b.bin");
    Folder folder = dir.folder();
    folder.inject_write_faults(std::make_shared<WriteFaults>(c.faults));
    std::vector<OutputFile> outputs;
    for (const std::string name : {"a.bin", "b.bin", "c.bin"}) {
      // The folder came to stand there after the output was made, which would refuse it.
      std::optional<OutputFile> out = c.folder_at_second && name == "b.bin"
                                          ? OutputFile::Create(folder.resolve(name))
                                          : folder.create_output(name);
      ASSERT_TRUE(out);
      Write(*out, {9, 9});
      outputs.push_back(std::move(*out));
    }
    std::size_t failed = 99;
    EXPECT_EQ(OutputFile::CommitTogether(outputs, failed), c.in);
    outputs.clear();
    if (c.in) {
      EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
      EXPECT_EQ(dir.read("a.bin"), (Bytes{9, 9}));
      continue;
    }
    EXPECT_EQ(failed, c.faults.fail_write != 0 ? 1u : c.faults.fail_close != 0 ? 2u : 1u);
    EXPECT_EQ(dir.read("a.bin"), (Bytes{1}));
    if (c.folder_at_second) fs::remove(dir / "b.bin");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.bin"}));
  }
}

}  // namespace
}  // namespace pixolan
