#include "importer/import_run.h"

#include <algorithm>
#include <optional>

#include "files/appender.h"
#include "files/classify_file.h"
#include "files/made_files.h"
#include "files/map_cells.h"
#include "files/tileset_content.h"
#include "importer/binary_data.h"
#include "importer/border_picture.h"
#include "importer/palette_file.h"
#include "importer/sprite_sheets.h"
#include "importer/tiled_map.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/folder_lock.h"
#include "platform/png_decoder.h"
#include "platform/scratch_folder.h"
#include "platform/text.h"
#include "render/map_picture.h"

namespace pixolan {

namespace {

// The largest picture file read: far more than a picture of the most tiles and maps needs.
constexpr std::uint64_t kMaxPictureFile = std::uint64_t{256} << 20;

// The picture's file name less a ".png" of any case.
std::string PictureBase(std::string_view path) {
  std::string name(PathName(path));
  if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".png") {
    name.resize(name.size() - 4);
  }
  return name;
}

// The file's name less its last extension.
std::string DataBase(std::string_view path) {
  std::string name(PathName(path));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// A file the import reads whole (a picture, a game's data), what it is said as the size's
// bound; nothing after a box that says why.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path, std::string_view what,
                                                   Prompts& prompts) {
  std::string reason;
  std::optional<File> file = File::OpenForReading(path, &reason);
  if (!file) {
    prompts.message_box(kCouldNotOpen, WithReason(Escaped(path), reason));
    return std::nullopt;
  }
  const std::uint64_t size = file->size();
  if (size > kMaxPictureFile) {
    prompts.message_box(
        kCouldNotImport,
        Format("%s: %llu bytes, more than the %llu %s is read to", Escaped(path).c_str(),
               static_cast<unsigned long long>(size),
               static_cast<unsigned long long>(kMaxPictureFile), std::string(what).c_str()));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  if (file->read_error() != 0) {
    prompts.message_box(kCouldNotRead, WithReason(Escaped(path), SystemReason(file->read_error())));
    return std::nullopt;
  }
  return bytes;
}

std::optional<RgbaPicture> ReadPicture(const std::string& path, Readout& readout,
                                       Prompts& prompts) {
  readout.set_text(TextArea::kFile, Format("reading picture: %s", Escaped(path).c_str()));
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(path, "a picture", prompts);
  if (!bytes) return std::nullopt;
  std::string reason;
  std::optional<DecodedPng> png = DecodePng(*bytes, reason);
  if (!png) {
    prompts.message_box(kCouldNotImport, WithReason(Escaped(path), reason));
    return std::nullopt;
  }
  return RgbaPicture{path, png->width, png->height, std::move(png->rgba)};
}

// One file of the import: its name in the folder and its bytes.
struct Made {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// A colour of the import as the tileset holds it: the fully transparent pixels' colour 0 as
// white, the file holding no transparency.
Colour FileColour(Rgb colour) {
  const Rgb rgb = colour == kClearColour ? 0xffffffu : colour;
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb)};
}

// The palette of up to four colours as the tileset holds it, filled up with black.
Palette FilePalette(const std::vector<Rgb>& colours) {
  Palette palette{};
  for (std::size_t c = 0; c < colours.size() && c < palette.size(); ++c) {
    palette[c] = FileColour(colours[c]);
  }
  return palette;
}

std::vector<std::uint8_t> NewTilesetBytes(const ImportedTiles& tiles, const std::string& tileset) {
  MadeTileset t;
  t.name = tileset.substr(0, tileset.size() - 4);
  t.width = static_cast<std::uint16_t>(tiles.size.width);
  t.height = static_cast<std::uint16_t>(tiles.size.height);
  for (const auto& tile : tiles.tiles) t.pixels.insert(t.pixels.end(), tile.begin(), tile.end());
  for (const std::vector<Rgb>& colours : tiles.palettes) t.palettes.push_back(FilePalette(colours));
  t.tile_palettes.assign(tiles.tile_palettes.begin(), tiles.tile_palettes.end());
  return TilesetBytes(t);
}

// The tileset first, then a map for each picture, naming it.
std::vector<Made> MakeFiles(const ImportedTiles& tiles, const std::string& tileset,
                            std::vector<std::uint8_t> tileset_bytes,
                            const std::vector<std::string>& maps,
                            const std::vector<std::vector<MadeMap::Property>>& properties) {
  std::vector<Made> files = {{tileset, std::move(tileset_bytes)}};
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const ImportedMap& map = tiles.maps[i];
    MadeMap m{tileset,
              map.width,
              map.height,
              {},
              i < properties.size() ? properties[i] : std::vector<MadeMap::Property>{}};
    for (const ImportedCell& c : map.cells) {
      m.cells.push_back(
          {c.tile, c.hflip, c.vflip, c.palette, c.priority ? std::uint16_t{1} : std::uint16_t{0}});
    }
    files.push_back({maps[i], MapBytes(m)});
  }
  return files;
}

// Writes the files into the folder: every one complete under its temporary name, every write
// checked, before they are put in place together, so that a failure (a full disk, a size
// limit) leaves the folder as it was, and the box says so.
bool WriteFiles(const Folder& folder, const std::vector<Made>& files, Prompts& prompts) {
  constexpr std::string_view kNothingWritten = "; nothing of the import is written";
  std::vector<OutputFile> outputs;
  for (const Made& f : files) {
    std::string reason;
    std::optional<OutputFile> out = folder.create_output(f.name, &reason);
    if (!out) {
      prompts.message_box(kCouldNotOpen,
                          WithReason(Escaped(f.name), reason) + std::string(kNothingWritten));
      return false;
    }
    out->file().write_at(0, f.bytes.data(), f.bytes.size());
    outputs.push_back(std::move(*out));
  }
  std::size_t failed = 0;
  if (!OutputFile::CommitTogether(outputs, failed)) {
    prompts.message_box(kCouldNotWrite,
                        WithReason(Escaped(files[failed].name), outputs[failed].failure()) +
                            std::string(kNothingWritten));
    return false;
  }
  return true;
}

