// ESC in the main loop: standard output goes back to its start-up target, the user confirms
// when files are marked, the marked names may go to standard output, and the run ends.
#include "app/run_sequences.h"
#include "console/screen_writer.h"

namespace kavri {

bool quit_sequence(Program& p) {
  restore_stdout(p);
  QuitChoice choice = confirm_quit(p);
  if (choice == QUIT_CANCEL) {
    // The run goes on with the screen, so the screen's output must not reach the file.
    point_stdout_at_console(p);
    return false;
  }
  if (choice == QUIT_LIST_NAMES || choice == QUIT_LIST_PATHS) write_marked_names(p, choice);
  clear_screen(p);
  exit_sequence(p, 0);
  return true;
}

}  // namespace kavri
