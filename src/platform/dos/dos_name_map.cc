// DOS names to host names in one arena: a record is 11 key bytes followed by the host name
// and a NUL (host names never hold one).
#include "platform/dos/dos_name_map.h"

#include <cstring>

namespace dos {

uint32_t DosNameMap::append(const FcbName& key, std::string_view host_name) {
  uint32_t at = static_cast<uint32_t>(records_.size());
  records_.append(reinterpret_cast<const char*>(key.data()), key.size());
  records_.append(host_name);
  records_.push_back('\0');
  return at;
}

std::string_view DosNameMap::host_name_at(uint32_t record) const {
  return std::string_view(records_.data() + record + sizeof(FcbName));
}

std::string_view DosNameMap::find(const FcbName& key) const {
  auto key_of = [this](uint32_t r) {
    return reinterpret_cast<const uint8_t*>(records_.data()) + r;
  };
  uint32_t r = index_.find(key.data(), key_of);
  return r == FcbIndex::NONE ? std::string_view() : host_name_at(r);
}

std::string_view DosNameMap::insert(const FcbName& key, std::string_view host_name) {
  // The record goes in first so that the index can read its key; it goes again when the key
  // was there.
  uint32_t r = append(key, host_name);
  uint32_t kept = index_.insert(
      r, [this](uint32_t v) { return reinterpret_cast<const uint8_t*>(records_.data()) + v; });
  if (kept != r) records_.resize(r);
  return host_name_at(kept);
}

void DosNameMap::assign(const FcbName& key, std::string_view host_name) {
  std::string_view there = find(key);
  if (there == host_name) return;
  bool fresh = there.empty();
  uint32_t r = append(key, host_name);
  auto key_of = [this](uint32_t v) {
    return reinterpret_cast<const uint8_t*>(records_.data()) + v;
  };
  if (fresh) {
    index_.insert(r, key_of);
  } else {
    index_.replace(r, key_of);
  }
}

}  // namespace dos
