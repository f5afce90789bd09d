// What a search or an attribute query reports of a host entry: the DOS attribute byte
// (read-only = not writable, hidden = dot name, system = FIFO, socket or device, 40h = a
// symbolic link), the size held to 32 bits, and the packed local date and time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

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

// Who this process is to the host, read once for a run: what decides whether the mode of an
// entry lets it be written.
struct HostUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;  // the supplementary groups
  static HostUser of_this_process();
};

// pack_dos_time remembering the last time it packed: the entries of a directory often share
// their second (an unpacked archive, a checkout), and each local time costs a look at the
// time zone.
class DosTimePacker {
 public:
  void pack(time_t t, uint16_t& time, uint16_t& date);

 private:
  bool known_ = false;
  time_t last_ = 0;
  uint16_t time_ = 0, date_ = 0;
};

// False when the entry is gone (errno is set).
bool entry_info(const std::string& host_path, std::string_view host_name, const HostUser& user,
                EntryInfo& out);
// The same for the entry host_name of the directory open as dir_fd; times through packer when
// one is given.
bool entry_info_at(int dir_fd, const char* host_name, const HostUser& user, EntryInfo& out,
                   DosTimePacker* packer = nullptr);

// True when the host would not let user write the entry as its mode says; for the
// super-user, when no write bit is set at all.
bool mode_read_only(const struct stat& st, const HostUser& user);

// Packed MS-DOS time and date of a host time, in local time; before 1980 is 1980-01-01 0:00.
void pack_dos_time(time_t t, uint16_t& time, uint16_t& date);
// The host time of a packed local time and date.
time_t unpack_dos_time(uint16_t time, uint16_t date);

}  // namespace dos
