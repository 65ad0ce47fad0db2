/*
 * Works out what a map cell's tile number, flips and palette become once its tileset is optimized.
 * CellRewrites copies RewriteCell's answers when constructed, so the workspace's tables must be
 * filled by then. FlippedForms keeps its own numbering: forms are added first, then looked up.
 */
#include "optimizer/cell_rewrite.h"

namespace pixolan {

bool CanConvertTo8x8(const Workspace& ws) {
  // Zero is a multiple of 8 too, so the sides are also checked to be positive.
  return ws.tile_width > 0 && ws.tile_height > 0 && ws.tile_width % 8 == 0 &&
         ws.tile_height % 8 == 0;
}

Split SplitFor(const Options& options, const Workspace& ws) {
  if (!options.convert_to_8x8 || !CanConvertTo8x8(ws)) return {};
  // 16x8 tiles give 2 x 1; 8x8 tiles give 1 x 1, which converts nothing.
  return {static_cast<std::uint32_t>(ws.tile_width / 8),
          static_cast<std::uint32_t>(ws.tile_height / 8)};
}

CellRewrite RewriteCell(std::uint16_t tile, const Options& options, const Workspace& ws) {
  CellRewrite rewrite;
  // A cell may name no tile of the set (map builders keep other bits there); no table is read
  // for it.
  if (tile >= ws.tile_count || tile >= kMaxTiles) {
    rewrite.tile = tile;
    return rewrite;
  }
  rewrite.known = true;
  rewrite.palette = ws.tile_palettes[tile];
  rewrite.invert_hflip = options.hflip_redundancy && ws.tile_hflip[tile] == 1;
  rewrite.invert_vflip = options.vflip_redundancy && ws.tile_vflip[tile] == 1;
  rewrite.tile = static_cast<std::uint16_t>(ws.tile_relocation[tile]);
  return rewrite;
}

CellRewrites::CellRewrites(const Options& options, const Workspace& ws) {
  const auto count = static_cast<std::size_t>(ws.tile_count > 0 ? ws.tile_count : 0);
  known_ = count < kMaxTiles ? count : kMaxTiles;
  for (std::size_t t = 0; t < known_; ++t) {
    table_[t] = RewriteCell(static_cast<std::uint16_t>(t), options, ws);
  }
}

void FlippedForms::add(std::uint16_t tile, bool hflip, bool vflip) {
  if (!hflip && !vflip) return;
  // With first_ 100 and two forms held, a new form becomes 102; a repeat fails to insert and uses
  // up no number.
  const auto n = static_cast<std::uint16_t>(first_ + forms_.size());
  if (number_.emplace(Key(tile, hflip, vflip), n).second) forms_.push_back({tile, hflip, vflip});
}

std::uint16_t FlippedForms::tile(std::uint16_t tile, bool hflip, bool vflip) const {
  if (!hflip && !vflip) return tile;
  const auto it = number_.find(Key(tile, hflip, vflip));
  // A flipped form that was never added falls back to the unflipped tile.
  return it == number_.end() ? tile : it->second;
}

}  // namespace pixolan
