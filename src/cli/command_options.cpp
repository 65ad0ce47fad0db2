/*
 * Declares the command line's flags on CLI11 apps and binds them to the fields of one Request, so
 * that parsing the arguments is what fills it. The bindings are references: the Request must stay
 * where it is, with its arrays unresized, until parsing is over. Each Add function serves one kind
 * of command, and the caller combines them; calling the same one twice on a command makes CLI11
 * throw, as a name may be added only once. DescribeProgram sets up the program itself and belongs
 * before the commands are created, while AddGeneralFooters walks the commands that exist and so
 * comes after them. An option that is not given leaves its field untouched, so defaults named in
 * the help live in the Request and not here.
 */
#include "cli/command_options.h"

#include "app/control.h"
#include "cli/flag_help.h"
#include "formats/syntax.h"
#include "platform/text.h"

namespace pixolan {

namespace {

// What every help ends with.
constexpr std::string_view kFooter =
    "A run behaves as the window does when the same folder is chosen, the same boxes ticked "
    "and the button pressed. Exit status: 0 done, 1 done but a message was shown or the "
    "button was not available, 2 usage error.";

}  // namespace

// Numbers as game developers write them, 42, 0x2A, $2A or %101010, handed on as decimal; any
// other text is left for the option's own check to refuse.
CLI::Validator NumberForms() {
  // CLI11 puts a transform ahead of an option's checks, whatever the order of the calls, so a
  // Range check sees the decimal text made here. For --tile-offset, 0x80 becomes 128 and passes 0
  // to 255, while 0x100 becomes 256 and is refused. The empty description keeps the validator out
  // of the type shown in the help.
  return CLI::Validator(
      [](std::string& text) {
        // The limit is the largest 32-bit value, so this step only changes the notation; narrower
        // ranges are left to each option. The text is rewritten in place: $2A leaves here as 42.
        if (const std::optional<std::uint32_t> n = ParseNumber(text, 0xffffffffu)) {
          text = std::to_string(*n);
        }
        // An empty string tells CLI11 that the value is accepted. It is returned for unreadable
        // text too, so that the error comes from the later check or the conversion, which knows
        // what the option wanted.
        return std::string();
      },
      "", "number forms");
}

namespace {

// The names --syntax takes: the syntaxes' rows of the forms' table.
std::vector<std::string> SyntaxNames() {
  std::vector<std::string> names;
  for (const OutputForm& form : OutputForms()) {
    // A row without a name is an output form that --syntax cannot select, so it must not become an
    // accepted value.
    if (!form.name.empty()) names.emplace_back(form.name);
  }
  return names;
}

}  // namespace

// The tables of boxes and scale edits drive the first two loops, so a new row there becomes a flag
// here without further code. The dialogs' questions have no such table and are written out one by
// one.
void AddRunOptions(CLI::App& command, Request& request) {
  for (std::size_t i = 0; i < CheckBoxes().size(); ++i) {
    const CheckBox& box = CheckBoxes()[i];
    // The index is the only link between a box and its answer: ticked must have a slot for every
    // row of CheckBoxes(), in the same order, or a flag would tick another box.
    command.add_flag(FlagName(box.name), request.ticked[i], FlagHelp(box.id))->group("Options");
  }
  for (std::size_t i = 0; i < ScaleEdits().size(); ++i) {
    const ScaleEdit& edit = ScaleEdits()[i];
    // The same pairing by index holds between ScaleEdits() and scales.
    command.add_option(FlagName(edit.name), request.scales[i], FlagHelp(edit.id))
        ->type_name("F")
        ->group("Options");
  }
  command
      .add_flag("--wav", request.wav,
                "Accept \"Export Wav Files?\": convert the folder's wave files into 4-bit "
                "samples in exported/. Without it, nothing is converted.")
      ->group("Dialogs");
  // The field holds the negative: true means that the box is unticked, so a run without the flag
  // leaves resampling on.
  command
      .add_flag("--no-resample", request.no_resample,
                "Untick \"Resample to:\": convert at the source rate.")
      ->group("Dialogs");
  // The 8192 in the help is only text and is not handed to CLI11; it has to agree with the value
  // the Request starts with.
  command
      .add_option("--resample-rate", request.resample_rate,
                  "The rate to resample to, 0 to 48000 Hz (default 8192).")
      ->transform(NumberForms())
      ->type_name("N")
      ->group("Dialogs");
  command
      .add_flag("--batch-palettes", request.batch_palettes,
                "In a folder of several tilesets, export every tileset's palettes.")
      ->group("Dialogs");
  command
      .add_flag("--batch-tilesets", request.batch_tilesets,
                "In a folder of several tilesets, export every tileset's tiles.")
      ->group("Dialogs");
  // DescribeProgram binds the program's own --strict to this same field. Since a flag that is not
  // given writes nothing, one given before the command is not reset by its absence after it.
  command
      .add_flag("--strict", request.strict,
                "End with status 1 also when the scan passed over a file that is no valid map, "
                "found several tilesets or an invalid one, or the run printed a warning; each is "
                "said, also under -q. Before the command too.")
      ->group("Options");
  // No check for an existing folder is attached, because a missing DIR is allowed and gets made.
  command
      .add_option("-o,--output", request.output,
                  "Write the outputs into DIR (made when missing; the folder it is in must "
                  "exist) instead of FOLDER/optimized, FOLDER/exported or FOLDER/preview. "
                  "DIR is taken as written, relative to the current folder.")
      ->type_name("DIR")
      ->group("Options");
  // A name without dashes makes this a positional argument, and a command line that lacks it fails
  // in parsing.
  command.add_option("FOLDER", request.folder, "The working folder.")->required();
}

// --syntax and --c-bank, of the commands that write text, and --tile-offset.
void AddSyntaxOptions(CLI::App& command, Request& request) {
  // The sum wraps within a byte: with an offset of 128, tile 200 is written as 72 (328 less 256).
  command
      .add_option("--tile-offset", request.tile_offset,
                  "Add N to every tile byte written into a map, modulo 256, for a game that "
                  "loads its tiles after N others (--add-80-to-tile-numbers is --tile-offset 128).")
      ->transform(NumberForms())
      ->check(CLI::Range(0, 255))
      ->type_name("N")
      ->group("Options");
  // Both ends are included, so 16-31 exports 16 tiles. No validator is attached to the form of the
  // value.
  command
      .add_option("--tile-range", request.tile_range,
                  "The tileset export holds only the tiles FIRST to LAST, as the tileset counts "
                  "them; a map cell naming another tile is a warning.")
      ->type_name("FIRST-LAST")
      ->group("Options");
  command
      .add_flag("--export-tile-palettes", request.export_tile_palettes,
                "Also write NAME_tile_palettes: the palette number of every 8x8 piece, in the "
                "order of the tileset export.")
      ->group("Options");
  command
      .add_flag("--export-unpacker", request.export_unpacker,
                "Also write pixolan_unpack, the routine that unpacks the packed outputs "
                "(docs/packed.md), in the syntax of the text outputs: .s for sdcc's assembler "
                "(ISAS and binary), .asm for RGBDS, .c and .h for C. The compact boxes write it "
                "anyway.")
      ->group("Options");
  command
      .add_flag("--export-properties", request.export_properties,
                "Also write each new map's own location properties other than palette and "
                "priority, NAME_prop_PROPERTY: one byte a cell, two where a value reaches 256.")
      ->group("Options");
  command
      .add_option("--label-prefix", request.label_prefix,
                  "Start every RGBDS label and constant and every C identifier with P (letters, "
                  "digits and underscores, not a digit first), so that two folders that both "
                  "hold tiles.gbr link into one game.")
      ->type_name("P")
      ->group("Options");
  // The accepted names come from the forms' table, but the help spells them out, so a new syntax
  // needs both changed. The match is case-sensitive. Only the name is recorded here; the text
  // output it implies is not ticked by this option.
  command
      .add_option("--syntax", request.syntax,
                  "The text syntax: isas (the ISAS text, as --isas-format), rgbds (RGBDS "
                  "assembly, .asm) or c (C for GBDK, .c and .h). Implies the text output.")
      ->check(CLI::IsMember(SyntaxNames()))
      ->type_name("SYNTAX")
      ->group("Options");
  // Within the accepted range 255 is special: it asks for automatic placement, so it cannot also
  // mean a fixed bank 255. The parser takes the option without --syntax c as well, as nothing here
  // ties the two together.
  command
      .add_option("--c-bank", request.c_bank,
                  "With --syntax c: put the data in ROM bank N for GBDK (#pragma bank N and "
                  "a NAME_BANK define); 255: GBDK's autobanker places it, and NAME_BANK and "
                  "BANK(NAME) read the bank it chose.")
      ->transform(NumberForms())
      ->check(CLI::Range(0, 511))
      ->type_name("N")
      ->group("Options");
}

// --map-stride, of the export.
void AddMapStrideOption(CLI::App& command, Request& request) {
  // With N 32, a map 20 cells wide gets 12 empty cells after each row. Whether N is large enough
  // depends on the map, so it cannot be checked while parsing.
  command
      .add_option("--map-stride", request.map_stride,
                  "Pad each row of a map's row outputs (each column of its column outputs) to N "
                  "cells with tile 0 and attribute 0, as a screen map of N cells a row (32) "
                  "lays it out; a map wider (higher) than N is refused.")
      ->transform(NumberForms())
      ->type_name("N")
      ->group("Options");
}

// --depfile and --phony-targets, of the commands whose outputs a Makefile builds.
void AddDepfileOptions(CLI::App& command, Request& request) {
  command
      .add_option("--depfile", request.depfile,
                  "Write FILE: a Makefile rule that makes every output of the run depend on "
                  "every file it read. Every run that ends well writes it anew (a failed one "
                  "leaves it), so it can be the target (the stamp) of the Makefile's rule for "
                  "the run.")
      ->type_name("FILE")
      ->group("Options");
  command
      .add_flag("--prune", request.prune,
                "Remove the outputs that the last run of this command listed and this one did "
                "not write (of sources no longer in the folder), naming each.")
      ->group("Options");
  command
      .add_flag("--phony-targets", request.phony_targets,
                "With --depfile: an empty rule for each file read, so that a build goes on "
                "when one is removed.")
      ->group("Options");
}

void AddMetaspriteOptions(CLI::App& command, Request& request) {
  // One bit a pixel halves a tile of 8x8 from 16 bytes to 8. This number does not pass through
  // NumberForms, so a form such as $2 is refused.
  command
      .add_option("--tile-bits", request.tile_bits,
                  "The tileset export's bits a pixel: 2 (default) or 1, for tiles of two colours "
                  "such as a font: 8 bytes a tile of 8x8, a bit 1 where the pixel is the tile's "
                  "higher colour (a tile of one colour: 1 unless it is colour 0); a tile of more "
                  "colours is refused, naming it.")
      ->check(CLI::IsMember({1, 2}))
      ->type_name("N")
      ->group("Options");
  command
      .add_flag("--export-metasprites", request.export_metasprites,
                "Also write the maps as frames of metasprites (docs/metasprites.md), for a "
                "tileset of 8x8 or 8x16 sprites (import --sprites makes one): for each sheet "
                "(the maps SHEET_N), SHEET_metasprites, each frame's pieces placed from its "
                "pivot, and the routine pixolan_metasprite that places a frame into sprite "
                "attribute memory.")
      ->group("Options");
  // The comma does not split the value, as no delimiter is set: 8,16 is one argument.
  command
      .add_option("--pivot", request.pivot,
                  "With --export-metasprites: each frame's pivot, X,Y pixels from its top left "
                  "(default: its centre).")
      ->type_name("X,Y")
      ->group("Options");
}

void AddBorderOption(CLI::App& command, Request& request) {
  command
      .add_flag("--sgb-border", request.sgb_border,
                "Also do the folder's Super Game Boy borders (NAME.border, which import "
                "--sgb-border makes), which need no tileset: export writes each one's tiles, map "
                "and palettes as the transfers take them, NAME_border_tiles, NAME_border_map and "
                "NAME_border_palettes (docs/sgb-border.md); preview draws each, "
                "preview/NAME_border.png, and with --device shows it on the emulated Super Game "
                "Boy.")
      ->group("Options");
}

void AddPackOption(CLI::App& command, Request& request) {
  // Only these two spellings pass, in lower case. The default rle is again the Request's, not set
  // here.
  command
      .add_option("--pack", request.pack,
                  "The packed form of --compact-tileset and --compact-maps (docs/packed.md): rle "
                  "(the default), the equal-byte form that pixolan_unpack unpacks, the fastest; "
                  "or lz, back references and runs, most often smaller than gzip -9, that "
                  "pixolan_unlz unpacks (at most twice the time).")
      ->check(CLI::IsMember({"rle", "lz"}))
      ->type_name("FORM")
      ->group("Options");
}

void AddPreviewOptions(CLI::App& command, Request& request) {
  command.add_flag("--optimized", request.optimized,
                   "Draw FOLDER/optimized beside the originals and say whether each "
                   "optimized map draws as its original.");
  // This fills scale, a field apart from the scales that AddRunOptions fills from the edits.
  command
      .add_option("--scale", request.scale,
                  "Make each pixel a square of N (1 to 4; 1: the pictures at their own size, "
                  "as an imported picture is). Default: 4, 2 or 1 by the picture's size.")
      ->transform(NumberForms())
      ->check(CLI::Range(1, 4))
      ->type_name("N");
  // The flag is stored as frames, not under its own name.
  command.add_flag("--sprites", request.frames,
                   "The maps are frames of sprites (import --sprites made them): draw each on a "
                   "checkered background, the transparent colour 0 showing through, and each "
                   "sheet's frames side by side, preview/SHEET_sheet.png; with --device, check "
                   "each frame placed as sprites from its metasprite table by pixolan_metasprite.");
  command.add_flag("--device", request.device,
                   "Also run each map on an emulated Game Boy Color (a ROM built with "
                   "Debian's sdcc, run in libmgba) and say whether its screen equals the "
                   "preview: preview/MAP_device.png. With --convert-to-gameboy-format, on the "
                   "original Game Boy: the maps converted and exported 8-bit (with "
                   "--add-80-to-tile-numbers as it is given), compared by colour index. With "
                   "--compact-tileset and --compact-maps, the ROM unpacks the packed exports "
                   "with pixolan_unpack (pixolan_unlz with --pack lz).");
}

void DescribeProgram(CLI::App& app, Request& request) {
  // CLI11 copies this setting into a subcommand when it is created, so it must be made before the
  // commands are added. Otherwise, on Windows, where such options are on by default, a FOLDER
  // beginning with a slash could be taken for an option.
  app.allow_windows_style_options(false);  // -x and --name everywhere: /data is no option
  // -V as the assembler toolchain's programs have it.
  app.set_version_flag("-V,--version", VersionLine());
  app.set_help_all_flag("--help-all", "Print the help of every command, with all their flags.");
  // Exactly one command is required, so a command line with none is a parse error, not a run that
  // does nothing.
  app.require_subcommand(1);
  app.footer(std::string(kFooter));
  // Names are case-sensitive, which lets -v and -V stand for different things.
  app.add_flag("-q,--quiet", request.quiet, "Print nothing but errors.");
  app.add_flag("-v,--verbose", request.verbose,
               "Print every status text as it is set, in order, one section per change.");
  // Before the command, as -q and -v go; each command that takes it lists it among its own.
  app.add_flag("--strict", request.strict,
               "End with status 1 also for a warning or for what the scan passed over, before "
               "or after the command.");
}

void AddGeneralFooters(CLI::App& app) {
  // The program's own flags work before or after the command: each command's help lists them.
  const std::string general =
      "General flags, before or after the command:\n"
      "  -q,--quiet                  Print nothing but errors.\n"
      "  -v,--verbose                Print every status text as it is set, in order, one section "
      "per change.\n"
      "  -V,--version                Display program version information and exit.\n\n";
  // The empty filter returns every command described. The overload without an argument returns
  // only those already parsed, which before parsing is none.
  for (CLI::App* command : app.get_subcommands({})) {
    // Setting a footer replaces the one a command had, so the closing text is appended again after
    // the general flags. The gui command is passed over and keeps its own footer.
    if (command->get_name() != "gui") command->footer(general + std::string(kFooter));
  }
}

}  // namespace pixolan
