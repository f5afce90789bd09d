// The quit question and the list of marked names: host names, or host paths with SHIFT, so that
// `vi $(kavri)` edits the files marked.
#include "commands/quit.h"

#include <string>

#include "console/standard_output.h"
#include "listing/entry_names.h"
#include "platform/dos/dos.h"

namespace kavri {

QuitChoice quit_command(Program& p) {
  restore_stdout(p);
  const QuitChoice choice = confirm_quit(p);
  if (choice == QUIT_CANCEL) {
    // The run goes on with the screen, so the screen's output must not reach the file.
    point_stdout_at_console(p);
    return choice;
  }
  if (choice == QUIT_LIST_NAMES || choice == QUIT_LIST_PATHS) write_marked_names(p, choice);
  return choice;
}

void write_marked_names(Program& p, QuitChoice choice) {
  const EntryStore& store = p.store;
  for (int i : store.marked()) {
    std::string name = entry_plain_name(store.name(i));
    std::string host = dos::host_path_of(p.dos, p.loop.list_dir + name);
    std::string line;
    if (host.empty()) {
      // The file has gone from the host since it was listed: its DOS name is all there is.
      line = choice == QUIT_LIST_PATHS ? fold_name_case(p, p.loop.list_dir) + name : name;
    } else if (choice == QUIT_LIST_PATHS) {
      line = host;
    } else {
      line = host.substr(host.find_last_of('/') + 1);
    }
    dos::write_text(p.dos, 1, line + "\n");
  }
}

}  // namespace kavri