// Whether the map drawn shows every opaque pixel of the picture as the device shows it; a box
// names the first pixel that differs. A band at a time, one byte a pixel: the proof costs no
// picture of its own.
bool DrawsAsThePicture(MapDrawing& drawing, const RgbaPicture& picture, std::uint8_t opaque,
                       Prompts& prompts) {
  const std::vector<Colour> colours = drawing.colours();
  // The import's tilesets hold at most 8 palettes: 38 colour numbers.
  if (colours.size() > 256) {
    prompts.message_box(kCouldNotImport, "the tileset has more colours than it can be drawn in");
    return false;
  }
  std::vector<std::uint8_t> numbers(colours.size());
  std::array<Rgb, 256> shows{};  // each colour number's colour, as the device shows it
  for (std::size_t n = 0; n < colours.size(); ++n) {
    numbers[n] = static_cast<std::uint8_t>(n);
    shows[n] =
        DeviceColour(Rgb{colours[n].red} << 16 | Rgb{colours[n].green} << 8 | colours[n].blue);
  }
  const std::size_t width = picture.width;
  std::vector<std::uint8_t> band;
  RenderFailure failure;
  for (std::uint64_t b = 0; b < drawing.bands(); ++b) {
    if (!drawing.draw_band_in(b, numbers, band, &failure)) {
      prompts.message_box(kCouldNotImport, failure.text);
      return false;
    }
    const std::uint64_t first = b * drawing.band_height();
    for (std::size_t r = 0; r < band.size() / width && first + r < picture.height; ++r) {
      const std::size_t y = static_cast<std::size_t>(first + r);
      const std::uint8_t* want = picture.rgba.data() + 4 * y * width;
      const std::uint8_t* got = band.data() + r * width;
      for (std::size_t x = 0; x < width; ++x, want += 4) {
        const Rgb shown = DeviceColour(Rgb{want[0]} << 16 | Rgb{want[1]} << 8 | want[2]);
        if (want[3] < opaque || shows[got[x]] == shown) continue;
        const Colour& c = colours[got[x]];
        prompts.message_box(
            kCouldNotImport,
            Format("%s: its map would draw the pixel at (%s, %s) as #%02x%02x%02x, not "
                   "#%02x%02x%02x; nothing is written",
                   Escaped(picture.name).c_str(), std::to_string(x).c_str(),
                   std::to_string(y).c_str(), c.red, c.green, c.blue, want[0], want[1], want[2]));
        return false;
      }
    }
  }
  return true;
}

// Whether each map, written into a scratch folder and drawn through the tileset there, shows
// every opaque pixel of its picture as the device shows it (colours alike in 5 bits a channel
// are one); a box names the first pixel that differs.
bool DrawsAsThePictures(const std::vector<Made>& files, const std::vector<RgbaPicture>& pictures,
                        const ImportOptions& options, Prompts& prompts) {
  const std::uint8_t opaque = options.alpha_threshold.value_or(1);
  std::optional<ScratchFolder> scratch = ScratchFolder::Create();
  if (!scratch || !WriteFiles(scratch->folder(), files, prompts)) {
    prompts.message_box(kCouldNotImport, "the files could not be drawn back in a scratch folder");
    return false;
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const RgbaPicture& picture = pictures[i];
    // Drawn a row of cells at a time, so that the proof costs no picture of its own.
    RenderFailure failure;
    std::optional<MapDrawing> drawing =
        MapDrawing::Open(scratch->folder(), files[0].name, files[i + 1].name, &failure);
    if (!drawing || drawing->width() != picture.width || drawing->height() != picture.height) {
      prompts.message_box(kCouldNotImport,
                          Format("%s: its map could not be drawn back: %s",
                                 Escaped(picture.name).c_str(), failure.text.c_str()));
      return false;
    }
    if (!DrawsAsThePicture(*drawing, picture, opaque, prompts)) return false;
  }
  return true;
}

// The maps of the folder that name the tileset (by the scan's test), but for those the import
// writes.
std::vector<std::string> MapsNaming(const Folder& folder, const std::string& tileset,
                                    const std::vector<Made>& files) {
  auto ws = std::make_unique<Workspace>();
  ws->tileset_name = LowerCase(tileset);
  SilentReadout unseen;
  std::vector<std::string> maps;
  for (const FolderEntry& e : folder.list("*.gbm")) {
    if (e.is_folder || HoldsControlCharacter(e.name)) continue;
    const bool written = std::any_of(files.begin() + 1, files.end(), [&](const Made& f) {
      return LowerCase(f.name) == LowerCase(e.name);
    });
    if (written) continue;
    const FileKind kind = ClassifyFile(folder, e.name, *ws, unseen, TilesetLoad::kKeep);
    if (kind == FileKind::kOldMap || kind == FileKind::kNewMap) maps.push_back(e.name);
  }
  return maps;
}

