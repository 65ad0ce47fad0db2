#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fixture {

// Unpacks the lz form as docs/packed.md describes it, written from that page and not from the
// packer. Nothing when the data end before their end byte, hold bytes after it, copy from
// before their start, or hold a control byte the page says is never written.
std::optional<std::vector<std::uint8_t>> UnpackLz(const std::vector<std::uint8_t>& packed);

// Data with a piece of each kind the lz form's blocks are for, so that the packer writes every
// kind of block, short and long, for them: about 900 bytes.
std::vector<std::uint8_t> EveryLzBlock();

}  // namespace fixture
