#include "importer/picture_tiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"

namespace pixolan {

namespace {

// A pixel of a cut tile: the number of its colour among the tile's (the fully transparent
// pixels' colour among them), or this where the tile has more colours than the cut holds (it
// is refused then, and its pixels are not used). A byte a pixel: a large picture's tiles take
// a quarter of its RGBA.
constexpr std::uint8_t kNoNumber = 0xff;

// A tile's colours, each once, held in place: a large picture is tens of thousands of tiles,
// which would each cost an allocation of their own. A tile has at most a palette's four (a
// border's sixteen); one of more than sixteen is refused, and of those only that it has more
// is kept (`more`).
class TileColours {
 public:
  static constexpr std::size_t kHeld = 16;

  const Rgb* begin() const { return held_.data(); }
  const Rgb* end() const { return held_.data() + count_; }
  Rgb* begin() { return held_.data(); }
  Rgb* end() { return held_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Rgb back() const { return held_[count_ - 1]; }
  Rgb operator[](std::size_t k) const { return held_[k]; }
  bool more() const { return more_; }
  // The number of the colour among those held, which takes it when it is new; kNoNumber when
  // all places are taken (the tile then has more).
  std::uint8_t number(Rgb c) {
    const auto k = static_cast<std::size_t>(std::find(begin(), end(), c) - begin());
    if (k < count_) return static_cast<std::uint8_t>(k);
    if (count_ == kHeld) {
      more_ = true;
      return kNoNumber;
    }
    held_[count_] = c;
    return static_cast<std::uint8_t>(count_++);
  }
  std::vector<Rgb> vector() const { return {begin(), end()}; }
  // In order of value: an insertion sort, as there are at most eight.
  void sort() {
    for (std::size_t i = 1; i < count_; ++i) {
      for (std::size_t j = i; j > 0 && held_[j] < held_[j - 1]; --j) {
        std::swap(held_[j], held_[j - 1]);
      }
    }
  }

 private:
  std::array<Rgb, kHeld> held_{};
  std::uint8_t count_ = 0;
  bool more_ = false;
};
// The problems of one kind named one by one before the rest are counted.
constexpr std::size_t kMostNamed = 20;

// A tile of a picture; its pixels stand in the cut's one buffer (a large picture is tens of
// thousands of tiles, which would each cost an allocation of their own).
struct CutTile {
  std::uint32_t picture = 0;
  std::uint32_t x = 0, y = 0;  // its top left pixel
  std::size_t at = 0;          // its pixels in Cut::pixels, row by row: numbers into colours
  TileColours colours;         // in order of value
  std::uint32_t set = 0;       // its colour set's number: the palettes are chosen by set
};

// No colour, neither of 24 bits nor the transparent pixels'.
constexpr Rgb kNoColour = 0xffffffffu;

// Whether the tile has fully transparent pixels: their colour is the largest value of its
// colours, which are in order.
bool HasClear(const CutTile& tile) {
  return !tile.colours.empty() && tile.colours.back() == kClearColour;
}

struct Cut {
  std::vector<CutTile> tiles;
  // The first tile of each colour set, in the order met: a large picture's tiles are far more
  // than their sets, which the palette search and the palette choice take instead.
  std::vector<std::size_t> set_firsts;
  std::vector<std::uint8_t> pixels;  // numbers into their tile's colours, or kNoNumber
  std::size_t tile_bytes = 0;
  std::uint64_t partly_transparent = 0;  // pixels refused for their alpha
  // Each colour the device shows, by the first colour of the pictures that is it, which every
  // other one that is it becomes; and what the import says of those.
  // By the colour's 15 bits (5 a channel); kNoColour where none was met yet.
  std::vector<Rgb> device_colours = std::vector<Rgb>(1u << 15, kNoColour);
  std::unordered_set<Rgb> said;  // the colours said to be another
  std::vector<std::string> warnings;
};

// The colour the pixel p takes: the first of the pictures' colours that the device shows as
// it. Each other colour that the device shows so is said once.
Rgb TakenColour(const std::uint8_t* p, Cut& cut) {
  const Rgb c = (Rgb{p[0]} << 16) | (Rgb{p[1]} << 8) | p[2];
  const std::size_t device =
      std::size_t{p[0]} >> 3 << 10 | std::size_t{p[1]} >> 3 << 5 | std::size_t{p[2]} >> 3;
  Rgb& taken = cut.device_colours[device];
  if (taken == kNoColour) taken = c;
  if (taken != c && cut.said.insert(c).second) {
    cut.warnings.push_back(
        Format("#%06x and #%06x are one colour on the device", unsigned{c}, unsigned{taken}));
  }
  return taken;
}

// Names problems one by one up to kMostNamed, then says how many more there were.
class Problems {
 public:
  explicit Problems(std::vector<std::string>& out) : out_(out) {}
  ~Problems() { flush(); }
  Problems(const Problems&) = delete;
  Problems& operator=(const Problems&) = delete;

