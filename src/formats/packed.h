#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pixolan {

// The two packed forms of the compact exports: the equal-byte form ("rle", the first, fastest
// to unpack) and the lz form (formats/packed_lz.h), smaller, with back references.
enum class PackForm { kRle, kLz };

// The command line's --pack names, and the unpacker of each form.
std::string_view PackFormName(PackForm form);
std::string_view UnpackerName(PackForm form);  // pixolan_unpack, pixolan_unlz

// bytes packed in the form; how many bytes packed data of the form unpacks to.
std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes, PackForm form);
std::uint64_t UnpackedSize(std::span<const std::uint8_t> packed, PackForm form);

// The packed form of the compact tileset and maps (docs/packed.md): blocks, each a control
// byte and what it says, to a zero byte.
//   0         the end
//   1-127     that many bytes follow, as they are
//   128-191   one byte follows, repeated (control - 128 + 3) times: 3 to 66
//   192-255   two bytes follow, repeated as a pair (control - 192 + 2) times: 2 to 65 pairs
// The pairs are what a 16-bit map repeats (attribute and tile of one cell) and a 2bpp tile
// (the two planes of a row).
inline constexpr std::uint8_t kPackedEnd = 0;
inline constexpr std::size_t kLongestLiteral = 127;
inline constexpr std::uint8_t kByteRun = 0x80;
inline constexpr std::size_t kShortestByteRun = 3;
inline constexpr std::size_t kLongestByteRun = 66;
inline constexpr std::uint8_t kPairRun = 0xc0;
inline constexpr std::size_t kShortestPairRun = 2;
inline constexpr std::size_t kLongestPairRun = 65;

// bytes packed, the end byte included: runs of at least 3 equal bytes as byte runs, of at least
// 3 equal pairs of two different bytes as pair runs, the rest as literals. Never more than
// bytes.size() / 127 + 2 bytes larger than bytes.
std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes);

// How many bytes the packed data unpacks to, up to its end byte or its last whole block.
std::uint64_t UnpackedSize(std::span<const std::uint8_t> packed);

}  // namespace pixolan
