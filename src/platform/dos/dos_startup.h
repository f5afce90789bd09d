// Building the DOS machine for a run: mounting drives from KAVMOUNT (or the default), the
// current drive and directory from the host working directory, the standard handles.
#pragma once

#include <memory>
#include <string>

#include "platform/dos/dos_state.h"

namespace dos {

// Returns nullptr and sets error (one line for standard error) when the mount table cannot
// be used (a malformed KAVMOUNT, a directory that does not exist).
std::unique_ptr<Dos> make_dos(pc98::Machine& machine, const DosOptions& options,
                              std::string& error);

}  // namespace dos

// Dos must be complete wherever a unique_ptr<Dos> is destroyed.
#include "platform/dos/dos_impl.h"
