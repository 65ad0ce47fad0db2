#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/controls.h"
#include "app/options.h"
#include "app/prompts.h"

namespace pixolan {

// The export choices beyond the window's boxes, for a game's own layout: the command line's
// flags of the same names, and in the window the entries of its context menu (none is
// remembered between runs).
enum class ExportChoice {
  kLabelPrefix,
  kTileOffset,
  kTileRange,
  kMapStride,
  kExportProperties,
  kExportTilePalettes,
  kPackLz,  // the compact boxes pack in the lz form (--pack lz)
  kExportMetasprites,
  kPivot,
  kSprites,  // the maps are frames of sprites: previews and the device check (preview --sprites)
};

struct ExportChoiceEntry {
  ExportChoice choice;
  std::string_view caption;   // the menu entry
  std::string_view question;  // above the field, for the choices that take a text; else empty
};
std::span<const ExportChoiceEntry> ExportChoiceEntries();

// Whether an on/off choice is on.
bool ChoiceOn(const Options& options, ExportChoice choice);
// A text choice as it stands, in the form its question asks for ("" for none).
std::string ChoiceText(const Options& options, ExportChoice choice);

// The window's entry chosen: an on/off choice turns over; a text choice asks for its text
// (empty: none) and takes it when it is valid, else a message box says what it takes.
void ChooseInMenu(Controls& controls, ExportChoice choice, Prompts& prompts);

// The rules of the texts, one for the window and the command line: nothing when invalid.
// A prefix: letters, digits and underscores, not a digit first.
bool ValidLabelPrefix(std::string_view prefix);
// FIRST-LAST, two numbers of at most 65535, FIRST no more than LAST.
std::optional<Options::TileRange> ParseTileRange(std::string_view text);
// 0 to 255.
std::optional<std::uint8_t> ParseTileOffset(std::string_view text);
// X,Y: two numbers of pixels from 0 to 256.
std::optional<Options::Pivot> ParsePivot(std::string_view text);
// The cells of a padded row: 1 to kMostMapStride.
inline constexpr std::uint32_t kMostMapStride = 1024;
std::optional<std::uint32_t> ParseMapStride(std::string_view text);

}  // namespace pixolan
