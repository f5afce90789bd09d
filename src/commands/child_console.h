// Handing the console to a child program and running command lines through the command
// interpreter. Before a child the user's console comes back (the user's keys, line mode and
// function-key line, a visible cursor, cooked input); after it the program's is put back.
#pragma once

#include <string>
#include <vector>

#include "core/program.h"
#include "platform/dos/dos.h"

namespace kavri {

// The longest command line the program hands to the command interpreter.
inline constexpr size_t COMMAND_LINE_MAX = 127;

// A command line with the stretches that hold file names the program put into it, so that
// each of them reaches the child as that one name.
struct CommandText {
  std::string line;
  std::vector<dos::NameSpan> names;
};

// The value of an environment variable the commands read, fallback when it is unset or empty.
std::string environment_or(Program& p, const char* name, const char* fallback);

// How the C library words a failed start, for an MS-DOS error of EXEC.
std::string start_error_text(int error);

// Gives the console back to the user before a child runs.
void prepare_for_child(Program& p);

// Runs the line through the command interpreter (COMSPEC, else A:\COMMAND.COM) with the
// switch character and "C", and waits for it; an empty line runs the interpreter alone.
// A failed start is told on standard error; the exit status is not looked at.
void run_command_line(Program& p, const CommandText& command);

}  // namespace kavri
