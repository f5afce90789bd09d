// ESC in the main loop: standard output goes back to its start-up target, the user confirms
// when files are marked, and the marked names may go to standard output. The caller ends the
// run unless the answer was to stay.
#pragma once

#include "console/frame.h"
#include "core/program.h"

namespace kavri {

// QUIT_CANCEL when the user stays (standard output points at the console again); any other
// choice after the marked names it asks for have been written. A failed write of the names
// leaves its reason in exit_notice and the run is to end with status 1.
struct QuitOutcome {
  QuitChoice choice;
  int status;
};
QuitOutcome quit_command(Program& p);

// One line per marked entry, in listing order, on standard output: the host name of the file
// (QUIT_LIST_NAMES) or its host path (QUIT_LIST_PATHS). The MS-DOS error of the first write that
// failed, or 0; a standard output whose reader has gone (`kavri | head`) is no failure.
int write_marked_names(Program& p, QuitChoice choice);

}  // namespace kavri
