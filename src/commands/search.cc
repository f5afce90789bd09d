// I: incremental search over the listing, marking the files whose names begin with what is
// typed.
#include "commands/command_rows.h"
#include "navigation/incremental_search.h"

namespace kavri {
namespace {

Step search(Program& p, const KeyPress&) {
  incremental_search(p);
  return Step::DETAILS;
}

}  // namespace

const CommandRow SEARCH_ROW = {"search", RowKey::CODE, &KeyTable::search, true, "", search};

}  // namespace kavri
