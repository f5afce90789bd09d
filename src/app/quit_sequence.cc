// ESC in the main loop: the quit command asks and writes the marked names; unless the user
// stays, the screen is cleared and the run ends through the exit sequence.
#include "app/run_sequences.h"
#include "commands/quit.h"
#include "console/screen_writer.h"

namespace kavri {

bool quit_sequence(Program& p) {
  if (quit_command(p) == QUIT_CANCEL) return false;
  clear_screen(p);
  exit_sequence(p, 0);
  return true;
}

}  // namespace kavri
