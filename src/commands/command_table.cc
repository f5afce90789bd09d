// The order of the rows is the order of the dispatch: the rows that work on an empty listing
// first, then those that need entries, and last the row that takes every other key.
#include "commands/command_table.h"

#include <array>

#include "commands/command_rows.h"
#include "console/keyboard_input.h"

namespace kavri {
namespace {

Step no_command(Program&, const KeyPress&) {
  return Step::DETAILS;
}

// What SHIFT gives on the host keyboard's minus key: "_" on US layouts, "=" on JIS layouts.
constexpr uint16_t MINUS_SHIFTED[] = {'_', '='};

const CommandRow* const TABLE[] = {
    &REFRESH_ROW,     &PATH_ROW,        &CHANGE_DIR_ROW, &KILOBYTES_ROW, &LAYOUT_ROW,
    &SORT_ROW,        &EXECUTE_ROW,     &VERIFY_ROW,     &SHELL_ROW,     &REVERSE_MARKS_ROW,
    &CLEAR_MARKS_ROW, &SELECT_ROW,      &DOWN_ROW,       &LEFT_ROW,      &RIGHT_ROW,
    &UP_ROW,          &PAGE_UP_ROW,     &PAGE_DOWN_ROW,  &TOP_ROW,       &VIEW_ROW,
    &ERASE_ROW,       &COPY_ROW,        &MOVE_ROW,       &RENAME_ROW,    &REMOVE_DIR_ROW,
    &SEARCH_ROW,      &ADD_HISTORY_ROW, &OTHER_KEY_ROW,
};

}  // namespace

const CommandRow OTHER_KEY_ROW = {"other key", RowKey::ANY, nullptr, true, "", no_command};

std::span<const CommandRow* const> command_table() {
  return TABLE;
}

bool key_matches(uint16_t key, uint8_t code) {
  return static_cast<int16_t>(static_cast<int8_t>(code)) == static_cast<int16_t>(key);
}

bool row_answers(const CommandRow& row, const KeyTable& keys, const KeyPress& press) {
  switch (row.key) {
    case RowKey::ANY:
      return true;
    case RowKey::RET_OR_SPACE:
      return press.key == KEY_RET || press.key == KEY_SPACE;
    case RowKey::CODE:
      break;
  }
  const uint8_t code = keys.*row.code;
  if (key_matches(press.key, code)) return true;
  if (!press.shifted || code != '-') return false;
  for (uint16_t shifted : MINUS_SHIFTED) {
    if (press.key == shifted) return true;
  }
  return false;
}

const CommandRow* find_command(const Program& p, const KeyPress& press) {
  for (const CommandRow* row : TABLE) {
    if (row->needs_entries && p.store.empty()) continue;
    if (row_answers(*row, p.keys, press)) return row;
  }
  return nullptr;
}

}  // namespace kavri
