/*
 * Decodes a packed byte stream and builds sample data for it. UnpackLz takes one control byte at a
 * time, reads the block's kind and count from the range it falls in, and has Block or Copy append
 * to one growing output. That output is also the history that copies read from, so blocks must be
 * decoded in stream order. A failure comes back as false or through the reader's flag and ends the
 * whole decode with nullopt.
 */
#include "support/lz_unpack.h"

#include <random>

namespace fixture {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the packed bytes in order; false once a read goes past their end.
struct Reader {
  const Bytes& packed;
  std::size_t at = 0;
  bool ok = true;
  std::uint8_t next() {
    // Reading past the end yields 0 and leaves ok false for good, so a loop can run on and test ok
    // once afterwards.
    if (at >= packed.size()) {
      ok = false;
      return 0;
    }
    return packed[at++];
  }
};

bool Copy(Bytes& out, std::size_t count, std::size_t distance) {
  if (distance == 0 || distance > out.size()) return false;
  // The source index moves along as out grows, so a copy may overlap its own output: distance 1
  // with count 5 repeats the last byte five times.
  for (std::size_t i = 0; i < count; ++i) out.push_back(out[out.size() - distance]);
  return true;
}

void Rows(Bytes& out, Reader& in, std::size_t rows, int mode) {
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t x = in.next();
    const std::uint8_t inverse = static_cast<std::uint8_t>(x ^ 0xff);
    const std::uint8_t row[6][2] = {{x, 0x00},    {x, 0xff}, {x, x},
                                    {x, inverse}, {0x00, x}, {0xff, x}};
    out.push_back(row[mode][0]);
    out.push_back(row[mode][1]);
  }
}

// One block of the page's first table, with count what its control byte or length byte says.
// kind: 0 literal, 1 copy of a distance byte, 2 copy of two, 3 byte run, 4 counting bytes,
// 5 pair run, 6 counting pairs, 7 to 12 rows of the modes 0 to 5.
bool Block(Bytes& out, Reader& in, int kind, std::size_t count) {
  switch (kind) {
    case 0:
      for (std::size_t i = 0; i < count; ++i) out.push_back(in.next());
      return in.ok;
    case 1:
      return Copy(out, count, std::size_t{in.next()} + 1) && in.ok;
    case 2: {
      const std::size_t low = in.next();
      const std::size_t high = in.next();
      // The low byte comes first and the stored value is one less than the distance: 0x2c 0x01
      // gives 300 + 1 = 301.
      return in.ok && Copy(out, count, (low | high << 8) + 1);
    }
    case 3:
    case 4: {
      const std::uint8_t v = in.next();
      for (std::size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(kind == 4 ? v + i : v));
      }
      return in.ok;
    }
    case 5:
    case 6: {
      const std::uint8_t a = in.next();
      const std::uint8_t b = in.next();
      for (std::size_t i = 0; i < count; ++i) {
        out.push_back(a);
        out.push_back(static_cast<std::uint8_t>(kind == 6 ? b + i : b));
      }
      return in.ok;
    }
    default:
      Rows(out, in, count, kind - 7);
      return in.ok;
  }
}

}  // namespace

std::optional<Bytes> UnpackLz(const Bytes& packed) {
  Bytes out;
  Reader in{packed};
  for (;;) {
    const std::uint8_t c = in.next();
    // This must come before the end test, because a read past the end also returns 0, the value of
    // the end byte.
    if (!in.ok) return std::nullopt;
    if (c == 0x00) {
      if (in.at != packed.size()) return std::nullopt;
      return out;
    }
    bool ok = true;
    if (c <= 0x1f) {
      ok = Block(out, in, 0, c);
    } else if (c <= 0x3f) {
      ok = Block(out, in, 1, c - 0x20 + 3);
    } else if (c <= 0x7f) {
      // Bits 0 to 2 hold the count less 2, bits 3 to 5 the distance as a power of two: 0x59 copies
      // 3 bytes from 8 back.
      ok = Copy(out, (c & 7u) + 2, std::size_t{1} << ((c >> 3) & 7));
    } else if (c <= 0x8f) {
      ok = Block(out, in, 2, c - 0x80 + 3);
    } else if (c <= 0xbf) {
      // The count is in rows of two bytes: 0x9a is mode 1 with 3 rows, so 6 bytes come out.
      ok = Block(out, in, 7 + ((c - 0x90) >> 3), (c & 7u) + 1);
    } else if (c <= 0xcf) {
      ok = Block(out, in, 3, c - 0xc0 + 3);
    } else if (c <= 0xdf) {
      ok = Block(out, in, 4, c - 0xd0 + 3);
    } else if (c <= 0xe7) {
      ok = Block(out, in, 5, c - 0xe0 + 2);
    } else if (c <= 0xef) {
      ok = Block(out, in, 6, c - 0xe8 + 2);
    } else if (c <= 0xfc) {
      const std::uint8_t n = in.next();
      // The long form carries the kind in the control byte itself, and a length byte of 0 means
      // 256.
      ok = in.ok && Block(out, in, c - 0xf0, n == 0 ? 256 : n);
    } else {
      return std::nullopt;
    }
    if (!ok) return std::nullopt;
  }
}

Bytes EveryLzBlock() {
  Bytes every;
  // The standard fixes this generator's sequence, so the seed gives the same bytes in every run.
  std::mt19937 random(9);
  Bytes noise(400);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  every.insert(every.end(), noise.begin(), noise.end());             // literals, long ones
  every.insert(every.end(), noise.begin() + 5, noise.begin() + 20);  // a far copy
  every.insert(every.end(), 300, 0);                                 // a long run
  every.insert(every.end(), 10, 0x77);                               // a byte run
  for (int i = 1; i <= 6; ++i) {                                     // rows of colours 1, 2
    every.insert(every.end(),
                 {static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(~(i * 5))});
  }
  for (int i = 0; i < 8; ++i)
    every.insert(every.end(), {0x09, static_cast<std::uint8_t>(0x40 + i)});
  for (int i = 0; i < 6; ++i) every.insert(every.end(), {0x12, 0x34});                // a pair run
  for (int i = 0; i < 10; ++i) every.push_back(static_cast<std::uint8_t>(0x90 + i));  // counting
  every.insert(every.end(), {0x51, 0x62, 0x73, 0x84, 0x51, 0x62, 0x73, 0x84});  // a one-byte copy
  every.insert(every.end(), noise.begin() + 100, noise.begin() + 150);
  // These ten bytes start 30 before the current end, inside the piece just added.
  every.insert(every.end(), noise.begin() + 120, noise.begin() + 130);  // a near copy
  return every;
}

}  // namespace fixture