// Whether the names can be written into the folder: no two maps of one name, nothing of
// those names there already (but the standing tileset the pictures are added to) unless force
// says so, and no tileset replaced that another map of the folder names.
bool NamesFree(const Folder& folder, const std::vector<Made>& files, bool force, bool standing,
               Prompts& prompts) {
  for (std::size_t i = 1; i < files.size(); ++i) {
    for (std::size_t j = 1; j < i; ++j) {
      if (LowerCase(files[i].name) == LowerCase(files[j].name)) {
        prompts.message_box(kCouldNotImport, Format("two pictures would both make the map %s",
                                                    Escaped(files[i].name).c_str()));
        return false;
      }
    }
  }
  for (const Made& f : files) {
    // Such a name would become a label or a line of the text outputs; the scan leaves it out.
    if (HoldsControlCharacter(f.name)) {
      prompts.message_box(kInvalidFileName, Escaped(f.name));
      return false;
    }
  }
  // By the listing, without regard to case, as the scan finds the files: a picture's name may
  // hold the listing's wildcards.
  std::vector<std::string> stands;
  for (const FolderEntry& e : folder.list("*")) stands.push_back(LowerCase(e.name));
  const auto standing_there = [&](const Made& f) {
    return std::find(stands.begin(), stands.end(), LowerCase(f.name)) != stands.end();
  };
  if (force) {
    if (!standing_there(files[0])) return true;
    const std::vector<std::string> naming = MapsNaming(folder, files[0].name, files);
    if (naming.empty()) return true;
    prompts.message_box(
        kCouldNotImport,
        Format("%s names the tileset %s, which --force would replace: its cells would name "
               "tiles that are gone; nothing is written",
               Escaped(naming.front()).c_str(), Escaped(files[0].name).c_str()));
    return false;
  }
  for (std::size_t i = standing ? 1 : 0; i < files.size(); ++i) {
    if (!standing_there(files[i])) continue;
    prompts.message_box(kCouldNotImport,
                        Format("%s stands in %s already; it is not replaced",
                               Escaped(files[i].name).c_str(), Escaped(folder.path()).c_str()));
    return false;
  }
  return true;
}

}  // namespace

namespace {

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    out += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
  }
  return out;
}

std::string Listed(const std::vector<std::size_t>& numbers) {
  std::vector<std::string> items;
  for (const std::size_t n : numbers) items.push_back(std::to_string(n));
  return Listed(items);
}

}  // namespace

std::string ImportSummary(const ImportReport& report) {
  const std::string maps = Counted(report.files.size() - 1, "map", "maps");
  if (report.added) {
    const std::vector<std::size_t>& filled = report.filled_palettes;
    return Format(
        "added to %s: %s, %s (%s in all), %s (%s in all)%s", Escaped(report.files.front()).c_str(),
        maps.c_str(),
        Counted(report.tiles - report.standing_tiles, "new tile", "new tiles").c_str(),
        std::to_string(report.tiles).c_str(),
        Counted(report.palettes - report.standing_palettes, "new palette", "new palettes").c_str(),
        std::to_string(report.palettes).c_str(),
        filled.empty() ? ""
                       : Format("; new colours in %s %s",
                                filled.size() == 1 ? "palette" : "palettes", Listed(filled).c_str())
                             .c_str());
  }
  if (report.border) {
    return Format("imported the border %s: %s, %s (%s)", Escaped(report.files.front()).c_str(),
                  Counted(report.tiles, "tile", "tiles").c_str(),
                  Counted(report.palettes, "palette", "palettes").c_str(),
                  report.proven ? "the fewest there are" : "not proven the fewest");
  }
  return Format("imported: %s, %s, %s (%s)", maps.c_str(),
                Counted(report.tiles, "tile", "tiles").c_str(),
                Counted(report.palettes, "palette", "palettes").c_str(),
                report.greys ? "four greys: the data gave no palettes"
                : !report.palettes_from.empty()
                    ? ("as " + Escaped(report.palettes_from) + " gives them").c_str()
                : report.proven ? "the fewest there are"
                                : "not proven the fewest");
}

std::string ClearColourLine(const ImportReport& report) {
  const std::vector<std::size_t>& p = report.clear_palettes;
  if (p.empty()) return {};
  const std::string which = Listed(p);
  return Format(
      "colour 0 of %s %s stands for the fully transparent pixels; the tileset gives it "
      "as white",
      p.size() == 1 ? "palette" : "palettes", which.c_str());
}

namespace {

// The folder the import writes into, made when it is missing and the folder it would be in
// exists (never through a link); nothing after a box that says why not.
std::optional<Folder> OpenOrMake(const std::string& path, Prompts& prompts) {
  if (std::optional<Folder> folder = Folder::Open(path)) return folder;
  if (const std::optional<std::string> why = WhyNoOutputFolder(path)) {
    prompts.message_box(kCouldNotOpen, WithReason(Escaped(path), *why));
    return std::nullopt;
  }
  const std::string_view leaf = PathName(path);
  const std::optional<Folder> parent = Folder::Open(path.substr(0, path.size() - leaf.size()));
  if (!parent || !parent->create_folder(leaf)) {
    prompts.message_box(kCouldNotOpen, WithReason(Escaped(path), "it could not be made"));
    return std::nullopt;
  }
  return Folder::Open(path);
}

using PaletteParser = std::optional<std::vector<std::vector<Rgb>>> (*)(
    std::span<const std::uint8_t> bytes, std::string& reason);

// The palettes of the file at path, read by parse, into options; false after a box that says
// why not.
bool ReadGivenPalettes(const std::string& path, PaletteParser parse, ImportOptions& options,
                       Prompts& prompts) {
  std::string reason;
  std::optional<File> file = File::OpenForReading(path, &reason);
  if (!file) {
    prompts.message_box(kCouldNotOpen, WithReason(Escaped(path), reason));
    return false;
  }
  constexpr std::uint64_t kMostPaletteFile = 1 << 20;
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), kMostPaletteFile)));
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  if (file->read_error() != 0) {
    prompts.message_box(kCouldNotRead, WithReason(Escaped(path), SystemReason(file->read_error())));
    return false;
  }
  options.palettes = parse(bytes, reason);
  if (!options.palettes) {
    prompts.message_box(kCouldNotImport,
                        WithReason(Escaped(path), reason + "; nothing is written"));
    return false;
  }
  options.palettes_name = path;
  return true;
}

// NAME.gbr of --name (a name given with its extension keeps one), or of the first picture.
std::string TilesetName(const ImportRequest& request) {
  const bool tiled = !request.binary && !request.pictures.empty() &&
                     LowerCase(PathName(request.pictures.front())).ends_with(".tmx");
  std::string name = !request.name.empty() ? request.name
                     : request.binary      ? DataBase(request.binary->tiles)
                     : tiled               ? DataBase(request.pictures.front())
                                           : PictureBase(request.pictures.front());
  if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".gbr") {
    name.resize(name.size() - 4);
  }
  return name + ".gbr";
}

