// The rows of the dispatch table, each defined in the file of its command.
#pragma once

#include "commands/command_table.h"

namespace kavri {

extern const CommandRow REFRESH_ROW;        // refresh.cc
extern const CommandRow PATH_ROW;           // path.cc
extern const CommandRow CHANGE_DIR_ROW;     // change_dir.cc
extern const CommandRow KILOBYTES_ROW;      // kilobytes.cc
extern const CommandRow LAYOUT_ROW;         // layout.cc
extern const CommandRow SORT_ROW;           // sort.cc
extern const CommandRow EXECUTE_ROW;        // execute.cc
extern const CommandRow VERIFY_ROW;         // verify.cc
extern const CommandRow SHELL_ROW;          // shell.cc
extern const CommandRow REVERSE_MARKS_ROW;  // marks.cc
extern const CommandRow CLEAR_MARKS_ROW;    // marks.cc
extern const CommandRow SELECT_ROW;         // select_entry.cc
extern const CommandRow DOWN_ROW;           // cursor_keys.cc
extern const CommandRow LEFT_ROW;           // cursor_keys.cc
extern const CommandRow RIGHT_ROW;          // cursor_keys.cc
extern const CommandRow UP_ROW;             // cursor_keys.cc
extern const CommandRow PAGE_UP_ROW;        // cursor_keys.cc
extern const CommandRow PAGE_DOWN_ROW;      // cursor_keys.cc
extern const CommandRow TOP_ROW;            // cursor_keys.cc
extern const CommandRow VIEW_ROW;           // view.cc
extern const CommandRow ERASE_ROW;          // erase.cc
extern const CommandRow COPY_ROW;           // copy.cc
extern const CommandRow MOVE_ROW;           // move.cc
extern const CommandRow RENAME_ROW;         // rename.cc
extern const CommandRow REMOVE_DIR_ROW;     // remove_dir.cc
extern const CommandRow SEARCH_ROW;         // search.cc
extern const CommandRow ADD_HISTORY_ROW;    // add_history.cc
extern const CommandRow OTHER_KEY_ROW;      // command_table.cc

}  // namespace kavri
