// The packed form of the compact exports, and the unpackers a game takes it apart with.

#include "exporter/packed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "exporter/unpacker.h"
#include "support/object_builder.h"

namespace pixolan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Unpacks as docs/packed.md describes the format, written from it and not from the packer: a
// control byte 1-127 copies that many bytes, 128-255 repeats the next byte control - 125 times,
// 0 ends. Nothing when the data ends before its end byte.
std::optional<Bytes> Unpack(const Bytes& packed) {
  Bytes out;
  std::size_t at = 0;
  while (at < packed.size()) {
    const std::uint8_t control = packed[at++];
    if (control == 0) {
      if (at != packed.size()) return std::nullopt;  // bytes after the end
      return out;
    }
    if (control < 128) {
      if (at + control > packed.size()) return std::nullopt;
      out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + control));
      at += control;
    } else {
      if (at >= packed.size()) return std::nullopt;
      out.insert(out.end(), static_cast<std::size_t>(control - 125), packed[at++]);
    }
  }
  return std::nullopt;
}

TEST(Packed, IsTheDocumentedBlocks) {
  const struct {
    Bytes in, packed;
  } kCases[] = {
      {{}, {0}},
      {{7}, {1, 7, 0}},
      {{1, 2, 2}, {3, 1, 2, 2, 0}},            // a run of 2 is cheaper as a literal
      {{1, 2, 2, 2, 2}, {1, 1, 0x81, 2, 0}},   // 4 equal bytes: a run
      {Bytes(130, 9), {0xff, 9, 0}},           // the longest run
      {Bytes(131, 9), {0xff, 9, 1, 9, 0}},     // and one over
      {Bytes(133, 9), {0xff, 9, 0x80, 9, 0}},  // and three over
  };
  for (const auto& c : kCases) EXPECT_EQ(Pack(c.in), c.packed) << c.in.size();
}

TEST(Packed, UnpacksToWhatWasPacked) {
  std::mt19937 random(27);
  const auto noise = [&](std::size_t n) {
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  // Blank 2bpp tiles with a drawn row now and then, and a map of long stretches of one tile.
  Bytes tiles(300 * 16, 0);
  for (std::size_t i = 0; i < tiles.size(); i += 37) tiles[i] = 0xff;
  Bytes map(70000);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i / 1000);
  const struct {
    const char* what;
    Bytes in;
  } kCases[] = {
      {"incompressible", noise(5000)},
      {"one byte over a literal", noise(128)},
      {"zeros across 64 KiB", Bytes(70000, 0)},
      {"noise across 64 KiB", noise(70000)},
      {"tiles", tiles},
      {"map", map},
  };
  for (const auto& c : kCases) {
    const Bytes packed = Pack(c.in);
    EXPECT_EQ(Unpack(packed), c.in) << c.what;
    EXPECT_LE(packed.size(), c.in.size() + c.in.size() / kLongestLiteral + 2) << c.what;
  }
  EXPECT_LT(Pack(tiles).size(), tiles.size() / 4);
}

// The RGBDS text is translated from the sdcc assembler's, which the device runs; Debian has no
// RGBDS to assemble it, so it is pinned as written.
TEST(Unpacker, TheRgbdsTextIsAsItsGoldenFile) {
  const fixture::Bytes golden =
      fixture::ReadBytes(std::filesystem::path(PIXOLAN_GOLDEN_DIR) / "pixolan_unpack.asm");
  EXPECT_EQ(UnpackerSource(TextSyntax::kRgbds, "pixolan_unpack"),
            std::string(golden.begin(), golden.end()));
}

TEST(Unpacker, NamesItsRoutineInEveryLine) {
  for (const TextSyntax syntax : {TextSyntax::kIsas, TextSyntax::kRgbds, TextSyntax::kC}) {
    const std::string text = UnpackerSource(syntax, "game_unpack");
    EXPECT_EQ(text.find("@NAME@"), std::string::npos);
    EXPECT_NE(text.find("game_unpack"), std::string::npos);
  }
  EXPECT_NE(UnpackerHeader("game_unpack").find("#ifndef GAME_UNPACK_H"), std::string::npos);
}

}  // namespace
}  // namespace pixolan
