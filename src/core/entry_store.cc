// Entry names in DOS memory: one block of one paragraph (16 bytes) per entry, taken on add and
// given back on release, so that the DOS arena's limits bind the listing as they do on MS-DOS.
#include "core/entry_store.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"

namespace kavri {

// Entries are slots of parallel arrays, valid from 0 to last_index_, which is -1 after release.
// add takes a name block and fills the slot through rewrite, which can also refill it in place.
// The marked iterator walks the same indexes and reads the marks from the store as it goes.
MarkedEntries::iterator::iterator(const EntryStore& store, int index)
    : store_(&store), index_(index) {
  skip_unmarked();
}

MarkedEntries::iterator& MarkedEntries::iterator::operator++() {
  ++index_;
  skip_unmarked();
  return *this;
}

void MarkedEntries::iterator::skip_unmarked() {
  while (index_ <= store_->last_index() && !store_->is_marked(index_)) ++index_;
  // If the store shrinks from last index 9 to 4 while this stands at 7, it becomes 5, equal to a
  // fresh end().
  if (index_ > store_->last_index()) index_ = store_->last_index() + 1;
}

MarkedEntries::iterator MarkedEntries::begin() const {
  return iterator(store_, 0);
}

MarkedEntries::iterator MarkedEntries::end() const {
  return iterator(store_, store_.last_index() + 1);
}

char* EntryStore::take_block(uint16_t paragraphs) {
  void* block = nullptr;
  if (dos::allocate_memory(dos_, paragraphs, block) != dos::OK || block == nullptr) return nullptr;
  return static_cast<char*>(block);
}

EntryStore::AddResult EntryStore::add(const EntryFields& fields, std::string_view name) {
  if (count() >= ENTRY_CAPACITY) return AddResult::FULL;
  char* block = take_block(1);
  if (block == nullptr) return AddResult::NO_MEMORY;
  // The index moves only once the block is held, so a failed add leaves the store as it was.
  const int i = ++last_index_;
  name_[i] = block;
  rewrite(i, fields, name);
  return AddResult::ADDED;
}

void EntryStore::rewrite(int i, const EntryFields& fields, std::string_view name) {
  state_[i] = fields.state;
  attr_[i] = fields.attr;
  time_[i] = fields.time;
  date_[i] = fields.date;
  size_[i] = fields.size;
  if (name_[i] == nullptr) return;
  // Without a NUL, find gives npos and the maximum decides; the name and its NUL must fit the
  // 16-byte block.
  name = name.substr(0, std::min(name.find('\0'), ENTRY_NAME_MAX));
  std::memcpy(name_[i], name.data(), name.size());
  name_[i][name.size()] = '\0';
}

void EntryStore::release() {
  for (int i = 0; i <= last_index_; ++i) {
    if (name_[i] != nullptr) dos::free_memory(dos_, name_[i]);
    name_[i] = nullptr;
  }
  last_index_ = -1;
}

bool EntryStore::give_placeholder() {
  // The old entries go first, so a failed allocation leaves the store empty.
  release();
  char* block = take_block(1);
  if (block == nullptr) return false;
  last_index_ = 0;
  name_[0] = block;
  rewrite(0, EntryFields{}, "");
  return true;
}

std::string_view EntryStore::volume_label() const {
  return std::string_view(volume_label_.data(), strnlen(volume_label_.data(), VOLUME_LABEL_MAX));
}

void EntryStore::set_volume_label(std::string_view label) {
  // Clears the tail of a longer earlier label: "XY" after "ABCDEF" must not read "XYCDEF".
  volume_label_.fill('\0');
  std::memcpy(volume_label_.data(), label.data(), std::min(label.size(), VOLUME_LABEL_MAX));
}

}  // namespace kavri
