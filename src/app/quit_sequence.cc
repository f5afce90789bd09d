// ESC in the main loop: the quit command asks and writes the marked names; unless the user
// stays, the screen is cleared and the run ends through the exit sequence.
#include "app/run_sequences.h"
#include "commands/quit.h"
#include "console/screen_writer.h"

namespace kavri {

std::optional<int> quit_sequence(Program& p) {
  const QuitOutcome outcome = quit_command(p);
  if (outcome.choice == QUIT_CANCEL) return std::nullopt;
  clear_screen(p);
  return exit_sequence(p, outcome.status);
}

}  // namespace kavri
