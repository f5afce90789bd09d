// The main loop's dispatch table: one row per command, tried in a fixed order. A row names the
// key it answers (a KeyTable code, RET or space, or any key), whether it needs a listing with
// entries, what SHIFT changes, and the handler, which returns the step at which the main loop
// goes on. Each command lives in a file of its own under commands/ that defines its row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/key_table.h"
#include "core/program.h"

namespace kavri {

// The steps of the main loop in order: resolve the path, read the directory, sort, draw the
// page counter, hide the cursor, draw the page, the status fields, the cursor entry, poll a
// key, and the details of the cursor entry.
enum class Step { RESOLVE, READ, SORT, HEADER, REDRAW, PAGE, STATUS, CURSOR, POLL, DETAILS };

// A key as the dispatch sees it: a lower-case letter already folded to upper case, and the
// shifted flag that the poll sets when SHIFT was held while the key was read.
struct KeyPress {
  uint16_t key;
  bool shifted;
};

using CommandHandler = Step (*)(Program& p, const KeyPress& press);

enum class RowKey {
  CODE,          // the KeyTable code `code` names
  RET_OR_SPACE,  // KEY_RET or KEY_SPACE
  ANY,           // every key that reaches the row
};

struct CommandRow {
  std::string_view name;
  RowKey key;
  uint8_t KeyTable::*code;  // for RowKey::CODE, else nullptr
  bool needs_entries;       // tried only when the listing is not empty
  std::string_view shift;   // what SHIFT changes, "" when nothing
  CommandHandler run;
};

// The rows in the order they are tried.
std::span<const CommandRow* const> command_table();

// A KeyTable code compared as a signed byte widened to 16 bits: a code of 80h or above never
// matches.
bool key_matches(uint16_t key, uint8_t code);

// Whether the row answers press. Besides its own code, a row whose code is the main-row minus
// takes, with SHIFT, also what SHIFT gives on that key of a host keyboard ("_" or "=").
bool row_answers(const CommandRow& row, const KeyTable& keys, const KeyPress& press);

// The first row that answers press, rows needing entries passed over while the listing is
// empty; nullptr when none does.
const CommandRow* find_command(const Program& p, const KeyPress& press);

}  // namespace kavri
