#include "app/output_conventions.h"

#include <charconv>

#include "platform/folder.h"

namespace pixolan {

namespace {
constexpr char kDigits[] = "0123456789abcdef";
}  // namespace

std::string FormatHexByte(std::uint32_t value) {
  return {'$', kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

void TextLine::decimal(long long value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  text({digits, static_cast<std::size_t>(end.ptr - digits)});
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

std::string OutputPath(std::string_view base, std::string_view suffix, bool text) {
  std::string file(base);
  file += suffix;
  file += text ? ".z80" : ".bin";
  return MakeLabelName(JoinPath(kExportedFolder, file));
}

std::string LabelLine(std::string_view base, std::string_view suffix) {
  std::string line = "\r\n; ";
  line += base;
  line += suffix;
  line += ":\r\n\r\n";
  return line;
}

}  // namespace pixolan
