// Drive readiness and write tests, and making the listed directory the current one.
#pragma once

#include "app/program.h"

namespace kavri {

enum DriveMode { DRIVE_READY = 1, DRIVE_WRITABLE = 2 };

// 0 usable; -1 not ready; -2 not writable; -3 any other probe result. Shows its message.
int check_drive(Program& p, char letter, int mode);
// 0 on success, otherwise an MS-DOS error code or -1.
int change_to_listing_directory(Program& p);

}  // namespace kavri
