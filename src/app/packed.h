#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pixolan {

// The packed form of the compact tileset and maps (docs/packed.md): blocks, each a control
// byte and what it says, to a zero byte. 1 to 127: that many bytes follow as they are. 128 to
// 255: one byte follows, repeated (control - 128 + 3) times, 3 to 130. 0: the end.
inline constexpr std::uint8_t kPackedEnd = 0;
inline constexpr std::size_t kLongestLiteral = 127;
inline constexpr std::size_t kShortestRun = 3;
inline constexpr std::size_t kLongestRun = 130;

// bytes packed, the end byte included: runs of kShortestRun equal bytes or more as runs, the
// rest as literals. Never more than bytes.size() / 127 + 2 bytes larger than bytes.
std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes);

// How many bytes the packed data unpacks to, up to its end byte or its last whole block.
std::uint64_t UnpackedSize(std::span<const std::uint8_t> packed);

}  // namespace pixolan
