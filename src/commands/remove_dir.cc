// D: removes the directory under the cursor; with remove_trees on, after a question, the whole
// tree below it, showing each path as it goes. D on ".." (the parent of the listing) does
// nothing, as on a file.
#include <vector>

#include "commands/command_rows.h"
#include "commands/file_commands.h"
#include "console/frame.h"
#include "fileops/child_path.h"
#include "fileops/drive_state.h"
#include "fileops/escape_key.h"
#include "fileops/file_removal.h"
#include "fileops/message_line.h"
#include "listing/directory_reader.h"
#include "listing/path_scan.h"
#include "navigation/path_lines.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// The length path_tail is asked to keep of a child's path, and the least width show_tree_step
// gives any path it shows.
constexpr size_t SHOWN_PATH_MAX = 64;

// "どうしても削除できないファイルがあります。"
constexpr const char* FILE_FAILED =
    "\x82\xc7\x82\xa4\x82\xb5\x82\xc4\x82\xe0\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xc8\x82\xa2\x83"
    "\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
// "どうしても削除できないディレクトリがあります。"
constexpr const char* DIRECTORY_FAILED =
    "\x82\xc7\x82\xa4\x82\xb5\x82\xc4\x82\xe0\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xc8\x82\xa2\x83"
    "\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";
// "ディレクトリ内のファイルが多すぎます。"
constexpr const char* NOT_LISTED =
    "\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x93\xe0\x82\xcc\x83\x74\x83\x40\x83\x43\x83"
    "\x8b\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42";
// "path name が長くなりすぎます。"
constexpr const char* PATH_TOO_LONG =
    "path name \x82\xaa\x92\xb7\x82\xad\x82\xc8\x82\xe8\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42";
// "書き込み禁止属性の file も削除されます。よろしいですか？"
constexpr const char* FORCED_TREE_QUESTION =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8b\xd6\x8e\x7e\x91\xae\x90\xab\x82\xcc file "
    "\x82\xe0\x8d\xed\x8f\x9c\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42\x82\xe6\x82\xeb\x82\xb5\x82"
    "\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";
// "本当に削除してもよろしいですか？"
constexpr const char* TREE_QUESTION =
    "\x96\x7b\x93\x96\x82\xc9\x8d\xed\x8f\x9c\x82\xb5\x82\xc4\x82\xe0\x82\xe6\x82\xeb\x82\xb5\x82"
    "\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";

// Only the failures, the results below 0, have a text. TREE_REMOVED and TREE_INTERRUPTED fall to
// the empty string, and the caller never asks for them.
const char* message_of(TreeResult result) {
  switch (result) {
    case TREE_FILE_FAILED:
      return FILE_FAILED;
    case TREE_DIRECTORY_FAILED:
      return DIRECTORY_FAILED;
    case TREE_NOT_LISTED:
      return NOT_LISTED;
    case TREE_PATH_TOO_LONG:
      return PATH_TOO_LONG;
    default:
      return "";
  }
}

// "DELETE file : %-64s" and "DELETE dir  : %-64s".
void show_tree_step(Program& p, const char* prefix, std::string shown) {
  // Pads but never cuts: a path of 10 bytes grows to 64, while one of 70 stays at 70. A plain
  // resize to 64 would shorten the longer one, perhaps in the middle of a double-byte character.
  shown.resize(std::max(shown.size(), SHOWN_PATH_MAX), ' ');
  write_message_line(p, prefix, shown);
}

