/*
 * Checks the two lowest layers of object files: walking records on input, and gathering bytes on
 * output. Walk turns a file's bytes into a list of record positions, which the walker tests
 * compare with positions worked out by hand. The appender tests write through a created output,
 * flush, commit, and then read the file back. Flushing has to come before the commit, or gathered
 * bytes would be missing from the finished file.
 */
#include "files/object_file.h"

#include <gtest/gtest.h>

#include "files/appender.h"
#include "support/object_builder.h"

namespace pixolan {
namespace {

using fixture::Bytes;
using fixture::Gen;
using fixture::ObjectFile;
using fixture::TempFolder;

// Holds just the fields the tests compare; the defaulted comparison lets whole lists be matched at
// once.
struct Walked {
  std::uint16_t type;
  std::uint64_t payload_offset;
  std::uint32_t payload_length;
  bool operator==(const Walked&) const = default;
};

std::vector<Walked> Walk(const TempFolder& dir, const Bytes& bytes, RecordLayout layout) {
  dir.write("f", bytes);
  auto file = dir.folder().open_for_reading("f");
  std::vector<Walked> out;
  RecordWalker walk(*file, layout);
  while (auto r = walk.next()) out.push_back({r->type, r->payload_offset, r->payload_length});
  return out;
}

TEST(RecordWalker, WalksGbo0RecordsByTheirLengths) {
  TempFolder dir;
  ObjectFile f(Gen::kGbo0);
  f.add({7, {}}).add({2, Bytes(3, 1)}).add({255, Bytes(5, 2)});
  // The magic takes 4 bytes and a header 8, so the first payload is at 12. It is empty, so the
  // next is at 12 + 8 = 20, and after 3 bytes and a header the last is at 31.
  EXPECT_EQ(Walk(dir, f.bytes(), kGbo0Layout),
            (std::vector<Walked>{{7, 12, 0}, {2, 20, 3}, {255, 31, 5}}));
}

TEST(RecordWalker, WalksGbo1HeadersOfTwentyBytes) {
  TempFolder dir;
  ObjectFile f(Gen::kGbo1);
  f.add({2, Bytes(404, 0)}).add({65535, Bytes(1, 0)});
  // 4 + 20 = 24 for the first payload, then 24 + 404 + 20 = 448.
  EXPECT_EQ(Walk(dir, f.bytes(), kGbo1Layout),
            (std::vector<Walked>{{2, 24, 404}, {65535, 448, 1}}));
}

TEST(RecordWalker, EndsWhereNoWholeHeaderCanBeRead) {
  TempFolder dir;
  EXPECT_TRUE(Walk(dir, ObjectFile(Gen::kGbo0).bytes(), kGbo0Layout).empty());  // magic alone

  ObjectFile past_end(Gen::kGbo0);
  // The stated length is far larger than the four bytes present. The record is still reported with
  // it, but the next header would lie past the end, so record 13 is not reached.
  past_end.add({2, Bytes(4, 0), {}, 0xfffffff0u}).add({13, Bytes(4, 0)});
  EXPECT_EQ(Walk(dir, past_end.bytes(), kGbo0Layout), (std::vector<Walked>{{2, 12, 0xfffffff0u}}));

  ObjectFile cut(Gen::kGbo0);
  cut.add({2, Bytes(4, 0)}).add({13, Bytes(4, 0)});
  Bytes bytes = cut.bytes();
  bytes.resize(bytes.size() - 4 - 3);  // the second header loses its last 3 bytes
  EXPECT_EQ(Walk(dir, bytes, kGbo0Layout), (std::vector<Walked>{{2, 12, 4}}));
}

TEST(RecordWalker, StopsAtItsBoundAndSaysSo) {
  TempFolder dir;
  // One file ends exactly at the bound and one goes a record beyond it. Both walks yield the same
  // number of records, so the flag alone tells a finished walk from one cut short.
  for (const std::uint64_t records : {RecordWalker::kMaxRecords, RecordWalker::kMaxRecords + 1}) {
    // Empty records of zeros, as a tail of zeros is walked.
    Bytes bytes = ObjectFile(Gen::kGbo0).bytes();
    bytes.resize(bytes.size() + records * kGbo0Layout.header_size, 0);
    dir.write("f", bytes);
    auto file = dir.folder().open_for_reading("f");
    RecordWalker walk(*file, kGbo0Layout);
    std::uint64_t walked = 0;
    while (walk.next()) ++walked;
    EXPECT_EQ(walked, RecordWalker::kMaxRecords);
    EXPECT_EQ(walk.stopped_at_bound(), records > RecordWalker::kMaxRecords);
  }
}

TEST(ReadGeneration, ComparesTheFourMagicCharacters) {
  TempFolder dir;
  struct Case {
    std::string bytes;
    Generation generation;
  };
  // Four characters decide, with letter case: bytes after them are ignored, and a shorter file is
  // unknown.
  const Case kCases[] = {{"GBO0", Generation::kGbo0},   {"GBO1rest", Generation::kGbo1},
                         {"GBO", Generation::kUnknown}, {"gbo0", Generation::kUnknown},
                         {"", Generation::kUnknown},    {"GBO2", Generation::kUnknown}};
  for (const Case& c : kCases) {
    dir.write_text("f", c.bytes);
    auto file = dir.folder().open_for_reading("f");
    EXPECT_EQ(ReadGeneration(*file), c.generation) << c.bytes;
  }
}

// Small writes, bytes built in place, and writes larger than what is gathered, from an offset
// inside a page: megabytes of them, so that the gathered buffers go out many times, at page
// boundaries and between them.
TEST(Appender, KeepsEveryByteInOrderWhereverItsBuffersGoOut) {
  for (std::size_t gather : {Appender::kGather, Appender::kTextGather}) {
    TempFolder dir;
    Bytes expected(4, 0);  // before the start offset: a hole, read as zeros
    // A fixed seed makes the same pieces in each run, so a failure can be repeated.
    std::uint32_t seed = 1;
    const auto next = [&seed](std::uint32_t below) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after short periods, so the lowest eight are
      // dropped.
      return (seed >> 8) % below;
    };
    {
      auto out = dir.folder().create_output("out");
      // Declared after the output it writes to, so it is destroyed first.
      Appender append(out->file(), 4, gather);
      while (expected.size() < (std::size_t{6} << 20)) {
        // About one write in two thousand larger than a buffer of either size, the others
        // small.
        const std::uint32_t kind = next(2000);
        // Kind 0 gives 1,100,000 to 1,100,999 bytes, kinds 1 to 999 up to 300 bytes, the rest up
        // to 4000. The largest pieces therefore go through write(), not through room_for().
        Bytes piece(kind == 0 ? 1100000 + next(1000) : 1 + next(kind < 1000 ? 300 : 4000));
        for (std::uint8_t& b : piece) b = static_cast<std::uint8_t>(next(256));
        if (kind < 1000) {
          append.write(piece);
        } else {
          // Up to 49 bytes more are asked for than are filled; appended() states the true number,
          // and the spare room must not reach the file.
          std::uint8_t* at = append.room_for(piece.size() + next(50));
          std::copy(piece.begin(), piece.end(), at);
          append.appended(piece.size());
        }
        expected.insert(expected.end(), piece.begin(), piece.end());
        // The expected bytes include the four before the start offset, so their size equals the
        // file offset.
        ASSERT_EQ(append.offset(), expected.size()) << gather;
      }
      append.flush();
      EXPECT_TRUE(out->commit());
    }
    // Compared as a plain truth value, so a mismatch does not print megabytes of bytes.
    EXPECT_TRUE(dir.read("out") == expected) << gather;
  }
}

TEST(Appender, CopiesInPiecesAndRewritesOnlyTheLength) {
  TempFolder dir;
  Bytes source(5000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
  dir.write("in", source);
  auto in = dir.folder().open_for_reading("in");
  {
    auto out = dir.folder().create_output("out");
    Appender append(out->file(), 0);
    EXPECT_EQ(CopyPiecewise(*in, 100, 4800, append), 4800u);
    // The input has 5000 bytes, so from 4990 just 10 of the 1000 asked for exist; the returned
    // count tells the caller.
    EXPECT_EQ(CopyPiecewise(*in, 4990, 1000, append), 10u);  // stops at the end of the input
    EXPECT_EQ(append.offset(), 4810u);
    append.flush();
    EXPECT_TRUE(out->commit());
  }
  Bytes expected(source.begin() + 100, source.begin() + 4900);
  expected.insert(expected.end(), source.begin() + 4990, source.end());
  EXPECT_EQ(dir.read("out"), expected);

  ObjectFile f(Gen::kGbo1);
  // The 14 extra bytes are the header's other bytes: 20 less two for the type and four for the
  // length.
  f.add({3, Bytes(6, 0), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}});
  dir.write("obj", f.bytes());
  auto obj = dir.folder().open_for_reading("obj");
  RecordWalker walk(*obj, kGbo1Layout);
  const Record record = *walk.next();
  {
    auto out = dir.folder().create_output("hdr");
    Appender append(out->file(), 0);
    // The other header bytes are written back unchanged around the type at offset 6, while the
    // length is replaced by 0x01020304, stored as 4, 3, 2, 1.
    WriteHeader(append, record, kGbo1Layout, 0x01020304);
    append.flush();
    EXPECT_TRUE(out->commit());
  }
  EXPECT_EQ(dir.read("hdr"),
            (Bytes{1, 2, 3, 4, 5, 6, 3, 0, 7, 8, 9, 10, 11, 12, 13, 14, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace pixolan
