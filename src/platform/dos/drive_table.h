// The 26 drive letters: what each is mounted on (a host directory, or nothing: no medium),
// its options from KAVMOUNT, its kind for canonical names, and its current directory as the
// DOS names of its components.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

inline constexpr int DRIVE_LETTERS = 26;

// How a drive is mounted, for its canonical names (60h) and its "." and ".." entries.
enum class MountKind { LOCAL, SUBST, NETWORK };

struct Drive {
  bool mounted = false;
  std::string host_root;  // absolute host directory, "/" or without a trailing '/'; "" = no medium
  bool read_only = false;
  std::string label;  // volume label, CP932, at most 11 bytes, "" = none
  bool has_quota = false;
  uint64_t quota_left = 0;  // bytes that may still be written when has_quota
  MountKind kind = MountKind::LOCAL;
  std::string true_prefix;       // SUBST: "C:\DIR" (or "C:\"); NETWORK: "\\SERVER\SHARE"
  std::vector<std::string> cwd;  // DOS names from the root down, empty = the root

  bool no_medium() const { return mounted && host_root.empty(); }
};

using DriveTable = std::array<Drive, DRIVE_LETTERS>;

// One entry of KAVMOUNT: "X=/host/dir[,ro][,label=NAME][,quota=BYTES][,subst=Y:\DIR]
// [,net=\\SERVER\SHARE]"; an empty directory is a drive without medium, unless subst= names
// where the drive leads.
struct MountSpec {
  int drive = 0;
  std::string dir;
  bool read_only = false;
  std::string label;
  std::optional<uint64_t> quota;
  MountKind kind = MountKind::LOCAL;
  std::string true_prefix;
};

inline constexpr size_t LABEL_BYTES_MAX = 11;  // in CP932

// Parses KAVMOUNT; false with a one-line error (a sentence) when it is malformed.
bool parse_kavmount(const std::string& text, std::vector<MountSpec>& out, std::string& error);

// A value as KAVMOUNT messages show it: in double quotes, control characters as \xNN, cut
// with "..." after 48 characters.
std::string quoted(std::string_view value);
// "A:" for drive 0.
std::string drive_name(int drive);

}  // namespace dos