  void add(std::string_view kind, std::string text) {
    if (kind != kind_) flush();
    kind_ = std::string(kind);
    if (named_ < kMostNamed) {
      out_.push_back(std::move(text));
      ++named_;
    } else {
      ++more_;
    }
  }
  bool any() const { return !out_.empty() || more_ > 0; }

 private:
  void flush() {
    if (more_ > 0) out_.push_back(Format("and %s more of them", std::to_string(more_).c_str()));
    named_ = more_ = 0;
  }
  std::vector<std::string>& out_;
  std::string kind_;
  std::size_t named_ = 0;
  std::size_t more_ = 0;
};

std::string Where(const RgbaPicture& picture, std::uint32_t x, std::uint32_t y) {
  return Format("%s: the tile at (%u, %u)", Escaped(picture.name).c_str(), x, y);
}

// The tile's colours put in order of value, and its pixels, numbered in the order the colours
// were met, appended to pixels as numbers of that order.
void PutInOrder(CutTile& tile, const std::vector<std::uint8_t>& numbers,
                std::vector<std::uint8_t>& pixels) {
  const TileColours met = tile.colours;
  tile.colours.sort();
  std::array<std::uint8_t, TileColours::kHeld> sorted{};
  for (std::size_t k = 0; k < met.size(); ++k) {
    sorted[k] = static_cast<std::uint8_t>(
        std::find(tile.colours.begin(), tile.colours.end(), met[k]) - tile.colours.begin());
  }
  for (const std::uint8_t n : numbers) pixels.push_back(n >= kNoNumber ? kNoNumber : sorted[n]);
}

// The number of the colour of pixel p (x, y) among the tile's colours, met in order: the
// fully transparent pixels' colour, or the colour the device shows; a partly transparent pixel
// is counted and said (it is taken as opaque, and the picture refused).
std::uint8_t NumberOf(const std::uint8_t* p, std::uint32_t x, std::uint32_t y,
                      const RgbaPicture& picture, const ImportOptions& options, CutTile& tile,
                      Cut& cut, Problems& problems) {
  const bool clear = FullyTransparent(p, options);
  if (!options.alpha_threshold && p[3] != 0 && p[3] != 255) {
    ++cut.partly_transparent;
    problems.add("alpha", Format("%s: the pixel at (%u, %u) is partly transparent (alpha %u): "
                                 "a pixel is opaque or fully transparent",
                                 Escaped(picture.name).c_str(), x, y, unsigned{p[3]}));
  }
  return tile.colours.number(clear ? kClearColour : TakenColour(p, cut));
}

// The colours of a tile of more than the cut holds, counted as the cut takes them, and whether
// the fully transparent pixels' is one of them.
std::pair<std::size_t, bool> CountColours(const RgbaPicture& picture, const CutTile& tile,
                                          const ImportOptions& options, const Cut& cut) {
  std::set<Rgb> colours;
  for (std::uint32_t y = tile.y; y < tile.y + options.tile.height; ++y) {
    for (std::uint32_t x = tile.x; x < tile.x + options.tile.width; ++x) {
      const std::uint8_t* p = picture.rgba.data() + (std::size_t{y} * picture.width + x) * 4;
      const bool clear = FullyTransparent(p, options);
      const std::size_t device =
          std::size_t{p[0]} >> 3 << 10 | std::size_t{p[1]} >> 3 << 5 | std::size_t{p[2]} >> 3;
      colours.insert(clear ? kClearColour : cut.device_colours[device]);
    }
  }
  return {colours.size(), colours.count(kClearColour) > 0};
}

// The RGBA words of a tile's pixels that are kept with their numbers: a tile has few colours.
constexpr std::size_t kKeptWords = 8;

// The tiles of one picture, row by row of tiles; problems for pixels that are partly
// transparent and tiles of more colours than a palette holds.
void CutPicture(const RgbaPicture& picture, std::size_t index, const ImportOptions& options,
                Cut& cut, Problems& problems) {
  const std::uint32_t tw = options.tile.width, th = options.tile.height;
  std::vector<std::uint8_t> numbers;  // a tile's pixels, numbered in the order met
  for (std::uint32_t ty = 0; ty < picture.height; ty += th) {
    for (std::uint32_t tx = 0; tx < picture.width; tx += tw) {
      CutTile tile{static_cast<std::uint32_t>(index), tx, ty, cut.pixels.size(), {}};
      // A sprite's palette holds the transparent colour whatever its tiles draw, and so does a
      // border's.
      if (options.sprites || options.border) tile.colours.number(kClearColour);
      numbers.clear();
      // The pixels' RGBA words met in the tile, with their numbers: a word met before needs
      // neither its alpha looked at nor its colour found again. A partly transparent one is
      // never kept, as each such pixel is counted and named.
      std::array<std::uint32_t, kKeptWords> words{};
      std::array<std::uint8_t, kKeptWords> word_numbers{};
      std::size_t kept = 0;
      for (std::uint32_t y = ty; y < ty + th; ++y) {
        const std::uint8_t* row = picture.rgba.data() + (std::size_t{y} * picture.width + tx) * 4;
        for (std::uint32_t x = 0; x < tw; ++x) {
          const std::uint8_t* p = row + std::size_t{x} * 4;
          std::uint32_t word;
          std::memcpy(&word, p, sizeof word);
          std::size_t w = 0;
          while (w < kept && words[w] != word) ++w;
          if (w < kept) {
            numbers.push_back(word_numbers[w]);
            continue;
          }
          const std::uint8_t n = NumberOf(p, tx + x, y, picture, options, tile, cut, problems);
          if (kept < kKeptWords && (options.alpha_threshold || p[3] == 0 || p[3] == 255)) {
            words[kept] = word;
            word_numbers[kept++] = n;
          }
          numbers.push_back(n);
        }
      }
      PutInOrder(tile, numbers, cut.pixels);
      if (tile.colours.more() || tile.colours.size() > options.limits.colours) {
        const auto [count, clear] = tile.colours.more()
                                        ? CountColours(picture, tile, options, cut)
                                        : std::pair{tile.colours.size(), HasClear(tile)};
        problems.add(
            "colours",
            options.sprites || options.border
                ? Format("%s has %s opaque colours, more than the %s of a %s palette beside "
                         "its transparent colour",
                         Where(picture, tx, ty).c_str(),
                         std::to_string(count - (clear ? 1 : 0)).c_str(),
                         std::to_string(options.limits.colours - 1).c_str(),
                         options.border ? "border" : "sprite")
                : Format("%s has %s colours%s, more than the %s of a palette",
                         Where(picture, tx, ty).c_str(), std::to_string(count).c_str(),
                         clear ? " (the fully transparent pixels one of them)" : "",
                         std::to_string(options.limits.colours).c_str()));
      }
      cut.tiles.push_back(std::move(tile));
    }
  }
}

// The one palette of the original Game Boy: the pictures' greys, light to dark (after the
// fully transparent pixels' colour, where they have it).
// The pictures' colours, each that is no grey said.
std::vector<Rgb> Greys(const std::vector<RgbaPicture>& pictures, const Cut& cut,
                       Problems& problems) {
  std::vector<Rgb> greys;
  for (const CutTile& tile : cut.tiles) {
    for (const Rgb c : tile.colours) {
      const bool grey =
          c == kClearColour || ((c >> 16) == (c & 0xff) && ((c >> 8) & 0xff) == (c & 0xff));
      if (!grey) {
        problems.add("grey", Format("%s holds #%06x, which is no grey",
                                    Where(pictures[tile.picture], tile.x, tile.y).c_str(), c));
      }
      greys.push_back(c);
    }
  }
  return greys;
}

std::optional<PaletteChoice> GreyPalette(const std::vector<RgbaPicture>& pictures, const Cut& cut,
                                         Problems& problems) {
  std::vector<Rgb> greys = Greys(pictures, cut, problems);
  std::sort(greys.begin(), greys.end(), LighterThan);
  greys.erase(std::unique(greys.begin(), greys.end()), greys.end());
  if (greys.size() > 4) {
    const bool clear = std::find(greys.begin(), greys.end(), kClearColour) != greys.end();
    problems.add("greys",
                 Format("the pictures hold %s greys%s, more than the 4 of the original "
                        "Game Boy",
                        std::to_string(greys.size() - (clear ? 1 : 0)).c_str(),
                        clear ? " and fully transparent pixels, a colour of their own" : ""));
  }
  if (problems.any()) return std::nullopt;
  PaletteChoice choice;
  choice.palettes = {greys};
  choice.fitting.assign(cut.set_firsts.size(), {0});
  choice.proven = true;
  return choice;
}

// The tile's pixels as the colour numbers of the palette (the fully transparent pixels: 0).
// Where colour c of a tile stands in the palette, as the device shows colours: the fully
// transparent pixels' colour at 0, an opaque one of a tile that has them past 0; nothing when
// it is not there.
std::optional<std::size_t> PlaceIn(const std::vector<Rgb>& palette, Rgb c, bool clear) {
  if (c == kClearColour) return std::size_t{0};
  for (std::size_t i = clear ? 1 : 0; i < palette.size(); ++i) {
    if (palette[i] != kClearColour && DeviceColour(palette[i]) == DeviceColour(c)) return i;
  }
  return std::nullopt;
}

// A tile's pixels as colour numbers into a palette, a byte a pixel, row by row: the pattern
// of slots that the tile index and the slot order compare.
using Pattern = std::string;

std::string_view PatternOf(const std::vector<std::uint8_t>& pixels) {
  return {reinterpret_cast<const char*>(pixels.data()), pixels.size()};
}

// The tile's pixels as the colour numbers of the palette (the fully transparent pixels: 0),
// into out (kept from call to call: no allocation a tile).
void IndexInto(const Cut& cut, const CutTile& tile, const std::vector<Rgb>& palette, Pattern& out) {
  std::array<char, 256> number{};  // the tile's colours in the palette
  const bool clear = HasClear(tile);
  for (std::size_t k = 0; k < tile.colours.size() && k < kNoNumber; ++k) {
    number[k] = static_cast<char>(PlaceIn(palette, tile.colours[k], clear).value_or(0));
  }
  out.resize(cut.tile_bytes);
  const std::uint8_t* pixels = cut.pixels.data() + tile.at;
  for (std::size_t i = 0; i < cut.tile_bytes; ++i) out[i] = number[pixels[i]];
}

// The pattern mirrored left to right (h) and top to bottom (v), into out.
void FlipInto(std::string_view tile, TileSize size, bool h, bool v, Pattern& out) {
  out.resize(tile.size());
  for (std::uint32_t y = 0; y < size.height; ++y) {
    const std::uint32_t sy = v ? size.height - 1 - y : y;
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const std::uint32_t sx = h ? size.width - 1 - x : x;
      out[std::size_t{y} * size.width + x] = tile[std::size_t{sy} * size.width + sx];
    }
  }
}

// Patterns looked up by their bytes, a view of them found without a copy.
struct PatternHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view pattern) const {
    return std::hash<std::string_view>{}(pattern);
  }
};
using PatternNumbers = std::unordered_map<Pattern, std::uint16_t, PatternHash, std::equal_to<>>;

