// Handles: create, open, close, read, write, seek (3Ch-3Fh, 40h, 42h), duplicate and
// force-duplicate (45h, 46h), device information (44h). Files are host descriptors opened
// without blocking and refused unless they are plain files, so that a FIFO or a device
// never stops the program. "CON" and "NUL" always name the devices, as under MS-DOS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/console_io.h"
#include "platform/dos/cp932.h"
#include "platform/dos/directory_memo.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/path_resolution.h"
#include "platform/pc98/console_driver.h"
#include "platform/pc98/keyboard.h"

namespace dos {

// Keeps the table of DOS handles and does their input and output on host descriptors, the console
// or nothing at all. Opening resolves a path, picks a device or a plain file, and puts an OpenFile
// in the lowest free slot; later calls fetch it with handle_of and branch on its kind. Duplicated
// handles share one OpenFile, and with it the position, mode and written flags. When the last of
// them goes, the destructor puts a set time back if writes came after it, which needs the
// descriptor still open, and then closes the descriptor if it is owned.
OpenFile::~OpenFile() {
  if (fd >= 0 && kind == HandleKind::FILE && time_set && written_after_time) {
    timespec times[2] = {{set_time, 0}, {set_time, 0}};
    futimens(fd, times);
  }
  if (owns_fd && fd >= 0) ::close(fd);
}

namespace {

// Null for a number out of range as well as for an empty slot. The pointer is borrowed and good
// only while something still holds the file.
OpenFile* handle_of(Dos& dos, uint16_t handle) {
  return handle < MAX_HANDLES ? dos.handles[handle].get() : nullptr;
}

int free_slot(const Dos& dos) {
  for (int i = 0; i < MAX_HANDLES; ++i)
    if (!dos.handles[i]) return i;
  return -1;
}

// The device a path names: "CON" or "NUL", any extension, in any directory. No host entry
// answers to these names (such entries are listed under aliases).
HandleKind device_named(const ResolvedPath& r) {
  if (!r.has_last || r.last.wildcard || !is_device_name(r.last.base)) return HandleKind::FILE;
  return text::ascii_upper(r.last.base) == "CON" ? HandleKind::CONSOLE : HandleKind::NUL_DEVICE;
}

// When the table is full, a file just made by file_of loses its last reference here and its
// destructor closes the descriptor, so callers need no cleanup. handle is then left untouched.
int install(Dos& dos, std::shared_ptr<OpenFile> file, uint16_t& handle) {
  int slot = free_slot(dos);
  if (slot < 0) return ERROR_TOO_MANY_OPEN_FILES;
  dos.handles[slot] = std::move(file);
  handle = static_cast<uint16_t>(slot);
  return OK;
}

int open_device(Dos& dos, HandleKind kind, uint8_t mode, uint16_t& handle) {
  auto f = std::make_shared<OpenFile>();
  f->kind = kind;
  f->mode = mode;
  return install(dos, std::move(f), handle);
}

// Opens a host file without waiting on it; only a plain file stays open.
int open_plain(const std::string& host, int flags, int& fd) {
  // O_NONBLOCK keeps the open from waiting for the other end of a FIFO; O_CLOEXEC keeps the
  // descriptor out of programs started by exec.
  fd = ::open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  struct stat st {};
  // The open descriptor is examined, not the path, so what was tested is what will be used.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return ERROR_ACCESS_DENIED;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return OK;
}

std::shared_ptr<OpenFile> file_of(int fd, int drive, uint8_t mode) {
  auto f = std::make_shared<OpenFile>();
  f->kind = HandleKind::FILE;
  f->fd = fd;
  f->owns_fd = true;
  f->drive = drive;
  f->mode = mode;
  return f;
}

// done counts the bytes written even when an error follows, so a caller can report partial
// success. An interrupted write is tried again; a write that takes nothing ends the loop without
// an error.
int write_all(int fd, const uint8_t* data, size_t count, size_t& done, int& error) {
  done = 0;
  error = 0;
  while (done < count) {
    ssize_t n = ::write(fd, data + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

int create_file(Dos& dos, const std::string& path, uint16_t attr, uint16_t& handle) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  ResolveOptions o;
  o.last_error = ERROR_PATH_NOT_FOUND;
  if (int e = resolve_path(dos, path, o, r)) return e;
  if ((attr & (ATTR_VOLUME | ATTR_DIRECTORY)) || !r.has_last) return ERROR_ACCESS_DENIED;
  HandleKind device = device_named(r);
  if (device != HandleKind::FILE) return open_device(dos, device, OPEN_READ_WRITE, handle);
  Drive& drive = dos.drives[r.drive];
  if (drive.read_only) return ERROR_WRITE_PROTECT;
  // Asked before the disk is touched: a full table found only by install would leave a file
  // already emptied or created.
  if (free_slot(dos) < 0) return ERROR_TOO_MANY_OPEN_FILES;
  int fd = -1;
  if (r.exists) {
    EntryInfo info;
    if (!entry_info(r.host_path(), r.last_host, dos.user, info))
      return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
    if (!info.is_regular || (info.attr & ATTR_READ_ONLY)) return ERROR_ACCESS_DENIED;
    // No O_TRUNC here: the contents must survive until the check that no handle has the file open.
    // fd itself is not in the table yet, so it cannot match.
    if (int e = open_plain(r.host_path(), O_RDWR, fd)) return e;
    struct stat st {};
    fstat(fd, &st);
    if (open_by_a_handle(dos.handles, st)) {
      ::close(fd);
      return ERROR_SHARING_VIOLATION;
    }
    if (ftruncate(fd, 0) != 0) {
      int e = dos_error_of(errno, ERROR_ACCESS_DENIED);
      ::close(fd);
      return e;
    }
    if (drive.has_quota) drive.quota_left += static_cast<uint64_t>(st.st_size);
  } else {
    std::string host_name;
    if (int e = host_name_for_new(dos, r, host_name)) return e;
    // O_EXCL makes this fail if the name has appeared since the path was resolved, instead of
    // opening what is there.
    fd = ::open(host_join(r.host_parent, host_name).c_str(),
                O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      // errno is turned into a result first, because directory_changed may overwrite it.
      int e = dos_error_of(errno, ERROR_PATH_NOT_FOUND);
      directory_changed(dos, r.host_parent);
      return e;
    }
    entry_made(dos, r, host_name);
  }
  if (attr & ATTR_READ_ONLY) {
    struct stat st {};
    // Mode 0644 becomes 0444. The descriptor keeps its write access, since the host checks
    // permissions at opening, so the program can still fill the new file.
    if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & ~0222 & 07777);
  }
  return install(dos, file_of(fd, r.drive, OPEN_READ_WRITE), handle);
}

int open_file(Dos& dos, const std::string& path, uint8_t mode, uint16_t& handle,
              DirectoryMemo* memo) {
  pc98::note_activity(dos.machine);
  uint8_t access = mode & 0x07;
  if (access > OPEN_READ_WRITE) return ERROR_INVALID_ACCESS;
  ResolvedPath r;
  ResolveOptions o;
  if (int e = memo ? resolve_with_memo(dos, path, memo, r, o) : resolve_path(dos, path, o, r))
    return e;
  if (!r.has_last) return ERROR_ACCESS_DENIED;
  HandleKind device = device_named(r);
  if (device != HandleKind::FILE) return open_device(dos, device, access, handle);
  if (!r.exists) return ERROR_FILE_NOT_FOUND;
  EntryInfo info;
  if (!entry_info(r.host_path(), r.last_host, dos.user, info))
    return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  if (info.dangling) return ERROR_FILE_NOT_FOUND;
  if (!info.is_regular) return ERROR_ACCESS_DENIED;
  if (access != OPEN_READ) {
    if (dos.drives[r.drive].read_only) return ERROR_WRITE_PROTECT;
    if (info.attr & ATTR_READ_ONLY) return ERROR_ACCESS_DENIED;
  }
  if (free_slot(dos) < 0) return ERROR_TOO_MANY_OPEN_FILES;
  int flags = access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR;
  int fd = -1;
  if (int e = open_plain(r.host_path(), flags, fd)) return e;
  return install(dos, file_of(fd, r.drive, access), handle);
}

int close_file(Dos& dos, uint16_t handle) {
  pc98::note_activity(dos.machine);
  if (!handle_of(dos, handle)) return ERROR_INVALID_HANDLE;
  // Drops this handle's reference only; the descriptor stays open while a duplicate holds it.
  dos.handles[handle].reset();
  return OK;
}

int read_file(Dos& dos, uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
  pc98::note_activity(dos.machine);
  done = 0;
  OpenFile* f = handle_of(dos, handle);
  if (!f) return ERROR_INVALID_HANDLE;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  switch (f->kind) {
    case HandleKind::CONSOLE:
      done = static_cast<uint16_t>(read_console(dos, out, count));
      return OK;
    case HandleKind::NUL_DEVICE:
      return OK;
    case HandleKind::HOST_STDOUT:
      return ERROR_ACCESS_DENIED;
    case HandleKind::FILE:
      break;
  }
  if (f->mode == OPEN_WRITE) return ERROR_ACCESS_DENIED;
  size_t got = 0;
  // Short reads are repeated, so a count below the request means the end of the file. After a
  // fault, done tells how much had already arrived in the buffer.
  while (got < count) {
    ssize_t n = ::read(f->fd, out + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      done = static_cast<uint16_t>(got);
      return ERROR_READ_FAULT;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // With this option on, the first byte of a nonempty read is inverted once a write was made
  // through the same OpenFile, whichever duplicate made it.
  if (dos.options.corrupt_read_back && f->written && got > 0) out[0] ^= 0xFF;
  done = static_cast<uint16_t>(got);
  return OK;
}

int write_file(Dos& dos, uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
  pc98::note_activity(dos.machine);
  done = 0;
  OpenFile* f = handle_of(dos, handle);
  if (!f) return ERROR_INVALID_HANDLE;
  const uint8_t* data = static_cast<const uint8_t*>(buffer);
  size_t written = 0;
  int error = 0;
  switch (f->kind) {
    case HandleKind::CONSOLE:
      pc98::console_output(dos.machine,
                           std::string_view(reinterpret_cast<const char*>(data), count));
      done = count;
      return OK;
    case HandleKind::NUL_DEVICE:
      done = count;
      return OK;
    case HandleKind::HOST_STDOUT:
      write_all(f->fd, data, count, written, error);
      done = static_cast<uint16_t>(written);
      f->written = true;
      if (error == EPIPE) return ERROR_BROKEN_PIPE;
      return error ? ERROR_WRITE_FAULT : OK;
    case HandleKind::FILE:
      break;
  }
  if (f->mode == OPEN_READ) return ERROR_ACCESS_DENIED;
  Drive& drive = dos.drives[f->drive];
  if (drive.read_only) return ERROR_WRITE_PROTECT;
  struct stat st {};
  off_t position = 0;
  // Only a write of nothing and a drive with a quota need the file's size and position.
  if (count == 0 || drive.has_quota) {
    if (fstat(f->fd, &st) != 0) return ERROR_WRITE_FAULT;
    position = lseek(f->fd, 0, SEEK_CUR);
    if (position < 0) return ERROR_WRITE_FAULT;
  }
  // Both are zero when the block above was skipped, and are then not used.
  uint64_t size = static_cast<uint64_t>(st.st_size);
  uint64_t start = static_cast<uint64_t>(position);
  f->written = true;
  if (f->time_set) f->written_after_time = true;
  if (count == 0) {
    // A write of nothing sets the file's length to the position; what it cuts off is free.
    if (drive.has_quota && start > size) {
      if (start - size > drive.quota_left) return OK;
      drive.quota_left -= start - size;
    }
    if (ftruncate(f->fd, position) != 0) return ERROR_WRITE_FAULT;
    if (drive.has_quota && start < size && st.st_nlink == 1) drive.quota_left += size - start;
    return OK;
  }
  size_t allowed = count;
  if (drive.has_quota && start + count > size + drive.quota_left) {
    // The file may grow to its size plus what the quota leaves, no further.
    uint64_t limit = size + drive.quota_left;
    // With size 1000, 200 left, position 1100 and count 300, the limit is 1200 and 100 bytes are
    // allowed. From position 1200 on, none are.
    allowed = limit > start ? static_cast<size_t>(std::min<uint64_t>(count, limit - start)) : 0;
  }
  write_all(f->fd, data, allowed, written, error);
  if (drive.has_quota) {
    uint64_t end = start + written;
    uint64_t growth = end > size ? end - size : 0;
    // The charge is for growth past the old end, so overwriting costs nothing. The minimum keeps
    // the unsigned balance from wrapping below zero.
    drive.quota_left -= std::min(growth, drive.quota_left);
  }
  done = static_cast<uint16_t>(written);
  // A full disk shows as a short count, as MS-DOS reports it; other faults are errors.
  if (error && error != ENOSPC && error != EDQUOT) return ERROR_WRITE_FAULT;
  return OK;
}

int seek_file(Dos& dos, uint16_t handle, int32_t offset, int origin, uint32_t& position) {
  pc98::note_activity(dos.machine);
  position = 0;
  OpenFile* f = handle_of(dos, handle);
  if (!f) return ERROR_INVALID_HANDLE;
  if (origin < SEEK_FROM_START || origin > SEEK_FROM_END) return ERROR_INVALID_FUNCTION;
  // Devices and the host's standard output keep no position here: the call succeeds and reports 0.
  if (f->kind != HandleKind::FILE) return OK;
  int whence = origin == SEEK_FROM_START     ? SEEK_SET
               : origin == SEEK_FROM_CURRENT ? SEEK_CUR
                                             : SEEK_END;
  // A place past the end is allowed and does not lengthen the file by itself; one before the start
  // fails and leaves the position as it was.
  off_t at = lseek(f->fd, offset, whence);
  if (at < 0) return ERROR_INVALID_FUNCTION;
  // Only the reported value is capped; the descriptor stands at the real position.
  position = at > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
  return OK;
}

int duplicate_handle(Dos& dos, uint16_t handle, uint16_t& copy) {
  pc98::note_activity(dos.machine);
  OpenFile* f = handle_of(dos, handle);
  if (!f) return ERROR_INVALID_HANDLE;
  // Only the reference is copied, not the descriptor: a seek or read through one handle moves the
  // other too.
  return install(dos, dos.handles[handle], copy);
}

int force_duplicate_handle(Dos& dos, uint16_t handle, uint16_t target) {
  pc98::note_activity(dos.machine);
  if (!handle_of(dos, handle) || target >= MAX_HANDLES) return ERROR_INVALID_HANDLE;
  // What target held loses a reference and is closed if that was the last. No free slot is needed,
  // and a handle forced onto itself changes nothing.
  dos.handles[target] = dos.handles[handle];
  return OK;
}

int get_device_info(Dos& dos, uint16_t handle, uint16_t& info) {
  pc98::note_activity(dos.machine);
  info = 0;
  OpenFile* f = handle_of(dos, handle);
  if (!f) return ERROR_INVALID_HANDLE;
  constexpr uint16_t NOT_AT_END = 0x40;  // for a device: input not at its end
  switch (f->kind) {
    case HandleKind::CONSOLE:
      info = DEVICE_IS_CHAR | NOT_AT_END | DEVICE_SPECIAL | DEVICE_STDOUT | DEVICE_STDIN |
             (dos.machine.console_raw ? DEVICE_RAW : 0);
      break;
    case HandleKind::NUL_DEVICE:
      info = DEVICE_IS_CHAR | NOT_AT_END | 0x04;
      break;
    case HandleKind::HOST_STDOUT:
    case HandleKind::FILE:
      // A file: its drive in the low bits, 40h while nothing has been written.
      info = static_cast<uint16_t>((f->drive < 0 ? dos.current_drive : f->drive) & 0x3F);
      if (!f->written) info |= 0x40;
      break;
  }
  return OK;
}

int set_device_info(Dos& dos, uint16_t handle, uint16_t info) {
  pc98::note_activity(dos.machine);
  OpenFile* f = handle_of(dos, handle);
  if (!f) return ERROR_INVALID_HANDLE;
  if (f->kind == HandleKind::FILE || f->kind == HandleKind::HOST_STDOUT)
    return ERROR_INVALID_FUNCTION;
  if (info >> 8) return ERROR_INVALID_DATA;
  // Raw mode belongs to the machine, so it changes for all console handles at once. On NUL the
  // call succeeds without effect.
  if (f->kind == HandleKind::CONSOLE) dos.machine.console_raw = (info & DEVICE_RAW) != 0;
  return OK;
}

int write_text(Dos& dos, uint16_t handle, const std::string& text) {
  // Never a write of nothing: on a file that would cut it at the position.
  for (size_t at = 0; at < text.size();) {
    // 70000 bytes go out as 65535 and then 4465.
    uint16_t chunk = static_cast<uint16_t>(std::min<size_t>(text.size() - at, 0xFFFF));
    uint16_t done = 0;
    if (int e = write_file(dos, handle, text.data() + at, chunk, done)) return e;
    // A short count without an error is how write_file shows a full disk or a spent quota; here it
    // becomes an error.
    if (done < chunk) return ERROR_HANDLE_DISK_FULL;
    at += chunk;
  }
  return OK;
}

// Files are compared by device and inode, so one opened under another name or through a link is
// found too.
bool open_by_a_handle(const HandleTable& handles, const struct stat& st) {
  for (const std::shared_ptr<OpenFile>& f : handles) {
    struct stat other {};
    if (f && f->kind == HandleKind::FILE && fstat(f->fd, &other) == 0 &&
        other.st_dev == st.st_dev && other.st_ino == st.st_ino)
      return true;
  }
  return false;
}

}  // namespace dos