// The file of the palettes the artist gives: --palettes's, or the first picture with
// --keep-palette-order; "" for none.
const std::string& GivenPalettesFile(const ImportRequest& request) {
  return request.keep_palette_order ? request.pictures.front() : request.palettes;
}

// The tileset the import writes: one that stands in the folder, which the pictures are added
// to, or one of their own.
struct Target {
  std::string tileset;  // its name in the folder
  bool standing = false;
};

// The tileset of --name if it stands, else the only one that stands, or a tileset of the
// pictures' own where none stands (always with force); nothing after a box that says why not:
// tilesets stand, but none is the one to add to.
std::optional<Target> ChooseTarget(const Folder& folder, const ImportRequest& request,
                                   Prompts& prompts) {
  const std::string named = TilesetName(request);
  if (request.force) return Target{named, false};
  std::vector<std::string> standing;
  for (const FolderEntry& e : folder.list("*.gbr")) {
    if (!e.is_folder && !HoldsControlCharacter(e.name)) standing.push_back(e.name);
  }
  for (const std::string& name : standing) {
    if (LowerCase(name) == LowerCase(named) || (request.name.empty() && standing.size() == 1)) {
      return Target{name, true};
    }
  }
  if (standing.empty()) return Target{named, false};
  if (!request.name.empty()) {
    prompts.message_box(
        kCouldNotImport,
        Format("%s holds the tileset %s: a second one would make a folder of several tilesets, "
               "where Optimize and the map exports need one (--force makes it all the same)",
               Escaped(folder.path()).c_str(), Escaped(standing.front()).c_str()));
  } else {
    std::vector<std::string> names;
    for (const std::string& name : standing) names.push_back(Escaped(name));
    const std::string which = Listed(names);
    prompts.message_box(kCouldNotImport,
                        Format("%s holds the tilesets %s; --name says which one the pictures "
                               "are added to",
                               Escaped(folder.path()).c_str(), which.c_str()));
  }
  return std::nullopt;
}

// The tileset that stands in the folder as the pictures are added to it.
struct StandingTileset {
  std::string name;
  TilesetContent content;
  // The highest palette number that a tile or a cell of the folder's maps names, below 8: a
  // palette the file does not define draws as greys, and one added there would colour them.
  std::size_t highest_named = 0;
  std::vector<std::string> maps;  // the valid maps of the folder that name it
};

// The colour numbers each tile draws, a bit a number.
std::vector<unsigned> DrawnNumbers(const TilesetContent& content) {
  const std::size_t bytes = std::size_t{content.width} * content.height;
  std::vector<unsigned> drawn(content.count, 0);
  for (std::size_t i = 0; i < content.pixels.size(); ++i) {
    if (content.pixels[i] < 4) drawn[i / bytes] |= 1u << content.pixels[i];
  }
  return drawn;
}

// The palettes of the standing tileset in their places, and the slots of each that a tile in
// it or a cell of the folder's maps draws.
StandingTiles StandingOf(const Folder& folder, StandingTileset& standing, Workspace& ws) {
  const TilesetContent& c = standing.content;
  StandingTiles out;
  const std::size_t bytes = std::size_t{c.width} * c.height;
  for (std::size_t t = 0; t < c.count; ++t) {
    out.tiles.emplace_back(c.pixels.begin() + static_cast<std::ptrdiff_t>(t * bytes),
                           c.pixels.begin() + static_cast<std::ptrdiff_t>((t + 1) * bytes));
    out.tile_palettes.push_back(
        static_cast<std::uint8_t>(std::min<std::uint32_t>(c.tile_palettes[t], 255)));
  }
  for (std::size_t p = 0; p < c.palette_count && p < kTilesetPalettes; ++p) {
    std::vector<Rgb> colours;
    for (std::size_t k = 0; k < kColoursPerPalette; ++k) {
      const std::uint8_t* rgb = c.palettes[p].data() + k * kColourSize;
      colours.push_back(Rgb{rgb[0]} << 16 | Rgb{rgb[1]} << 8 | rgb[2]);
    }
    out.palettes.push_back(std::move(colours));
  }
  std::array<unsigned, kTilesetPalettes> used{};
  const std::vector<unsigned> drawn = DrawnNumbers(c);
  const auto mark = [&](std::uint32_t palette, std::uint32_t tile) {
    if (palette >= kTilesetPalettes) return;
    standing.highest_named = std::max<std::size_t>(standing.highest_named, palette);
    if (tile < drawn.size()) used[palette] |= drawn[tile];
  };
  for (std::uint32_t t = 0; t < c.count; ++t) mark(c.tile_palettes[t], t);
  SilentReadout unseen;
  for (const FolderEntry& e : folder.list("*.gbm")) {
    if (e.is_folder || HoldsControlCharacter(e.name)) continue;
    const FileKind kind = ClassifyFile(folder, e.name, ws, unseen, TilesetLoad::kKeep);
    if (kind != FileKind::kOldMap && kind != FileKind::kNewMap) continue;
    standing.maps.push_back(e.name);
    std::optional<File> file = folder.open_for_reading(e.name);
    if (!file) continue;
    ForEachCellValue(*file, [&](const CellValues& cell) {
      // As the drawing takes a new map's palette: the low byte of its plane's value.
      mark(kind == FileKind::kNewMap ? cell.palette & 0xffu : cell.palette, cell.tile);
    });
  }
  for (std::size_t p = 0; p < out.palettes.size(); ++p) {
    out.used.push_back(
        {(used[p] & 1) != 0, (used[p] & 2) != 0, (used[p] & 4) != 0, (used[p] & 8) != 0});
  }
  return out;
}