// The tiles made so far by their pixels, and what a new tile is as a cell.
class TileIndex {
 public:
  TileIndex(const ImportOptions& options, ImportedTiles& out) : options_(options), out_(out) {}

  // The cell that draws pixels from a tile already there (itself, or a mirror image where the
  // options allow); nothing when none does.
  std::optional<ImportedCell> find(std::string_view pixels) {
    for (const bool v : {false, true}) {
      for (const bool h : {false, true}) {
        if ((h && !options_.hflip_redundancy) || (v && !options_.vflip_redundancy)) continue;
        std::string_view looked = pixels;
        if (h || v) {
          FlipInto(pixels, options_.tile, h, v, flipped_);
          looked = flipped_;
        }
        const auto it = known_.find(looked);
        if (it != known_.end()) return ImportedCell{it->second, h, v, 0};
      }
    }
    return std::nullopt;
  }
  // A new tile, found from now on; of two of the same pixels (a standing tileset may hold
  // them) the first is found.
  ImportedCell add(std::string_view pixels, std::uint8_t palette) {
    const auto number = static_cast<std::uint16_t>(out_.tiles.size());
    known_.emplace(pixels, number);
    out_.tiles.emplace_back(pixels.begin(), pixels.end());
    out_.tile_palettes.push_back(palette);
    return {number, false, false, palette};
  }

