#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>

#include "cli/command_options.h"
#include "cli/fitterize_command.h"
#include "cli/flag_help.h"
#include "cli/import_command.h"
#include "cli/request.h"
#include "cli/scan_command.h"
#include "cli/wrapped_help.h"

namespace pixolan {

namespace {

// One command of the program: its subcommand with its flags and help, which fill the request
// as they are parsed, and its run once they are. A command is a row here, with the file of its
// describe and run.
struct Command {
  std::string_view name;
  const char* help;
  // Its flags, on the subcommand made with its name and help.
  void (*describe)(CLI::App& command, std::string_view name, Request& request);
  int (*run)(std::string_view name, const Request& request, const Streams& streams);
};

// In the order the help lists them.
constexpr Command kCommands[] = {
    {"scan", "Scan FOLDER and print what the window would show.", DescribeRunCommand,
     RunScanCommand},
    {"optimize", "Scan FOLDER, then press Optimize: writes FOLDER/optimized (-o: DIR).",
     DescribeRunCommand, RunScanCommand},
    {"export", "Scan FOLDER, then press Export: writes FOLDER/exported (-o: DIR).",
     DescribeRunCommand, RunScanCommand},
    {"preview",
     "Scan FOLDER, then draw its tileset and maps into FOLDER/preview/ (-o: DIR) as PNG "
     "pictures.",
     DescribeRunCommand, RunScanCommand},
    {"import",
     "Make PNG pictures into one map PICTURE.gbm each and FOLDER's tileset (NAME.gbr, or the "
     "one FOLDER has, added to), with the fewest palettes there are.",
     DescribeImport, RunImportCommand},
    {"fitterize",
     "Press Fitterizer on FOLDER (not scanned): fits its .z80, .asm and .bin files into 16 KiB "
     "banks and writes FOLDER/bank_list.txt. Without FOLDER, the desktop folder.",
     DescribeFitterize, RunFitterizeCommand},
};

// The commands; the flags of only the one named, when only is given: describing every
// command's flags costs more than the start of the program (CLI11 checks each new flag's
// names against all before it), and a run uses one command.
void DescribeCommands(CLI::App& app, Request& request,
                      const std::optional<std::string>& only = std::nullopt) {
  DescribeProgram(app, request);
  for (const Command& row : kCommands) {
    CLI::App* command = app.add_subcommand(std::string(row.name), row.help);
    command->fallthrough();
    if (!only || *only == row.name) row.describe(*command, row.name, request);
  }
  // Listed for the help; its arguments go to pixolan-gui as they are.
  app.add_subcommand("gui",
                     "Open the window (the program pixolan-gui); FOLDER, if given, is scanned "
                     "once it shows. --screenshot FILE.png draws it and exits. See pixolan gui "
                     "--help.");
  AddGeneralFooters(app);
}

// The window's arguments are its own: everything after "gui" goes to it untouched. Nothing
// when the command is not gui.
std::optional<int> RunGuiCommand(const std::vector<std::string>& args, std::ostream& err,
                                 const GuiLauncher& launch_gui) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] == '-') continue;
    if (args[i] != "gui") return std::nullopt;
    if (!launch_gui) {
      err << "pixolan gui: this program was built without the window\n";
      return kExitUsage;
    }
    return launch_gui(
        std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
  }
  return std::nullopt;
}