// The standing tileset read, its tile size made the import's (one asked for must be it), and
// given to the cut as options.standing; nothing after a box that says why not.
std::optional<StandingTileset> ReadStanding(const Folder& folder, const std::string& name,
                                            const ImportRequest& request, ImportOptions& options,
                                            Prompts& prompts) {
  auto ws = std::make_unique<Workspace>();
  SilentReadout unseen;
  std::optional<TilesetContent> content = ReadTilesetContent(folder, name, *ws, unseen);
  if (!content) {
    prompts.message_box(kCouldNotImport,
                        Format("%s holds the tileset %s, which cannot be read as one: the "
                               "pictures are not added to it, and nothing is written",
                               Escaped(folder.path()).c_str(), Escaped(name).c_str()));
    return std::nullopt;
  }
  if (request.tile_size_given &&
      (options.tile.width != content->width || options.tile.height != content->height)) {
    prompts.message_box(kCouldNotImport,
                        Format("%s holds tiles of %ux%u, which the pictures added to it are cut "
                               "in, not %ux%u; nothing is written",
                               Escaped(name).c_str(), unsigned{content->width},
                               unsigned{content->height}, options.tile.width, options.tile.height));
    return std::nullopt;
  }
  StandingTileset standing;
  standing.name = name;
  standing.content = std::move(*content);
  options.tile = {standing.content.width, standing.content.height};
  options.standing = StandingOf(folder, standing, *ws);
  return standing;
}

// The standing tileset the pictures are added to, read into standing (its palettes are its own:
// none are given for it); false after a box that says why not.
bool ReadTarget(const Folder& folder, const Target& target, const ImportRequest& request,
                ImportOptions& options, std::optional<StandingTileset>& standing,
                Prompts& prompts) {
  if (!GivenPalettesFile(request).empty()) {
    prompts.message_box(
        kCouldNotImport,
        Format("%s stands in %s with palettes of its own, which the pictures added to it keep: "
               "%s gives the palettes of a new tileset (--force makes one); nothing is written",
               Escaped(target.tileset).c_str(), Escaped(folder.path()).c_str(),
               request.keep_palette_order ? "--keep-palette-order" : "--palettes"));
    return false;
  }
  standing = ReadStanding(folder, target.tileset, request, options, prompts);
  return standing.has_value();
}

// The standing tileset rewritten with the tiles and palettes the cut made: its own tiles and
// tile palettes as they were, the new ones after them, its palettes with the colours put into
// their free slots, the new palettes after them; every other record as it stands.
std::optional<std::vector<std::uint8_t>> AddedTilesetBytes(const Folder& folder,
                                                           const StandingTileset& standing,
                                                           const ImportedTiles& tiles) {
  std::optional<File> in = folder.open_for_reading(standing.name);
  if (!in) return std::nullopt;
  TilesetContent content = standing.content;
  const std::uint32_t file_count = content.count;
  for (std::size_t t = tiles.standing_tiles; t < tiles.tiles.size(); ++t) {
    content.pixels.insert(content.pixels.end(), tiles.tiles[t].begin(), tiles.tiles[t].end());
    content.tile_palettes.push_back(tiles.tile_palettes[t]);
    content.second_table.push_back(0);
  }
  content.count = static_cast<std::uint32_t>(tiles.tiles.size());
  for (std::size_t p = 0; p < tiles.palettes.size() && p < kTilesetPalettes; ++p) {
    const Palette colours = FilePalette(tiles.palettes[p]);
    for (std::size_t k = 0; k < kColoursPerPalette; ++k) {
      std::uint8_t* raw = content.palettes[p].data() + k * kColourSize;
      raw[0] = colours[k].red, raw[1] = colours[k].green, raw[2] = colours[k].blue;
    }
  }
  content.palette_count = static_cast<std::uint16_t>(
      std::max<std::size_t>(content.palette_count, tiles.palettes.size()));
  std::vector<std::uint8_t> bytes;
  Appender out(bytes);
  WriteTilesetContent(*in, out, content, file_count, DeletedRecords::kKept);
  out.flush();
  if (in->read_error() != 0) return std::nullopt;
  return bytes;
}

// The report of an import that wrote its files.
ImportReport WrittenReport(const ImportedTiles& tiles, const std::vector<Made>& files) {
  ImportReport report;
  report.written = true;
  report.tiles = tiles.tiles.size();
  report.palettes = tiles.palettes.size();
  report.proven = tiles.proven;
  report.warnings = tiles.warnings;
  report.clear_palettes = tiles.clear_palettes;
  report.added = tiles.standing_tiles > 0;
  report.standing_tiles = tiles.standing_tiles;
  report.standing_palettes = tiles.standing_palettes;
  report.filled_palettes = tiles.filled_palettes;
  for (const Made& f : files) report.files.push_back(f.name);
  return report;
}

// The lock of the folder, held from the reading of what stands in it to the last file put in
// place, so that of two imports at once the second sees what the first wrote; nothing after a
// box that says why not.
std::optional<FolderLock> LockFolder(const Folder& folder, Readout& readout, Prompts& prompts) {
  std::string reason;
  std::optional<FolderLock> lock = FolderLock::Take(
      folder.path(),
      [&] {
        readout.waiting(TextArea::kFile,
                        Format("waiting for another run that writes %s", folder.path().c_str()));
      },
      &reason);
  if (!lock) {
    prompts.message_box(kCouldNotImport, WithReason(Escaped(folder.path()),
                                                    "its lock could not be taken: " + reason +
                                                        "; nothing is written"));
  }
  return lock;
}

// Whether the palettes the cut added to a standing tileset go where nothing names a palette
// the file does not define (it draws as greys there); false after a box that says why not.
bool NewPalettesFree(const StandingTileset& standing, const ImportedTiles& tiles,
                     Prompts& prompts) {
  if (tiles.palettes.size() <= tiles.standing_palettes ||
      standing.highest_named < tiles.standing_palettes) {
    return true;
  }
  prompts.message_box(
      kCouldNotImport,
      Format("the pictures need a palette more than the %s of %s, where a tile or a map of the "
             "folder names palette %s, which the tileset does not define; nothing is written",
             std::to_string(tiles.standing_palettes).c_str(), Escaped(standing.name).c_str(),
             std::to_string(standing.highest_named).c_str()));
  return false;
}