 private:
  const ImportOptions& options_;
  ImportedTiles& out_;
  PatternNumbers known_;
  Pattern flipped_;  // kept from lookup to lookup
};

// Each tile's colour set numbered, in the order the sets are met.
void NumberSets(Cut& cut) {
  std::unordered_map<std::string, std::uint32_t> numbers;
  for (std::size_t t = 0; t < cut.tiles.size(); ++t) {
    CutTile& tile = cut.tiles[t];
    const std::string key(reinterpret_cast<const char*>(tile.colours.begin()),
                          tile.colours.size() * sizeof(Rgb));
    const auto [it, added] =
        numbers.emplace(key, static_cast<std::uint32_t>(cut.set_firsts.size()));
    if (added) cut.set_firsts.push_back(t);
    tile.set = it->second;
  }
}

// Every picture cut into tiles; a picture whose size is no multiple of the tiles' is said.
Cut CutPictures(const std::vector<RgbaPicture>& pictures, const ImportOptions& options,
                std::vector<std::string>& problems) {
  Cut cut;
  cut.tile_bytes = std::size_t{options.tile.width} * options.tile.height;
  std::size_t pixels = 0;
  for (const RgbaPicture& p : pictures) pixels += p.rgba.size() / 4;
  cut.pixels.reserve(pixels);
  cut.tiles.reserve(pixels / cut.tile_bytes);
  Problems said(problems);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const RgbaPicture& p = pictures[i];
    if (p.width == 0 || p.height == 0 || p.width % options.tile.width != 0 ||
        p.height % options.tile.height != 0 ||
        p.rgba.size() != std::size_t{p.width} * p.height * 4) {
      said.add("size", Format("%s: the picture is %u x %u pixels, no multiple of the tile "
                              "size %ux%u",
                              Escaped(p.name).c_str(), p.width, p.height, options.tile.width,
                              options.tile.height));
      continue;
    }
    CutPicture(p, i, options, cut, said);
  }
  NumberSets(cut);
  if (cut.partly_transparent > 0) {
    said.add("alpha count",
             Format("%s partly transparent; --alpha-threshold N takes an alpha below N as "
                    "fully transparent and the others as opaque",
                    Counted(cut.partly_transparent, "pixel is", "pixels are").c_str()));
  }
  return cut;
}

