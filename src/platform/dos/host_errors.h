// Host errno values as the MS-DOS error codes nearest to them; never success.
#pragma once

namespace dos {

// missing_error is what ENOENT means for the call (a file, or a path, not found).
int dos_error_of(int host_errno, int missing_error);

}  // namespace dos