// The pictures, and the palettes given for them read into options; nothing after a box that
// says why not.
std::optional<std::vector<RgbaPicture>> ReadInputs(const ImportRequest& request,
                                                   ImportOptions& options, Readout& readout,
                                                   Prompts& prompts) {
  std::vector<RgbaPicture> pictures;
  for (const std::string& path : request.pictures) {
    std::optional<RgbaPicture> picture = ReadPicture(path, readout, prompts);
    if (!picture) return std::nullopt;
    pictures.push_back(std::move(*picture));
  }
  if (pictures.empty()) return std::nullopt;
  const std::string& given = GivenPalettesFile(request);
  if (!given.empty() &&
      !ReadGivenPalettes(given, request.keep_palette_order ? PngOwnPalettes : ParsePaletteFile,
                         options, prompts)) {
    return std::nullopt;
  }
  return pictures;
}

// Whether every earlier map of the folder draws through the rewritten tileset (in a scratch
// folder, beside a copy of the map) as it draws through the tileset that stands, pixel for
// pixel in colour: the rewrite keeps every tile and every drawn colour, and this proves it
// before the user's tileset is replaced. A box names the first pixel that would change.
bool EarlierMapsDrawAsBefore(const Folder& folder, const StandingTileset& standing,
                             const std::vector<std::uint8_t>& rewritten, Prompts& prompts) {
  if (standing.maps.empty()) return true;
  std::vector<Made> files = {{standing.name, rewritten}};
  for (const std::string& map : standing.maps) {
    std::optional<File> file = folder.open_for_reading(map);
    if (!file) continue;  // gone since the scan: nothing of it can change
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
    bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
    files.push_back({map, std::move(bytes)});
  }
  std::optional<ScratchFolder> scratch = ScratchFolder::Create();
  if (!scratch || !WriteFiles(scratch->folder(), files, prompts)) {
    prompts.message_box(kCouldNotImport,
                        "the earlier maps could not be drawn again in a scratch "
                        "folder; nothing is written");
    return false;
  }
  for (std::size_t i = 1; i < files.size(); ++i) {
    const std::string& map = files[i].name;
    RenderFailure failure;
    std::optional<MapDrawing> before = MapDrawing::Open(folder, standing.name, map, &failure);
    std::optional<MapDrawing> after = MapDrawing::Open(scratch->folder(), standing.name, map);
    if (!before) continue;  // a map that cannot be drawn now draws no picture to keep
    bool read = after.has_value();
    std::optional<ColourDifference> d;
    if (after) d = FirstColourDifference(*before, *after, read, &failure);
    if (read && !d) continue;
    prompts.message_box(
        kCouldNotImport,
        !read ? Format("%s could not be drawn again through the rewritten tileset: %s; nothing "
                       "is written",
                       Escaped(map).c_str(), failure.text.c_str())
              : Format("%s would draw the pixel at (%s, %s) as #%02x%02x%02x, not #%02x%02x%02x, "
                       "through the rewritten tileset; nothing is written",
                       Escaped(map).c_str(), std::to_string(d->x).c_str(),
                       std::to_string(d->y).c_str(), d->b.red, d->b.green, d->b.blue, d->a.red,
                       d->a.green, d->a.blue));
    return false;
  }
  return true;
}

// Whether a tileset stands where inputs that make a tileset of their own (sprites, binary data:
// what) would go; a box then says so.
bool StandsInTheWay(const ImportRequest& request, const Target& target, std::string_view what,
                    Prompts& prompts) {
  if (!target.standing) return false;
  prompts.message_box(kCouldNotImport,
                      Format("%s holds the tileset %s, and %s make a tileset of their own: "
                             "import them into a folder of their own (--force replaces a tileset "
                             "of that name)",
                             Escaped(request.folder).c_str(), Escaped(target.tileset).c_str(),
                             std::string(what).c_str()));
  return true;
}

// What the import cuts into tiles, and the names of the maps it makes (maps): the pictures,
// each a map; or the sheets' frames after the blank sprite, each frame a map. Sprites make a
// tileset of their own: nothing, after a box that says why, for a standing tileset or frames
// that do not fit. The pictures are moved in, never copied: a large one is tens of megabytes.
std::optional<std::vector<RgbaPicture>> ImportedPictures(const ImportRequest& request,
                                                         std::vector<RgbaPicture>&& pictures,
                                                         const Target& target,
                                                         std::vector<std::string>& maps,
                                                         Prompts& prompts) {
  if (!request.frame) {
    for (const std::string& path : request.pictures) maps.push_back(PictureBase(path) + ".gbm");
    return std::move(pictures);
  }
  if (StandsInTheWay(request, target, "sprites", prompts)) return std::nullopt;
  std::vector<std::string> bases;
  for (const std::string& path : request.pictures) bases.push_back(PictureBase(path));
  std::vector<std::string> problems;
  std::optional<SheetFrames> frames =
      CutSheets(pictures, bases, *request.frame, request.options.tile, problems);
  for (const std::string& problem : problems) prompts.message_box(kCouldNotImport, problem);
  if (!frames) return std::nullopt;
  maps = std::move(frames->maps);
  std::vector<RgbaPicture> inputs = {BlankSprite(request.options.tile)};
  for (RgbaPicture& f : frames->frames) inputs.push_back(std::move(f));
  return inputs;
}

// What the import makes of its inputs: the tiles, the names of the maps, and the pictures the
// maps must draw as (none for binary data, which the files hold as they were).
struct MadeTiles {
  ImportedTiles tiles;
  std::vector<std::string> maps;
  std::vector<RgbaPicture> drawn;
  std::vector<std::vector<MadeMap::Property>> properties;  // of each map, beyond its cells
};