// Whether every colour of the tile has its place in the palette.
bool Holds(const std::vector<Rgb>& palette, const CutTile& tile) {
  const bool clear = HasClear(tile);
  return std::all_of(tile.colours.begin(), tile.colours.end(),
                     [&](Rgb c) { return PlaceIn(palette, c, clear).has_value(); });
}

// Why no given palette holds the tile: the first pixel whose colour is in none of them, or
// that its colours are in no one of them together.
std::string NotHeld(const RgbaPicture& picture, const Cut& cut, const CutTile& tile,
                    const ImportOptions& options) {
  const std::uint32_t tw = options.tile.width;
  for (std::size_t i = 0; i < cut.tile_bytes; ++i) {
    const std::uint8_t k = cut.pixels[tile.at + i];
    if (k >= tile.colours.size() || tile.colours[k] == kClearColour) continue;
    const Rgb c = tile.colours[k];
    const bool anywhere =
        std::any_of(options.palettes->begin(), options.palettes->end(),
                    [&](const std::vector<Rgb>& p) { return PlaceIn(p, c, false).has_value(); });
    if (anywhere) continue;
    return Format("%s: the pixel at (%u, %u) is #%06x, in no palette of %s",
                  Escaped(picture.name).c_str(), tile.x + static_cast<std::uint32_t>(i % tw),
                  tile.y + static_cast<std::uint32_t>(i / tw), unsigned{c},
                  Escaped(options.palettes_name).c_str());
  }
  return Format("%s has colours of %s that no one palette of it holds together%s",
                Where(picture, tile.x, tile.y).c_str(), Escaped(options.palettes_name).c_str(),
                HasClear(tile) ? " (its fully transparent pixels take colour 0)" : "");
}

// For each colour set of the cut, the palettes that hold it.
std::vector<std::vector<std::size_t>> FittingSets(const Cut& cut,
                                                  const std::vector<std::vector<Rgb>>& palettes) {
  std::vector<std::vector<std::size_t>> fitting(cut.set_firsts.size());
  for (std::size_t s = 0; s < cut.set_firsts.size(); ++s) {
    for (std::size_t p = 0; p < palettes.size(); ++p) {
      if (Holds(palettes[p], cut.tiles[cut.set_firsts[s]])) fitting[s].push_back(p);
    }
  }
  return fitting;
}

// The artist's palettes, as they are; each tile in those that hold its colours.
std::optional<PaletteChoice> GivenPalettes(const std::vector<RgbaPicture>& pictures, const Cut& cut,
                                           const ImportOptions& options, Problems& problems) {
  PaletteChoice choice;
  choice.palettes = *options.palettes;
  choice.proven = true;
  choice.fitting = FittingSets(cut, choice.palettes);
  for (const CutTile& tile : cut.tiles) {
    if (choice.fitting[tile.set].empty()) {
      problems.add("given palettes", NotHeld(pictures[tile.picture], cut, tile, options));
    }
  }
  if (problems.any()) return std::nullopt;
  return choice;
}

// The fully transparent pixels' colour made colour 0 of each palette that holds it.
std::optional<PaletteChoice> ClearFirst(std::optional<PaletteChoice> choice) {
  if (!choice) return choice;
  for (std::vector<Rgb>& palette : choice->palettes) {
    const auto clear = std::find(palette.begin(), palette.end(), kClearColour);
    if (clear != palette.end()) std::rotate(palette.begin(), clear, clear + 1);
  }
  return choice;
}

// The standing palette with the colours of fresh that it lacks put into its free slots (past 0
// where fresh holds the fully transparent pixels, which take slot 0), each slot that fresh then
// takes marked used; false, and both left as they were, when a colour finds no free slot or a
// tile of fresh would not fit the palette so.
bool FillFreeSlots(std::vector<Rgb>& palette, std::array<bool, 4>& used,
                   const std::vector<Rgb>& fresh, const std::vector<const CutTile*>& tiles) {
  std::vector<Rgb> filled = palette;
  std::array<bool, 4> taken = used;
  const bool clear = std::find(fresh.begin(), fresh.end(), kClearColour) != fresh.end();
  for (const Rgb c : fresh) {
    if (c == kClearColour) continue;
    std::optional<std::size_t> slot = PlaceIn(filled, c, clear);
    for (std::size_t s = clear ? 1 : 0; !slot && s < filled.size(); ++s) {
      if (!taken[s]) slot = s;
    }
    if (!slot) return false;
    filled[*slot] = c;
    taken[*slot] = true;
  }
  if (!std::all_of(tiles.begin(), tiles.end(),
                   [&](const CutTile* t) { return Holds(filled, *t); })) {
    return false;
  }
  palette = std::move(filled);
  used = taken;
  return true;
}

// The slots of the palette that the tile's colours take, marked used.
void MarkSlots(const std::vector<Rgb>& palette, const CutTile& tile, std::array<bool, 4>& used) {
  const bool clear = HasClear(tile);
  for (const Rgb c : tile.colours) {
    if (const std::optional<std::size_t> s = PlaceIn(palette, c, clear); s && *s < used.size()) {
      used[*s] = true;
    }
  }
}

