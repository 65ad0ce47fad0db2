#include "formats/text_line.h"

#include <array>
#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixolan {

namespace {
constexpr char kDigits[] = "0123456789abcdef";

// ",$xx" for every byte: a data line's values are most of a text export, and each is one copy
// of four characters.
constexpr std::array<std::array<char, 4>, 256> kCommaHex = [] {
  std::array<std::array<char, 4>, 256> table{};
  for (std::size_t v = 0; v < 256; ++v) table[v] = {',', '$', kDigits[v >> 4], kDigits[v & 15]};
  return table;
}();
}  // namespace

#if defined(__SSE2__)
// The values of v (the first count: 8 or 16) as ",$xx" each, the first one's comma left out
// when first is set, stored from out on: 4 count bytes, the last of them a spare (0) when the
// comma was left out. Each digit is worked out in a vector lane, and the ",$" put between the
// pairs of digits by interleaving, as the table does it one value at a time.
void StoreCommaHex(char* out, __m128i v, std::size_t count, bool first) {
  const __m128i nibble = _mm_set1_epi8(0x0f);
  const auto ascii = [](__m128i d) {
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(d, _mm_set1_epi8('0')), letters);
  };
  const __m128i high = ascii(_mm_and_si128(_mm_srli_epi16(v, 4), nibble));
  const __m128i low = ascii(_mm_and_si128(v, nibble));
  const __m128i pairs[2] = {_mm_unpacklo_epi8(high, low), _mm_unpackhi_epi8(high, low)};
  const __m128i lead = _mm_set1_epi16(static_cast<short>(',' | '$' << 8));
  __m128i words[4];
  const std::size_t n = count / 4;
  for (std::size_t i = 0; i < n; i += 2) {
    words[i] = _mm_unpacklo_epi16(lead, pairs[i / 2]);
    words[i + 1] = _mm_unpackhi_epi16(lead, pairs[i / 2]);
  }
  if (first) {
    // One byte on: the words' bytes from the second, each word taking the next one's first.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      words[i] = _mm_or_si128(_mm_srli_si128(words[i], 1), _mm_slli_si128(words[i + 1], 15));
    }
    words[n - 1] = _mm_srli_si128(words[n - 1], 1);
  }
  for (std::size_t i = 0; i < n; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), words[i]);
  }
}
#endif

char* PutHexBytes(char* out, const std::uint8_t* values, std::size_t n) {
  std::size_t k = 0;
  // Where value k starts: the first one has no comma before it.
  const auto at = [out](std::size_t i) { return i == 0 ? out : out + 4 * i - 1; };
#if defined(__SSE2__)
  for (; k + 16 <= n; k += 16) {
    StoreCommaHex(at(k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)), 16, k == 0);
  }
  if (k + 8 <= n) {
    StoreCommaHex(at(k), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(values + k)), 8, k == 0);
    k += 8;
  }
#endif
  // The others from the table: the first value as "$xx", every other one as ",$xx".
  for (; k < n; ++k) {
    if (k == 0) {
      std::memcpy(out, kCommaHex[values[0]].data() + 1, 3);
    } else {
      std::memcpy(out + 4 * k - 1, kCommaHex[values[k]].data(), 4);
    }
  }
  return out + 4 * n - 1;
}

std::string FormatHexByte(std::uint32_t value) {
  return {'$', kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

void TextLine::decimal(long long value) {
  // Straight into the line; a number that does not fit is left out, as any text that does not.
  const std::to_chars_result end = std::to_chars(chars_ + size_, chars_ + kCapacity, value);
  if (end.ec == std::errc()) size_ = static_cast<std::size_t>(end.ptr - chars_);
}

std::string FormatHexWord(std::uint64_t value) {
  return {'$', kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15],
          kDigits[value & 15]};
}

}  // namespace pixolan
