// Drives and directories: current drive (0Eh, 19h), current directory per drive (47h, 3Bh),
// make and remove directory (39h, 3Ah), canonical names (60h) and free space (36h).
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/path_resolution.h"
#include "platform/pc98/keyboard.h"

namespace dos {
namespace {

// Answers the DOS calls about drives and directories from dos.drives, where a drive has a host
// root and a current directory kept as a list of DOS names. Paths go through resolve_path or
// resolve_entry before a host call such as mkdir or rmdir sees them, and changes on the host are
// then reported with entry_made or directory_changed. Two ways of numbering meet here:
// get_current_directory and get_disk_free take 0 for the current drive and 1 for A:, which
// drive_of_number converts, while set_current_drive counts from 0 for A:.
int drive_of_number(const Dos& dos, int number) {
  return number == 0 ? dos.current_drive : number - 1;
}

}  // namespace

int get_current_drive(Dos& dos) {
  pc98::note_activity(dos.machine);
  return dos.current_drive;
}

int set_current_drive(Dos& dos, int drive) {
  pc98::note_activity(dos.machine);
  // MS-DOS ignores a drive that does not exist; the caller reads the drive back to see.
  if (drive >= 0 && drive < DRIVE_LETTERS && dos.drives[drive].mounted) dos.current_drive = drive;
  return DRIVE_LETTERS;
}

int get_current_directory(Dos& dos, int drive, std::string& out) {
  pc98::note_activity(dos.machine);
  // Cleared before the checks, so a failed call leaves an empty string and not an older path.
  out.clear();
  int d = drive_of_number(dos, drive);
  if (int e = check_drive_usable(dos, d, true)) return e;
  out = joined_dos_path(dos.drives[d].cwd);
  return OK;
}

int change_directory(Dos& dos, const std::string& path) {
  pc98::note_activity(dos.machine);
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  ResolvedPath r;
  ResolveOptions o;
  o.last_error = ERROR_PATH_NOT_FOUND;
  if (int e = resolve_path(dos, path, o, r)) return e;
  // Without a last component there is no entry to look up, so the existence and directory tests
  // are skipped.
  if (r.has_last) {
    if (!r.exists) return ERROR_PATH_NOT_FOUND;
    struct stat st {};
    // stat follows links, so a link that leads to a directory can become the current directory.
    if (stat(r.host_path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  }
  std::vector<std::string> parts = r.dos_parts();
  if (joined_dos_length(parts) > DIRECTORY_PATH_MAX) return ERROR_PATH_NOT_FOUND;
  // The directory is stored for the drive the path names, and the current drive stays as it is:
  // changing to B:\X while on A: shows once B: is selected.
  dos.drives[r.drive].cwd = parts;
  return OK;
}

int make_directory(Dos& dos, const std::string& path) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  ResolveOptions o;
  o.last_error = ERROR_PATH_NOT_FOUND;
  if (int e = resolve_path(dos, path, o, r)) return e;
  // This test comes before the one for write protection, so a name that exists gives access denied
  // even on a read-only drive.
  if (!r.has_last || r.exists) return ERROR_ACCESS_DENIED;
  if (dos.drives[r.drive].read_only) return ERROR_WRITE_PROTECT;
  if (joined_dos_length(r.dos_parts()) > DIRECTORY_PATH_MAX) return ERROR_PATH_NOT_FOUND;
  std::string host_name;
  if (int e = host_name_for_new(dos, r, host_name)) return e;
  if (mkdir(host_join(r.host_parent, host_name).c_str(), 0777) != 0) {
    // errno is translated before directory_changed runs, since a later host call could overwrite
    // it.
    int e = dos_error_of(errno, ERROR_PATH_NOT_FOUND);
    directory_changed(dos, r.host_parent);
    return e;
  }
  entry_made(dos, r, host_name);
  return OK;
}

int remove_directory(Dos& dos, const std::string& path) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  if (int e = resolve_entry(dos, path, ERROR_PATH_NOT_FOUND, r)) return e;
  std::string host = r.host_path();
  struct stat link {
  }, st{};
  if (lstat(host.c_str(), &link) != 0) return dos_error_of(errno, ERROR_PATH_NOT_FOUND);
  // Both looks are needed: lstat tells whether the entry itself is a link, stat whether it is or
  // leads to a directory.
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  if (dos.drives[r.drive].read_only) return ERROR_WRITE_PROTECT;
  // The comparison is with the current directory of the path's own drive, which need not be the
  // current drive.
  if (r.dos_parts() == dos.drives[r.drive].cwd) return ERROR_CURRENT_DIRECTORY;
  // A link to a directory goes alone; what it leads to is never touched.
  int rc = S_ISLNK(link.st_mode) ? unlink(host.c_str()) : rmdir(host.c_str());
  int result = rc == 0 ? OK : dos_error_of(errno, ERROR_PATH_NOT_FOUND);
  directory_changed(dos, r.host_parent);
  directory_changed(dos, host);
  return result;
}

int get_true_name(Dos& dos, const std::string& path, std::string& out) {
  pc98::note_activity(dos.machine);
  out.clear();
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  ResolveOptions o;
  o.wildcards_in_last = true;
  o.last_error = ERROR_PATH_NOT_FOUND;
  o.need_medium = false;
  o.walk = false;
  ResolvedPath textual;
  // The first pass settles the path without walking the host, and its error ends the call. The
  // second pass walks; when it fails, the textual result is used instead of an error.
  if (int e = resolve_path(dos, path, o, textual)) return e;
  // Existing directories and entries give their listed names; the rest need not exist.
  o.walk = true;
  ResolvedPath walked;
  out = true_name_of(dos, resolve_path(dos, path, o, walked) == OK ? walked : textual);
  return OK;
}

int get_disk_free(Dos& dos, int drive, DiskFree& out) {
  pc98::note_activity(dos.machine);
  out = DiskFree{};
  // This value stays in place on the early returns below and marks the failure; success overwrites
  // it.
  out.sectors_per_cluster = 0xFFFF;
  int d = drive_of_number(dos, drive);
  if (int e = check_drive_usable(dos, d, true)) return e;
  const Drive& dr = dos.drives[d];
  struct statvfs vfs {};
  if (statvfs(dr.host_root.c_str(), &vfs) != 0) return ERROR_NOT_READY;
  // statvfs counts blocks in units of f_frsize; f_bsize steps in when that is zero.
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  uint64_t free = static_cast<uint64_t>(vfs.f_bavail) * unit;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * unit;
  // The quota limits the free figure alone; the total still describes the whole host file system.
  if (dr.has_quota) free = std::min(free, dr.quota_left);
  total = std::max(total, free);
  out.free_bytes = free;
  out.total_bytes = total;
  // The registers describe at most 2 GiB - 32 KiB, so that programs that multiply the three
  // figures in 32 bits stay in range.
  constexpr uint64_t REGISTER_BYTES_MAX = 0x7FFF8000;
  uint64_t f = std::min(free, REGISTER_BYTES_MAX);
  uint64_t t = std::min(total, REGISTER_BYTES_MAX);
  // The cluster doubles from one sector until the total fits in 16 bits. 100 MiB gives 204800,
  // 102400 and then 51200 clusters, so it ends at 4 sectors. At the cap, 64 sectors (32768 bytes)
  // give exactly 65535 clusters, so the casts below lose nothing.
  uint64_t sectors = 1;
  while (sectors < 64 && t / (sectors * 512) > 0xFFFF) sectors *= 2;
  uint64_t cluster = sectors * 512;
  out.sectors_per_cluster = static_cast<uint16_t>(sectors);
  out.bytes_per_sector = 512;
  out.free_clusters = static_cast<uint16_t>(f / cluster);
  out.total_clusters = static_cast<uint16_t>(t / cluster);
  return OK;
}

}  // namespace dos
