// errno to MS-DOS error codes. Anything without a closer partner is a general failure.
#include "platform/dos/host_errors.h"

#include <cerrno>

#include "platform/dos/dos_types.h"

namespace dos {

// Sorts host errors into groups that share one DOS code, with the caller choosing only what ENOENT
// means.
int dos_error_of(int host_errno, int missing_error) {
  switch (host_errno) {
    case ENOENT:
      // open_file passes "file not found", while create_file passes "path not found" when making a
      // new file.
      return missing_error;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
    case EBUSY:
    case EINVAL:
    case EMLINK:
    // write_file does not come through here for a full disk; it reports a short count instead.
    case ENOSPC:
    case EDQUOT:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ETXTBSY:
    case EAGAIN:
      return ERROR_SHARING_VIOLATION;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENXIO:
    case ENODEV:
      return ERROR_NOT_READY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace dos
