// The DOS arena (INT 21h 48h/49h) and the program's small heap: every block with its size,
// against the limits of DosOptions. Blocks still held when the run ends are given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace dos {

// The blocks a pool has given out, by address, in one array with linear probing: taking and
// giving back a block costs no allocation of its own, as a listing takes a block per name.
class BlockTable {
 public:
  // Records a block that is not in the table.
  void insert(void* block, size_t size) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    place(block, size);
  }
  // Removes block and gives its size; false when the table does not hold it.
  bool take(void* block, size_t& size) {
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    size_t i = home(block);
    while (slots_[i].block != block) {
      if (slots_[i].block == nullptr) return false;
      i = (i + 1) & mask;
    }
    size = slots_[i].size;
    --count_;
    // The blocks after the gap move back into it when it lies on their way from home.
    for (size_t j = (i + 1) & mask; slots_[j].block != nullptr; j = (j + 1) & mask) {
      const size_t k = home(slots_[j].block);
      if (((j - k) & mask) >= ((j - i) & mask)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{};
    return true;
  }
  template <typename F>
  void for_each(F f) const {
    for (const Slot& s : slots_)
      if (s.block) f(s.block, s.size);
  }

 private:
  struct Slot {
    void* block = nullptr;
    size_t size = 0;
  };

  size_t home(void* block) const {
    const uint64_t h = (reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
  }
  void place(void* block, size_t size) {
    size_t i = home(block);
    while (slots_[i].block != nullptr) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{block, size};
    ++count_;
  }
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old)
      if (s.block) place(s.block, s.size);
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  size_t count_ = 0;
};

struct MemoryPool {
  size_t limit = 0;
  size_t used = 0;
  BlockTable blocks;

  MemoryPool() = default;
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;
  ~MemoryPool() {
    blocks.for_each([](void* block, size_t) { std::free(block); });
  }
};

}  // namespace dos
