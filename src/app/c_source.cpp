/*
 * Builds the two texts of a C export: CSource gives the array definition with its data, and
 * CHeader the header that declares it. They share no state, so the caller has to pass both the
 * same symbol, words and bank, and an element count that matches the bytes. Lines end in CRLF.
 */
#include "app/c_source.h"

#include <cstdio>

namespace pixolan {

std::string CSource(std::string_view symbol, std::string_view header,
                    const std::vector<std::uint8_t>& bytes, bool words, int bank) {
  std::string text;
  if (bank >= 0) text += "#pragma bank " + std::to_string(bank) + "\r\n\r\n";
  text += "#include \"" + std::string(header) + "\"\r\n\r\n";
  text += std::string(words ? "const unsigned int " : "const unsigned char ") +
          std::string(symbol) + "[] = {";
  // Sixteen bytes of data go on a line in either form.
  const std::size_t per_line = words ? 8 : 16;
  const std::size_t step = words ? 2 : 1;
  const std::size_t count = bytes.size() / step;
  for (std::size_t i = 0; i < count; ++i) {
    text += i % per_line == 0 ? "\r\n\t" : " ";
    // Words are read low byte first: 0x34, 0x12 is written as 0x1234.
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
  // Only a to z change, whatever the locale: tiles_1 gives TILES_1_H.
  for (char& c : guard) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::string text = "#ifndef " + guard + "_H\r\n#define " + guard + "_H\r\n\r\n";
  for (const CConstant& c : constants) {
    text += "#define " + guard + "_" + c.what + " " + std::to_string(c.value) + "\r\n";
  }
  // A negative bank means none, here as in CSource; bank 0 is written out.
  if (bank >= 0) text += "#define " + guard + "_BANK " + std::to_string(bank) + "\r\n";
  text += "\r\nextern const unsigned ";
  text += words ? "int " : "char ";
  text += std::string(symbol) + "[" + std::to_string(elements) + "];\r\n\r\n#endif\r\n";
  return text;
}

}  // namespace pixolan
