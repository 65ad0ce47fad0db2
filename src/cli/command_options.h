#pragma once

#include <CLI/CLI.hpp>

#include "cli/request.h"

namespace pixolan {

// The flags the commands share, each filling request as it is parsed, with its help.

// Numbers as game developers write them, 42, 0x2A, $2A or %101010, handed on as decimal.
CLI::Validator NumberForms();
// The boxes', the scales' and the dialogs' flags, --strict, -o and FOLDER: of the commands
// that scan a folder and press a button.
void AddRunOptions(CLI::App& command, Request& request);
// --syntax and --c-bank, of the commands that write text, and --tile-offset and the export's
// other choices.
void AddSyntaxOptions(CLI::App& command, Request& request);
// --export-metasprites, --pivot and --tile-bits, of the commands that export.
void AddMetaspriteOptions(CLI::App& command, Request& request);
// --pack, the form of the compact boxes, of the commands that export or check on the device.
// --sgb-border, of the commands that export or draw: the folder's Super Game Boy borders too.
void AddBorderOption(CLI::App& command, Request& request);
void AddPackOption(CLI::App& command, Request& request);
// --map-stride, of the export.
void AddMapStrideOption(CLI::App& command, Request& request);
// --depfile, --prune and --phony-targets, of the commands whose outputs a Makefile builds.
void AddDepfileOptions(CLI::App& command, Request& request);
// --optimized, --scale and --device, of the preview.
void AddPreviewOptions(CLI::App& command, Request& request);

// The program's own flags (-q, -v, -V, --strict, --help-all) and the help's footer; after the
// commands are described, AddGeneralFooters gives each command's help the general flags.
void DescribeProgram(CLI::App& app, Request& request);
void AddGeneralFooters(CLI::App& app);

}  // namespace pixolan
