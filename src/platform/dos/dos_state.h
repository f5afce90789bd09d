// The state of the MS-DOS emulation for one run: drives, current drive and directories,
// name tables, open handles, the transfer area, memory limits and the process seam.
// Construct with make_dos (dos_startup.h); tests give their own mount table and limits.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_types.h"
#include "platform/pc98/machine.h"

namespace dos {

class ProcessRunner;

struct DosOptions {
  std::string kavmount;             // the KAVMOUNT value ("" = default mounting)
  std::string host_cwd;             // the host working directory at start
  int host_stdout_fd = 1;           // where handle 1 writes when it is not the console
  bool stdout_is_console = true;    // handle 1 is the console (host stdout is the terminal)
  size_t arena_bytes = 64u << 20;   // INT 21h 48h limit
  size_t heap_bytes = 16u << 20;    // heap_alloc limit
  ProcessRunner* runner = nullptr;  // nullptr: the host runner
  std::map<std::string, std::string> environment;  // what get_environment answers
  // A fault for tests: what is read through a handle that has written to its file comes
  // back with its first byte changed, as from a medium that does not keep what it was given.
  bool corrupt_read_back = false;
};

struct Dos;  // defined by the DOS layer; see dos_startup.h for construction

}  // namespace dos
