// The listing of the current directory: parallel arrays indexed by entry number, at most
// ENTRY_CAPACITY entries, each name in a 16-byte block of DOS memory that the store takes when
// the entry is added and gives back when the store is released or destroyed. A file's state is
// ENTRY_UNMARKED or ENTRY_MARKED (marking changes its sign); a directory's is ENTRY_DIR.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_state.h"

namespace kavri {

inline constexpr int ENTRY_CAPACITY = 500;
inline constexpr size_t ENTRY_NAME_MAX = 12;  // bytes of a stored name; the block adds the NUL
inline constexpr size_t VOLUME_LABEL_MAX = 11;

enum EntryState : int16_t {
  ENTRY_DIR = 2,
  ENTRY_MARKED = 1,
  ENTRY_UNMARKED = -1,
  ENTRY_REMOVED = -2,
};

// What the store keeps of one entry besides its name.
struct EntryFields {
  int16_t state = ENTRY_UNMARKED;
  uint8_t attr = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
};

class EntryStore;

// The indices of the marked entries in listing order. Each step reads the states afresh, so a
// walk may unmark the entry it stands on.
class MarkedEntries {
 public:
  class iterator {
   public:
    iterator(const EntryStore& store, int index);
    int operator*() const { return index_; }
    iterator& operator++();
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    void skip_unmarked();
    const EntryStore* store_;
    int index_;
  };
  explicit MarkedEntries(const EntryStore& store) : store_(store) {}
  iterator begin() const;
  iterator end() const;

 private:
  const EntryStore& store_;
};

class EntryStore {
 public:
  explicit EntryStore(dos::Dos& dos) : dos_(dos) {}
  ~EntryStore() { release(); }
  EntryStore(const EntryStore&) = delete;
  EntryStore& operator=(const EntryStore&) = delete;

  // Count minus one; -1 when empty.
  int last_index() const { return last_index_; }
  int count() const { return last_index_ + 1; }
  bool empty() const { return last_index_ < 0; }
  bool contains(int i) const { return i >= 0 && i <= last_index_; }

  int16_t state(int i) const { return state_[i]; }
  bool is_directory(int i) const { return state_[i] == ENTRY_DIR; }
  bool is_file(int i) const { return state_[i] == ENTRY_MARKED || state_[i] == ENTRY_UNMARKED; }
  bool is_marked(int i) const { return state_[i] == ENTRY_MARKED; }
  void set_state(int i, int16_t state) { state_[i] = state; }
  // The stored name (12 columns for a file, plain for a directory); "" when it has no block.
  const char* name(int i) const { return name_[i] ? name_[i] : ""; }
  uint8_t attr(int i) const { return attr_[i]; }
  uint16_t time(int i) const { return time_[i]; }
  uint16_t date(int i) const { return date_[i]; }
  uint32_t size(int i) const { return size_[i]; }

  enum class AddResult { ADDED, FULL, NO_MEMORY };
  // Appends an entry, its name (cut to 12 bytes) in a new block of DOS memory.
  AddResult add(const EntryFields& fields, std::string_view name);
  // Rewrites entry i in place: its fields, and its name into the block it already has.
  void rewrite(int i, const EntryFields& fields, std::string_view name);
  // Gives every name block back; the store is empty.
  void release();
  // One entry with a 12-byte name block and no name, so that the first release has exactly
  // one block to give back; false when no block could be had.
  bool give_placeholder();

  MarkedEntries marked() const { return MarkedEntries(*this); }
  bool any_marked() const { return marked().begin() != marked().end(); }

  std::string_view volume_label() const;
  // Keeps at most the first 11 bytes.
  void set_volume_label(std::string_view label);

  // Sum of the marked files' sizes, each rounded up to 1,024 bytes; 64-bit so that many large
  // files never overflow it.
  uint64_t marked_sum = 0;

 private:
  char* take_block(uint16_t paragraphs);

  dos::Dos& dos_;
  int last_index_ = -1;
  std::array<int16_t, ENTRY_CAPACITY> state_{};
  std::array<char*, ENTRY_CAPACITY> name_{};  // NUL-terminated, in a DOS memory block
  std::array<uint16_t, ENTRY_CAPACITY> time_{};
  std::array<uint16_t, ENTRY_CAPACITY> date_{};
  std::array<uint32_t, ENTRY_CAPACITY> size_{};
  std::array<uint8_t, ENTRY_CAPACITY> attr_{};
  std::array<char, VOLUME_LABEL_MAX + 1> volume_label_{};
};

}  // namespace kavri