// The palettes of pictures added to a standing tileset: its own, in their places, for every
// tile that one of them holds; the fewest palettes for the others, each put into the free slots
// of a standing palette that takes it, else after the standing ones. More palettes than a
// tileset holds (one for the original Game Boy) are said.
std::optional<PaletteChoice> StandingPalettes(const Cut& cut, const ImportOptions& options,
                                              Problems& problems) {
  const StandingTiles& standing = *options.standing;
  const std::size_t most = options.dmg ? 1 : options.limits.palettes;
  PaletteChoice choice;
  choice.palettes = standing.palettes;
  std::vector<std::array<bool, 4>> used = standing.used;
  used.resize(choice.palettes.size());
  std::vector<std::size_t> rest;  // the first tiles of the colour sets no standing palette holds
  for (const std::size_t t : cut.set_firsts) {
    bool held = false;
    for (std::size_t p = 0; p < standing.palettes.size(); ++p) {
      if (!Holds(choice.palettes[p], cut.tiles[t])) continue;
      held = true;
      MarkSlots(choice.palettes[p], cut.tiles[t], used[p]);
    }
    if (!held) rest.push_back(t);
  }
  std::vector<std::vector<Rgb>> sets;
  for (const std::size_t t : rest) sets.push_back(cut.tiles[t].colours.vector());
  PaletteLimits limits = options.limits;
  limits.palettes = most;
  std::optional<PaletteChoice> fresh = ClearFirst(ChoosePalettes(sets, limits));
  choice.proven = fresh->proven;
  for (std::size_t f = 0; f < fresh->palettes.size(); ++f) {
    std::vector<const CutTile*> tiles;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (!fresh->fitting[i].empty() && fresh->fitting[i].front() == f)
        tiles.push_back(&cut.tiles[rest[i]]);
    }
    bool placed = false;
    for (std::size_t p = 0; p < standing.palettes.size() && !placed; ++p) {
      placed = FillFreeSlots(choice.palettes[p], used[p], fresh->palettes[f], tiles);
    }
    if (!placed) choice.palettes.push_back(fresh->palettes[f]);
  }
  // A standing tileset of more palettes than the original Game Boy shows keeps them; the
  // pictures add none past that.
  const bool added = choice.palettes.size() > standing.palettes.size();
  if (!fresh->fits || (added && choice.palettes.size() > most)) {
    problems.add("palettes",
                 Format("the tileset holds %s and the pictures need %s more%s, more than the %s",
                        Counted(standing.palettes.size(), "palette", "palettes").c_str(),
                        std::to_string(choice.palettes.size() - standing.palettes.size()).c_str(),
                        fresh->fits ? "" : " at least",
                        options.dmg ? "1 of the original Game Boy"
                                    : (std::to_string(most) + " a tileset holds").c_str()));
    return std::nullopt;
  }
  choice.fitting = FittingSets(cut, choice.palettes);
  return choice;
}

// The palettes of the cut tiles: the greys of the original Game Boy, or the fewest palettes
// the search finds; each tile that fits in none is said.
std::optional<PaletteChoice> ChooseTilePalettes(const std::vector<RgbaPicture>& pictures,
                                                const Cut& cut, const ImportOptions& options,
                                                std::vector<std::string>& problems) {
  Problems said(problems);
  if (options.palettes) return GivenPalettes(pictures, cut, options, said);
  if (options.standing) {
    // The original Game Boy's one palette of greys, as the standing tileset's palette 0 holds it.
    if (options.dmg && !GreyPalette(pictures, cut, said)) return std::nullopt;
    return StandingPalettes(cut, options, said);
  }
  PaletteLimits limits = options.limits;
  if (options.dmg && options.sprites) {
    // The original Game Boy's two sprite palettes, of greys.
    Greys(pictures, cut, said);
    if (said.any()) return std::nullopt;
    limits.palettes = kOriginalSpritePalettes;
  } else if (options.dmg) {
    return ClearFirst(GreyPalette(pictures, cut, said));
  }
  std::vector<std::vector<Rgb>> sets;
  for (const std::size_t t : cut.set_firsts) sets.push_back(cut.tiles[t].colours.vector());
  PaletteChoice choice = ChoosePalettes(sets, limits);
  for (std::size_t t = 0; t < cut.tiles.size() && !choice.fits; ++t) {
    if (!choice.fitting[cut.tiles[t].set].empty()) continue;
    said.add("palettes",
             Format("%s fits in none of the %s palettes the others leave",
                    Where(pictures[cut.tiles[t].picture], cut.tiles[t].x, cut.tiles[t].y).c_str(),
                    std::to_string(limits.palettes).c_str()));
  }
  return ClearFirst(std::move(choice));
}

