#include "importer/import_run.h"

#include <algorithm>
#include <optional>

#include "files/made_files.h"
#include "importer/palette_file.h"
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

std::optional<RgbaPicture> ReadPicture(const std::string& path, Readout& readout,
                                       Prompts& prompts) {
  readout.set_text(TextArea::kFile, Format("reading picture: %s", Escaped(path).c_str()));
  std::string reason;
  std::optional<File> file = File::OpenForReading(path, &reason);
  if (!file) {
    prompts.message_box(kCouldNotOpen, WithReason(Escaped(path), reason));
    return std::nullopt;
  }
  const std::uint64_t size = file->size();
  if (size > kMaxPictureFile) {
    prompts.message_box(kCouldNotImport,
                        Format("%s: %llu bytes, more than the %llu a picture is read to",
                               Escaped(path).c_str(), static_cast<unsigned long long>(size),
                               static_cast<unsigned long long>(kMaxPictureFile)));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
  if (file->read_error() != 0) {
    prompts.message_box(kCouldNotRead, WithReason(Escaped(path), SystemReason(file->read_error())));
    return std::nullopt;
  }
  std::optional<DecodedPng> png = DecodePng(bytes, reason);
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

std::vector<Made> MakeFiles(const ImportedTiles& tiles, const std::string& tileset,
                            const std::vector<std::string>& maps) {
  MadeTileset t;
  t.name = tileset.substr(0, tileset.size() - 4);
  t.width = static_cast<std::uint16_t>(tiles.size.width);
  t.height = static_cast<std::uint16_t>(tiles.size.height);
  for (const auto& tile : tiles.tiles) t.pixels.insert(t.pixels.end(), tile.begin(), tile.end());
  for (const std::vector<Rgb>& colours : tiles.palettes) {
    Palette palette{};  // a palette of fewer colours is filled up with black
    for (std::size_t c = 0; c < colours.size() && c < palette.size(); ++c) {
      // The fully transparent pixels' colour 0 is white in the file, which holds no
      // transparency.
      const Rgb rgb = colours[c] == kClearColour ? 0xffffffu : colours[c];
      palette[c] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)};
    }
    t.palettes.push_back(palette);
  }
  t.tile_palettes.assign(tiles.tile_palettes.begin(), tiles.tile_palettes.end());
  std::vector<Made> files = {{tileset, TilesetBytes(t)}};
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const ImportedMap& map = tiles.maps[i];
    MadeMap m{tileset, map.width, map.height, {}};
    for (const ImportedCell& c : map.cells) {
      m.cells.push_back({c.tile, c.hflip, c.vflip, c.palette, 0});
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
    const std::vector<Colour> colours = drawing->colours();
    MapDrawing::Band band;
    const std::size_t width = picture.width;
    for (std::uint64_t b = 0; b < drawing->bands(); ++b) {
      if (!drawing->draw_band(b, band, &failure)) {
        prompts.message_box(kCouldNotImport, failure.text);
        return false;
      }
      for (std::size_t k = 0; k < band.colours.size(); ++k) {
        const std::size_t x = k % width, y = b * drawing->band_height() + k / width;
        const std::uint8_t* want = picture.rgba.data() + 4 * (y * width + x);
        const Colour& got = colours[band.colours[k]];
        const Rgb drawn = (Rgb{got.red} << 16) | (Rgb{got.green} << 8) | got.blue;
        const Rgb shown = (Rgb{want[0]} << 16) | (Rgb{want[1]} << 8) | want[2];
        if (want[3] < opaque || DeviceColour(drawn) == DeviceColour(shown)) continue;
        prompts.message_box(
            kCouldNotImport,
            Format("%s: its map would draw the pixel at (%s, %s) as #%02x%02x%02x, not "
                   "#%02x%02x%02x; nothing is written",
                   Escaped(picture.name).c_str(), std::to_string(x).c_str(),
                   std::to_string(y).c_str(), got.red, got.green, got.blue, want[0], want[1],
                   want[2]));
        return false;
      }
    }
  }
  return true;
}

// Whether the names can be written into the folder: no two maps of one name, nothing of
// those names there already and no other tileset beside them, unless force says so.
bool NamesFree(const Folder& folder, const std::vector<Made>& files, bool force, Prompts& prompts) {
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
  if (force) return true;
  // By the listing, without regard to case, as the scan finds the files: a picture's name may
  // hold the listing's wildcards.
  std::vector<std::string> standing;
  for (const FolderEntry& e : folder.list("*")) standing.push_back(LowerCase(e.name));
  for (const Made& f : files) {
    if (std::find(standing.begin(), standing.end(), LowerCase(f.name)) != standing.end()) {
      prompts.message_box(kCouldNotImport,
                          Format("%s stands in %s already; it is not replaced",
                                 Escaped(f.name).c_str(), Escaped(folder.path()).c_str()));
      return false;
    }
  }
  for (const FolderEntry& e : folder.list("*.gbr")) {
    if (e.is_folder || LowerCase(e.name) == LowerCase(files[0].name)) continue;
    prompts.message_box(kCouldNotImport,
                        Format("%s holds the tileset %s: a second one would make a folder of "
                               "several tilesets, where Optimize and the map exports need one",
                               Escaped(folder.path()).c_str(), Escaped(e.name).c_str()));
    return false;
  }
  return true;
}

}  // namespace

