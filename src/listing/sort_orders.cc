// Sorting the entry store in place: the files among themselves by the chosen order, the
// directories among themselves by name, ".." where it stands. Each group is copied into
// working records on the small heap, sorted, and written back over the positions it held.
#include "listing/sort_orders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/frame.h"
#include "core/dos_resources.h"
#include "platform/dos/dos.h"

namespace kavri {

namespace {

struct SortRecord {
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];
  uint8_t attr;
  int16_t state;
};
static_assert(sizeof(SortRecord) == 24);

using Comparator = int (*)(const SortRecord&, const SortRecord&);

int sign(int64_t v) {
  return (v > 0) - (v < 0);
}

// Byte order: blanks before the dot and letters, so "ab" comes before "abc" and a name
// without extension before the same name with one; double-byte characters come last.
int compare_by_name(const SortRecord& a, const SortRecord& b) {
  return std::strncmp(a.name, b.name, sizeof a.name);
}

int compare_by_ext(const SortRecord& a, const SortRecord& b) {
  const size_t la = strnlen(a.name, sizeof a.name), lb = strnlen(b.name, sizeof b.name);
  const char* ea = la > 9 ? a.name + 9 : "";
  const char* eb = lb > 9 ? b.name + 9 : "";
  const int by_ext = std::strcmp(ea, eb);
  return by_ext != 0 ? by_ext : compare_by_name(a, b);
}

// Dates and sizes are compared as whole numbers: a 16-bit difference of dates 64 years
// apart, or a 32-bit difference of sizes above 2 GiB, would flip the order.
int compare_by_time(const SortRecord& a, const SortRecord& b) {
  if (a.date != b.date) return sign(static_cast<int>(a.date) - static_cast<int>(b.date));
  const int32_t seconds = ((static_cast<int32_t>(a.time >> 11) - (b.time >> 11)) * 60 +
                           (static_cast<int32_t>((a.time >> 5) & 63) - ((b.time >> 5) & 63))) *
                              60 +
                          2 * (static_cast<int32_t>(a.time & 31) - (b.time & 31));
  return sign(seconds);
}

int compare_by_size(const SortRecord& a, const SortRecord& b) {
  return sign(static_cast<int64_t>(a.size) - static_cast<int64_t>(b.size));
}

Comparator file_comparator(int mode) {
  switch (mode) {
    case SORT_NAME:
      return compare_by_name;
    case SORT_EXT:
      return compare_by_ext;
    case SORT_TIME:
      return compare_by_time;
    case SORT_SIZE:
      return compare_by_size;
    default:
      return nullptr;
  }
}

bool is_parent(const char* name) {
  return name != nullptr && std::strcmp(name, "..") == 0;
}

// Sorts the entries that belong to the group among themselves; on a heap failure the group
// keeps its order.
void sort_group(Program& p, bool directories, Comparator comparator) {
  EntryStore& s = p.store;
  auto member = [&](int i) {
    const bool dir = s.is_directory(i);
    return directories ? dir && !is_parent(s.name(i)) : !dir;
  };
  int count = 0;
  for (int i = 0; i <= s.last_index(); ++i) count += member(i);
  if (count < 2) return;

  // The pointer table and one working record per member, each on the small heap; every
  // block goes back when the group is done, also when the heap runs out half way.
  HeapBlock table(p.dos, sizeof(SortRecord*) * count);
  if (!table) {
    show_heap_failure(p);
    return;
  }
  auto** records = table.as<SortRecord*>();
  std::vector<HeapBlock> blocks;
  blocks.reserve(static_cast<size_t>(count));
  for (int i = 0; i <= s.last_index(); ++i) {
    if (!member(i)) continue;
    HeapBlock& block = blocks.emplace_back(p.dos, sizeof(SortRecord));
    if (!block) {
      show_heap_failure(p);
      return;
    }
    auto* r = block.as<SortRecord>();
    std::memset(r, 0, sizeof *r);
    r->time = s.time(i);
    r->date = s.date(i);
    r->size = s.size(i);
    std::strncpy(r->name, s.name(i), sizeof r->name - 1);
    r->attr = s.attr(i);
    r->state = s.state(i);
    records[blocks.size() - 1] = r;
  }
  std::sort(records, records + count, [comparator](const SortRecord* a, const SortRecord* b) {
    return comparator(*a, *b) < 0;
  });
  int next = 0;
  for (int i = 0; i <= s.last_index(); ++i) {
    if (!member(i)) continue;
    const SortRecord* r = records[next++];
    // The name goes into the block the entry already has; the blocks stay at their index.
    s.rewrite(i, {r->state, r->attr, r->time, r->date, r->size},
              std::string_view(r->name, strnlen(r->name, sizeof r->name)));
  }
}

}  // namespace

void sort_entries(Program& p) {
  // Without an order nothing moves, so the order of the previous mode stays until the
  // directory is read again.
  const Comparator comparator = file_comparator(p.settings.sort_order);
  if (comparator == nullptr) return;
  sort_group(p, false, comparator);
  sort_group(p, true, compare_by_name);
}

}  // namespace kavri
