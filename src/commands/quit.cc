// The quit question and the list of marked names: host names, or host paths with SHIFT, so that
// `vi $(kavri)` edits the files marked.
#include "commands/quit.h"

#include <string>

#include "console/standard_output.h"
#include "listing/entry_names.h"
#include "platform/dos/dos.h"

namespace kavri {

QuitOutcome quit_command(Program& p) {
  restore_stdout(p);
  const QuitChoice choice = confirm_quit(p);
  if (choice == QUIT_CANCEL) {
    // The run goes on with the screen, so the screen's output must not reach the file.
    point_stdout_at_console(p);
    return {choice, 0};
  }
  if (choice != QUIT_LIST_NAMES && choice != QUIT_LIST_PATHS) return {choice, 0};
  const int error = write_marked_names(p, choice);
  if (error == dos::OK) return {choice, 0};
  p.exit_notice =
      "kavri: the marked names could not be written to standard output (" +
      std::string(error == dos::ERROR_HANDLE_DISK_FULL ? "the disk is full" : "a write error") +
      ")";
  return {choice, 1};
}

int write_marked_names(Program& p, QuitChoice choice) {
  const EntryStore& store = p.store;
  for (int i : store.marked()) {
    std::string name = entry_plain_name(store.name(i));
    std::string host = dos::host_path_of(p.dos, dos::DosPath(p.loop.list_dir + name)).text;
    std::string line;
    if (host.empty()) {
      // The file has gone from the host since it was listed: its DOS name is all there is.
      line = choice == QUIT_LIST_PATHS ? fold_name_case(p, p.loop.list_dir) + name : name;
    } else if (choice == QUIT_LIST_PATHS) {
      line = host;
    } else {
      line = host.substr(host.find_last_of('/') + 1);
    }
    const int error = dos::write_text(p.dos, 1, line + "\n");
    if (error == dos::ERROR_BROKEN_PIPE) return dos::OK;  // nobody reads the rest
    if (error != dos::OK) return error;
  }
  return dos::OK;
}

}  // namespace kavri
