/*
 * Exercises File on real files in a temporary folder: reads and writes at explicit offsets, sizes,
 * and paths that must be refused. Written files are closed before their bytes are checked, either
 * through the folder helper or through a second File opened for reading.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::TempFolder;

TEST(File, ReadsAtOffsetsAndReportsTheEnd) {
  TempFolder dir;
  dir.write("f.bin", {1, 2, 3, 4, 5});
  auto file = File::OpenForReading((dir / "f.bin").string());
  ASSERT_TRUE(file);
  std::uint8_t buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(file->read_at(3, buf, 4), 2u);
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(buf[1], 5);
  EXPECT_EQ(buf[2], 9);  // untouched past what arrived
  EXPECT_EQ(file->read_at(5, buf, 1), 0u);
  // The offset is 2^64 - 4, so offset plus 4 wraps to 0 and would pass a plain comparison with the
  // size.
  EXPECT_EQ(file->read_at(~std::uint64_t{0} - 3, buf, 4), 0u);
  EXPECT_EQ(file->read_at(0, buf, 2), 2u);  // a read after a failed one still works
  EXPECT_EQ(buf[0], 1);
  EXPECT_EQ(file->size(), 5u);
  // Asking for the size must not disturb where the next read starts.
  EXPECT_EQ(file->read_at(1, buf, 1), 1u);
  EXPECT_EQ(buf[0], 2);
}

TEST(File, CreatesOnlyNewFilesAndWritesAtOffsets) {
  TempFolder dir;
  dir.write("old.bin", Bytes(100, 0xaa));
  EXPECT_FALSE(File::CreateNew((dir / "old.bin").string()));
  EXPECT_EQ(dir.read("old.bin"), Bytes(100, 0xaa));
  {
    auto file = File::CreateNew((dir / "out.bin").string());
    ASSERT_TRUE(file);
    const std::uint8_t a[] = {1, 2};
    const std::uint8_t b[] = {7};
    EXPECT_EQ(file->write_at(0, a, 2), 2u);
    EXPECT_EQ(file->write_at(4, b, 1), 1u);  // beyond the end: the gap reads as zeros
    // Goes back to fill offset 2, which leaves only offset 3 as a gap: 1, 2, 7, 0, 7.
    EXPECT_EQ(file->write_at(2, b, 1), 1u);
    EXPECT_EQ(file->close(), 0);
  }
  EXPECT_EQ(dir.read("out.bin"), (Bytes{1, 2, 7, 0, 7}));
}

TEST(File, ReachesOffsetsPastFourGibibytes) {
  // 32-bit offsets would wrap and write at 1 GiB: the file stays sparse on the disk either way.
  TempFolder dir;
  // Cut to 32 bits, 5 GiB + 3 becomes 1 GiB + 3.
  constexpr std::uint64_t kFar = (std::uint64_t{5} << 30) + 3;
  {
    auto file = File::CreateNew((dir / "far.bin").string());
    ASSERT_TRUE(file);
    const std::uint8_t b[] = {42};
    ASSERT_EQ(file->write_at(kFar, b, 1), 1u);
    ASSERT_EQ(file->close(), 0);
  }
  auto file = File::OpenForReading((dir / "far.bin").string());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), kFar + 1);
  std::uint8_t got[2] = {0, 0};
  EXPECT_EQ(file->read_at(kFar - 1, got, 2), 2u);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 42);
  // Reads 1 GiB + 3, where a wrapped write would have left the 42.
  EXPECT_EQ(file->read_at(kFar - (std::uint64_t{1} << 32), got, 1), 1u);
  EXPECT_EQ(got[0], 0);
}

TEST(File, RefusesWhatCannotBeOpened) {
  TempFolder dir;
  EXPECT_FALSE(File::OpenForReading((dir / "missing").string()));
  EXPECT_FALSE(File::OpenForReading(dir.path().string()));  // a folder
  EXPECT_FALSE(File::CreateNew((dir / "no" / "such" / "dir.bin").string()));
}

}  // namespace
}  // namespace pixolan
