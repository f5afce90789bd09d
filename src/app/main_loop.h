// The run: start-up, the main command loop and the exit sequence.
#pragma once

#include "core/program.h"

namespace kavri {

// Runs the program on p's machine with the DOS command line; returns the exit status.
int run_program(Program& p, int argc, char** argv);

}  // namespace kavri
