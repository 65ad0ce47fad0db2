#include "importer/palette_search.h"

#include <algorithm>
#include <bit>
#include <map>

namespace pixolan {

namespace {

// A set of colours by their numbers: the colours of an image that fits in 8 palettes of 4
// number at most 32.
using Mask = std::uint64_t;

std::size_t Count(Mask m) { return static_cast<std::size_t>(std::popcount(m)); }

// Branch and bound over the tiles' sets, largest first: each goes into a palette it fits (the
// least growing first) or opens a new one, as long as that can beat the best so far.
class Search {
 public:
  Search(const std::vector<Mask>& sets, std::size_t colours, std::uint64_t max_nodes)
      : sets_(sets), colours_(colours), max_nodes_(max_nodes) {}

  // Looks for fewer than best palettes (best_assign the assignment that has that many), down to
  // lower. Returns whether the search finished (then best is the fewest).
  bool run(std::size_t& best, std::vector<std::size_t>& best_assign, std::size_t lower) {
    best_ = best;
    lower_ = lower;
    best_assign_ = best_assign;
    assign_.assign(sets_.size(), 0);
    open_.clear();
    visit(0);
    best = best_;
    best_assign = best_assign_;
    return !stopped_ || best_ == lower_;
  }
  std::uint64_t nodes() const { return nodes_; }

 private:
  void visit(std::size_t i) {
    if (stopped_ || best_ == lower_) return;
    if (++nodes_ > max_nodes_) {
      stopped_ = true;
      return;
    }
    if (open_.size() >= best_) return;
    if (i == sets_.size()) {
      best_ = open_.size();
      best_assign_ = assign_;
      return;
    }
    const Mask set = sets_[i];
    std::vector<std::pair<std::size_t, std::size_t>> fits;  // growth, palette
    for (std::size_t p = 0; p < open_.size(); ++p) {
      const std::size_t joined = Count(open_[p] | set);
      if (joined <= colours_) fits.emplace_back(joined - Count(open_[p]), p);
    }
    std::sort(fits.begin(), fits.end());
    for (const auto& [growth, p] : fits) {
      const Mask before = open_[p];
      open_[p] |= set;
      assign_[i] = p;
      visit(i + 1);
      open_[p] = before;
    }
    // A new palette: all new palettes are alike, so one branch covers them.
    if (open_.size() + 1 < best_) {
      open_.push_back(set);
      assign_[i] = open_.size() - 1;
      visit(i + 1);
      open_.pop_back();
    }
  }