std::string ImportSummary(const ImportReport& report) {
  return Format("imported: %s, %s, %s (%s)",
                Counted(report.files.size() - 1, "map", "maps").c_str(),
                Counted(report.tiles, "tile", "tiles").c_str(),
                Counted(report.palettes, "palette", "palettes").c_str(),
                !report.palettes_from.empty()
                    ? ("as " + Escaped(report.palettes_from) + " gives them").c_str()
                : report.proven ? "the fewest there are"
                                : "not proven the fewest");
}

std::string ClearColourLine(const ImportReport& report) {
  const std::vector<std::size_t>& p = report.clear_palettes;
  if (p.empty()) return {};
  std::string which;
  for (std::size_t k = 0; k < p.size(); ++k) {
    which += (k == 0 ? "" : k + 1 == p.size() ? " and " : ", ") + std::to_string(p[k]);
  }
  return Format("colour 0 of %s %s stands for the fully transparent pixels; the tileset gives it "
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
  std::string name = request.name.empty() ? PictureBase(request.pictures.front()) : request.name;
  if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".gbr") {
    name.resize(name.size() - 4);
  }
  return name + ".gbr";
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
  for (const Made& f : files) report.files.push_back(f.name);
  return report;
}

}  // namespace

ImportReport RunImport(const ImportRequest& request, Readout& readout, Prompts& prompts) {
  ImportReport report;
  const std::optional<Folder> folder = OpenOrMake(request.folder, prompts);
  if (!folder) return report;
  std::vector<RgbaPicture> pictures;
  for (const std::string& path : request.pictures) {
    std::optional<RgbaPicture> picture = ReadPicture(path, readout, prompts);
    if (!picture) return report;
    pictures.push_back(std::move(*picture));
  }
  if (pictures.empty()) return report;
  ImportOptions options = request.options;
  const std::string& given = request.keep_palette_order ? request.pictures.front() : request.palettes;
  if (!given.empty() &&
      !ReadGivenPalettes(given, request.keep_palette_order ? PngOwnPalettes : ParsePaletteFile,
                         options, prompts)) {
    return report;
  }
  readout.set_text(TextArea::kFile, "choosing the palettes and the tiles...");
  std::vector<std::string> problems;
  const std::optional<ImportedTiles> tiles = CutIntoTiles(pictures, options, problems, &readout);
  for (const std::string& problem : problems) prompts.message_box(kCouldNotImport, problem);
  if (!tiles) return report;

  const std::string tileset = TilesetName(request);
  std::vector<std::string> maps;
  for (const std::string& path : request.pictures) maps.push_back(PictureBase(path) + ".gbm");
  const std::vector<Made> files = MakeFiles(*tiles, tileset, maps);
  // Held from the checks of what stands in the folder to the last file put in place, so that
  // of two imports at once the second sees what the first wrote.
  std::string reason;
  const std::optional<FolderLock> lock = FolderLock::Take(
      folder->path(),
      [&] {
        readout.waiting(TextArea::kFile,
                        Format("waiting for another run that writes %s", folder->path().c_str()));
      },
      &reason);
  if (!lock) {
    prompts.message_box(kCouldNotImport, WithReason(Escaped(folder->path()),
                                                    "its lock could not be taken: " + reason +
                                                        "; nothing is written"));
    return report;
  }
  if (!NamesFree(*folder, files, request.force, prompts)) return report;
  readout.set_text(TextArea::kFile, "drawing the maps back...");
  if (!DrawsAsThePictures(files, pictures, options, prompts)) return report;

  readout.set_text(TextArea::kFile, Format("writing %s and %s", tileset.c_str(),
                                           Counted(maps.size(), "map", "maps").c_str()));
  if (!WriteFiles(*folder, files, prompts)) return report;
  report = WrittenReport(*tiles, files);
  report.palettes_from = given;
  std::string text = ImportSummary(report);
  if (const std::string clear = ClearColourLine(report); !clear.empty()) text += "\r\n" + clear;
  for (const std::string& warning : report.warnings) text += "\r\nwarning: " + warning;
  readout.set_text(TextArea::kFile, text);
  return report;
}

}  // namespace pixolan
