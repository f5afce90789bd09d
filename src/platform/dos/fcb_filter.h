// A set of DOS names that answers "perhaps" for some names it does not hold but never "no"
// for one it holds: two bits a name in a table of about a byte a name. It spares looking
// for a name where it certainly is not; the owner of the set makes it anew, larger, from the
// names themselves once it holds more than it was made for.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/fcb_index.h"
#include "platform/dos/short_names.h"

namespace dos {

class FcbFilter {
 public:
  // Empty, with room for count names.
  void reset(size_t count) {
    bits_.assign(count / 8 + 1, 0);
    room_ = count;
    held_ = 0;
  }
  bool has_room(size_t more) const { return held_ + more <= room_; }

  void add(const FcbName& key) {
    uint64_t h = fcb_hash(key.data());
    set(h);
    set(h >> 32);
    ++held_;
  }
  bool may_hold(const FcbName& key) const {
    if (bits_.empty()) return false;
    uint64_t h = fcb_hash(key.data());
    return test(h) && test(h >> 32);
  }

 private:
  size_t bit_of(uint64_t h) const {
    return static_cast<size_t>(h & 0xFFFFFFFFu) % (bits_.size() * 64);
  }
  void set(uint64_t h) {
    size_t b = bit_of(h);
    bits_[b / 64] |= uint64_t(1) << (b % 64);
  }
  bool test(uint64_t h) const {
    size_t b = bit_of(h);
    return (bits_[b / 64] >> (b % 64)) & 1;
  }

  std::vector<uint64_t> bits_;
  size_t room_ = 0;
  size_t held_ = 0;
};

}  // namespace dos
