#include "app/output_conventions.h"

#include <array>
#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>

#include "platform/folder.h"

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

std::string MakeLabelName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

std::string BaseName(std::string_view name) {
  return std::string(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
}

OutputKind KindOf(const Options& options) {
  if (!options.isas_format) return OutputKind::kBinary;
  switch (options.text_syntax) {
    case TextSyntax::kIsas:
      return OutputKind::kIsas;
    case TextSyntax::kRgbds:
      return OutputKind::kRgbds;
    case TextSyntax::kC:
      return OutputKind::kC;
  }
  return OutputKind::kIsas;
}

std::string OutputPath(std::string_view base, std::string_view suffix, OutputKind kind) {
  std::string file(base);
  file += suffix;
  switch (kind) {
    case OutputKind::kBinary:
      file += ".bin";
      break;
    case OutputKind::kIsas:
      file += ".z80";
      break;
    case OutputKind::kRgbds:
      file += ".asm";
      break;
    case OutputKind::kC:
      file += ".c";
      break;
  }
  return MakeLabelName(JoinPath(kExportedFolder, file));
}

std::string OutputPath(std::string_view base, std::string_view suffix, bool text) {
  return OutputPath(base, suffix, text ? OutputKind::kIsas : OutputKind::kBinary);
}

std::string LabelLine(OutputKind kind, std::string_view base, std::string_view suffix) {
  if (kind != OutputKind::kRgbds) return LabelLine(base, suffix);
  return "\r\n" + SymbolName(base, suffix) + "::\r\n\r\n";
}

std::string_view TextTrailer(OutputKind kind) {
  return kind == OutputKind::kRgbds ? std::string_view("\r\n") : kTextTrailer;
}

std::string SymbolName(std::string_view base, std::string_view suffix) {
  std::string name(base);
  name += suffix;
  for (char& c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) c = '_';
  }
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) name.insert(0, "x");
  return name;
}

std::string RgbdsConstant(std::string_view symbol, std::string_view what, std::uint32_t value) {
  return "DEF " + std::string(symbol) + "_" + std::string(what) + " EQU " + FormatHexWord(value) +
         "\r\n";
}

std::string CSource(std::string_view symbol, const std::vector<std::uint8_t>& bytes, bool words,
                    int bank) {
  std::string text;
  if (bank >= 0) text += "#pragma bank " + std::to_string(bank) + "\r\n\r\n";
  text += "#include \"" + std::string(symbol) + ".h\"\r\n\r\n";
  text += std::string(words ? "const unsigned int " : "const unsigned char ") +
          std::string(symbol) + "[] = {";
  const std::size_t per_line = words ? 8 : 16;
  const std::size_t step = words ? 2 : 1;
  const std::size_t count = bytes.size() / step;
  for (std::size_t i = 0; i < count; ++i) {
    text += i % per_line == 0 ? "\r\n\t" : " ";
    const std::uint32_t value =
        words ? static_cast<std::uint32_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
    char digits[8];
    const int n = std::snprintf(digits, sizeof digits, words ? "0x%04x" : "0x%02x", value);
    text.append(digits, static_cast<std::size_t>(n));
    if (i + 1 < count) text += ",";
  }
  text += "\r\n};\r\n";
  return text;
}

std::string CHeader(std::string_view symbol, const std::vector<CConstant>& constants,
                    std::uint64_t elements, bool words, int bank) {
  std::string guard(symbol);
  for (char& c : guard) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::string text = "#ifndef " + guard + "_H\r\n#define " + guard + "_H\r\n\r\n";
  for (const CConstant& c : constants) {
    text += "#define " + guard + "_" + c.what + " " + std::to_string(c.value) + "\r\n";
  }
  if (bank >= 0) text += "#define " + guard + "_BANK " + std::to_string(bank) + "\r\n";
  text += "\r\nextern const unsigned ";
  text += words ? "int " : "char ";
  text += std::string(symbol) + "[" + std::to_string(elements) + "];\r\n\r\n#endif\r\n";
  return text;
}

std::string LabelLine(std::string_view base, std::string_view suffix) {
  std::string line = "\r\n; ";
  line += base;
  line += suffix;
  line += ":\r\n\r\n";
  return line;
}

}  // namespace pixolan