// Works together with remove_tree: each real subdirectory goes back through it, and dir itself is
// removed last, once its entries are gone. The entries are collected before the first deletion, so
// deleting does not disturb a search still under way. Nothing is rolled back: what was deleted
// before a failure or ESC stays deleted.
TreeResult remove_level(Program& p, const std::string& dir) {
  std::vector<FindRecord> records;
  if (list_directory(p, dir, nullptr, nullptr, "*.*", records) == SearchResult::NOT_FOUND)
    return TREE_NOT_LISTED;
  for (const FindRecord& record : records) {
    // ESC is looked at between entries, so a deletion already begun is finished before the walk
    // stops.
    if (escape_pressed(p)) return TREE_INTERRUPTED;
    const char* name = dos::record_name(record.data());
    // The search also gives "." and "..". Following them would lead the walk back into dir itself
    // or up into its parent.
    if (name[0] == '.') continue;
    std::string child;
    const int joined = join_child_path(child, dir, name);
    // Shown before the join result is tested, so a path that is too long is on the message line
    // when the walk ends over it.
    show_tree_step(p, "DELETE file : ", display_form(p, path_tail(child, SHOWN_PATH_MAX)));
    if (joined != 0) return TREE_PATH_TOO_LONG;
    const uint8_t attr = dos::record_attr(record.data());
    // A link goes as itself, whatever it leads to; only a real directory is walked into.
    if ((attr & dos::ATTR_DIRECTORY) && !(attr & dos::ATTR_LINK)) {
      // Any result but TREE_REMOVED goes straight up through all levels. The directories above
      // still hold something then, so their removal is not tried.
      if (const TreeResult r = remove_tree(p, child); r != TREE_REMOVED) return r;
    } else if (delete_file_forced(p, child) != 0) {
      return TREE_FILE_FAILED;
    }
  }
  show_tree_step(p, "DELETE dir  : ", display_form(p, dir));
  // MS-DOS removes only an empty directory, so this call has to come after the loop. An entry the
  // loop skipped or one that appeared since the listing makes it fail.
  return dos::remove_directory(p.dos, dir) == dos::OK ? TREE_REMOVED : TREE_DIRECTORY_FAILED;
}

// The directory is read again even after a refusal, a failure or ESC, because part of the tree may
// be gone by then. Both names are cleared so that neither a directory left earlier nor an old
// cursor entry is carried into that read.
Step remove_dir(Program& p, const KeyPress&) {
  const int i = p.view.cursor_index;
  if (!p.store.is_directory(i) || std::string(p.store.name(i)) == "..") return Step::STATUS;
  remove_directory_command(p);
  p.loop.left_dir.clear();
  p.loop.cursor_name.clear();
  return Step::READ;
}

}  // namespace

TreeResult remove_tree(Program& p, const std::string& dir) {
  // A link goes as itself, whatever it leads to, also when it is the directory asked for.
  uint16_t attr = 0;
  // When the attributes cannot be read, the path is taken for a real directory and remove_level
  // decides the result.
  if (dos::get_attributes(p.dos, dir, attr) == dos::OK && (attr & dos::ATTR_LINK)) {
    show_tree_step(p, "DELETE dir  : ", display_form(p, dir));
    const bool gone = dos::remove_directory(p.dos, dir) == dos::OK;
    draw_guide_line(p);
    return gone ? TREE_REMOVED : TREE_DIRECTORY_FAILED;
  }
  const TreeResult result = remove_level(p, dir);
  // The steps were written over the message line, so the guide line is drawn again on this way out
  // as on the one for links.
  draw_guide_line(p);
  return result;
}

// Gives the caller no result: a failure is told to the user here. The drive is checked before the
// question, so nobody confirms a removal that the drive would refuse.
void remove_directory_command(Program& p) {
  const std::string& list_dir = p.loop.list_dir;
  if (check_drive(p, list_dir.empty() ? '\0' : list_dir[0], DRIVE_WRITABLE) ==
      DriveCheck::NOT_WRITABLE) {
    return;
  }
  const std::string path = list_dir + p.store.name(p.view.cursor_index);
  // Without remove_trees this is one removal call and no question. A directory that still holds
  // anything is refused by MS-DOS and stays whole.
  if (!p.settings.remove_trees) {
    if (dos::remove_directory(p.dos, path) != dos::OK) show_message(p, DIRECTORY_FAILED, "", 0);
    return;
  }
  if (!ask_yes_no(p, p.settings.force_read_only ? FORCED_TREE_QUESTION : TREE_QUESTION)) return;
  const TreeResult result = remove_tree(p, path);
  // TREE_INTERRUPTED is 1, so a walk the user ended with ESC closes without a message, like a
  // complete one.
  if (result < 0) show_message(p, message_of(result), "", 0);
}

const CommandRow REMOVE_DIR_ROW = {
    "remove directory", RowKey::CODE, &KeyTable::remove_dir, true, "", remove_dir};

}  // namespace kavri