// The cell of cut tile t: under the palette where it is a tile already there, else a new tile
// under the first palette that holds it.
// pattern is kept from call to call.
ImportedCell CellOf(const Cut& cut, std::size_t t, const PaletteChoice& choice,
                    const std::vector<std::vector<Rgb>>& palettes, TileIndex& index,
                    Pattern& pattern) {
  const std::vector<std::size_t>& fitting = choice.fitting[cut.tiles[t].set];
  for (const std::size_t p : fitting) {
    IndexInto(cut, cut.tiles[t], palettes[p], pattern);
    if (std::optional<ImportedCell> cell = index.find(pattern)) {
      cell->palette = static_cast<std::uint8_t>(p);
      return *cell;
    }
  }
  const std::size_t p = fitting.front();
  IndexInto(cut, cut.tiles[t], palettes[p], pattern);
  return index.add(pattern, static_cast<std::uint8_t>(p));
}

// The most colours of a palette whose slot orders are all tried: the handheld's four make 24
// orders; a border's sixteen would make trillions, and keep their own order.
constexpr std::size_t kMostOrderedSlots = 4;

// The slot orders tried for a palette of n colours: every order, the first the palette's own;
// with the fully transparent pixels' colour at 0 (clear), that one stays there. Past
// kMostOrderedSlots colours, the palette's own order alone.
std::vector<std::vector<std::uint8_t>> SlotOrders(std::size_t n, bool clear) {
  std::vector<std::uint8_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint8_t>(i);
  if (n > kMostOrderedSlots) return {order};
  std::vector<std::vector<std::uint8_t>> orders;
  const auto first = order.begin() + (clear && n > 0 ? 1 : 0);
  do {
    orders.push_back(order);
  } while (std::next_permutation(first, order.end()));
  return orders;
}

// A pattern of slots with its slots moved by order, into out (kept from call to call: no
// allocation a pattern).
const std::string& Moved(const std::string& pattern, const std::vector<std::uint8_t>& order,
                         std::string& out) {
  out.resize(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto slot = static_cast<std::uint8_t>(pattern[i]);
    out[i] = static_cast<char>(slot < order.size() ? order[slot] : slot);
  }
  return out;
}

// The fewest tiles as well as the fewest palettes: two tiles of one pattern of slots under
// different palettes are one tile on the device, so each palette's colours are put in the slot
// order under which the most of its tiles' patterns are patterns of the palettes before it
// (their flips too, where the options allow). A greedy pass, palette by palette in order, with
// the palette's own order (light to dark) kept on a tie: it tries, it does not prove. The first
// `fixed` palettes keep their order (a standing tileset's, the artist's); their tiles' patterns
// and the standing tiles are the patterns made before the others.
void OrderSlots(const Cut& cut, PaletteChoice& choice, const ImportOptions& options,
                std::size_t fixed) {
  // Each palette's tiles, by their patterns of slots as strings of slot numbers.
  std::vector<std::set<Pattern>> patterns(choice.palettes.size());
  Pattern slots;
  for (std::size_t t = 0; t < cut.tiles.size(); ++t) {
    const std::vector<std::size_t>& fitting = choice.fitting[cut.tiles[t].set];
    if (fitting.empty()) continue;
    const std::size_t p = fitting.front();
    IndexInto(cut, cut.tiles[t], choice.palettes[p], slots);
    patterns[p].insert(slots);
  }
  std::unordered_set<Pattern> known;
  Pattern flipped;
  const auto know = [&](std::string_view pixels) {
    for (const bool v : {false, true}) {
      for (const bool h : {false, true}) {
        if ((h && !options.hflip_redundancy) || (v && !options.vflip_redundancy)) continue;
        FlipInto(pixels, options.tile, h, v, flipped);
        known.insert(flipped);
      }
    }
  };
  if (options.standing) {
    for (const std::vector<std::uint8_t>& tile : options.standing->tiles) know(PatternOf(tile));
  }
  for (std::size_t p = 0; p < choice.palettes.size(); ++p) {
    std::vector<Rgb>& palette = choice.palettes[p];
    const bool clear = !palette.empty() && palette[0] == kClearColour;
    std::vector<std::vector<std::uint8_t>> orders =
        p < fixed ? std::vector<std::vector<std::uint8_t>>{} : SlotOrders(palette.size(), clear);
    if (orders.empty()) {
      for (const Pattern& pattern : patterns[p]) know(pattern);
      continue;
    }
    std::vector<std::uint8_t> best = orders.front();
    std::size_t best_shared = 0;
    std::string moved_slots;
    // With no pattern made before (the first palette), every order shares none: its own stays.
    for (std::size_t k = 0; k < orders.size() && !known.empty(); ++k) {
      std::size_t shared = 0;
      for (const auto& pattern : patterns[p]) {
        shared += known.count(Moved(pattern, orders[k], moved_slots));
      }
      if (k == 0 || shared > best_shared) {
        best = orders[k];
        best_shared = shared;
      }
    }
    std::vector<Rgb> moved(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) moved[best[i]] = palette[i];
    palette = std::move(moved);
    for (const Pattern& pattern : patterns[p]) know(Moved(pattern, best, moved_slots));
  }
}

