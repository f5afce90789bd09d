// Drive readiness and write tests, and making the listed directory the current one.
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

enum DriveMode { DRIVE_READY = 1, DRIVE_WRITABLE = 2 };

// "\aドライブ、ディレクトリが変更できません。": the listed directory could not be made current.
inline constexpr const char* CHANGE_DIRECTORY_FAILED =
    "\a\x83\x68\x83\x89\x83\x43\x83\x75\x81\x41\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82"
    "\xaa\x95\xcf\x8d\x58\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";

enum class DriveCheck : int { USABLE = 0, NOT_READY = -1, NOT_WRITABLE = -2, OTHER = -3 };
enum class DriveProbe : int { USABLE = 0, NOT_READY = 1, NOT_WRITABLE = 2 };

// The drive number of a letter in either case (1 = A).
int drive_number(char letter);
// Whether two drive letters name one drive.
inline bool same_drive_letter(char a, char b) {
  return drive_number(a) == drive_number(b);
}

// Probes the drive (letter in either case) and shows the message of the mode's own failure:
// not ready in DRIVE_READY, write-protected in DRIVE_WRITABLE.
DriveCheck check_drive(Program& p, char letter, int mode);
// Shows nothing and leaves no file behind.
DriveProbe probe_drive(Program& p, char letter, int mode);
// The name of the write test's file in the root of the drive: "a:\lf" with the drive letter as
// given and six characters that name no existing file; "" when no free name can be formed.
std::string write_test_name(Program& p, char letter);
// Makes the listed directory (ending with a backslash) and its drive current: 0 on success,
// otherwise an MS-DOS error code or -1.
int change_to_listing_directory(Program& p, const std::string& list_dir);
// Changes to path and, when it names a drive, makes that drive current: 0, an MS-DOS error
// code (the directory change was refused) or -1 (the drive could not be made current).
int change_drive_and_directory(Program& p, const std::string& path);
// 0 when drive n (1 = A) became current, -1 otherwise.
int make_drive_current(Program& p, int n);

}  // namespace kavri
