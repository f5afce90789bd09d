// The listing of the current directory: parallel arrays indexed by entry number, at most
// ENTRY_CAPACITY entries. Names live in 16-byte blocks of DOS memory, one per entry.
#pragma once

#include <array>
#include <cstdint>

namespace kavri {

inline constexpr int ENTRY_CAPACITY = 500;

enum EntryState : int16_t {
  ENTRY_DIR = 2,
  ENTRY_MARKED = 1,
  ENTRY_UNMARKED = -1,
  ENTRY_REMOVED = -2,
};

struct EntryStore {
  int16_t last_index = -1;  // count minus one; -1 when empty
  std::array<int16_t, ENTRY_CAPACITY> entry_state{};
  std::array<char*, ENTRY_CAPACITY> entry_name{};  // NUL-terminated, in a DOS memory block
  std::array<uint16_t, ENTRY_CAPACITY> entry_time{};
  std::array<uint16_t, ENTRY_CAPACITY> entry_date{};
  std::array<uint32_t, ENTRY_CAPACITY> entry_size{};
  std::array<uint8_t, ENTRY_CAPACITY> entry_attr{};
  std::array<char, 12> volume_label{};
  // Sum of the marked files' sizes, each rounded up to 1,024 bytes; 64-bit so that many
  // large files never overflow it.
  uint64_t marked_sum = 0;
};

}  // namespace kavri
