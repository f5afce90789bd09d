// Owners of what the program takes from MS-DOS: a block of the small heap, an open file
// handle, and the search area in force. Each gives its resource back when it goes, so no path
// out of an operation can skip the release.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos.h"

namespace kavri {

// A block of the program's small heap (malloc/free of the original); empty when the heap had
// no room.
class HeapBlock {
 public:
  HeapBlock(dos::Dos& dos, size_t size) : dos_(&dos), block_(dos::heap_alloc(dos, size)) {}
  ~HeapBlock() { reset(); }
  HeapBlock(HeapBlock&& other) noexcept : dos_(other.dos_), block_(other.block_) {
    other.block_ = nullptr;
  }
  HeapBlock& operator=(HeapBlock&&) = delete;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  explicit operator bool() const { return block_ != nullptr; }
  void* get() const { return block_; }
  // The block as bytes of a trivial type T (zero-filled by the caller when it needs that).
  template <class T>
  T* as() const {
    return static_cast<T*>(block_);
  }
  void reset() {
    if (block_) dos::heap_free(*dos_, block_);
    block_ = nullptr;
  }

 private:
  dos::Dos* dos_;
  void* block_;
};

// An open MS-DOS file handle, closed when the owner goes.
class DosFile {
 public:
  explicit DosFile(dos::Dos& dos) : dos_(dos) {}
  ~DosFile() { close(); }
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // INT 21h 3Dh / 3Ch; the MS-DOS error code, 0 on success.
  int open(const std::string& path, uint8_t mode, dos::DirectoryMemo* memo = nullptr) {
    close();
    uint16_t handle = 0;
    const int error = dos::open_file(dos_, path, mode, handle, memo);
    if (error == dos::OK) handle_ = handle;
    return error;
  }
  int create(const std::string& path, uint16_t attr) {
    close();
    uint16_t handle = 0;
    const int error = dos::create_file(dos_, path, attr, handle);
    if (error == dos::OK) handle_ = handle;
    return error;
  }
  bool is_open() const { return handle_ >= 0; }
  uint16_t handle() const { return static_cast<uint16_t>(handle_); }
  // INT 21h 3Eh; the error code of the close (a write may fail only there).
  int close() {
    if (handle_ < 0) return dos::OK;
    const int error = dos::close_file(dos_, static_cast<uint16_t>(handle_));
    handle_ = -1;
    return error;
  }

 private:
  dos::Dos& dos_;
  int handle_ = -1;
};

// The search area (INT 21h 1Ah) pointed at block for the owner's lifetime; the area in force
// before comes back at the end, so later searches never write into a block that is gone.
class SearchAreaScope {
 public:
  SearchAreaScope(dos::Dos& dos, dos::SearchBlock* block)
      : dos_(dos), previous_(dos::get_dta(dos)) {
    dos::set_dta(dos_, block);
  }
  ~SearchAreaScope() { dos::set_dta(dos_, previous_); }
  SearchAreaScope(const SearchAreaScope&) = delete;
  SearchAreaScope& operator=(const SearchAreaScope&) = delete;

 private:
  dos::Dos& dos_;
  dos::SearchBlock* previous_;
};

}  // namespace kavri
