/*
 * Turns the import command's flags into one ImportRequest, runs it through a Session and prints
 * what came of it. DescribeImport ties the flags to fields of Request, which the parse fills;
 * RunImportCommand then has ImportFlagsAgree refuse the combinations the parser's own checks let
 * through. Only a request that passes may reach ImportRequestOf, which takes the last path as the
 * folder and reads sizes without testing them again. Pictures, --binary and --sgb-border are three
 * kinds of input that share one list of paths, so the number of paths wanted depends on which is
 * given.
 */
#include "cli/import_command.h"

#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/request_checks.h"
#include "cli/terminal_prompts.h"
#include "cli/terminal_readout.h"
#include "cli/warnings.h"
#include "platform/desktop.h"
#include "platform/folder.h"
#include "platform/text.h"
#include "session/session.h"

namespace pixolan {

namespace {

// "WxH" of --tile-size, as CLI11 has checked it to be one of the four.
TileSize ParseTileSize(const std::string& text) {
  // Needs digits on both sides of an 'x', as std::stoul throws on a text without a number. The
  // IsMember checks of --tile-size and --sprite-size see to that, and the default "8x8" fits too.
  // "8x16" has its x at index 1 and gives {8, 16}.
  const std::size_t x = text.find('x');
  return {static_cast<std::uint32_t>(std::stoul(text.substr(0, x))),
          static_cast<std::uint32_t>(std::stoul(text.substr(x + 1)))};
}

// "WxH" of --sprites: two numbers of 1 to 256; nothing for another text.
std::optional<TileSize> ParseFrameSize(const std::string& text) {
  // Takes free text, unlike ParseTileSize: the parser puts no check on --sprites, so a malformed
  // size has to come back as nothing rather than throw.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const std::optional<std::uint32_t> w = ParseNumber(text.substr(0, x), 256);
  const std::optional<std::uint32_t> h = ParseNumber(text.substr(x + 1), 256);
  // Zero is refused here because 0 is a multiple of 8: "0x16" would otherwise pass the remainder
  // tests in ImportFlagsAgree.
  if (!w || !h || *w == 0 || *h == 0) return std::nullopt;
  return TileSize{*w, *h};
}

// The usage errors of --binary's flags said, each; false when there was one.
bool BinaryFlagsAgree(const Request& request, std::ostream& err) {
  // Stays true while the flags agree. The lambda clears it and lets the checks go on, so one run
  // can report several errors.
  bool usage = true;
  const auto say = [&](const char* what) {
    err << "pixolan import: " << what << '\n';
    usage = false;
  };
  // Without --binary only the flags that depend on it can be wrong. Returning here keeps the rules
  // below from refusing an ordinary import, which names a picture as well as the folder.
  if (!request.binary_tiles) {
    if (request.binary_map || request.binary_attributes || request.binary_width ||
        request.binary_16bit) {
      say("--map, --attributes, --width and --map-16bit go with --binary");
    }
    return usage;
  }
  // The tiles' file is the value of --binary itself, so the folder is the one path left in
  // import_paths.
  if (request.import_paths.size() != 1) say("with --binary give the folder alone, no picture");
  // Compares presence, not values: both or neither pass, and exactly one of the two is an error.
  if (request.binary_map.has_value() != request.binary_width.has_value()) {
    say("--map and --width go together: the map's cells and how many a row");
  }
  if (request.binary_attributes && (!request.binary_map || request.binary_16bit)) {
    say("--attributes goes with an 8-bit --map: a 16-bit map holds its attributes");
  }
  if (request.sprites || request.keep_palette_order) {
    say("--sprites and --keep-palette-order take pictures, not --binary");
  }
  return usage;
}

// The usage errors of --sgb-border said; false when there was one.
bool BorderFlagsAgree(const Request& request, std::ostream& err) {
  // A request without a border has nothing to check, whatever its other flags.
  if (!request.sgb_border_picture) return true;
  bool usage = true;
  if (request.import_paths.size() != 1) {
    err << "pixolan import: with --sgb-border give the folder alone, no other picture\n";
    usage = false;
  }
  // --name is left out of this list because it still names the border. --sprite-size and --map
  // need no mention either: without --sprites or --binary, both refused here, the other checks
  // report them.
  if (request.binary_tiles || request.sprites || request.palettes || request.keep_palette_order ||
      request.dmg || request.tile_size) {
    err << "pixolan import: --sgb-border makes a border of its own: --binary, --sprites, "
           "--palettes, --keep-palette-order, --dmg and --tile-size do not go with it\n";
    usage = false;
  }
  return usage;
}

// The usage errors of the import's flags said, each; false when there was one.
bool ImportFlagsAgree(const Request& request, std::ostream& err) {
  bool usage = BinaryFlagsAgree(request, err);
  // The call stands left of && on purpose: with usage first, an earlier error would short-circuit
  // it and the border's errors would go unsaid.
  usage = BorderFlagsAgree(request, err) && usage;
  // The last path is the folder, so one picture makes two paths. The other two kinds of input want
  // exactly one path, which their own checks have tested by now.
  if (!request.binary_tiles && !request.sgb_border_picture && request.import_paths.size() < 2) {
    err << "pixolan import: give one picture at least, and the folder last\n";
    usage = false;
  }
  // The name becomes a file name inside the folder, so separators of either kind are refused,
  // which keeps it from pointing into another folder.
  if (request.import_name && (request.import_name->empty() ||
                              request.import_name->find_first_of("/\\") != std::string::npos ||
                              HoldsControlCharacter(*request.import_name))) {
    err << "pixolan import: --name " << Escaped(*request.import_name)
        << ": give a file name, no folder\n";
    usage = false;
  }
  // Each of the two fixes the palettes and their order, one from a file and the other from the
  // first picture, so only one can hold.
  if (request.palettes && request.keep_palette_order) {
    err << "pixolan import: --palettes and --keep-palette-order exclude each other\n";
    usage = false;
  }
  if (request.sprites) {
    const std::optional<TileSize> frame = ParseFrameSize(*request.sprites);
    // An absent --sprite-size compares unequal to "8x16" and so counts as 8 high, the default that
    // ImportRequestOf also falls back on.
    const std::uint32_t high = request.sprite_size == "8x16" ? 16 : 8;
    // A frame has to divide into whole sprites. 16x24 passes with 8x8 sprites, but with 8x16 ones
    // 24 % 16 leaves 8 and it is refused. An unreadable, zero or too large size arrives as an
    // empty frame and gets the same message.
    if (!frame || frame->width % 8 != 0 || frame->height % high != 0) {
      err << "pixolan import: --sprites " << Escaped(*request.sprites)
          << ": give the frames' size WxH, W a multiple of 8 and H of " << high
          << " (the sprites' height), each at most 256\n";
      usage = false;
    }
    // Both flags would set the same tile size in ImportRequestOf, where --tile-size would win over
    // --sprite-size.
    if (request.tile_size) {
      err << "pixolan import: --tile-size and --sprites exclude each other (--sprite-size "
             "gives the sprites' size)\n";
      usage = false;
    }
  } else if (request.sprite_size) {
    err << "pixolan import: --sprite-size goes with --sprites\n";
    usage = false;
  }
  return usage;
}

// What the command asks the import for.
ImportRequest ImportRequestOf(const Request& request) {
  // Call this only after ImportFlagsAgree: end() - 1 and back() need at least one path. "a.png
  // b.png out" gives two pictures and the folder out; with --binary or --sgb-border the picture
  // list stays empty. The tile size falls back from --tile-size to --sprite-size to 8x8, and
  // tile_size_given keeps a typed 8x8 apart from that default.
  ImportRequest import;
  import.pictures.assign(request.import_paths.begin(), request.import_paths.end() - 1);
  import.folder = AbsolutePath(request.import_paths.back());
  import.name = request.import_name.value_or("");
  import.options.tile =
      ParseTileSize(request.tile_size.value_or(request.sprite_size.value_or("8x8")));
  import.tile_size_given = request.tile_size.has_value();
  import.options.dmg = request.dmg;
  import.options.hflip_redundancy = request.import_hflip;
  import.options.vflip_redundancy = request.import_vflip;
  // The cast loses nothing, as the parser has held the number to 1 to 255.
  if (request.alpha_threshold) {
    import.options.alpha_threshold = static_cast<std::uint8_t>(*request.alpha_threshold);
  }
  import.palettes = request.palettes.value_or("");
  import.keep_palette_order = request.keep_palette_order;
  import.force = request.force;
  if (request.sprites) import.frame = ParseFrameSize(*request.sprites);
  // Flags not given become empty paths and a width of 0. The width is present exactly when the map
  // is, by BinaryFlagsAgree.
  if (request.binary_tiles) {
    import.binary = BinaryPaths{*request.binary_tiles,
                                request.binary_map.value_or(""),
                                request.binary_attributes.value_or(""),
                                request.palettes.value_or(""),
                                static_cast<std::uint32_t>(request.binary_width.value_or(0)),
                                request.binary_16bit};
    import.palettes.clear();  // they are the data's 15-bit palettes, not the artist's file
  }
  if (request.sgb_border_picture) import.border = *request.sgb_border_picture;
  return import;
}

// The flags of the inputs other than pictures: sprite sheets and a game's binary data.
void DescribeSheetsAndData(CLI::App& command, Request& request) {
  // The options write straight into request, so it must outlive the parse. Most fields here are
  // optionals, and one left empty means the flag was not given, which the checks above depend on.
  // The pointer only lets the option chains start alike.
  CLI::App* import = &command;
  import
      ->add_option("--sprites", request.sprites,
                   "The pictures are sprite sheets, cut into frames of WxH pixels (left to "
                   "right, top to bottom): the tileset holds the sprites' tiles, tile 0 blank, "
                   "and each frame is a map SHEET_N.gbm (N from 0), its fully transparent pieces "
                   "naming tile 0. A sprite palette is three colours and the transparent one; "
                   "at most 8 palettes (2 of greys with --dmg). The folder must hold no other "
                   "tileset.")
      ->type_name("WxH");
  import
      ->add_option("--sprite-size", request.sprite_size,
                   "With --sprites: the hardware sprites' size, 8x8 (default) or 8x16.")
      ->check(CLI::IsMember({"8x8", "8x16"}))
      ->type_name("WxH");
  import
      ->add_option("--binary", request.binary_tiles,
                   "Make a game's binary data back into files, in place of pictures: TILES, 2bpp "
                   "tiles (16 bytes a tile), become the tileset TILES.gbr (less its extension); "
                   "with --map and --width a map of its own, with --palettes FILE the data's "
                   "15-bit palettes (8 bytes a palette) in place of greys. Exporting them gives "
                   "the same bytes back.")
      ->type_name("TILES");
  import
      ->add_option("--map", request.binary_map,
                   "With --binary: the map, a tile byte a cell (8-bit), or attribute and tile "
                   "(--map-16bit), row by row; it becomes MAP.gbm.")
      ->type_name("MAP");
  import
      ->add_option("--attributes", request.binary_attributes,
                   "With --binary and an 8-bit --map: its attribute bytes, a cell each (flips, "
                   "palette, bank, priority).")
      ->type_name("ATTR");
  import->add_option("--width", request.binary_width, "With --map: the map's cells a row.")
      ->transform(NumberForms())
      ->check(CLI::Range(1, 1024))
      ->type_name("W");
  import->add_flag("--map-16bit", request.binary_16bit,
                   "With --map: two bytes a cell, the attribute byte then the tile byte.");
  import
      ->add_option("--sgb-border", request.sgb_border_picture,
                   "Make BORDER, a 256x224 picture whose middle 160x144 is fully transparent, "
                   "into a Super Game Boy border, FOLDER/BORDER.border (less .png; --name NAME): "
                   "8x8 tiles of 4 bits a pixel (at most 256, mirror images one), in at most 3 "
                   "palettes of 15 colours and the transparent one. export --sgb-border writes "
                   "it (docs/sgb-border.md).")
      ->type_name("BORDER");
}

}  // namespace

void DescribeImport(CLI::App& command, std::string_view, Request& request) {
  // As in DescribeSheetsAndData, request is bound by reference. Its positional list takes the
  // pictures and the folder together; nothing separates them until ImportRequestOf splits off the
  // last.
  CLI::App* import = &command;
  import
      ->add_option("--name", request.import_name,
                   "The tileset's name, NAME.gbr (default: the first picture's name).")
      ->type_name("NAME");
  import
      ->add_option("--tile-size", request.tile_size,
                   "The tiles' size: 8x8 (default), 8x16, 16x16 or 32x32; a picture's sides must "
                   "be multiples of it. Pictures added to the folder's tileset take its size.")
      ->check(CLI::IsMember({"8x8", "8x16", "16x16", "32x32"}))
      ->type_name("WxH");
  import->add_flag("--dmg", request.dmg,
                   "For the original Game Boy: at most 4 greys, in one palette.");
  import
      ->add_option("--alpha-threshold", request.alpha_threshold,
                   "Take a pixel whose alpha is below N as fully transparent, the others as "
                   "opaque (1 to 255), for pictures with soft edges; without it a pixel that "
                   "is neither is refused.")
      ->transform(NumberForms())
      ->check(CLI::Range(1, 255))
      ->type_name("N");
  import
      ->add_option("--palettes", request.palettes,
                   "The palettes, in order, as FILE gives them: #rrggbb colours (a line a "
                   "palette), GIMP's .gpl or JASC's .pal (four colours a palette), or a PNG "
                   "(each four pixels of a row a palette). Every tile's colours must be of one "
                   "of them; its fully transparent pixels take colour 0.")
      ->type_name("FILE");
  import->add_flag("--keep-palette-order", request.keep_palette_order,
                   "Take the first picture's own palette (an indexed PNG's), four entries a "
                   "palette, in order, as --palettes takes a file's.");
  import->add_flag("--hflip-redundancy", request.import_hflip,
                   "A tile and its mirror image left to right are one tile, the cells flipped.");
  import->add_flag("--vflip-redundancy", request.import_vflip,
                   "A tile and its mirror image top to bottom are one tile, the cells flipped.");
  // CLI11 lists options in the order they are added, so the place of this call puts these flags
  // before --force in the help.
  DescribeSheetsAndData(*import, request);
  import->add_flag("--force", request.force,
                   "Make a tileset of the pictures' own, replacing files of the names the import "
                   "writes, beside or in place of the folder's tileset (never one that another "
                   "map names).");
  import
      ->add_option("PICTURES", request.import_paths,
                   "The pictures (PNG files), then FOLDER, where the files go: added to its "
                   "tileset if it has one. A Tiled map (MAP.tmx, orthogonal, its tilesets' "
                   "images PNGs of tiles of multiples of 8) in place of the pictures becomes "
                   "MAP.gbr and a map a tile layer (MAP.gbm, or MAP_LAYER.gbm for several), "
                   "its flips in the cells and its tiles' integer properties the map's "
                   "location properties.")
      ->required();
}

int RunImportCommand(std::string_view, const Request& request, const Streams& streams) {
  std::ostream& out = streams.out;
  std::ostream& err = streams.err;
  // Comes before the session is made, so a usage error ends the run with nothing imported.
  if (!ImportFlagsAgree(request, err)) return UsageError("import", err);
  TerminalReadout readout(out, err, streams.draw_progress && !request.quiet, request.verbose);
  // The callback holds readout by reference, and session uses both objects, so the three must be
  // declared in this order to be destroyed in the reverse one.
  TerminalPrompts prompts(err, {}, {}, [&readout] { readout.clear_progress(); });
  Session session(readout, prompts);
  const ImportReport report = session.import_pictures(ImportRequestOf(request));
  // The progress bar is drawn on err, where the warnings go next, so it is cleared first to keep
  // them off its line.
  readout.clear_progress();
  Warnings warnings(err);
  for (const std::string& warning : report.warnings) warnings.say(warning);
  // --quiet drops only this summary; warnings have been printed already, and it does not alter the
  // status.
  if (report.written && !request.quiet) {
    out << ImportSummary(report) << '\n';
    if (const std::string clear = ClearColourLine(report); !clear.empty()) out << clear << '\n';
  }
  // Warnings alone fail the run only with --strict. An import that was written with one warning
  // and no messages ends with kExitDone, but with kExitWithMessages under --strict.
  const bool strict_failure = request.strict && warnings.count() > 0;
  return !report.written || prompts.message_count() > 0 || strict_failure ? kExitWithMessages
                                                                          : kExitDone;
}

}  // namespace pixolan
