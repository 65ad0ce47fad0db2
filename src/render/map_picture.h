#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/gbo0.h"
#include "platform/folder.h"

namespace pixolan {

// A map drawn through its tileset: one colour index a pixel, row by row. A cell that names no
// tile of the tileset is drawn in kNoTile.
struct MapPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const MapPicture&) const = default;
};

inline constexpr std::uint8_t kNoTile = 0xff;

// Why a picture was not drawn, for the message that names the file and what happened to it.
struct RenderFailure {
  enum class Kind {
    kCannotOpen,   // the file could not be opened: text is NAME: REASON
    kCannotRead,   // a read of it failed: NAME: REASON
    kNotDrawable,  // no tiles or cells that could be drawn, or far more claimed than held
    kTooLarge,     // the picture would be larger than the limit it was drawn with
  };
  Kind kind = Kind::kNotDrawable;
  std::string text;
};

// A map drawn through its tileset a row of cells at a time (a band of the tiles' height in
// pixel rows), so that no picture of the whole map is ever held: previews of any size stream
// their rows. The map file (either generation) is read as the exporter reads it: the cells a
// cut file lacks are tile 0.
class MapDrawing {
 public:
  // Nothing when either file cannot be read as what it should be; failure, when given, then
  // says why.
  static std::optional<MapDrawing> Open(const Folder& folder, std::string_view tileset,
                                        std::string_view map, RenderFailure* failure = nullptr);
  MapDrawing(MapDrawing&&) noexcept;
  MapDrawing& operator=(MapDrawing&&) noexcept;
  ~MapDrawing();

  std::uint64_t width() const;  // in pixels
  std::uint64_t height() const;
  std::uint32_t band_height() const;
  std::uint64_t bands() const;
  // What the colour numbers of a band stand for: the four colours of each palette of the
  // tileset (palette p's colour c is 4p + c), four greys for the cells of a palette it does
  // not define, then the magenta and the black of the checker that marks a cell naming no
  // tile of the set.
  std::vector<Colour> colours() const;
  // Which of those colour numbers the map's pixels take, read from its cells (each cell's
  // palette and the colour indices its tile holds); nothing when a read failed.
  std::optional<std::vector<bool>> used_colours(RenderFailure* failure = nullptr);

  // One band: band_height() rows of width() pixels, as colour numbers and as the tiles' own
  // colour indices (kNoTile where a cell names no tile), each cell's flips applied.
  struct Band {
    std::vector<std::uint16_t> colours;
    std::vector<std::uint8_t> indices;
  };
  // False when a read of the map failed; failure, when given, then says so.
  bool draw_band(std::uint64_t band, Band& out, RenderFailure* failure = nullptr);
  // One band as one byte a pixel: the number picture_index gives each colour number (for a
  // picture of fewer colours than the tileset's); picture_index holds one for every number of
  // colours().
  bool draw_band_in(std::uint64_t band, const std::vector<std::uint8_t>& picture_index,
                    std::vector<std::uint8_t>& out, RenderFailure* failure = nullptr);

  struct Source;

 private:
  explicit MapDrawing(std::unique_ptr<Source> source);
  std::unique_ptr<Source> source_;
};

// Where two drawings first show other colours, row by row: the pixel and its colour in each.
struct ColourDifference {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  Colour a;
  Colour b;
};
// The first pixel where drawings a and b differ in colour (drawings of other sizes, or of other
// tile heights, at (0, 0)); nothing where they show the same picture. read is false, and
// failure (when given) says why, when a read of either failed.
std::optional<ColourDifference> FirstColourDifference(MapDrawing& a, MapDrawing& b, bool& read,
                                                      RenderFailure* failure = nullptr);

// Draws the map file (either generation) through the tileset file, each cell's mirror flags
// applied. Nothing when either file cannot be read as what it should be, or the picture would
// be larger than max_pixels; failure, when given, then says why.
std::optional<MapPicture> RenderMap(const Folder& folder, std::string_view tileset,
                                    std::string_view map, std::uint64_t max_pixels = 1u << 26,
                                    RenderFailure* failure = nullptr);

// A picture in colour, three bytes (red, green, blue) a pixel, row by row.
struct ColourPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;

  bool operator==(const ColourPicture&) const = default;
};

// The map drawn through the tileset in the tileset's colours: each cell in its palette (an old
// map's cell field, a new map's "palette" property) with its flips; a cell that names no tile
// is a magenta and black checker.
std::optional<ColourPicture> RenderMapInColour(const Folder& folder, std::string_view tileset,
                                               std::string_view map,
                                               std::uint64_t max_pixels = 1u << 26,
                                               RenderFailure* failure = nullptr);

// The tileset as RenderTileset draws it, each pixel a number into the colours it takes, each
// colour once, in the order the rows meet them (as an indexed picture of the drawing numbers
// them): drawn without a picture in RGB. fits is false for a tileset of more than 256 colours,
// whose numbers are then not made.
struct NumberedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> numbers;
  std::vector<Colour> colours;
  bool fits = true;
};
std::optional<NumberedPicture> RenderTilesetNumbered(const Folder& folder, std::string_view tileset,
                                                     std::uint32_t per_row,
                                                     RenderFailure* failure = nullptr);

// Every tile of the tileset in its tile palette, per_row to a row, with a line of one pixel
// between and around them.
std::optional<ColourPicture> RenderTileset(const Folder& folder, std::string_view tileset,
                                           std::uint32_t per_row = 16,
                                           RenderFailure* failure = nullptr);

}  // namespace pixolan
