// The DOS arena (INT 21h 48h/49h) and the program's small heap: every block with its size,
// against the limits of DosOptions. Blocks still held when the run ends are given back.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <unordered_map>

namespace dos {

struct MemoryPool {
  size_t limit = 0;
  size_t used = 0;
  std::unordered_map<void*, size_t> blocks;

  MemoryPool() = default;
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;
  ~MemoryPool() {
    for (auto& [block, size] : blocks) std::free(block);
  }
};

}  // namespace dos
