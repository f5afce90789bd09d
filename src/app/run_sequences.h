// The fixed sequences around the main loop: start-up, the quit sequence and the exit sequence,
// and the redirection of standard output to the console while the screen is in use.
#pragma once

#include "console/frame.h"
#include "core/program.h"

namespace kavri {

inline constexpr int KEEP_RUNNING = -1;

// Start-up, from taking the console to the first listing: KEEP_RUNNING when the main loop is to
// run; otherwise the program has already ended through the exit sequence and this is its exit
// status.
int start_up(Program& p, int argc, char** argv);

// goto_path, with "*.*" after a closing "\\" or "/", resolved into list_spec.
void resolve_goto_path(Program& p);

// Gives the console back as start-up found it (cursor, keys, line mode, function-key line,
// console mode, vectors, standard output) and returns status.
int exit_sequence(Program& p, int status);

// When handle 1 was not a character device at start-up: keeps a duplicate of it and points
// it at "CON", so that nothing of the screen reaches the file or pipe.
void point_stdout_at_console(Program& p);
// Makes handle 1 the target it had at start-up again (nothing when it was the console).
void restore_stdout(Program& p);

// One line per marked entry, in listing order, on standard output: the host name of the file
// (QUIT_LIST_NAMES) or its host path (QUIT_LIST_PATHS).
void write_marked_names(Program& p, QuitChoice choice);

// ESC in the main loop. True when the program has ended (the exit sequence has run), false
// when the user stays (standard output points at the console again).
bool quit_sequence(Program& p);

}  // namespace kavri
