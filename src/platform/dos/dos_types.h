// Data formats that MS-DOS calls exchange with the program, byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace dos {

// MS-DOS error codes (AX after a call that set the carry flag).
enum Error : int {
  OK = 0,
  ERROR_INVALID_FUNCTION = 0x01,
  ERROR_FILE_NOT_FOUND = 0x02,
  ERROR_PATH_NOT_FOUND = 0x03,
  ERROR_TOO_MANY_OPEN_FILES = 0x04,
  ERROR_ACCESS_DENIED = 0x05,
  ERROR_INVALID_HANDLE = 0x06,
  ERROR_ARENA_TRASHED = 0x07,
  ERROR_NOT_ENOUGH_MEMORY = 0x08,
  ERROR_INVALID_BLOCK = 0x09,
  ERROR_BAD_ENVIRONMENT = 0x0A,
  ERROR_BAD_FORMAT = 0x0B,
  ERROR_INVALID_ACCESS = 0x0C,
  ERROR_INVALID_DATA = 0x0D,
  ERROR_INVALID_DRIVE = 0x0F,
  ERROR_CURRENT_DIRECTORY = 0x10,
  ERROR_NOT_SAME_DEVICE = 0x11,
  ERROR_NO_MORE_FILES = 0x12,
  ERROR_WRITE_PROTECT = 0x13,
  ERROR_NOT_READY = 0x15,
  ERROR_WRITE_FAULT = 0x1D,
  ERROR_READ_FAULT = 0x1E,
  ERROR_GEN_FAILURE = 0x1F,
  ERROR_SHARING_VIOLATION = 0x20,
  ERROR_HANDLE_DISK_FULL = 0x27,
  ERROR_FILE_EXISTS = 0x50,
  // The reader of a host pipe behind standard output has gone (`kavri | head`); no MS-DOS
  // device reports it.
  ERROR_BROKEN_PIPE = 0x6D,
};

// Attribute bits.
inline constexpr uint8_t ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t ATTR_HIDDEN = 0x02;
inline constexpr uint8_t ATTR_SYSTEM = 0x04;
inline constexpr uint8_t ATTR_VOLUME = 0x08;
inline constexpr uint8_t ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t ATTR_ARCHIVE = 0x20;
inline constexpr uint8_t ATTR_LINK = 0x40;  // a host symbolic link (no disk file has it)

// The 43-byte search block (DTA of find first / next): 21 reserved bytes that carry the
// search state, then attribute, time, date, size and the NUL-terminated "NAME.EXT".
inline constexpr int SEARCH_BLOCK_SIZE = 43;
inline constexpr int FIND_RECORD_OFFSET = 21;
inline constexpr int FIND_RECORD_SIZE = 22;
using SearchBlock = std::array<uint8_t, SEARCH_BLOCK_SIZE>;

// Field access in a 22-byte FindRecord (attribute, time, date, size, name[13]).
inline uint8_t record_attr(const uint8_t* r) {
  return r[0];
}
inline uint16_t record_time(const uint8_t* r) {
  return static_cast<uint16_t>(r[1] | r[2] << 8);
}
inline uint16_t record_date(const uint8_t* r) {
  return static_cast<uint16_t>(r[3] | r[4] << 8);
}
inline uint32_t record_size(const uint8_t* r) {
  return static_cast<uint32_t>(r[5]) | static_cast<uint32_t>(r[6]) << 8 |
         static_cast<uint32_t>(r[7]) << 16 | static_cast<uint32_t>(r[8]) << 24;
}
inline const char* record_name(const uint8_t* r) {
  return reinterpret_cast<const char*>(r + 9);
}

// The extended FCB of INT 21h 17h / 29h: FFh, 5 reserved bytes, attribute, then the normal
// FCB (drive, 8+3 name, ...) with the new name of a rename at normal-FCB offset 11h.
inline constexpr int EXTENDED_FCB_SIZE = 7 + 37;
struct ExtendedFcb {
  std::array<uint8_t, EXTENDED_FCB_SIZE> bytes{};
  uint8_t& flag() { return bytes[0]; }              // FFh
  uint8_t& attribute() { return bytes[6]; }         // search attribute
  uint8_t& drive() { return bytes[7]; }             // 0 default, 1 = A
  uint8_t* name() { return &bytes[8]; }             // 11 bytes, blank padded
  uint8_t* new_name() { return &bytes[8 + 0x10]; }  // 11 bytes (normal FCB offset 11h)
  uint8_t* normal() { return &bytes[7]; }           // the normal FCB
};

// Open modes (INT 21h 3Dh, low bits).
inline constexpr uint8_t OPEN_READ = 0;
inline constexpr uint8_t OPEN_WRITE = 1;
inline constexpr uint8_t OPEN_READ_WRITE = 2;

// Seek origins (INT 21h 42h).
inline constexpr int SEEK_FROM_START = 0;
inline constexpr int SEEK_FROM_CURRENT = 1;
inline constexpr int SEEK_FROM_END = 2;

// Device information bits (INT 21h 4400h).
inline constexpr uint16_t DEVICE_IS_CHAR = 0x80;
inline constexpr uint16_t DEVICE_RAW = 0x20;
inline constexpr uint16_t DEVICE_STDIN = 0x01;
inline constexpr uint16_t DEVICE_STDOUT = 0x02;
inline constexpr uint16_t DEVICE_SPECIAL = 0x10;

// INT 21h 36h.
struct DiskFree {
  uint16_t sectors_per_cluster = 0;  // FFFFh: invalid drive
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
  uint64_t free_bytes = 0;  // beside the registers: the real figure, never overflowing
  uint64_t total_bytes = 0;
};

}  // namespace dos
