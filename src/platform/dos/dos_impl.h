// The MS-DOS machine of one run: the console it talks to, the host user it runs as, the
// drives with their current directories, the run-wide name bindings and directory readings,
// open handles, the transfer area and searches, memory accounts, the process seam and the
// environment.
#pragma once

#include <string>

#include "platform/dos/dir_listing.h"
#include "platform/dos/directory_handle.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/memory_accounts.h"
#include "platform/dos/name_bindings.h"
#include "platform/dos/open_file.h"
#include "platform/dos/search_table.h"
#include "platform/pc98/machine.h"

namespace dos {

struct Dos {
  Dos(pc98::Machine& m, const DosOptions& o)
      : machine(m), options(o), user(HostUser::of_this_process()) {}
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  pc98::Machine& machine;
  DosOptions options;
  HostUser user;
  DriveTable drives;
  int current_drive = 0;
  NameBindings names;
  ListingCache listings;
  HandleTable handles;
  SearchBlock default_dta{};
  SearchBlock* dta = &default_dta;
  SearchTable searches;
  DirectoryHandle search_dir;  // the directory of the search being stepped
  DosTimePacker search_times;  // the times the searches report
  MemoryPool arena, heap;
  ProcessRunner* runner = nullptr;
  std::string console_pending;  // cooked console input read but not yet taken
};

}  // namespace dos