// The first flag of args that neither the command args[0] nor the program knows, as a message
// that names it alone, and the commands that do have it: CLI11 would take the flag's value for
// the folder and list both as "not expected". Nothing when every flag is known.
// everything: the program with every command's flags, for the commands that have it.
using Everything = std::function<const CLI::App&()>;
std::optional<std::string> UnknownFlag(const CLI::App& app, const Everything& everything,
                                       const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const CLI::App* command = nullptr;
  for (const CLI::App* c : app.get_subcommands({})) {
    if (c->get_name() == args[0]) command = c;
  }
  if (command == nullptr) return std::nullopt;
  const auto known = [&](const std::string& name) -> const CLI::Option* {
    const CLI::Option* option = command->get_option_no_throw(name);
    return option != nullptr ? option : app.get_option_no_throw(name);
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;  // what follows is no flag
    const bool long_flag = arg.size() > 2 && arg.compare(0, 2, "--") == 0;
    const bool short_flag =
        arg.size() == 2 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1])) != 0;
    if (!long_flag && !short_flag) continue;
    const std::string name = arg.substr(0, arg.find('='));
    if (const CLI::Option* option = known(name)) {
      // Its value (a number may start with '-') is no flag.
      if (option->get_type_size() != 0 && arg.find('=') == std::string::npos) ++i;
      continue;
    }
    std::vector<std::string> owners;
    for (const CLI::App* other : everything().get_subcommands({})) {
      if (other->get_name() != args[0] && other->get_option_no_throw(name) != nullptr) {
        owners.push_back(other->get_name());
      }
    }
    std::string text = args[0] + ": " + name + " is no flag of this command";
    for (std::size_t k = 0; k < owners.size(); ++k) {
      text += (k == 0 ? " (a flag of " : k + 1 == owners.size() ? " and " : ", ") + owners[k];
    }
    return owners.empty() ? text : text + ")";
  }
  return std::nullopt;
}

// Parses args: nothing when a command is to run, else the status (help, version, usage error).
std::optional<int> Parse(CLI::App& app, const Everything& everything,
                         const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         int columns) {
  // CLI11 would take an unknown command for a missing one; say what was typed.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    try {
      app.get_subcommand(args[0]);
    } catch (const CLI::OptionNotFound&) {
      err << "pixolan: unknown command '" << args[0] << "'\nRun 'pixolan --help' for usage.\n";
      return kExitUsage;
    }
  }
  if (const std::optional<std::string> unknown = UnknownFlag(app, everything, args)) {
    err << "pixolan: " << *unknown << "\nRun 'pixolan " << args[0] << " --help' for usage.\n";
    return kExitUsage;
  }
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << WrappedHelp(app.help(), static_cast<std::size_t>(columns));
    return kExitDone;
  } catch (const CLI::CallForAllHelp&) {
    out << WrappedHelp(app.help("", CLI::AppFormatMode::All), static_cast<std::size_t>(columns));
    return kExitDone;
  } catch (const CLI::CallForVersion&) {
    out << VersionLine() << '\n';
    return kExitDone;
  } catch (const CLI::ParseError& e) {
    err << "pixolan: " << e.what() << "\nRun 'pixolan --help' for usage.\n";
    return kExitUsage;
  }
  return std::nullopt;
}

// The command args name: their first word that is no flag (the program's own flags before it
// take no value), or "" for none; nothing when every command is wanted (--help-all).
std::optional<std::string> NamedCommand(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help-all") return std::nullopt;
  }
  for (const std::string& arg : args) {
    if (!arg.empty() && arg[0] != '-') return arg;
  }
  return std::string();
}

std::unique_ptr<CLI::App> Program() {
  return std::make_unique<CLI::App>(
      "Prepares the tile designer's tilesets, the map builder's maps and wave files of one "
      "folder for a Game Boy game: optimize, export, convert samples, fit ROM banks.",
      "pixolan");
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool draw_progress, const GuiLauncher& launch_gui, int columns) {
  if (const std::optional<int> status = RunGuiCommand(args, err, launch_gui)) return *status;
  // The version alone, as packaging tools and scripts ask for it, before any flag is described:
  // the parser says it by an exception, and a first exception's unwinding costs more than the
  // rest of the start.
  if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
    out << VersionLine() << '\n';
    return kExitDone;
  }
  const std::unique_ptr<CLI::App> program = Program();
  CLI::App& app = *program;
  Request request;
  DescribeCommands(app, request, NamedCommand(args));
  // Every command's flags, made only for the message of a flag that the command lacks.
  Request unused;
  std::unique_ptr<CLI::App> everything;
  const auto all = [&]() -> const CLI::App& {
    if (!everything) {
      everything = Program();
      DescribeCommands(*everything, unused);
    }
    return *everything;
  };
  if (const std::optional<int> status = Parse(app, all, args, out, err, columns)) return *status;
  for (const CLI::App* parsed : app.get_subcommands()) {
    for (const Command& command : kCommands) {
      if (command.name == parsed->get_name()) {
        return command.run(command.name, request, Streams{out, err, draw_progress});
      }
    }
  }
  return kExitUsage;
}

}  // namespace pixolan
