// The cursor keys, ROLL UP and ROLL DOWN, and "." for the first entry.
#include "commands/command_rows.h"
#include "listing/cursor_marks.h"

namespace kavri {
namespace {

// The movement is a template argument, so each instantiation is a plain function that fits
// CommandHandler and can stand in a row.
template <void (*move)(Program&)>
Step cursor_key(Program& p, const KeyPress&) {
  move(p);
  // Going on at DETAILS passes over the steps that draw the whole page.
  return Step::DETAILS;
}

}  // namespace

// This row and the six after it need entries, so find_command passes them over on an empty listing
// and no movement runs without an entry under the cursor.
const CommandRow DOWN_ROW = {"down", RowKey::CODE, &KeyTable::down,
                             true,   "",           cursor_key<cursor_down>};
const CommandRow LEFT_ROW = {"left", RowKey::CODE, &KeyTable::left,
                             true,   "",           cursor_key<cursor_left>};
const CommandRow RIGHT_ROW = {"right", RowKey::CODE, &KeyTable::right,
                              true,    "",           cursor_key<cursor_right>};
const CommandRow UP_ROW = {"up", RowKey::CODE, &KeyTable::up, true, "", cursor_key<cursor_up>};
const CommandRow PAGE_UP_ROW = {"page up", RowKey::CODE, &KeyTable::page_up,
                                true,      "",           cursor_key<page_back>};
const CommandRow PAGE_DOWN_ROW = {"page down", RowKey::CODE, &KeyTable::page_down,
                                  true,        "",           cursor_key<page_forward>};
const CommandRow TOP_ROW = {"top", RowKey::CODE, &KeyTable::top, true, "", cursor_key<cursor_home>};

}  // namespace kavri
