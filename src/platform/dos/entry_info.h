// What a search or an attribute query reports of a host entry: the DOS attribute byte
// (read-only = not writable, hidden = dot name, system = FIFO, socket or device, 40h = a
// symbolic link), the size held to 32 bits, and the packed local date and time.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace dos {

struct EntryInfo {
  uint8_t attr = 0;
  uint32_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  bool is_dir = false;
  bool is_link = false;
  bool dangling = false;    // a link that leads nowhere
  bool is_regular = false;  // a plain file (through a link too)
};

// False when the entry is gone (errno is set).
bool entry_info(const std::string& host_path, std::string_view host_name, EntryInfo& out);

// True when the host would not let this process's user write the entry as its mode says;
// for the super-user, when no write bit is set at all.
bool mode_read_only(const struct stat& st);

// Packed MS-DOS time and date of a host time, in local time; before 1980 is 1980-01-01 0:00.
void pack_dos_time(time_t t, uint16_t& time, uint16_t& date);
// The host time of a packed local time and date.
time_t unpack_dos_time(uint16_t time, uint16_t date);

}  // namespace dos
