// A hash index of 32-bit values (entry numbers, record offsets) keyed by 11-byte DOS names.
// The table holds only the values, four bytes a slot, and reads each value's key back
// through a function of the caller's, so names are never copied into it. Open addressing
// with linear probing, at most half full, so that a miss costs few reads of keys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dos/short_names.h"

namespace dos {

// A well-mixed 64-bit hash of the 11 bytes of a DOS name.
inline uint64_t fcb_hash(const uint8_t* key) {
  uint64_t a = 0, b = 0;
  std::memcpy(&a, key, 8);
  std::memcpy(&b, key + 8, 3);
  uint64_t h = (a ^ (b << 40) ^ (b >> 24)) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

class FcbIndex {
 public:
  static constexpr uint32_t NONE = UINT32_MAX;

  // Makes room for count values in all without growing (at least doubling when it grows,
  // so that many small reservations cost no more than growing would).
  template <typename KeyOf>
  void reserve(size_t count, KeyOf key_of) {
    if (count * 2 >= slots_.size()) rebuild(std::max(count * 2 + 1, slots_.size() * 2), key_of);
  }
  size_t size() const { return size_; }

  // The value whose key is key, NONE when there is none. key_of(value) gives a value's key
  // as a pointer to its 11 bytes.
  template <typename KeyOf>
  uint32_t find(const uint8_t* key, KeyOf key_of) const {
    if (slots_.empty()) return NONE;
    for (size_t at = home(key);; at = next(at)) {
      uint32_t v = slots_[at];
      if (v == NONE || std::memcmp(key_of(v), key, sizeof(FcbName)) == 0) return v;
    }
  }

  // Adds value under its own key unless a value with that key is there; returns the value
  // that holds the key afterwards.
  template <typename KeyOf>
  uint32_t insert(uint32_t value, KeyOf key_of) {
    if ((size_ + 1) * 2 > slots_.size()) rebuild(slots_.size() * 2 + 8, key_of);
    const uint8_t* key = key_of(value);
    for (size_t at = home(key);; at = next(at)) {
      uint32_t& v = slots_[at];
      if (v == NONE) {
        v = value;
        ++size_;
        return value;
      }
      if (std::memcmp(key_of(v), key, sizeof(FcbName)) == 0) return v;
    }
  }

  // Puts value in place of the value with the same key (which must be there).
  template <typename KeyOf>
  void replace(uint32_t value, KeyOf key_of) {
    const uint8_t* key = key_of(value);
    for (size_t at = home(key);; at = next(at)) {
      uint32_t& v = slots_[at];
      if (v != NONE && std::memcmp(key_of(v), key, sizeof(FcbName)) == 0) {
        v = value;
        return;
      }
    }
  }

 private:
  // A slot from the hash without a division: the high half of hash times the slot count.
  size_t home(const uint8_t* key) const {
    return static_cast<size_t>(((fcb_hash(key) >> 32) * slots_.size()) >> 32);
  }
  size_t next(size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }

  template <typename KeyOf>
  void rebuild(size_t slot_count, KeyOf key_of) {
    std::vector<uint32_t> old(slot_count, NONE);
    old.swap(slots_);
    size_ = 0;
    for (uint32_t v : old) {
      if (v == NONE) continue;
      for (size_t at = home(key_of(v));; at = next(at)) {
        if (slots_[at] == NONE) {
          slots_[at] = v;
          ++size_;
          break;
        }
      }
    }
  }
  std::vector<uint32_t> slots_;
  size_t size_ = 0;
};

}  // namespace dos
