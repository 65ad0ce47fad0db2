/*
 * Holds the main window's layout as a constant table and hands it out as a read-only view, along
 * with the list of text syntaxes for the context menu. The layout is fixed at compile time, while
 * the syntax list is derived from the table of output forms the first time it is asked for and
 * then kept. Both views point at static storage, so callers may hold on to them without copying.
 * Whether the syntaxes may be picked depends on the options passed in and is answered separately,
 * so the list itself stays the same whatever the options are.
 */
#include "app/window_template.h"

#include <vector>

#include "app/readout.h"

namespace pixolan {

namespace {

using K = ControlKind;

// clang-format off
constexpr ControlPlace kTemplate[] = {
    {Control::kFileGroup,                  K::kGroup,    "File Options",          0,   0, 310,  55},
    {Control::kBrowse,                     K::kButton,   "Browse",              240,  35,  65,  15},
    {Control::kProgress,                   K::kProgress, "",                      0, 285, 310,   5},
    {Control::kOptimizationGroup,          K::kGroup,    "Optimization Options",  0,  55, 310, 115},
    {Control::kSamePaletteRedundancy,      K::kCheck,    "",                      5,  75, 155,  10},
    {Control::kDifferentPaletteRedundancy, K::kCheck,    "",                      5,  85, 155,  10},
    {Control::kHflipRedundancy,            K::kCheck,    "",                      5,  95, 155,  10},
    {Control::kVflipRedundancy,            K::kCheck,    "",                      5, 105, 155,  10},
    {Control::kOptimize,                   K::kButton,   "Optimize",            240, 150,  65,  15},
    {Control::kFileText,                   K::kSunken,   kNoTilesetsFound,        5,  10, 300,  20},
    {Control::kConvertTo8x8,               K::kCheck,    "",                      5,  65, 155,  10},
    {Control::kOptimizationText,           K::kSunken,   kOptimizationReadout,  165,  65, 140,  80},
    {Control::kExportGroup,                K::kGroup,    "Export Options",        0, 170, 310, 115},
    {Control::kConvertToGameboyFormat,     K::kCheck,    "",                      5, 145, 155,  10},
    {Control::kExportPalette,              K::kCheck,    "",                      5, 180, 155,  10},
    {Control::kExport,                     K::kButton,   "Export",              240, 265,  65,  15},
    {Control::kExportText,                 K::kSunken,   kExportReadout,        165, 215, 140,  44},
    {Control::kFolderText,                 K::kSunken,   "",                      5,  35, 230,  15},
    {Control::kRemoveUnusedTiles,          K::kCheck,    "",                      5, 115, 155,  10},
    {Control::kCopyPaletteProperties,      K::kCheck,    "",                      5, 125, 155,  10},
    {Control::kMap8bit,                    K::kCheck,    "",                      5, 200, 155,  10},
    {Control::kMap16bit,                   K::kCheck,    "",                      5, 210, 155,  10},
    {Control::kExportRows,                 K::kCheck,    "",                      5, 230, 155,  10},
    {Control::kExportColumns,              K::kCheck,    "",                      5, 240, 155,  10},
    {Control::kMergeTilesets,              K::kCheck,    "",                      5, 155, 155,  10},
    {Control::kAdd80ToTileNumbers,         K::kCheck,    "",                      5, 250, 155,  10},
    {Control::kCompactTileset,             K::kCheck,    "",                      5, 260, 155,  10},
    {Control::kCompactMaps,                K::kCheck,    "",                      5, 270, 155,  10},
    {Control::kExportTileset,              K::kCheck,    "",                      5, 190, 155,  10},
    {Control::kSeparateAttributes,         K::kCheck,    "",                      5, 220, 155,  10},
    {Control::kWriteRelocationList,        K::kCheck,    "",                      5, 135, 155,  10},
    {Control::kRedScale,                   K::kEdit,     "",                    225, 180,  80,  10},
    {Control::kGreenScale,                 K::kEdit,     "",                    225, 190,  80,  10},
    {Control::kBlueScale,                  K::kEdit,     "",                    225, 200,  80,  10},
    {Control::kRedScaleLabel,              K::kStatic,   "Red Scale:",          165, 180,  55,  10},
    {Control::kGreenScaleLabel,            K::kStatic,   "Green Scale:",        165, 190,  55,  10},
    {Control::kBlueScaleLabel,             K::kStatic,   "Blue Scale:",         165, 200,  55,  10},
    {Control::kIsasFormat,                 K::kCheck,    "",                    165, 260,  70,  10},
    {Control::kBinaryFormat,               K::kCheck,    "",                    165, 270,  70,  10},
    {Control::kFitterizer,                 K::kButton,   "Fitterizer",          165, 150,  65,  15},
};
// clang-format on

}  // namespace

// The span takes its length from the array, so a new row is counted without further change. Rows
// don't follow the positions on screen: kConvertTo8x8 at y 65 comes after kVflipRedundancy at y
// 105, so sorting them by place would change the tab order. Heights have to add up by hand: the
// export group starts at 170 and is 115 high, so it ends at 285, where the progress bar of height
// 5 begins and fills up to kWindowHeight, 290.
std::span<const ControlPlace> WindowTemplate() { return kTemplate; }

// Reads the option afresh on each call, so the answer follows a change of binary_format at once;
// the caller has to ask again after one.
bool SyntaxChoosable(const Options& options) { return !options.binary_format; }

// The lambda runs once, on the first call, and the language makes that initialization safe when
// threads arrive together.
std::span<const SyntaxEntry> SyntaxEntries() {
  // The syntaxes' rows of the forms' table, in their order.
  static const std::vector<SyntaxEntry> kEntries = [] {
    std::vector<SyntaxEntry> entries;
    for (const OutputForm& form : OutputForms()) {
      // Binary output has no text syntax, so its form gets no menu entry.
      if (form.kind == OutputKind::kBinary) continue;
      // The result of SyntaxOfKind is dereferenced here, so each kind that gets past the check
      // above must have a syntax. The caption is stored as a view, so the form's text has to
      // outlive this list.
      entries.push_back({*SyntaxOfKind(form.kind), form.caption});
    }
    return entries;
  }();
  // The vector is const and never grows after it is built, so spans from earlier calls stay valid.
  return kEntries;
}

}  // namespace pixolan
