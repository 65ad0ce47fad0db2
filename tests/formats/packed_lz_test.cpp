// The lz form: its blocks as docs/packed.md writes them, and the packer's parse.

#include "formats/packed_lz.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "formats/packed.h"
#include "support/lz_unpack.h"

namespace pixolan {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::UnpackLz;

Bytes Repeat(const Bytes& piece, std::size_t times) {
  Bytes out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

// The standard fixes what mt19937 yields for a seed, so the same n and seed give the same bytes on
// every run and platform. The cast keeps the low eight bits of each draw.
Bytes Noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Each block of the page, written by hand from its tables, and the bytes it unpacks to.
TEST(PackedLz, TheBlocksUnpackAsThePageSays) {
  // 256 bytes that wrap halfway: i = 127 gives 0xff and i = 128 gives 0x00. The case for long
  // counting bytes unpacks to all of them from the start byte 0x80 and a length byte of 0.
  Bytes counting;
  for (int i = 0; i < 256; ++i) counting.push_back(static_cast<std::uint8_t>(0x80 + i));
  Bytes pairs;
  for (int i = 0; i < 300; ++i) pairs.insert(pairs.end(), {0x21, static_cast<std::uint8_t>(i)});
  const Bytes noise = Noise(300, 3);
  // The repeat lies 300 bytes back, past the 256 that one distance byte reaches, so only a copy
  // with two distance bytes can name it.
  Bytes far = noise;
  far.insert(far.end(), noise.begin(), noise.begin() + 20);
  // A length byte of 0 stands for 256, which is why the second literal's header is 0xf0, 0x00.
  Bytes far_packed = {0xf0, 0x2c};  // 300 bytes as a long literal of 44 and one of 256
  far_packed.insert(far_packed.end(), noise.begin(), noise.begin() + 44);
  far_packed.insert(far_packed.end(), {0xf0, 0x00});
  far_packed.insert(far_packed.end(), noise.begin() + 44, noise.end());
  // A distance is stored less one, low byte first: 0x2b, 0x01 is 0x012b = 299, for 300.
  far_packed.insert(far_packed.end(), {0xf2, 20, 0x2b, 0x01, 0x00});  // 20 from 300 back
  const struct {
    const char* what;
    Bytes packed, unpacked;
  } kCases[] = {
      {"the end alone", {0x00}, {}},
      {"a literal", {0x03, 1, 2, 3, 0x00}, {1, 2, 3}},
      {"the longest short literal",
       [] {
         // The size of 32 counts the control byte, which leaves 31 literal bytes of 9 before the
         // end byte.
         Bytes b{0x1f};
         b.resize(32, 9);
         b.push_back(0);
         return b;
       }(),
       Bytes(31, 9)},
      {"a copy, distance byte",
       {0x03, 0x10, 0x20, 0x30, 0x22, 0x02, 0x00},
       {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20}},
      {"the longest short copy", {0x01, 5, 0x3f, 0x00, 0x00}, Bytes(35, 5)},
      {"a one-byte copy, distance 1", {0x01, 4, 0x47, 0x00}, Bytes(10, 4)},
      {"a one-byte copy, distance 8",
       {0x08, 1, 2, 3, 4, 5, 6, 7, 8, 0x59, 0x00},
       {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3}},
      {"a one-byte copy, distance 128",
       [] {
         // In 0x78 the low three bits are the length less 2 and the next three the power of two of
         // the distance: length 2, distance 2^7 = 128. The long literal first puts out just the
         // 128 bytes that distance needs.
         Bytes b{0xf0, 128};
         for (int i = 0; i < 128; ++i) b.push_back(static_cast<std::uint8_t>(i));
         b.insert(b.end(), {0x78, 0});
         return b;
       }(),
       [] {
         Bytes b;
         for (int i = 0; i < 128; ++i) b.push_back(static_cast<std::uint8_t>(i));
         b.insert(b.end(), {0, 1});
         return b;
       }()},
      {"a copy of two distance bytes", far_packed, far},
      {"rows, mode 0", {0x91, 0x3c, 0x7e, 0x00}, {0x3c, 0x00, 0x7e, 0x00}},
      {"rows, mode 1", {0x98, 0x3c, 0x00}, {0x3c, 0xff}},
      {"rows, mode 2", {0xa0, 0x3c, 0x00}, {0x3c, 0x3c}},
      {"rows, mode 3", {0xa9, 0x3c, 0xc3, 0x00}, {0x3c, 0xc3, 0xc3, 0x3c}},
      {"rows, mode 4", {0xb0, 0x3c, 0x00}, {0x00, 0x3c}},
      {"rows, mode 5, eight",
       {0xbf, 1, 2, 3, 4, 5, 6, 7, 8, 0x00},
       {0xff, 1, 0xff, 2, 0xff, 3, 0xff, 4, 0xff, 5, 0xff, 6, 0xff, 7, 0xff, 8}},
      {"a byte run", {0xc4, 0x07, 0x00}, Bytes(7, 7)},
      {"the longest short byte run", {0xcf, 0x07, 0x00}, Bytes(18, 7)},
      {"counting bytes over 255", {0xd2, 0xfe, 0x00}, {0xfe, 0xff, 0x00, 0x01, 0x02}},
      {"a pair run", {0xe1, 0x3c, 0x7e, 0x00}, {0x3c, 0x7e, 0x3c, 0x7e, 0x3c, 0x7e}},
      {"counting pairs",
       {0xea, 0x81, 0x10, 0x00},
       {0x81, 0x10, 0x81, 0x11, 0x81, 0x12, 0x81, 0x13}},
      {"a long copy", {0x01, 5, 0xf1, 99, 0x00, 0x00}, Bytes(100, 5)},
      {"a long byte run of 256", {0xf3, 0x00, 0x07, 0x00}, Bytes(256, 7)},
      {"long counting bytes", {0xf4, 0x00, 0x80, 0x00}, counting},
      {"a long pair run", {0xf5, 0x00, 0x01, 0x02, 0x00}, Repeat({0x01, 0x02}, 256)},
      {"long counting pairs",
       {0xf6, 0x2c, 0x21, 0x00, 0x00},
       Bytes(pairs.begin(), pairs.begin() + 2 * 44)},
      {"long rows, mode 3",
       [] {
         // The size of 12 takes in the control and length bytes, so ten row bytes follow. Mode 3
         // writes each with its complement, 0x0f then 0xf0.
         Bytes b{0xfa, 10};
         b.resize(12, 0x0f);
         b.push_back(0);
         return b;
       }(),
       Repeat({0x0f, 0xf0}, 10)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(UnpackLz(c.packed), c.unpacked) << c.what;
    EXPECT_EQ(UnpackedSizeLz(c.packed), c.unpacked.size()) << c.what;
  }
  // What the page says is no data: unpacked to nothing.
  for (const Bytes& bad : {Bytes{0x03, 1, 2}, Bytes{0x22, 0x00, 0x00}, Bytes{0x01, 1, 0xfd, 0},
                           Bytes{0x01, 1, 0x00, 0x05}}) {
    // In turn: a literal of three with two bytes left, a copy before there is any output to copy
    // from, a control byte that is no block, and a byte after the end.
    EXPECT_FALSE(UnpackLz(bad)) << bad.size();
  }
}

// Where one parse is cheapest by the page's costs, the packer finds it.
TEST(PackedLz, PacksInTheFewestBytes) {
  const struct {
    const char* what;
    Bytes in, packed;
  } kCases[] = {
      {"nothing", {}, {0x00}},
      {"one byte", {7}, {0x01, 7, 0x00}},
      {"a run", Bytes(7, 7), {0xc4, 7, 0x00}},
      {"counting", {1, 2, 3, 4, 5}, {0xd2, 1, 0x00}},
      {"a pattern",
       {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20},
       {0x03, 0x10, 0x20, 0x30, 0x22, 0x02, 0x00}},
      {"rows of colours 1 and 2",
       {0x18, 0xe7, 0x24, 0xdb, 0x42, 0xbd, 0x81, 0x7e, 0x11, 0xee, 0x22, 0xdd, 0x44, 0xbb, 0x88,
        0x77},
       {0xaf, 0x18, 0x24, 0x42, 0x81, 0x11, 0x22, 0x44, 0x88, 0x00}},
      {"counting pairs of a 16-bit map",
       {0x09, 0x30, 0x09, 0x31, 0x09, 0x32},
       {0xe9, 0x09, 0x30, 0x00}},
  };
  for (const auto& c : kCases) EXPECT_EQ(PackLz(c.in), c.packed) << c.what;
}

// The fewest bytes the blocks of docs/packed.md can write bytes in, the end byte included: the
// plain rule the packer's parse must meet, every block weighed at every length, every copy at
// every distance.
std::size_t FewestBytes(const Bytes& b) {
  const std::size_t n = b.size();
  // cost[i] is the fewest bytes that write b from i to its end; SIZE_MAX means not worked out yet.
  // At n only the end byte is left to write.
  std::vector<std::size_t> cost(n + 1, SIZE_MAX);
  cost[n] = 1;
  // The comparison is within the input itself, so a copy may overlap what it writes: for five
  // equal bytes, at = 1 and d = 1 give 4.
  const auto same = [&b](std::size_t at, std::size_t d) {  // a copy's longest length
    std::size_t l = 0;
    while (at + l < b.size() && b[at + l] == b[at + l - d] && l < 256) ++l;
    return l;
  };
  // From the back to the front, since a block at i needs the cost of the position where it ends.
  for (std::size_t i = n; i-- > 0;) {
    std::size_t best = SIZE_MAX;
    // Weighs one block of the given packed size that covers the given number of input bytes.
    // Blocks that would run past the end are dropped here, which lets the literal loop try all its
    // lengths at every position.
    const auto take = [&](std::size_t bytes, std::size_t covered) {
      if (covered > 0 && i + covered <= n && cost[i + covered] != SIZE_MAX) {
        best = std::min(best, bytes + cost[i + covered]);
      }
    };
    for (std::size_t k = 1; k <= 256; ++k) take(k + (k <= 31 ? 1 : 2), k);  // literals
    for (std::size_t d = 1; d <= i; ++d) {
      const std::size_t l = same(i, d);
      for (std::size_t len = 2; len <= l; ++len) {
        // d & (d - 1) is 0 just for powers of two. Eight distances, 1 to 128, by eight lengths, 2
        // to 9, make up the 64 control bytes 0x40 to 0x7f.
        if (len <= 9 && (d & (d - 1)) == 0 && d <= 128) take(1, len);  // one-byte copies
        if (len < 3) continue;
        // The SIZE_MAX rules out the one-byte distance past 256, so the min below falls to the
        // two-byte form. Length 20 at distance 300 costs 4: control, length and two distance
        // bytes.
        const std::size_t near = d <= 256 ? (len <= 34 ? 2 : 3) : SIZE_MAX;
        take(std::min(near, std::size_t{len <= 18 ? 3u : 4u}), len);
      }
    }
    for (std::size_t len = 3; len <= 256 && i + len <= n; ++len) {  // runs, counting bytes
      bool run = true, count = true;
      for (std::size_t k = 0; k < len; ++k) {
        run = run && b[i + k] == b[i];
        // The cast makes counting wrap as the block does: 0xfe, 0xff, 0x00 is a count.
        count = count && b[i + k] == static_cast<std::uint8_t>(b[i] + k);
      }
      if (run || count) take(len <= 18 ? 2 : 3, len);
    }
    // p counts pairs, so a block covers 2 * p bytes. In a counting pair only the second byte
    // rises, and it wraps without a carry into the first.
    for (std::size_t p = 2; p <= 256 && i + 2 * p <= n; ++p) {  // pairs, counting pairs
      bool run = true, count = true;
      for (std::size_t k = 0; k < p; ++k) {
        run = run && b[i + 2 * k] == b[i] && b[i + 2 * k + 1] == b[i + 1];
        count = count && b[i + 2 * k] == b[i] &&
                b[i + 2 * k + 1] == static_cast<std::uint8_t>(b[i + 1] + k);
      }
      if (run || count) take(p <= 9 ? 3 : 4, 2 * p);
    }
    for (int mode = 0; mode < 6; ++mode) {  // rows
      for (std::size_t r = 1; r <= 256 && i + 2 * r <= n; ++r) {
        // Only the newest row is tested, as the earlier ones passed on the way here. Once a row
        // fails the mode, every longer block fails too, so the loop can stop.
        const std::uint8_t lo = b[i + 2 * r - 2], hi = b[i + 2 * r - 1];
        const bool holds = mode == 0   ? hi == 0
                           : mode == 1 ? hi == 0xff
                           : mode == 2 ? hi == lo
                           : mode == 3 ? hi == static_cast<std::uint8_t>(~lo)
                           : mode == 4 ? lo == 0
                                       : lo == 0xff;
        if (!holds) break;
        take(r + (r <= 8 ? 1 : 2), 2 * r);
      }
    }
    // Never SIZE_MAX: a literal of one byte always fits and leads to a cost already known.
    cost[i] = best;
  }
  return cost[0];
}

// Below the length the parse takes as it comes, it writes the fewest bytes the blocks allow, as
// the plain rule above finds them, on data of every kind the blocks are for.
TEST(PackedLz, PacksInAsFewBytesAsThePlainRule) {
  std::mt19937 random(41);
  for (int round = 0; round < 300; ++round) {
    Bytes b;
    const std::size_t n = 1 + random() % 64;
    while (b.size() < n) {
      // Three values in four are 0, 1 or 2, so that neighbouring pieces often join into longer
      // runs and matches that overlap, where the choice of blocks is hard.
      const std::uint8_t v = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 3);
      switch (random() % 7) {
        case 0:
          b.insert(b.end(), 1 + random() % 20, v);
          break;  // a run
        case 1:
          for (int k = 0; k < 5; ++k) b.push_back(static_cast<std::uint8_t>(v + k));
          break;
        case 2:
          b.insert(b.end(), {v, static_cast<std::uint8_t>(~v)});
          break;  // a row
        case 3:
          if (b.size() > 4) b.insert(b.end(), b.end() - 4, b.end() - 1);
          break;  // a copy
        case 4:   // noise, for the literals
          for (int k = 0; k < 25; ++k) b.push_back(static_cast<std::uint8_t>(random()));
          break;
        default:
          b.push_back(v);
          break;
      }
    }
    // The last piece may overshoot n, so it is cut, which also leaves blocks broken off at the
    // end.
    b.resize(n);
    // Sizes, not bytes: several parses can tie for the fewest.
    EXPECT_EQ(PackLz(b).size(), FewestBytes(b)) << round;
  }
}

// The classes of control bytes a packed output holds: literal, copy, one-byte copy, far copy,
// rows, byte run, counting bytes, pair run, counting pairs, long.
std::set<int> ClassesOf(const Bytes& packed) {
  std::set<int> classes;
  for (std::size_t at = 0; at < packed.size() && packed[at] != 0;) {
    const std::uint8_t c = packed[at];
    // Each entry is the first control byte past its class, so k stops at the class of c: 0x91
    // passes 0x90 but not 0xc0 and is 4, rows. The k < 9 leaves 0xf0 and up as 9, long.
    const std::uint8_t bounds[] = {0x20, 0x40, 0x80, 0x90, 0xc0, 0xd0, 0xe0, 0xe8, 0xf0, 0xff};
    int k = 0;
    while (c >= bounds[k] && k < 9) ++k;
    classes.insert(k);
    const std::size_t n = c >= 0xf0 ? (packed[at + 1] == 0 ? 256 : packed[at + 1]) : 0;
    // Whole block sizes, control byte included, to step from one control byte to the next and
    // never read data as one. For 0x91, two rows, that is 1 + 2 = 3.
    const std::size_t lengths[] = {1u + c, 2, 1, 3, 1u + ((c & 7u) + 1), 2, 2, 3, 3};
    if (k < 9) {
      at += lengths[k];
    } else {
      // What follows the control and length bytes, for 0xf0 to 0xfc: n bytes for the literal and
      // the six row modes, else the distance or the start values.
      const std::size_t extra[] = {n, 1, 2, 1, 1, 2, 2, n, n, n, n, n, n};
      at += 2 + extra[c - 0xf0];
    }
  }
  return classes;
}

TEST(PackedLz, UnpacksToWhatWasPacked) {
  const Bytes every = fixture::EveryLzBlock();
  const Bytes packed_every = PackLz(every);
  // Shows that the round trip of this input does exercise every class; without it the packer could
  // leave a block unused and the cases below would still pass.
  EXPECT_EQ(ClassesOf(packed_every), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  Bytes tiles(300 * 16, 0);
  // 37 is odd, so the 0xff bytes fall on even and odd offsets in turn, between stretches of 36
  // zeros.
  for (std::size_t i = 0; i < tiles.size(); i += 37) tiles[i] = 0xff;
  Bytes map(70000);
  // A pattern of period three that steps up by one every 1000 bytes, so copies at distance 3 break
  // off at each step.
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i / 1000 + i % 3);
  const struct {
    const char* what;
    Bytes in;
  } kCases[] = {
      {"every block", every},
      {"incompressible", Noise(5000, 1)},
      {"one byte over a literal", Noise(257, 2)},
      {"zeros across 64 KiB", Bytes(70000, 0)},
      {"noise across 64 KiB, repeated",
       [] {
         // The repeat is 66000 back, beyond the 65536 that two distance bytes can reach, so the
         // packer must not write it as a copy. The second vector is there because insert may not
         // take a range of the vector it grows.
         Bytes b = Noise(66000, 4);
         Bytes c = b;
         b.insert(b.end(), c.begin(), c.end());
         return b;
       }()},
      {"tiles", tiles},
      {"map", map},
  };
  for (const auto& c : kCases) {
    const Bytes packed = PackLz(c.in);
    EXPECT_EQ(UnpackLz(packed), c.in) << c.what;
    EXPECT_EQ(UnpackedSizeLz(packed), c.in.size()) << c.what;
    // At most 2 bytes in 256 and the end byte more than the data.
    EXPECT_LE(packed.size(), c.in.size() + 2 * ((c.in.size() + 255) / 256) + 1) << c.what;
  }
  // On data like tiles and maps the lz form has to come out strictly smaller than what Pack makes.
  EXPECT_LT(PackLz(tiles).size(), Pack(tiles).size());
  EXPECT_LT(PackLz(map).size(), Pack(map).size());
}

}  // namespace
}  // namespace pixolan
