// What a DOS handle refers to. Handles made by duplication share one OpenFile, and with it
// the file position, as MS-DOS handles share their system file table entry.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

struct stat;

namespace dos {

inline constexpr int MAX_HANDLES = 20;

enum class HandleKind { CONSOLE, NUL_DEVICE, HOST_STDOUT, FILE };

struct OpenFile {
  HandleKind kind = HandleKind::FILE;
  int fd = -1;
  bool owns_fd = false;  // the host stdout descriptor belongs to the caller of make_dos
  int drive = -1;
  uint8_t mode = 0;  // OPEN_READ, OPEN_WRITE, OPEN_READ_WRITE
  bool written = false;
  // A time set with 5701h is put on the file again at close when writes followed it, as
  // MS-DOS keeps a set time through the close.
  bool time_set = false;
  bool written_after_time = false;
  time_t set_time = 0;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();
};

using HandleTable = std::array<std::shared_ptr<OpenFile>, MAX_HANDLES>;

// True when a handle of the table has the host file of st open. Two DOS paths can reach one
// host file (drives mounted on overlapping directories, links), which MS-DOS cannot tell
// apart by name: a copy of a file onto itself must fail before it empties its own source.
bool open_by_a_handle(const HandleTable& handles, const struct stat& st);

}  // namespace dos
