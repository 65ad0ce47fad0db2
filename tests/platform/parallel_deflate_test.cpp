#include "platform/parallel_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace pixolan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Data whose repeats reach back across the segments' bounds (a row of a picture repeated a
// row later), with bytes of their own between, so that a segment primed with the wrong window
// inflates to other bytes.
Bytes Data(std::size_t n) {
  Bytes data(n);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    noise = noise * 1103515245u + 12345u;
    data[i] =
        i >= 1000 && (i / 97) % 3 != 0 ? data[i - 1000] : static_cast<std::uint8_t>(noise >> 24);
  }
  return data;
}

// The stream of data written in pieces of `piece` bytes, deflated on `threads` threads.
Bytes Deflated(const Bytes& data, unsigned threads, std::size_t piece) {
  Bytes stream;
  ParallelDeflate deflate(1, threads, [&](const std::uint8_t* bytes, std::size_t n) {
    stream.insert(stream.end(), bytes, bytes + n);
    return true;
  });
  for (std::size_t at = 0; at < data.size(); at += piece) {
    EXPECT_TRUE(deflate.write(data.data() + at, std::min(piece, data.size() - at)));
  }
  EXPECT_TRUE(deflate.finish());
  return stream;
}

// zlib's own reader takes the stream whole, its Adler-32 sum checked, back to the data; on any
// number of threads the stream is the same bytes.
TEST(ParallelDeflate, InflatesToTheDataOnAnyNumberOfThreads) {
  constexpr std::size_t kSegment = ParallelDeflate::kSegment;
  for (const std::size_t n :
       {std::size_t{0}, std::size_t{1}, kSegment - 1, kSegment, 3 * kSegment + 17}) {
    const Bytes data = Data(n);
    const Bytes one = Deflated(data, 0, 4099);
    for (const unsigned threads : {1u, 4u}) {
      EXPECT_EQ(Deflated(data, threads, n == 0 ? 1 : n), one) << n << " bytes, " << threads;
    }
    Bytes back(n + 1);
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &size, one.data(), static_cast<uLong>(one.size())), Z_OK)
        << n;
    back.resize(size);
    EXPECT_EQ(back, data) << n;
    if (n > kSegment) {
      EXPECT_LT(one.size(), n * 3 / 4) << "the repeats are found";
    }
  }
}

// An output that cannot keep a segment's bytes ends the stream as failed, on the caller's
// thread and on others.
TEST(ParallelDeflate, SaysWhenTheOutputFails) {
  const Bytes data = Data(5 * ParallelDeflate::kSegment);
  for (const unsigned threads : {0u, 4u}) {
    int calls = 0;
    // The second segment's bytes alone are refused: the header and the trailer are kept.
    ParallelDeflate deflate(1, threads,
                            [&](const std::uint8_t*, std::size_t) { return ++calls != 3; });
    bool ok = deflate.write(data.data(), data.size());
    ok = deflate.finish() && ok;
    EXPECT_FALSE(ok) << threads;
  }
}

}  // namespace
}  // namespace pixolan
