// "kavpath.def": the input is the file, loaded through the DOS layer from the program
// directory. The history holds at most 40 entries, each a non-empty line of at most 79 bytes
// without a line feed (a lone CR is data, as text mode reads it), no two alike; the cell and line
// texts keep their widths; and a save followed by a load gives the same list.
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/program.h"
#include "fuzz_support.h"
#include "fuzz_tree.h"
#include "navigation/history_entries.h"
#include "navigation/history_file.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"

namespace {

using fuzz_support::printable;

std::vector<std::string> entries_of(const kavri::Program& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.history.count(); ++i) out.emplace_back(p.history.entry(i));
  return out;
}

}  // namespace

FUZZ_ENTRY {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const testing_support::TempTree& tree = fuzz_support::fuzz_tree();
  std::ofstream(tree.path("CONFIG/kavpath.def"), std::ios::binary | std::ios::trunc) << file;

  pc98::Machine machine;
  std::unique_ptr<dos::Dos> d = fuzz_support::fuzz_dos_over_tree(machine, "A=@;K=@/CONFIG");
  kavri::Program p(machine, *d);
  p.program_dir = "K:\\";
  FUZZ_CHECK(kavri::allocate_history(p), "the history's buffers are had");
  FUZZ_CHECK(kavri::load_history(p) == 0, "the file is read");

  const std::vector<std::string> loaded = entries_of(p);
  FUZZ_CHECK(loaded.size() <= kavri::HISTORY_CAPACITY, "at most 40 entries");
  std::set<std::string> seen;
  for (const std::string& entry : loaded) {
    FUZZ_CHECK(!entry.empty() && entry.size() < kavri::HISTORY_LINE_SIZE,
               "an entry is a line of 1 to 79 bytes: " + printable(entry));
    FUZZ_CHECK(entry.find_first_of(std::string("\n\0\x1a", 3)) == std::string::npos,
               "an entry holds no line feed, NUL or Ctrl-Z: " + printable(entry));
    FUZZ_CHECK(seen.insert(entry).second, "no entry twice: " + printable(entry));
    FUZZ_CHECK(kavri::history_cell_text(entry).size() == kavri::HISTORY_CELL_WIDTH,
               "a cell text keeps its width: " + printable(entry));
    FUZZ_CHECK(kavri::history_line_text(entry).size() == kavri::HISTORY_LINE_WIDTH,
               "a line text keeps its width: " + printable(entry));
  }

  FUZZ_CHECK(kavri::save_history(p) == 0, "the history is written");
  FUZZ_CHECK(kavri::load_history(p) == 0, "the written file is read");
  FUZZ_CHECK(entries_of(p) == loaded, "a save followed by a load gives the same list");
  return 0;
}
