// Copies written beside their targets: the pending file is made exclusively in the target's
// directory, written through an ordinary handle (so quotas and faults count it like any file),
// and renamed onto the target in one step; the old target stays whole until that rename.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/dos/cp932.h"
#include "platform/dos/directory_memo.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/path_resolution.h"
#include "platform/dos/rename_host.h"
#include "platform/pc98/keyboard.h"

namespace dos {
namespace {

constexpr int NAME_ATTEMPTS = 10000;
constexpr uint64_t RESERVE_FROM = 1 << 20;  // smaller files cost the call more than it saves

int free_slot(const Dos& dos) {
  for (int i = 0; i < MAX_HANDLES; ++i)
    if (!dos.handles[i]) return i;
  return -1;
}

// The size a regular file gives back to its drive's quota when it goes.
uint64_t freed_by_removal(const std::string& host) {
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return 0;
  return static_cast<uint64_t>(st.st_size);
}

void give_back_quota(Dos& dos, int drive, uint64_t bytes) {
  Drive& d = dos.drives[drive];
  if (d.has_quota) d.quota_left += bytes;
}

std::string parent_of(const std::string& host) {
  const size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

void close_handle(Dos& dos, PendingFile& file) {
  if (!file.open) return;
  close_file(dos, file.handle);
  file.open = false;
}

}  // namespace

int create_pending_file(Dos& dos, const std::string& target, PendingFile& out, DirectoryMemo* memo,
                        uint64_t size_hint, int permissions_from) {
  pc98::note_activity(dos.machine);
  out = PendingFile{};
  ResolvedPath r;
  if (int e = resolve_with_memo(dos, target, memo, r)) return e;
  if (!r.has_last || is_device_name(r.last.base)) return ERROR_ACCESS_DENIED;
  const Drive& drive = dos.drives[r.drive];
  if (drive.read_only) return ERROR_WRITE_PROTECT;
  mode_t mode = 0666;
  if (permissions_from >= 0 && permissions_from < MAX_HANDLES && dos.handles[permissions_from]) {
    struct stat source {};
    if (fstat(dos.handles[permissions_from]->fd, &source) == 0)
      mode = (source.st_mode & 0777) | S_IWUSR;
  }
  if (r.exists) {
    EntryInfo info;
    if (!entry_info(r.host_path(), r.last_host, dos.user, info))
      return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
    if (!info.is_regular || (info.attr & ATTR_READ_ONLY)) return ERROR_ACCESS_DENIED;
    struct stat st {};
    if (stat(r.host_path().c_str(), &st) != 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
    if (open_by_a_handle(dos.handles, st)) return ERROR_SHARING_VIOLATION;
    // The new content keeps the permissions the old one had, as a file emptied and written
    // again would.
    mode = st.st_mode & 0777;
    out.replaces = true;
    out.target_host = r.host_path();
  } else {
    std::string host_name;
    if (int e = host_name_for_new(dos, r, host_name)) return e;
    out.target_host = host_join(r.host_parent, host_name);
  }
  out.target_name = r.last.name();
  const int slot = free_slot(dos);
  if (slot < 0) return ERROR_TOO_MANY_OPEN_FILES;

  const std::string stem = PENDING_FILE_PREFIX + std::to_string(getpid()) + "-";
  int fd = -1;
  for (int n = 0; n < NAME_ATTEMPTS && fd < 0; ++n) {
    out.host_path = host_join(r.host_parent, stem + std::to_string(n));
    fd = ::open(out.host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                out.replaces ? 0600 : mode);
    if (fd < 0 && errno != EEXIST) return dos_error_of(errno, ERROR_PATH_NOT_FOUND);
  }
  if (fd < 0) return ERROR_ACCESS_DENIED;
  // The pending file is the memo's own change of the directory.
  note_own_change(memo, r.host_parent);
  // A replaced target's permissions are its own, set as they are, not through the umask.
  if (out.replaces) fchmod(fd, mode);
  // Only a hint: a disk without the room, or without the call, still takes the writes.
  if (size_hint >= RESERVE_FROM)
    out.reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size_hint)) == 0;
  // The directory's reading is not marked: the pending file needs no DOS name, and the
  // directory's changed time keeps any reading from being trusted again.

  auto file = std::make_shared<OpenFile>();
  file->kind = HandleKind::FILE;
  file->fd = fd;
  file->owns_fd = true;
  file->drive = r.drive;
  file->mode = OPEN_READ_WRITE;
  dos.handles[slot] = std::move(file);
  out.handle = static_cast<uint16_t>(slot);
  out.open = true;
  out.exists = true;
  out.drive = r.drive;
  return OK;
}

int commit_pending_file(Dos& dos, PendingFile& file, DirectoryMemo* memo) {
  pc98::note_activity(dos.machine);
  if (!file.exists) return ERROR_INVALID_HANDLE;
  if (file.open && file.replaces) {
    // The old content goes with the rename: the new one must be on the disk before it.
    const std::shared_ptr<OpenFile>& f = dos.handles[file.handle];
    if (!f || fdatasync(f->fd) != 0) {
      discard_pending_file(dos, file);
      return ERROR_WRITE_FAULT;
    }
  }
  if (file.open && file.reserved) {
    // Room set aside past what was written (the source shrank since it was listed) goes back;
    // the file keeps the time it was given.
    const std::shared_ptr<OpenFile>& f = dos.handles[file.handle];
    struct stat st {};
    if (f && fstat(f->fd, &st) == 0 && ftruncate(f->fd, st.st_size) == 0) {
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      futimens(f->fd, times);
    }
  }
  close_handle(dos, file);
  const bool memo_current = memo_still_current(memo, parent_of(file.host_path));
  const uint64_t freed = file.replaces ? freed_by_removal(file.target_host) : 0;
  const int error =
      file.replaces ? (::rename(file.host_path.c_str(), file.target_host.c_str()) == 0 ? 0 : errno)
                    : rename_no_replace(file.host_path, file.target_host);
  if (error) {
    discard_pending_file(dos, file);
    return dos_error_of(error, ERROR_PATH_NOT_FOUND);
  }
  give_back_quota(dos, file.drive, freed);
  const std::string dir = parent_of(file.host_path);
  const std::string host_name = file.target_host.substr(file.target_host.rfind('/') + 1);
  if (file.replaces) {
    directory_changed(dos, dir);
  } else {
    // The new entry is listed under the DOS name it was made under.
    ResolvedPath made;
    made.drive = file.drive;
    made.host_parent = dir;
    made.has_last = true;
    parse_component(file.target_name, false, made.last);
    entry_made(dos, made, host_name);
  }
  if (memo_current) {
    memo->state().added[key_of(file.target_name)] = host_name;
    note_own_change(memo, dir);
  }
  file.exists = false;
  return OK;
}

void discard_pending_file(Dos& dos, PendingFile& file) {
  pc98::note_activity(dos.machine);
  close_handle(dos, file);
  if (!file.exists) return;
  const uint64_t freed = freed_by_removal(file.host_path);
  if (unlink(file.host_path.c_str()) == 0) give_back_quota(dos, file.drive, freed);
  directory_changed(dos, parent_of(file.host_path));
  file.exists = false;
}

}  // namespace dos
