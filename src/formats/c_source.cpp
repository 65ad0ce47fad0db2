#include "formats/c_source.h"

#include <cstring>

#include "formats/syntax.h"
#include "formats/unlz_text.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// With the autobanker no bank is known when the source is written: the linker's bank of this
// file is read through ___bank_SYMBOL, which GBDK's BANK(SYMBOL) takes the address of. A naked
// banked function carries the bank symbol b___func_SYMBOL of the file's code area; the absolute
// symbol set from it is the one the autobanker rewrites when it places the file. This is the
// form of GBDK's BANKREF, written out so that the source compiles without GBDK's headers.
std::string BankReference(std::string_view symbol) {
  const std::string s(symbol);
  return "void __func_" + s + "(void) __banked __naked\r\n{\r\n__asm\r\n" + "\t.local b___func_" +
         s + "\r\n\t___bank_" + s + " = b___func_" + s + "\r\n\t.globl ___bank_" + s +
         "\r\n__endasm;\r\n}\r\n\r\n";
}

constexpr const char* kCText =
    R"(/* @NAME@: unpacks the packed form of a pixolan export into destination (RAM, or video
   memory while the LCD cannot read it) and returns the end of what it wrote. */
#include "@NAME@.h"

unsigned char *@NAME@(unsigned char *destination, const unsigned char *packed) {
  for (;;) {
    unsigned char control = *packed++;
    if (control == 0) return destination;
    if (control & 0x80) {
      unsigned char n = (unsigned char)(control & 0x3f);
      unsigned char first = *packed++;
      if (control & 0x40) {
        unsigned char second = *packed++;
        n += 2;
        do {
          *destination++ = first;
          *destination++ = second;
        } while (--n);
      } else {
        n += 3;
        do {
          *destination++ = first;
        } while (--n);
      }
    } else {
      do {
        *destination++ = *packed++;
      } while (--control);
    }
  }
}
)";

constexpr const char* kCHeader = R"(/* The unpacker of pixolan's packed exports. */
#ifndef @GUARD@
#define @GUARD@

unsigned char *@NAME@(unsigned char *destination, const unsigned char *packed);

#endif
)";

}  // namespace

std::string CSourceHead(std::string_view symbol, std::string_view header, bool words, int bank) {
  std::string text;
  if (bank >= 0) text += "#pragma bank " + std::to_string(bank) + "\r\n\r\n";
  text += "#include \"" + std::string(header) + "\"\r\n\r\n";
  if (bank == kAutoBank) text += BankReference(symbol);
  text += std::string(words ? "const unsigned int " : "const unsigned char ") +
          std::string(symbol) + "[] = {";
  return text;
}

std::size_t PutCValues(const std::uint8_t* bytes, std::size_t n, std::uint64_t first, bool words,
                       char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t per_line = words ? 8 : 16;
  const std::size_t step = words ? 2 : 1;
  char* at = out;
  for (std::size_t k = 0; k + step <= n; k += step) {
    const std::uint64_t i = first + k / step;
    // A comma after every value but the last: before every value but the first.
    if (i > 0) *at++ = ',';
    if (i % per_line == 0) {
      std::memcpy(at, "\r\n\t", 3);
      at += 3;
    } else {
      *at++ = ' ';
    }
    *at++ = '0';
    *at++ = 'x';
    if (words) {
      *at++ = kHex[bytes[k + 1] >> 4];
      *at++ = kHex[bytes[k + 1] & 15];
    }
    *at++ = kHex[bytes[k] >> 4];
    *at++ = kHex[bytes[k] & 15];
  }
  return static_cast<std::size_t>(at - out);
}

std::string CHeader(std::string_view symbol, std::span<const OutputConstant> constants,
                    std::uint64_t elements, bool words, int bank) {
  const std::string guard = UpperCase(symbol);
  std::string text = "#ifndef " + guard + "_H\r\n#define " + guard + "_H\r\n\r\n";
  for (const OutputConstant& c : constants) {
    text += "#define " + guard + "_" + c.what + " " + std::to_string(c.value) + "\r\n";
  }
  if (bank == kAutoBank) {
    // The bank the autobanker chose, known at link time: GBDK's BANKREF_EXTERN and BANK().
    text += "#define " + guard + "_BANK ((unsigned char)&__bank_" + std::string(symbol) +
            ")\r\n\r\nextern const void __bank_" + std::string(symbol) + ";\r\n";
  } else if (bank >= 0) {
    text += "#define " + guard + "_BANK " + std::to_string(bank) + "\r\n";
  }
  text += "\r\nextern const unsigned ";
  text += words ? "int " : "char ";
  text += std::string(symbol) + "[" + std::to_string(elements) + "];\r\n\r\n#endif\r\n";
  return text;
}

bool IncludableInC(std::string_view path) { return path.find('"') == std::string_view::npos; }

std::string CannotInclude(std::string_view name) {
  return std::string(name) +
         ": its name holds a quote, which no C #include can name; it is left out of the C export";
}

std::string CUnpacker(std::string_view name, PackForm form) {
  return form == PackForm::kLz ? CUnlz(name) : Filled(kCText, "@NAME@", name);
}

std::string CUnpackerHeader(std::string_view name) {
  const std::string guard = UpperCase(name) + "_H";
  return Filled(Filled(kCHeader, "@GUARD@", guard), "@NAME@", name);
}

}  // namespace pixolan
