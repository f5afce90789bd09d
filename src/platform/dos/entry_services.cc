// Changes to entries by path: delete (41h), attributes (4300h/4301h), rename (56h), and the
// date and time of an open file (5700h/5701h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/path_resolution.h"
#include "platform/dos/rename_host.h"
#include "platform/pc98/keyboard.h"

namespace dos {

// Carries out DOS requests that change or query entries by path, and the time stamps of open
// handles. The path calls resolve the name, apply the DOS rules that the host would not enforce,
// and then make the host call, with errno translated by dos_error_of. Calls that add or remove
// names also report the directories concerned, and delete_file returns bytes to the drive's quota.
// rename_entry and replace_entry share rename_or_replace and differ in whether an existing target
// is accepted.
int delete_file(Dos& dos, const std::string& path) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  if (int e = resolve_entry(dos, path, ERROR_FILE_NOT_FOUND, r)) return e;
  std::string host = r.host_path();
  struct stat link {};
  if (lstat(host.c_str(), &link) != 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  Drive& drive = dos.drives[r.drive];
  if (drive.read_only) return ERROR_WRITE_PROTECT;
  // unlink on the host depends on the rights to the directory, not to the file, so the refusal of
  // read-only files has to be made here.
  if (!S_ISLNK(link.st_mode)) {
    // A link goes whatever it leads to; a directory or a read-only file stays.
    if (S_ISDIR(link.st_mode) || mode_read_only(link, dos.user)) return ERROR_ACCESS_DENIED;
  }
  if (unlink(host.c_str()) != 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  // Works from the data lstat read before the unlink. Bytes return when the last name of a regular
  // file goes; with another hard link left, the data still takes up space.
  if (drive.has_quota && S_ISREG(link.st_mode) && link.st_nlink == 1)
    drive.quota_left += static_cast<uint64_t>(link.st_size);
  directory_changed(dos, r.host_parent);
  return OK;
}

int get_attributes(Dos& dos, const std::string& path, uint16_t& attr) {
  pc98::note_activity(dos.machine);
  attr = 0;
  ResolvedPath r;
  ResolveOptions o;
  if (int e = resolve_path(dos, path, o, r)) return e;
  if (!r.has_last) {
    attr = ATTR_DIRECTORY;
    return OK;
  }
  if (!r.exists) return ERROR_FILE_NOT_FOUND;
  EntryInfo info;
  if (!entry_info(r.host_path(), r.last_host, dos.user, info))
    return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  attr = info.attr;
  return OK;
}

int set_attributes(Dos& dos, const std::string& path, uint16_t attr) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  if (int e = resolve_entry(dos, path, ERROR_FILE_NOT_FOUND, r)) return e;
  std::string host = r.host_path();
  struct stat st {};
  // stat follows a link, and so does chmod below, so both the test and the change concern the
  // target.
  if (stat(host.c_str(), &st) != 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  // The directory bit is accepted on a directory, where it states what is already so, and it is
  // not used further.
  if ((attr & ATTR_VOLUME) || ((attr & ATTR_DIRECTORY) && !S_ISDIR(st.st_mode)))
    return ERROR_ACCESS_DENIED;
  if (dos.drives[r.drive].read_only) return ERROR_WRITE_PROTECT;
  // Only read-only has a host form; hidden, system and archive cannot be held and are let be.
  bool want = attr & ATTR_READ_ONLY;
  // Nothing is changed when the entry already counts as wanted for this user, which also spares a
  // chmod that the host would refuse to anyone but the owner.
  if (want == mode_read_only(st, dos.user)) return OK;
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears all three write bits, but clearing it gives back the owner's alone:
  // 0664 becomes 0444 and then 0644.
  mode = want ? mode & ~0222 : mode | S_IWUSR;
  return chmod(host.c_str(), mode) == 0 ? OK : dos_error_of(errno, ERROR_FILE_NOT_FOUND);
}

int get_file_time(Dos& dos, uint16_t handle, uint16_t& time, uint16_t& date) {
  pc98::note_activity(dos.machine);
  time = date = 0;
  if (handle >= MAX_HANDLES || !dos.handles[handle]) return ERROR_INVALID_HANDLE;
  const OpenFile& f = *dos.handles[handle];
  // The present time is the answer for a handle without a host descriptor, or when fstat fails.
  time_t t = std::time(nullptr);
  struct stat st {};
  if (f.fd >= 0 && fstat(f.fd, &st) == 0) t = st.st_mtime;
  pack_dos_time(t, time, date);
  return OK;
}

int set_file_time(Dos& dos, uint16_t handle, uint16_t time, uint16_t date) {
  pc98::note_activity(dos.machine);
  if (handle >= MAX_HANDLES || !dos.handles[handle]) return ERROR_INVALID_HANDLE;
  OpenFile& f = *dos.handles[handle];
  if (f.kind != HandleKind::FILE) return OK;
  if (dos.drives[f.drive].read_only) return ERROR_WRITE_PROTECT;
  time_t t = unpack_dos_time(time, date);
  // mktime returns -1 on failure. It cannot be mistaken for the second before 1970 here, as packed
  // years begin at 1980.
  if (t == static_cast<time_t>(-1)) return ERROR_INVALID_DATA;
  // The first element is the access time and the second the modification time; both get the same
  // value.
  timespec times[2] = {{t, 0}, {t, 0}};
  if (futimens(f.fd, times) != 0) return dos_error_of(errno, ERROR_ACCESS_DENIED);
  // The marks in the OpenFile change after the host has accepted the time, so a failed futimens
  // leaves them as they were.
  f.time_set = true;
  f.written_after_time = false;
  f.set_time = t;
  return OK;
}

namespace {

// 56h, and with replace a file moved onto an existing file in one step.
int rename_or_replace(Dos& dos, const std::string& old_path, const std::string& new_path,
                      bool replace) {
  pc98::note_activity(dos.machine);
  ResolvedPath from, to;
  ResolveOptions o;
  if (int e = resolve_path(dos, old_path, o, from)) return e;
  o.last_error = ERROR_PATH_NOT_FOUND;
  if (int e = resolve_path(dos, new_path, o, to)) return e;
  // DOS drives are compared, not host file systems, so two letters mounted on the same file system
  // still count as different devices.
  if (from.drive != to.drive) return ERROR_NOT_SAME_DEVICE;
  if (!from.has_last || !to.has_last) return ERROR_ACCESS_DENIED;
  if (!from.exists) return ERROR_FILE_NOT_FOUND;
  if (dos.drives[from.drive].read_only) return ERROR_WRITE_PROTECT;
  if (to.exists && !replace) return ERROR_ACCESS_DENIED;
  std::string host = from.host_path();
  struct stat st {};
  // lstat looks at the entry itself: a link to a directory is not taken for a directory below, and
  // rename moves the link, not its target.
  if (lstat(host.c_str(), &st) != 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  // An existing target gets this far with replace set; without it the call has already returned.
  if (to.exists) {
    const std::string target = to.host_path();
    EntryInfo info;
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (!entry_info(target, to.last_host, dos.user, info))
      return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
    if (!info.is_regular || (info.attr & ATTR_READ_ONLY)) return ERROR_ACCESS_DENIED;
    // The host would rename over a file that is still open, so the sharing rule is applied here.
    // stat follows links, so the data compared with the handles is that of the file behind the
    // target name.
    struct stat old {};
    if (stat(target.c_str(), &old) == 0 && open_by_a_handle(dos.handles, old))
      return ERROR_SHARING_VIOLATION;
    // errno is saved before the two reports, which are made on failure as well.
    const int error = ::rename(host.c_str(), target.c_str()) == 0 ? 0 : errno;
    directory_changed(dos, from.host_parent);
    directory_changed(dos, to.host_parent);
    return error ? dos_error_of(error, ERROR_PATH_NOT_FOUND) : OK;
  }
  // A directory is renamed where it is; it never moves to another parent.
  if (S_ISDIR(st.st_mode) && to.host_parent != from.host_parent) return ERROR_ACCESS_DENIED;
  std::string host_name;
  if (int e = host_name_for_new(dos, to, host_name)) return e;
  // The no-replace form protects an entry that has appeared since the new path was resolved. It
  // returns the error number itself, with 0 for success.
  int error = rename_no_replace(host, host_join(to.host_parent, host_name));
  directory_changed(dos, from.host_parent);
  if (error) {
    directory_changed(dos, to.host_parent);
    return dos_error_of(error, ERROR_PATH_NOT_FOUND);
  }
  entry_made(dos, to, host_name);
  return OK;
}

}  // namespace

int rename_entry(Dos& dos, const std::string& old_path, const std::string& new_path) {
  return rename_or_replace(dos, old_path, new_path, false);
}

// An existing target must be a writable plain file that no handle has open; when there is no
// target, this is an ordinary rename.
int replace_entry(Dos& dos, const std::string& old_path, const std::string& new_path) {
  return rename_or_replace(dos, old_path, new_path, true);
}

}  // namespace dos