  const std::vector<Mask>& sets_;
  std::size_t colours_;
  std::uint64_t max_nodes_;
  std::uint64_t nodes_ = 0;
  bool stopped_ = false;
  std::size_t best_ = 0;
  std::size_t lower_ = 0;
  std::vector<std::size_t> best_assign_;
  std::vector<std::size_t> assign_;
  std::vector<Mask> open_;
};

// Each set into the first palette it fits, a new one where none does, up to cap palettes; a
// set that finds none is left out (cap + 1 marks it).
std::vector<std::size_t> FirstFit(const std::vector<Mask>& sets, std::size_t colours,
                                  std::size_t cap, std::vector<Mask>& palettes) {
  std::vector<std::size_t> assign(sets.size(), cap + 1);
  palettes.clear();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    for (std::size_t p = 0; p < palettes.size() && assign[i] > cap; ++p) {
      if (Count(palettes[p] | sets[i]) <= colours) {
        palettes[p] |= sets[i];
        assign[i] = p;
      }
    }
    if (assign[i] > cap && palettes.size() < cap) {
      palettes.push_back(sets[i]);
      assign[i] = palettes.size() - 1;
    }
  }
  return assign;
}

// The largest set of sets of which no two fit in one palette, as a greedy pass finds it: each
// needs a palette of its own.
std::size_t ApartBound(const std::vector<Mask>& sets, std::size_t colours) {
  std::vector<Mask> apart;
  for (const Mask s : sets) {
    const bool alone =
        std::all_of(apart.begin(), apart.end(), [&](Mask a) { return Count(a | s) > colours; });
    if (alone) apart.push_back(s);
  }
  return apart.size();
}

// The sets that no other set holds, largest first, each once.
std::vector<Mask> MaximalSets(std::vector<Mask> sets) {
  std::sort(sets.begin(), sets.end(),
            [](Mask a, Mask b) { return Count(a) != Count(b) ? Count(a) > Count(b) : a < b; });
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  std::vector<Mask> maximal;
  for (const Mask s : sets) {
    const bool held =
        std::any_of(maximal.begin(), maximal.end(), [&](Mask m) { return (s & ~m) == 0; });
    if (!held) maximal.push_back(s);
  }
  return maximal;
}

// The colours of the tiles by number, in the order of their values.
struct ColourNumbers {
  std::map<Rgb, std::size_t> number;
  std::vector<Rgb> colour_of;
};
ColourNumbers NumberColours(const std::vector<std::vector<Rgb>>& tiles) {
  ColourNumbers colours;
  for (const auto& tile : tiles) {
    for (const Rgb c : tile) colours.number.emplace(c, 0);
  }
  for (auto& [c, n] : colours.number) {
    n = colours.colour_of.size();
    colours.colour_of.push_back(c);
  }
  return colours;
}

// Each tile's colours as a mask of their numbers; the masks hold the first 64 colours.
std::vector<Mask> TileMasks(const std::vector<std::vector<Rgb>>& tiles,
                            const ColourNumbers& colours) {
  std::vector<Mask> masks;
  for (const auto& tile : tiles) {
    Mask m = 0;
    for (const Rgb c : tile) {
      const std::size_t n = colours.number.at(c);
      m |= n < 64 ? Mask{1} << n : 0;
    }
    masks.push_back(m);
  }
  return masks;
}

// The fewest palettes that hold the sets: from a first fit without a cap down to the lower
// bound (a first fit may need more than the search finds). Sets choice's proven, nodes and
// whether they fit in the limits.
std::vector<Mask> SearchPalettes(const std::vector<Mask>& sets, std::size_t colour_count,
                                 const PaletteLimits& limits, PaletteChoice& choice) {
  std::vector<Mask> palettes;
  std::vector<std::size_t> assign = FirstFit(sets, limits.colours, sets.size(), palettes);
  std::size_t best = palettes.size();
  const std::size_t lower = std::max<std::size_t>(
      {ApartBound(sets, limits.colours), (colour_count + limits.colours - 1) / limits.colours,
       sets.empty() ? 0u : 1u});
  Search search(sets, limits.colours, limits.nodes);
  choice.proven = best == lower || search.run(best, assign, lower);
  choice.nodes = search.nodes();
  palettes.assign(best, 0);
  for (std::size_t i = 0; i < sets.size(); ++i) palettes[assign[i]] |= sets[i];
  choice.fits = best <= limits.palettes;
  return palettes;
}

// The palettes in the order of the first tile each holds.
std::vector<std::size_t> PaletteOrder(const std::vector<Mask>& tile_sets,
                                      const std::vector<Mask>& palettes) {
  std::vector<std::size_t> order;
  for (const Mask t : tile_sets) {
    for (std::size_t p = 0; p < palettes.size(); ++p) {
      if ((t & ~palettes[p]) != 0) continue;
      if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
      break;
    }
  }
  for (std::size_t p = 0; p < palettes.size(); ++p) {
    if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
  }
  return order;
}

// The palettes' colours in that order, lightest first, and each tile's fitting palettes in it.
void DescribeChoice(const std::vector<std::vector<Rgb>>& tiles, const ColourNumbers& colours,
                    const std::vector<Mask>& tile_sets, const std::vector<Mask>& palettes,
                    PaletteChoice& choice) {
  const std::vector<std::size_t> order = PaletteOrder(tile_sets, palettes);
  for (const std::size_t p : order) {
    std::vector<Rgb> palette;
    for (std::size_t n = 0; n < colours.colour_of.size() && n < 64; ++n) {
      if ((palettes[p] >> n) & 1) palette.push_back(colours.colour_of[n]);
    }
    std::sort(palette.begin(), palette.end(), LighterThan);
    choice.palettes.push_back(std::move(palette));
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    std::vector<std::size_t> fitting;
    const bool whole = std::all_of(tiles[i].begin(), tiles[i].end(),
                                   [&](Rgb c) { return colours.number.at(c) < 64; });
    for (std::size_t k = 0; k < order.size() && whole; ++k) {
      if ((tile_sets[i] & ~palettes[order[k]]) == 0) fitting.push_back(k);
    }
    choice.fitting.push_back(std::move(fitting));
  }
}

}  // namespace

bool LighterThan(Rgb a, Rgb b) {
  const auto luminance = [](Rgb c) {
    return 299 * ((c >> 16) & 0xff) + 587 * ((c >> 8) & 0xff) + 114 * (c & 0xff);
  };
  const std::uint32_t la = luminance(a), lb = luminance(b);
  return la != lb ? la > lb : a < b;
}

PaletteChoice ChoosePalettes(const std::vector<std::vector<Rgb>>& tiles,
                             const PaletteLimits& limits) {
  PaletteChoice choice;
  const ColourNumbers colours = NumberColours(tiles);
  const std::size_t room = limits.palettes * limits.colours;
  // More colours than all palettes hold: the search is over before it starts. The masks hold
  // the first 64 colours; a first fit places what it can of the rest by them.
  choice.fits = colours.colour_of.size() <= room && colours.colour_of.size() <= 64;
  const std::vector<Mask> tile_sets = TileMasks(tiles, colours);
  const std::vector<Mask> sets = MaximalSets(tile_sets);
  std::vector<Mask> palettes;
  if (choice.fits) palettes = SearchPalettes(sets, colours.colour_of.size(), limits, choice);
  if (!choice.fits) FirstFit(sets, limits.colours, limits.palettes, palettes);
  if (palettes.empty()) palettes.push_back(0);  // a picture of no colours still has a palette
  DescribeChoice(tiles, colours, tile_sets, palettes, choice);
  return choice;
}

}  // namespace pixolan