std::optional<MadeTiles> TilesOfPictures(const ImportRequest& request,
                                         std::vector<RgbaPicture>&& pictures, const Target& target,
                                         ImportOptions& options, Readout& readout,
                                         Prompts& prompts) {
  MadeTiles made;
  std::optional<std::vector<RgbaPicture>> inputs =
      ImportedPictures(request, std::move(pictures), target, made.maps, prompts);
  if (!inputs) return std::nullopt;
  options.sprites = request.frame.has_value();
  readout.set_text(TextArea::kFile, "choosing the palettes and the tiles...");
  std::vector<std::string> problems;
  std::optional<ImportedTiles> tiles = CutIntoTiles(*inputs, options, problems, &readout);
  for (const std::string& problem : problems) prompts.message_box(kCouldNotImport, problem);
  if (!tiles) return std::nullopt;
  // The blank sprite was cut first to be tile 0; it makes no map.
  if (request.frame) tiles->maps.erase(tiles->maps.begin());
  made.tiles = std::move(*tiles);
  made.drawn.assign(std::make_move_iterator(inputs->begin() + (request.frame ? 1 : 0)),
                    std::make_move_iterator(inputs->end()));
  return made;
}

// Whether the import's one input is a Tiled map.
bool IsTiledMap(const ImportRequest& request) {
  if (request.binary || request.frame || request.pictures.size() != 1) return false;
  const std::string& p = request.pictures.front();
  return p.size() > 4 && LowerCase(p.substr(p.size() - 4)) == ".tmx";
}

// The Tiled map read, or nothing after a box for each reason it is refused.
std::optional<TiledMap> ReadTiled(const std::string& path, Prompts& prompts) {
  std::vector<std::string> problems;
  std::optional<TiledMap> tiled = ReadTiledMap(path, problems);
  for (const std::string& problem : problems) prompts.message_box(kCouldNotImport, problem);
  return tiled;
}

// The maps of a Tiled map's layers: MAP.gbm for one layer, MAP_LAYER.gbm for several; each
// with the integer properties of its cells' tiles as location properties, a value for every
// cell of the import (a Tiled cell larger than the import's tiles gives its value to each).
void NameTiledMaps(const ImportRequest& request, const TiledMap& tiled, TileSize tile,
                   MadeTiles& made) {
  const std::string base = DataBase(request.pictures.front());
  made.maps.clear();
  made.properties.clear();
  for (std::size_t l = 0; l < tiled.layers.size() && l < made.tiles.maps.size(); ++l) {
    const TiledLayer& layer = tiled.layers[l];
    made.maps.push_back(base + (tiled.layers.size() > 1 ? "_" + layer.name : "") + ".gbm");
    const ImportedMap& map = made.tiles.maps[l];
    std::vector<MadeMap::Property> properties;
    for (const auto& [name, values] : layer.properties) {
      MadeMap::Property p{name, {}};
      for (std::uint32_t y = 0; y < map.height; ++y) {
        for (std::uint32_t x = 0; x < map.width; ++x) {
          const std::size_t at = std::size_t{y * tile.height / tiled.tile_height} * layer.width +
                                 x * tile.width / tiled.tile_width;
          p.values.push_back(
              static_cast<std::uint16_t>(std::min<std::uint32_t>(values[at], 0xffff)));
        }
      }
      properties.push_back(std::move(p));
    }
    made.properties.push_back(std::move(properties));
  }
}

// The tiles and map of a game's binary data; nothing after a box that says why. They make a
// tileset of their own, as sprites do.
std::optional<MadeTiles> TilesOfBinary(const ImportRequest& request, const Target& target,
                                       Prompts& prompts) {
  const BinaryPaths& paths = *request.binary;
  if (StandsInTheWay(request, target, "binary data", prompts)) return std::nullopt;
  BinaryData data;
  data.width = paths.width;
  data.map_16bit = paths.map_16bit;
  const auto read = [&prompts](const std::string& path,
                               std::optional<std::vector<std::uint8_t>>& into) {
    if (path.empty()) return true;
    into = ReadWhole(path, "a file of data", prompts);
    return into.has_value();
  };
  std::optional<std::vector<std::uint8_t>> tiles;
  if (!read(paths.tiles, tiles) || !read(paths.map, data.map) ||
      !read(paths.attributes, data.attributes) || !read(paths.palettes, data.palettes)) {
    return std::nullopt;
  }
  data.tiles = std::move(*tiles);
  std::vector<std::string> problems;
  std::optional<ImportedTiles> made = ReadBinaryData(data, problems);
  for (const std::string& problem : problems) prompts.message_box(kCouldNotImport, problem);
  if (!made) return std::nullopt;
  MadeTiles out{std::move(*made), {}, {}};
  if (!paths.map.empty()) out.maps.push_back(DataBase(paths.map) + ".gbm");
  return out;
}

// The pictures of the import: a Tiled map's layers (moved out of the map, which keeps their
// names and properties), or the pictures read; none for binary data. False after a box that
// says why not.
bool ReadPictures(const ImportRequest& request, ImportOptions& options, Readout& readout,
                  Prompts& prompts, std::optional<std::vector<RgbaPicture>>& pictures,
                  std::optional<TiledMap>& tiled) {
  if (IsTiledMap(request)) {
    tiled = ReadTiled(request.pictures.front(), prompts);
    if (!tiled) return false;
    pictures.emplace();
    for (TiledLayer& layer : tiled->layers) pictures->push_back(std::move(layer.picture));
    return true;
  }
  if (request.binary) return true;
  pictures = ReadInputs(request, options, readout, prompts);
  return pictures.has_value();
}

// The import's summary text of the readout: the summary, the line of the clear colour and the
// warnings.
std::string ReadoutText(const ImportReport& report) {
  std::string text = ImportSummary(report);
  if (const std::string clear = ClearColourLine(report); !clear.empty()) text += "\r\n" + clear;
  for (const std::string& warning : report.warnings) text += "\r\nwarning: " + warning;
  return text;
}

