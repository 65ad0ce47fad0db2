#pragma once
// A valid PNG made of a fuzz input's bytes, for the fuzz targets: the decoder's checksums and
// deflate pass, so that what lies behind them (the decoding of every colour type and depth,
// the tile cutting, the palette search) gets pictures.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixolan::fuzz {

inline void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void PutChunk(std::vector<std::uint8_t>& png, const char* kind,
                     const std::vector<std::uint8_t>& data) {
  PutBe32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), kind, kind + 4);
  png.insert(png.end(), data.begin(), data.end());
  const auto crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
  PutBe32(png, static_cast<std::uint32_t>(crc));
}

// 8 bytes of header choices (sides of 1 to 256 pixels, colour type, bit depth, interlace; the
// eighth is the caller's), a palette and transparency of the next bytes, the rest the rows,
// deflated. Empty when the input is too short.
inline std::vector<std::uint8_t> BuiltPng(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return {};
  constexpr std::uint8_t kTypes[] = {0, 2, 3, 4, 6};
  constexpr std::uint8_t kDepths[] = {1, 2, 4, 8, 16};
  const std::uint32_t width = 1u + data[0], height = 1u + data[1];
  const std::uint8_t type = kTypes[data[2] % 5];
  std::uint8_t depth = kDepths[data[3] % 5];
  if (type == 3 && depth == 16) depth = 8;
  if ((type == 2 || type == 4 || type == 6) && depth < 8) depth = 8;
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  PutBe32(header, width);
  PutBe32(header, height);
  header.insert(header.end(), {depth, type, 0, 0, static_cast<std::uint8_t>(data[4] & 1)});
  PutChunk(png, "IHDR", header);
  std::size_t at = 8;
  if (type == 3) {
    const std::size_t entries = std::min<std::size_t>((size - at) / 3, 1u + data[5] % 16);
    PutChunk(png, "PLTE", {data + at, data + at + 3 * entries});
    at += 3 * entries;
    if ((data[6] & 1) != 0 && at < size) {
      const std::size_t n = std::min<std::size_t>(size - at, entries);
      PutChunk(png, "tRNS", {data + at, data + at + n});
      at += n;
    }
  }
  std::vector<std::uint8_t> rows(data + at, data + size);
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()), 1) !=
      Z_OK) {
    return {};
  }
  packed.resize(packed_size);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace pixolan::fuzz
