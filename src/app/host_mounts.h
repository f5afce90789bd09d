// Drives added at start-up: a host directory that no mounted drive reaches within a DOS path
// (the program directory, a deep path argument) gets the first free letter from Z down.
#pragma once

#include <memory>
#include <string>

#include "platform/dos/dos_startup.h"
#include "platform/dos/dos_state.h"
#include "platform/pc98/machine.h"

namespace kavri {

// The DOS machine in use and what it was made from, so that a drive can be added to it.
struct DosMachine {
  pc98::Machine& machine;
  dos::DosOptions& options;
  std::unique_ptr<dos::Dos>& dos;
};

// Mounts host_dir (absolute, real) on the first free letter from Z down: the DOS machine is
// made anew with the mount, every drive it had keeping its letter. The drive's root ("Z:\"),
// or "" with a message in error.
std::string mount_on_free_letter(DosMachine& m, const std::string& host_dir, std::string& error);

}  // namespace kavri