// Whether the border drawn back from its file shows every pixel of the picture as the device
// shows it, the fully transparent ones transparent; a box names the first pixel that differs.
bool DrawsAsTheBorder(const std::vector<std::uint8_t>& file, const RgbaPicture& picture,
                      const ImportOptions& options, Prompts& prompts) {
  std::string why;
  const std::optional<SgbBorder> border = ReadBorderFile(file, why);
  if (!border) {
    prompts.message_box(kCouldNotImport, Format("%s: the border could not be read back (%s); "
                                                "nothing is written",
                                                Escaped(picture.name).c_str(), why.c_str()));
    return false;
  }
  const BorderPicture drawn = DrawBorder(*border);
  for (std::size_t i = 0; i < drawn.transparent.size(); ++i) {
    const std::uint8_t* p = picture.rgba.data() + i * 4;
    const bool clear = FullyTransparent(p, options);
    bool same = clear == drawn.transparent[i];
    for (std::size_t k = 0; k < 3 && same && !clear; ++k)
      same = (p[k] >> 3) == (drawn.rgb[i * 3 + k] >> 3);
    if (same) continue;
    prompts.message_box(
        kCouldNotImport,
        Format("%s: the border drawn back differs at pixel (%u, %u); nothing is "
               "written",
               Escaped(picture.name).c_str(), static_cast<unsigned>(i % kBorderWidth),
               static_cast<unsigned>(i / kBorderWidth)));
    return false;
  }
  return true;
}

// A Super Game Boy border's picture made into NAME.border in the folder, beside whatever
// stands there (a border belongs to no tileset).
ImportReport ImportBorder(const ImportRequest& request, Readout& readout, Prompts& prompts) {
  ImportReport report;
  const std::optional<Folder> folder = OpenOrMake(request.folder, prompts);
  if (!folder) return report;
  std::optional<RgbaPicture> picture = ReadPicture(request.border, readout, prompts);
  if (!picture) return report;
  readout.set_text(TextArea::kFile, "choosing the palettes and the tiles of the border...");
  std::vector<std::string> problems;
  const std::optional<MadeBorder> made = MakeBorder(*picture, request.options, problems);
  for (const std::string& problem : problems) prompts.message_box(kCouldNotImport, problem);
  if (!made) return report;
  const std::string name = (request.name.empty() ? PictureBase(request.border) : request.name) +
                           std::string(kBorderExtension);
  const std::vector<Made> files = {{name, BorderFileBytes(made->border)}};
  const std::optional<FolderLock> lock = LockFolder(*folder, readout, prompts);
  if (!lock || !NamesFree(*folder, files, request.force, false, prompts) ||
      !DrawsAsTheBorder(files[0].bytes, *picture, request.options, prompts)) {
    return report;
  }
  readout.set_text(TextArea::kFile, Format("writing %s", Escaped(name).c_str()));
  if (!WriteFiles(*folder, files, prompts)) return report;
  report.written = true;
  report.border = true;
  report.tiles = made->border.tile_count();
  report.palettes = made->border.palettes.size();
  report.proven = made->proven;
  report.files = {name};
  report.warnings = made->warnings;
  readout.set_text(TextArea::kFile, ReadoutText(report));
  return report;
}

}  // namespace

ImportReport RunImport(const ImportRequest& request, Readout& readout, Prompts& prompts) {
  if (!request.border.empty()) return ImportBorder(request, readout, prompts);
  ImportReport report;
  const std::optional<Folder> folder = OpenOrMake(request.folder, prompts);
  if (!folder) return report;
  ImportOptions options = request.options;
  std::optional<std::vector<RgbaPicture>> pictures;
  std::optional<TiledMap> tiled;
  if (!ReadPictures(request, options, readout, prompts, pictures, tiled)) return report;
  const std::string& given = GivenPalettesFile(request);
  const std::optional<FolderLock> lock = LockFolder(*folder, readout, prompts);
  if (!lock) return report;
  const std::optional<Target> target = ChooseTarget(*folder, request, prompts);
  if (!target) return report;
  std::optional<StandingTileset> standing;
  if (target->standing && !ReadTarget(*folder, *target, request, options, standing, prompts)) {
    return report;
  }
  std::optional<MadeTiles> made =
      request.binary
          ? TilesOfBinary(request, *target, prompts)
          : TilesOfPictures(request, std::move(*pictures), *target, options, readout, prompts);
  if (made && tiled) NameTiledMaps(request, *tiled, options.tile, *made);
  if (!made || (standing && !NewPalettesFree(*standing, made->tiles, prompts))) return report;
  const ImportedTiles* tiles = &made->tiles;
  const std::vector<std::string>& maps = made->maps;
  const std::vector<RgbaPicture>& drawn = made->drawn;
  std::optional<std::vector<std::uint8_t>> tileset_bytes =
      standing ? AddedTilesetBytes(*folder, *standing, *tiles)
               : NewTilesetBytes(*tiles, target->tileset);
  if (!tileset_bytes) {
    prompts.message_box(kCouldNotRead, Format("%s: it could not be read again; nothing is written",
                                              Escaped(target->tileset).c_str()));
    return report;
  }
  const std::vector<Made> files =
      MakeFiles(*tiles, target->tileset, std::move(*tileset_bytes), maps, made->properties);
  if (!NamesFree(*folder, files, request.force, target->standing, prompts)) return report;
  readout.set_text(TextArea::kFile, "drawing the maps back...");
  if (!DrawsAsThePictures(files, drawn, options, prompts) ||
      (standing && !EarlierMapsDrawAsBefore(*folder, *standing, files[0].bytes, prompts))) {
    return report;
  }

  readout.set_text(TextArea::kFile, Format("writing %s and %s", target->tileset.c_str(),
                                           Counted(maps.size(), "map", "maps").c_str()));
  if (!WriteFiles(*folder, files, prompts)) return report;
  report = WrittenReport(*tiles, files);
  report.palettes_from = request.binary ? request.binary->palettes : given;
  report.greys = request.binary && request.binary->palettes.empty();
  readout.set_text(TextArea::kFile, ReadoutText(report));
  return report;
}

}  // namespace pixolan
