/*
 * Turns the bytes of a palette file into a list of palettes, each a short list of colours packed
 * as 0xRRGGBB. ParsePaletteFile picks a reader by the first bytes; the text forms are first split
 * by Lines. The decimal and PNG readers gather one flat list that Grouped cuts into fours, while
 * HexLines takes its palettes from the line breaks. PngOwnPalettes is a second entry, which walks
 * a PNG's chunks for its colour table without decoding pixels. A failure comes back as nullopt
 * with reason set for the user.
 */
#include "importer/palette_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string_view>

#include "platform/png_decoder.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// The messages below spell out these limits as 8, 4 and 32, so a change here must be made there
// too.
constexpr std::size_t kMostPalettes = 8;
constexpr std::size_t kColoursPerPalette = 4;

// The file's lines, CR LF or LF ends taken off.
std::vector<std::string> Lines(std::span<const std::uint8_t> bytes) {
  // Empty lines are kept, so that an index plus one is the line number the messages give.
  std::vector<std::string> lines;
  std::string line;
  for (const std::uint8_t b : bytes) {
    if (b == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  // A last line with no LF after it still counts; a file that ends in LF gains no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  // The size is compared first, so memcmp never reads past a file shorter than text.
  return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

// "R G B" of 0 to 255 at the start of line, or nothing.
std::optional<Rgb> DecimalColour(const std::string& line) {
  std::istringstream in(line);
  int r = -1, g = -1, b = -1;
  // Whatever follows the third number is left unread, which lets GIMP's colour names through: "255
  // 128 0 Orange" gives 0xFF8000.
  if (!(in >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
    return std::nullopt;
  }
  return static_cast<Rgb>(r) << 16 | static_cast<Rgb>(g) << 8 | static_cast<Rgb>(b);
}

// Colours four a palette, in order: false (reason said) for more than 8 palettes.
bool Grouped(const std::vector<Rgb>& colours, std::vector<std::vector<Rgb>>& out,
             std::string& reason) {
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Every fourth colour opens a palette, so the last may be short: 6 colours make palettes of 4
    // and 2. No colours leave out empty, and 33 make 9 palettes, which is refused.
    if (i % kColoursPerPalette == 0) out.emplace_back();
    out.back().push_back(colours[i]);
  }
  if (out.size() > kMostPalettes) {
    reason = Format("%s colours make %s palettes, more than the 8 there are",
                    std::to_string(colours.size()).c_str(), std::to_string(out.size()).c_str());
    return false;
  }
  return true;
}

// GIMP's and JASC's palettes: the lines from first on, each "R G B", the header lines of GIMP
// ("Name:", "Columns:", comments) passed over.
std::optional<std::vector<std::vector<Rgb>>> DecimalLines(const std::vector<std::string>& lines,
                                                          std::size_t first, bool gimp,
                                                          std::string& reason) {
  std::vector<Rgb> colours;
  // Counts from the start of the file, not from first, so that i + 1 in the message is the file's
  // own line number.
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (gimp && (line[start] == '#' || line.compare(start, 5, "Name:") == 0 ||
                 line.compare(start, 8, "Columns:") == 0)) {
      continue;
    }
    const std::optional<Rgb> colour = DecimalColour(line);
    if (!colour) {
      reason = Format("line %s: \"%s\" is no colour R G B of 0 to 255",
                      std::to_string(i + 1).c_str(), Escaped(line).c_str());
      return std::nullopt;
    }
    colours.push_back(*colour);
  }
  std::vector<std::vector<Rgb>> out;
  if (!Grouped(colours, out, reason)) return std::nullopt;
  return out;
}

// The text form: a line of "#rrggbb" colours a palette.
std::optional<std::vector<std::vector<Rgb>>> HexLines(const std::vector<std::string>& lines,
                                                      std::string& reason) {
  std::vector<std::vector<Rgb>> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<Rgb> palette;
    std::istringstream in(lines[i]);
    std::string word;
    while (in >> word) {
      // The size test keeps a lone '#' a comment: all_of is true of an empty range, so without it
      // "# note" would be refused as a bad colour. "#12" has digits but not six, and is refused.
      const bool digits = word.size() > 1 && word[0] == '#' &&
                          std::all_of(word.begin() + 1, word.end(), [](char c) {
                            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                          });
      const bool hex = digits && word.size() == 7;
      // A comment: '#' and no hex digits after it, or ';'. A colour of too few or too many
      // digits is a typing slip, said, not a comment.
      if (!digits && (word[0] == '#' || word[0] == ';')) break;
      if (!hex) {
        reason = Format("line %s: \"%s\" is no colour #rrggbb", std::to_string(i + 1).c_str(),
                        Escaped(word).c_str());
        return std::nullopt;
      }
      // Six hex digits are certain by now, so stoul can neither throw nor overflow.
      palette.push_back(static_cast<Rgb>(std::stoul(word.substr(1), nullptr, 16)));
    }
    // Blank and comment lines take no place among the palettes.
    if (palette.empty()) continue;
    if (palette.size() > kColoursPerPalette) {
      reason = Format("line %s: %s colours, more than the 4 of a palette",
                      std::to_string(i + 1).c_str(), std::to_string(palette.size()).c_str());
      return std::nullopt;
    }
    out.push_back(std::move(palette));
  }
  if (out.size() > kMostPalettes) {
    reason = Format("%s palettes, more than the 8 there are", std::to_string(out.size()).c_str());
    return std::nullopt;
  }
  return out;
}

// A PNG's rows, four pixels a palette.
std::optional<std::vector<std::vector<Rgb>>> PicturePalettes(std::span<const std::uint8_t> bytes,
                                                             std::string& reason) {
  const std::optional<DecodedPng> png = DecodePng(bytes, reason);
  if (!png) return std::nullopt;
  // With whole fours in each row, the flat list below never lets a palette run from one row into
  // the next: 8 by 2 pixels make 4 palettes, two a row.
  if (png->width % kColoursPerPalette != 0) {
    reason = Format("the picture is %u pixels wide, no multiple of the 4 colours of a palette",
                    png->width);
    return std::nullopt;
  }
  std::vector<Rgb> colours;
  // Four bytes a pixel; the fourth, alpha, is not looked at.
  for (std::size_t i = 0; i + 3 < png->rgba.size(); i += 4) {
    const std::uint8_t* p = png->rgba.data() + i;
    colours.push_back(Rgb{p[0]} << 16 | Rgb{p[1]} << 8 | p[2]);
  }
  std::vector<std::vector<Rgb>> out;
  if (!Grouped(colours, out, reason)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<std::vector<Rgb>>> PngOwnPalettes(std::span<const std::uint8_t> bytes,
                                                            std::string& reason) {
  // The chunks after the signature: a length (big-endian), a type, the data and a CRC; each
  // read only as far as the bytes go.
  std::size_t at = 8;
  // The eight bytes asked for are a chunk's length and type, so both can be read whole.
  while (StartsWith(bytes, "\x89PNG") && at + 8 <= bytes.size()) {
    const std::uint32_t length = std::uint32_t{bytes[at]} << 24 |
                                 std::uint32_t{bytes[at + 1]} << 16 |
                                 std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
    // Subtracting cannot wrap, as the loop's condition holds at + 8 within the size. Past this
    // test the chunk's data lies wholly inside bytes, which the colour loop relies on.
    if (length > bytes.size() - at - 8) break;
    if (type == "PLTE") {
      if (length % 3 != 0 || length / 3 > kMostPalettes * kColoursPerPalette) {
        reason = Format("its palette holds %s colours, more than the 32 of 8 palettes of 4",
                        std::to_string(length / 3).c_str());
        return std::nullopt;
      }
      std::vector<Rgb> colours;
      for (std::size_t i = at + 8; i + 3 <= at + 8 + length; i += 3) {
        colours.push_back(Rgb{bytes[i]} << 16 | Rgb{bytes[i + 1]} << 8 | bytes[i + 2]);
      }
      std::vector<std::vector<Rgb>> out;
      if (!Grouped(colours, out, reason)) return std::nullopt;
      return out;
    }
    if (type == "IDAT") break;  // the palette comes before the pixels or not at all
    // The 12 are the length, type and CRC fields, four bytes each: a 13-byte chunk at 8 puts the
    // next at 33.
    at += std::size_t{length} + 12;
  }
  reason = "it is no indexed PNG: it has no palette of its own";
  return std::nullopt;
}

std::optional<std::vector<std::vector<Rgb>>> ParsePaletteFile(std::span<const std::uint8_t> bytes,
                                                              std::string& reason) {
  std::optional<std::vector<std::vector<Rgb>>> palettes;
  if (StartsWith(bytes, "\x89PNG")) {
    palettes = PicturePalettes(bytes, reason);
  } else if (StartsWith(bytes, "GIMP Palette")) {
    palettes = DecimalLines(Lines(bytes), 1, true, reason);
  } else if (StartsWith(bytes, "JASC-PAL")) {
    // Three heading lines are skipped here, against GIMP's one; a file with fewer lines yields no
    // colours.
    palettes = DecimalLines(Lines(bytes), 3, false, reason);
  } else {
    palettes = HexLines(Lines(bytes), reason);
  }
  // A file of headings or comments alone parses without error, so it is turned into a failure
  // here.
  if (palettes && palettes->empty()) {
    reason = "it holds no colour";
    return std::nullopt;
  }
  return palettes;
}

}  // namespace pixolan