// The tiles and maps of the pictures, each tile made once.
ImportedTiles IndexTiles(const std::vector<RgbaPicture>& pictures, const Cut& cut,
                         const PaletteChoice& choice, const ImportOptions& options,
                         Progress* progress) {
  ImportedTiles out;
  out.size = options.tile;
  out.palettes = choice.palettes;
  out.proven = choice.proven;
  TileIndex index(options, out);
  if (options.standing) {
    const StandingTiles& standing = *options.standing;
    for (std::size_t t = 0; t < standing.tiles.size(); ++t) {
      index.add(PatternOf(standing.tiles[t]),
                t < standing.tile_palettes.size() ? standing.tile_palettes[t] : 0);
    }
    out.standing_tiles = standing.tiles.size();
    out.standing_palettes = standing.palettes.size();
  }
  std::optional<ProgressCount> counted;
  std::optional<BatchedSteps> steps;
  if (progress != nullptr) {
    counted.emplace(*progress, cut.tiles.size());
    steps.emplace(*progress, counted->scale());
  }
  std::size_t t = 0;
  Pattern pattern;
  for (const RgbaPicture& picture : pictures) {
    ImportedMap map{picture.width / options.tile.width, picture.height / options.tile.height, {}};
    for (std::size_t c = 0; c < std::size_t{map.width} * map.height; ++c, ++t) {
      map.cells.push_back(CellOf(cut, t, choice, out.palettes, index, pattern));
      if (steps) steps->step();
    }
    out.maps.push_back(std::move(map));
  }
  return out;
}

// A warning when the tiles, as the device's 8x8 pieces, are more than a background shows: the
// import writes them all (a tileset holds them), but no screen of them shows the last ones.
void SayBackgroundLimit(ImportedTiles& out, const ImportOptions& options) {
  const std::size_t pieces =
      out.tiles.size() * ((options.tile.width + 7) / 8) * ((options.tile.height + 7) / 8);
  const std::size_t most = options.dmg ? kOriginalBackgroundTiles : kColourBackgroundTiles;
  // A border's bound is its own, and refused past it rather than warned of.
  if (pieces <= most || options.border) return;
  const char* shows = options.sprites
                          ? (options.dmg ? "the original Game Boy's sprites can name"
                                         : "the Game Boy Color's sprites can name (256 in each "
                                           "bank of video memory)")
                      : options.dmg ? "the original Game Boy's background shows"
                                    : "a Game Boy Color background shows (256 in each bank of "
                                      "video memory)";
  out.warnings.push_back(
      Format("%s %s tiles of 8x8, more than the %s that %s",
             out.standing_tiles > 0 ? "the tileset would hold" : "the pictures make",
             std::to_string(pieces).c_str(), std::to_string(most).c_str(), shows));
}

}  // namespace

std::optional<ImportedTiles> CutIntoTiles(const std::vector<RgbaPicture>& pictures,
                                          const ImportOptions& options,
                                          std::vector<std::string>& problems, Progress* progress) {
  const Cut cut = CutPictures(pictures, options, problems);
  if (!problems.empty()) return std::nullopt;
  std::optional<PaletteChoice> choice = ChooseTilePalettes(pictures, cut, options, problems);
  if (!choice || !problems.empty()) return std::nullopt;
  // The artist's palettes and a standing tileset's keep their order; the import's own take the
  // order of fewest tiles.
  const std::size_t fixed = options.palettes   ? choice->palettes.size()
                            : options.standing ? options.standing->palettes.size()
                                               : 0;
  if (fixed < choice->palettes.size()) OrderSlots(cut, *choice, options, fixed);
  ImportedTiles out = IndexTiles(pictures, cut, *choice, options, progress);
  const std::size_t most = std::min(kMaxImportedTiles, kMaxImportedPixelBytes / cut.tile_bytes);
  if (out.tiles.size() > most) {
    const std::string standing =
        out.standing_tiles == 0
            ? std::string()
            : Format(", %s with the %s of the tileset", std::to_string(out.tiles.size()).c_str(),
                     std::to_string(out.standing_tiles).c_str());
    problems.push_back(
        Format("the pictures make %s different tiles of %ux%u%s, more than the %s "
               "a tileset holds",
               std::to_string(out.tiles.size() - out.standing_tiles).c_str(), options.tile.width,
               options.tile.height, standing.c_str(), std::to_string(most).c_str()));
    return std::nullopt;
  }
  for (std::size_t p = 0; p < out.standing_palettes; ++p) {
    if (out.palettes[p] != options.standing->palettes[p]) out.filled_palettes.push_back(p);
  }
  out.warnings = cut.warnings;
  for (std::size_t p = 0; p < out.palettes.size(); ++p) {
    if (!out.palettes[p].empty() && out.palettes[p][0] == kClearColour)
      out.clear_palettes.push_back(p);
  }
  SayBackgroundLimit(out, options);
  return out;
}

}  // namespace pixolan
