/*
 * Runs ProduceAhead with a producer that writes consecutive numbers and a consumer that records
 * them, once with ahead false and once with it true. Counting holds both sides: produce advances
 * made, consume appends to seen. The tests check that the numbers arrive complete and in order,
 * and that an exception from either side reaches the caller.
 */
#include "platform/produce_ahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace pixolan {
namespace {

// Items 0, 1, 2, ... made seven to a buffer until count, and the numbers consume saw.
struct Counting {
  std::uint32_t count;
  std::uint32_t made = 0;
  std::vector<std::uint32_t> seen;

  // Seven numbers of 4 bytes fill the 28-byte buffer the tests ask for. A count of 1000 gives 142
  // full buffers and one of 6, after which it returns 0.
  std::size_t produce(std::uint8_t* buffer) {
    std::size_t n = 0;
    for (; n < 7 && made < count; ++n, ++made) std::memcpy(buffer + 4 * n, &made, 4);
    return n;
  }
  void consume(const std::uint8_t* buffer, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      std::uint32_t v;
      std::memcpy(&v, buffer + 4 * k, 4);
      seen.push_back(v);
    }
  }
};

TEST(ProduceAhead, ConsumesEveryBufferInOrderOnItsThreadOrInTurns) {
  for (bool ahead : {false, true}) {
    Counting c{1000};
    ProduceAhead(
        28, ahead, [&](std::uint8_t* b) { return c.produce(b); },
        [&](const std::uint8_t* b, std::size_t n) { c.consume(b, n); });
    ASSERT_EQ(c.seen.size(), 1000u) << ahead;
    for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(c.seen[i], i) << ahead;
  }
}

// A failure on either side ends the run with that failure, the thread waited for: no hang, no
// thread left running.
TEST(ProduceAhead, EndsWithTheFailureOfEitherSide) {
  for (bool ahead : {false, true}) {
    Counting c{100000};
    EXPECT_THROW(ProduceAhead(
                     28, ahead, [&](std::uint8_t* b) { return c.produce(b); },
                     [&](const std::uint8_t* b, std::size_t n) {
                       c.consume(b, n);
                       // True from the third buffer on, at 21 numbers, while the producer still
                       // has most of its 100000 left.
                       if (c.seen.size() > 20) throw std::runtime_error("consume");
                     }),
                 std::runtime_error)
        << ahead;
    Counting d{100000};
    EXPECT_THROW(ProduceAhead(
                     28, ahead,
                     [&](std::uint8_t* b) {
                       if (d.made > 50) throw std::runtime_error("produce");
                       return d.produce(b);
                     },
                     [&](const std::uint8_t* b, std::size_t n) { d.consume(b, n); }),
                 std::runtime_error)
        << ahead;
    // made is 49 after seven buffers and 56 after eight, so the ninth call throws. The bound
    // leaves open whether buffers already filled are still consumed.
    EXPECT_LE(d.seen.size(), 56u) << ahead;
  }
}

}  // namespace
}  // namespace pixolan
