#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pixolan {

// The second packed form, "lz" (docs/packed.md): back references into what was already
// unpacked, literals, runs, counting runs and rows of two planes of which one follows from the
// other, each block a control byte and what it says, to a zero byte.
//   0x00        the end
//   0x01-0x1f   that many bytes follow, as they are
//   0x20-0x3f   a distance byte x follows: (control - 0x20 + 3) bytes copied from x + 1 back
//   0x40-0x7f   (control & 7) + 2 bytes copied from 1 << ((control >> 3) & 7) back
//   0x80-0x8f   two distance bytes x (little-endian): (control - 0x80 + 3) bytes from x + 1 back
//   0x90-0xbf   (control & 7) + 1 bytes follow, each a row of two bytes in the mode
//               (control - 0x90) >> 3 (LzRowMode)
//   0xc0-0xcf   a byte follows, repeated (control - 0xc0 + 3) times
//   0xd0-0xdf   a byte v follows: v, v + 1, ... (control - 0xd0 + 3) bytes, modulo 256
//   0xe0-0xe7   two bytes follow, repeated as a pair (control - 0xe0 + 2) times
//   0xe8-0xef   two bytes a, b follow: a b, a b + 1, ... (control - 0xe8 + 2) pairs
//   0xf0-0xfc   the long forms: a length byte n follows (1 to 255; 0 is 256), then what the
//               short form of the block has: 0xf0 literal, 0xf1 near copy, 0xf2 far copy,
//               0xf3 byte run, 0xf4 counting run, 0xf5 pair run, 0xf6 counting pairs,
//               0xf7 + mode rows; n bytes, or n pairs, or n rows
//   0xfd-0xff   not written
// A copy may overlap what it writes, as a run of a pattern does.
inline constexpr std::uint8_t kLzEnd = 0x00;
inline constexpr std::uint8_t kLzLiteral = 0x01;
inline constexpr std::uint8_t kLzNear = 0x20;
inline constexpr std::uint8_t kLzShort = 0x40;
inline constexpr std::uint8_t kLzFar = 0x80;
inline constexpr std::uint8_t kLzRows = 0x90;
inline constexpr std::uint8_t kLzByteRun = 0xc0;
inline constexpr std::uint8_t kLzCount = 0xd0;
inline constexpr std::uint8_t kLzPairRun = 0xe0;
inline constexpr std::uint8_t kLzPairCount = 0xe8;
inline constexpr std::uint8_t kLzLong = 0xf0;
inline constexpr std::uint8_t kLzLongRows = 0xf7;
inline constexpr std::uint8_t kLzUnused = 0xfd;

// The two bytes of a row (a 2bpp tile's low and high plane) from the one byte that follows.
enum class LzRowMode : std::uint8_t {
  kHighZero,     // x, 0
  kHighOnes,     // x, 0xff
  kHighSame,     // x, x
  kHighInverse,  // x, ~x
  kLowZero,      // 0, x
  kLowOnes,      // 0xff, x
};
inline constexpr int kLzRowModes = 6;

// bytes packed in the lz form, the end byte included, in the fewest bytes the blocks allow
// (an optimal parse, but for stretches of 256 bytes or more that one block covers, which are
// taken as they come). Never more than 2 bytes in 256, and the end byte, larger than bytes.
std::vector<std::uint8_t> PackLz(std::span<const std::uint8_t> bytes);

// How many bytes the lz form unpacks to, up to its end byte or its last whole block.
std::uint64_t UnpackedSizeLz(std::span<const std::uint8_t> packed);

}  // namespace pixolan
