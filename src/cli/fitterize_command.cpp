#include "cli/fitterize_command.h"

#include "cli/command_line.h"
#include "cli/terminal_prompts.h"
#include "cli/terminal_readout.h"
#include "platform/desktop.h"
#include "platform/folder.h"
#include "platform/text.h"
#include "session/session.h"

namespace pixolan {

void DescribeFitterize(CLI::App& command, std::string_view, Request& request) {
  command.add_option("FOLDER", request.folder, "The folder to survey.");
}

int RunFitterizeCommand(std::string_view, const Request& request, const Streams& streams) {
  std::ostream& out = streams.out;
  std::ostream& err = streams.err;
  TerminalReadout readout(out, err, streams.draw_progress && !request.quiet, request.verbose);
  TerminalPrompts prompts(err, {}, {}, [&readout] { readout.clear_progress(); });
  Session session(readout, prompts);
  // A folder that is not there ends the run as it ends every other command: with status 1.
  if (!request.folder.empty() && !session.set_working_folder(AbsolutePath(request.folder))) {
    err << "pixolan: " << Escaped(request.folder) << ": no folder of that name can be entered\n";
    return kExitWithMessages;
  }
  if (!session.working_folder()) {
    err << "pixolan fitterize: the desktop folder cannot be opened; name a FOLDER\n";
    return kExitWithMessages;
  }
  session.fitterize();
  readout.clear_progress();
  if (!request.quiet) readout.print_sections();
  // A file left out of every bank was named in a message: the list is incomplete.
  return prompts.message_count() > 0 ? kExitWithMessages : kExitDone;
}

}  // namespace pixolan
