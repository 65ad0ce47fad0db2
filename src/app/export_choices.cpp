/*
 * Lists the export choices as menu entries, reads their present values from the Options and
 * changes them through Controls. ChooseInMenu drives it: an on/off choice turns over at once,
 * while a text choice passes its present text from ChoiceText to the prompt and hands the answer
 * to TakeText. TakeText leans on the parsers at the end and stores a value only when the text is
 * valid; otherwise Takes supplies the words of the refusal. No state is kept here, so the menu and
 * the exports read the same Options.
 */
#include "app/export_choices.h"

#include <array>

#include "platform/text.h"

namespace pixolan {

namespace {

constexpr std::string_view kChoicesCaption = "Export choices";

// Must stay in the order of the ExportChoice enumerators: ChooseInMenu uses the enumerator's value
// as the index, so an entry out of place would ask another choice's question.
constexpr std::array<ExportChoiceEntry, 10> kEntries = {{
    {ExportChoice::kLabelPrefix, "Label &prefix...",
     "Start every RGBDS label and constant and every C identifier with (empty: nothing):"},
    {ExportChoice::kTileOffset, "Tile &offset...",
     "Add to every tile byte of the maps, 0 to 255 (empty: 0):"},
    {ExportChoice::kTileRange, "Tile &range...",
     "Export only the tiles FIRST-LAST of the tileset (empty: all):"},
    {ExportChoice::kMapStride, "Map &stride...",
     "Pad each row (column) of the map exports to this many cells, 1 to 1024 (empty: none):"},
    {ExportChoice::kExportProperties, "Export map pr&operties", ""},
    {ExportChoice::kExportTilePalettes, "Export tile pa&lettes", ""},
    {ExportChoice::kPackLz, "Pack with L&Z", ""},
    {ExportChoice::kExportMetasprites, "Export &metasprites", ""},
    {ExportChoice::kPivot, "Metasprite p&ivot...",
     "Each frame's pivot, X,Y pixels from its top left (empty: its centre):"},
    {ExportChoice::kSprites, "Maps are sprite fram&es", ""},
}};

// What a text choice takes, for the box that refuses a text.
std::string_view Takes(ExportChoice choice) {
  switch (choice) {
    case ExportChoice::kLabelPrefix:
      return "letters, digits and underscores, not a digit first";
    case ExportChoice::kTileOffset:
      return "a number from 0 to 255";
    case ExportChoice::kMapStride:
      return "a number from 1 to 1024";
    case ExportChoice::kPivot:
      return "X,Y, two numbers of pixels from 0 to 256";
    // The tile range is worded here. The on/off choices have no wording of their own, as
    // ChooseInMenu returns before it gets this far with them.
    default:
      return "FIRST-LAST, two tile numbers of 0 to 65535, FIRST no more than LAST";
  }
}

// Takes text for a text choice; false when it is not valid.
bool TakeText(Controls& controls, ExportChoice choice, const std::string& text) {
  switch (choice) {
    case ExportChoice::kLabelPrefix:
      // Empty text is let through before the check, because ValidLabelPrefix refuses it while here
      // it means no prefix.
      if (!text.empty() && !ValidLabelPrefix(text)) return false;
      controls.set_label_prefix(text);
      return true;
    case ExportChoice::kTileOffset: {
      // Empty text becomes offset 0 without being parsed, so an empty optional can only mean a bad
      // text.
      const std::optional<std::uint8_t> offset =
          text.empty() ? std::optional<std::uint8_t>(0) : ParseTileOffset(text);
      if (!offset) return false;
      controls.set_tile_offset(*offset);
      return true;
    }
    case ExportChoice::kTileRange: {
      // The parser gives nothing both for an empty text and for a bad one, so the text itself
      // tells them apart: "" stores no range, which exports all tiles, while "5-2" is refused and
      // the old range stays.
      const std::optional<Options::TileRange> range = ParseTileRange(text);
      if (!text.empty() && !range) return false;
      controls.set_tile_range(range);
      return true;
    }
    case ExportChoice::kMapStride: {
      // The parser refuses 0, so only an empty text switches the padding off; a typed "0" is
      // turned down.
      const std::optional<std::uint32_t> stride =
          text.empty() ? std::optional<std::uint32_t>(0) : ParseMapStride(text);
      if (!stride) return false;
      controls.set_map_stride(*stride);
      return true;
    }
    case ExportChoice::kPivot: {
      // An empty text stores no pivot, which puts it at each frame's centre; a text that fails to
      // parse leaves the stored pivot alone.
      const std::optional<Options::Pivot> pivot = ParsePivot(text);
      if (!text.empty() && !pivot) return false;
      controls.set_pivot(pivot);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::span<const ExportChoiceEntry> ExportChoiceEntries() { return kEntries; }

// Answers false for the choices that take a text, whether or not one is set.
bool ChoiceOn(const Options& options, ExportChoice choice) {
  if (choice == ExportChoice::kExportProperties) return options.export_properties;
  if (choice == ExportChoice::kExportTilePalettes) return options.export_tile_palettes;
  if (choice == ExportChoice::kPackLz) return options.pack == PackForm::kLz;
  if (choice == ExportChoice::kExportMetasprites) return options.export_metasprites;
  if (choice == ExportChoice::kSprites) return options.sprites;
  return false;
}

// Gives back a text that TakeText accepts, so confirming the prompt unchanged keeps the value. The
// "none" values come out empty: an offset typed as "0" shows as "" the next time.
std::string ChoiceText(const Options& options, ExportChoice choice) {
  switch (choice) {
    case ExportChoice::kLabelPrefix:
      return options.label_prefix;
    case ExportChoice::kTileOffset:
      return options.tile_offset == 0 ? std::string() : std::to_string(options.tile_offset);
    case ExportChoice::kMapStride:
      return options.map_stride == 0 ? std::string() : std::to_string(options.map_stride);
    case ExportChoice::kPivot:
      return options.pivot ? Format("%d,%d", options.pivot->x, options.pivot->y) : std::string();
    case ExportChoice::kTileRange:
      return options.tile_range ? Format("%u-%u", static_cast<unsigned>(options.tile_range->first),
                                         static_cast<unsigned>(options.tile_range->last))
                                : std::string();
    default:
      return {};
  }
}

void ChooseInMenu(Controls& controls, ExportChoice choice, Prompts& prompts) {
  // A reference to the live options, not a copy: each branch below reads the old value through it
  // before the setter changes it.
  const Options& options = controls.options();
  if (choice == ExportChoice::kExportProperties) {
    controls.set_export_properties(!options.export_properties);
    return;
  }
  if (choice == ExportChoice::kExportTilePalettes) {
    controls.set_export_tile_palettes(!options.export_tile_palettes);
    return;
  }
  if (choice == ExportChoice::kPackLz) {
    // The pack form is a choice of two, so turning lz off means going back to kRle.
    controls.set_pack(options.pack == PackForm::kLz ? PackForm::kRle : PackForm::kLz);
    return;
  }
  if (choice == ExportChoice::kExportMetasprites) {
    controls.set_export_metasprites(!options.export_metasprites);
    return;
  }
  if (choice == ExportChoice::kSprites) {
    controls.set_sprites(!options.sprites);
    return;
  }
  // Only the choices with a question get here, the on/off ones having returned above.
  const ExportChoiceEntry& entry = kEntries[static_cast<std::size_t>(choice)];
  const std::optional<std::string> text =
      prompts.ask_text(kChoicesCaption, entry.question, ChoiceText(options, choice));
  if (!text) return;  // cancelled: the choice stays as it was
  // A refused text changes nothing and is not asked for again; the user has to choose the entry
  // once more.
  if (!TakeText(controls, choice, *text)) {
    prompts.message_box(kChoicesCaption, Format("%s: give %s", Escaped(*text).c_str(),
                                                std::string(Takes(choice)).c_str()));
  }
}

bool ValidLabelPrefix(std::string_view prefix) {
  // The test for empty must come first, as it guards the read of prefix[0].
  return !prefix.empty() && !(prefix[0] >= '0' && prefix[0] <= '9') &&
         prefix.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
             std::string_view::npos;
}

std::optional<Options::TileRange> ParseTileRange(std::string_view text) {
  // Splits at the first dash: "16-31" gives 16 and 31. A text without a dash is refused, so a
  // single tile is written as "7-7".
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = ParseNumber(text.substr(0, dash), 65535);
  const auto last = ParseNumber(text.substr(dash + 1), 65535);
  // Equal ends pass; only a first number above the last is refused.
  if (!first || !last || *first > *last) return std::nullopt;
  return Options::TileRange{*first, *last};
}

std::optional<std::uint32_t> ParseMapStride(std::string_view text) {
  const std::optional<std::uint32_t> n = ParseNumber(text, kMostMapStride);
  // In the options 0 stands for no padding, so it is not accepted as a width.
  if (!n || *n == 0) return std::nullopt;
  return n;
}

std::optional<Options::Pivot> ParsePivot(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = ParseNumber(text.substr(0, comma), 256);
  const auto y = ParseNumber(text.substr(comma + 1), 256);
  // Tests whether each number was parsed, not its value, so "0,0" is a valid pivot at the top left
  // corner.
  if (!x || !y) return std::nullopt;
  return Options::Pivot{static_cast<int>(*x), static_cast<int>(*y)};
}

std::optional<std::uint8_t> ParseTileOffset(std::string_view text) {
  const std::optional<std::uint32_t> n = ParseNumber(text, 255);
  if (!n) return std::nullopt;
  // The limit of 255 above keeps the cast from losing anything.
  return static_cast<std::uint8_t>(*n);
}

}  // namespace pixolan
