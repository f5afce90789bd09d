// The fixed sequences around the main loop: start-up, the quit sequence and the exit sequence.
#pragma once

#include <optional>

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

// ESC in the main loop: the exit status once the program has ended (the exit sequence has
// run), nullopt when the user stays (standard output points at the console again).
std::optional<int> quit_sequence(Program& p);

}  // namespace kavri
