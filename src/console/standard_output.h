// Standard output while the screen is in use: a redirected handle 1 is parked and handle 1
// writes to the console, so that nothing of the screen reaches the file or pipe; before the
// quit it goes back, so that the marked names, and only they, reach it.
#pragma once

#include "core/program.h"

namespace kavri {

// When handle 1 was not a character device at start-up: keeps a duplicate of it and points
// it at "CON".
void point_stdout_at_console(Program& p);
// Makes handle 1 the target it had at start-up again (nothing when it was the console).
void restore_stdout(Program& p);

}  // namespace kavri
