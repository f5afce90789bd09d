// The commands that change files, each in its own file beside its row: erase (erase.cc),
// copy (copy.cc), move (move.cc), rename (rename.cc) and directory removal (remove_dir.cc).
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

// 1 after ESC, else -1 when a file was deleted, else 0.
int delete_marked_command(Program& p);
// Acts on the cursor entry, a directory other than "..".
void remove_directory_command(Program& p);

// What remove_tree gives.
enum TreeResult : int {
  TREE_REMOVED = 0,
  TREE_INTERRUPTED = 1,
  TREE_FILE_FAILED = -1,
  TREE_DIRECTORY_FAILED = -2,
  TREE_NOT_LISTED = -3,
  TREE_PATH_TOO_LONG = -4,
};
// Removes dir and everything below it, depth first in the order the directory search gives;
// links are removed themselves and never walked into. The first failure or ESC ends it all.
TreeResult remove_tree(Program& p, const std::string& dir);

void rename_command(Program& p, int index);
void copy_command(Program& p);
// -1 when no file was moved, 0 when one was.
int move_command(Program& p);
// kind 1: the rename failed, 2: source and target are the same, any other: the copy failed.
// Shows the text with the entry's name and waits for a key; returns -1.
int report_move_failure(Program& p, int index, int kind);

}  // namespace kavri
