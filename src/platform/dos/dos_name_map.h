// A run-long map from DOS names (11-byte form) to host names, held compactly: each record is
// the key and the host name in one growing byte arena, and an FcbIndex over the records'
// offsets finds them. Replaced records stay in the arena; they are few, as a name rarely
// changes hands.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/fcb_index.h"
#include "platform/dos/short_names.h"

namespace dos {

class DosNameMap {
 public:
  // The host name stored under key, "" when there is none; valid until the next change.
  std::string_view find(const FcbName& key) const;
  // Stores host_name under key unless something is stored there; returns what is stored.
  std::string_view insert(const FcbName& key, std::string_view host_name);
  // Stores host_name under key, in place of what was there.
  void assign(const FcbName& key, std::string_view host_name);
  // Calls f(key, host name) for every record, replaced ones too.
  template <typename F>
  void for_each(F f) const {
    for (size_t at = 0; at < records_.size();) {
      FcbName key;
      std::memcpy(key.data(), records_.data() + at, key.size());
      std::string_view host = host_name_at(static_cast<uint32_t>(at));
      f(key, host);
      at += key.size() + host.size() + 1;
    }
  }

 private:
  uint32_t append(const FcbName& key, std::string_view host_name);
  std::string_view host_name_at(uint32_t record) const;

  std::string records_;  // per record: the 11 key bytes, the host name, a NUL
  FcbIndex index_;
};

}  // namespace dos
