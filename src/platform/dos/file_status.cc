// The status of the host file a DOS path reaches, through links: identity, size and time.
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/directory_memo.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/path_resolution.h"
#include "platform/pc98/keyboard.h"

namespace dos {

// Resolves a DOS path, through the memo when one is given, and fills out from the host's stat of
// the result. out is cleared first, so a failure leaves no stale values in it.
int get_file_status(Dos& dos, const std::string& path, FileStatus& out, DirectoryMemo* memo) {
  pc98::note_activity(dos.machine);
  out = FileStatus{};
  ResolvedPath r;
  if (memo) {
    if (int e = resolve_with_memo(dos, path, memo, r)) return e;
    // resolve_with_memo can succeed for a name that is not there, so existence is tested
    // separately before host_path is used.
    if (!r.exists) return ERROR_FILE_NOT_FOUND;
  } else if (int e = resolve_entry(dos, path, ERROR_FILE_NOT_FOUND, r)) {
    return e;
  }
  struct stat st {};
  if (stat(r.host_path().c_str(), &st) != 0) return dos_error_of(errno, ERROR_FILE_NOT_FOUND);
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<uint64_t>(st.st_size);
  pack_dos_time(st.st_mtime, out.time, out.date);
  return OK;
}

}  // namespace dos
