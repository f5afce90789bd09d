// Memory: DOS blocks of paragraphs (48h, 49h), zero-filled, and the program's small heap,
// each counted against its limit so that running out can be arranged and seen.
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/pc98/keyboard.h"

namespace dos {
namespace {

void* take(MemoryPool& pool, size_t size, bool zero) {
  if (size > pool.limit - pool.used || pool.used > pool.limit) return nullptr;
  // A block of nothing still needs an address of its own.
  void* block = zero ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1);
  if (!block) return nullptr;
  pool.blocks.insert(block, size);
  pool.used += size;
  return block;
}

bool give_back(MemoryPool& pool, void* block) {
  size_t size = 0;
  if (!pool.blocks.take(block, size)) return false;
  pool.used -= size;
  std::free(block);
  return true;
}

}  // namespace

int allocate_memory(Dos& dos, uint16_t paragraphs, void*& block) {
  pc98::note_activity(dos.machine);
  block = take(dos.arena, static_cast<size_t>(paragraphs) * 16, true);
  return block ? OK : ERROR_NOT_ENOUGH_MEMORY;
}

int allocate_memory_uncleared(Dos& dos, uint16_t paragraphs, void*& block) {
  pc98::note_activity(dos.machine);
  block = take(dos.arena, static_cast<size_t>(paragraphs) * 16, false);
  return block ? OK : ERROR_NOT_ENOUGH_MEMORY;
}

int free_memory(Dos& dos, void* block) {
  pc98::note_activity(dos.machine);
  return give_back(dos.arena, block) ? OK : ERROR_INVALID_BLOCK;
}

void* heap_alloc(Dos& dos, size_t size) {
  pc98::note_activity(dos.machine);
  return take(dos.heap, size, false);
}

void heap_free(Dos& dos, void* block) {
  pc98::note_activity(dos.machine);
  // A pointer the heap never gave out is left alone rather than corrupting memory.
  if (block) give_back(dos.heap, block);
}

}  // namespace dos
