// E: deletes every marked file, page by page; a file that cannot be deleted is named and the
// walk goes on with the next one. The main loop reads the directory again unless nothing
// happened.
#include "commands/command_rows.h"
#include "commands/file_commands.h"
#include "console/frame.h"
#include "fileops/drive_state.h"
#include "fileops/file_removal.h"
#include "fileops/marked_walk.h"
#include "fileops/message_line.h"
#include "listing/cursor_marks.h"
#include "listing/listing_display.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

// "削除します。よろしいですか？"
constexpr const char* ERASE_QUESTION =
    "\x8d\xed\x8f\x9c\x82\xb5\x82\xdc\x82\xb7\x81\x42\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82"
    "\xb7\x82\xa9\x81\x48";
// "\aアレレッ！　失敗 [%s]"
constexpr const char* ERASE_FAILED =
    "\a\x83\x41\x83\x8c\x83\x8c\x83\x62\x81\x49\x81\x40\x8e\xb8\x94\x73 [%s]";

// The cursor entry's name is stored before anything is deleted, since a return to READ rebuilds
// the listing and the old index may then mean another file.
Step erase(Program& p, const KeyPress&) {
  draw_entry(p, p.view.cursor_index);
  p.loop.cursor_name = cursor_entry_name(p);
  return delete_marked_command(p) != 0 ? Step::READ : Step::STATUS;
}

}  // namespace

// Returns 0 when nothing was deleted, -1 when at least one file was, and 1 when the walk was
// interrupted, whatever was deleted before that.
int delete_marked_command(Program& p) {
  if (!any_marked(p)) return 0;
  const std::string& list_dir = p.loop.list_dir;
  if (check_drive(p, list_dir.empty() ? '\0' : list_dir[0], DRIVE_WRITABLE) ==
      DriveCheck::NOT_WRITABLE) {
    return 0;
  }
  if (p.settings.confirm_erase_move && !ask_yes_no(p, ERASE_QUESTION)) return 0;
  // The walk changes pages as it goes, so the page is kept here and put back at the end.
  const int16_t shown_page = p.view.current_page;
  int result = 0;
  const WalkEnd end = walk_marked_entries(p, [&](int i) {
    // Done before the deletion, while entry i still has its name and place.
    set_following_entry_name(p, i);
    draw_entry_details(p, i);
    // The parts are joined without a separator, so list_dir has to end in one.
    const std::string path = list_dir + p.store.name(i);
    write_message_line(p, "DELETE : ", display_form(p, path));
    // A failure leaves result alone: if every deletion fails, 0 comes back and the directory is
    // not read again.
    if (delete_file_forced(p, path) != 0) {
      const std::string name = p.store.name(i);
      show_message(p, ERASE_FAILED, name, name.size());
      draw_entry(p, i);
      return EntryStep::NEXT;
    }
    result = -1;
    // The entry is only flagged and keeps its slot, so the indices of the remaining walk stay
    // valid.
    p.store.set_state(i, ENTRY_REMOVED);
    erase_entry_cell(p, i);
    adjust_marked_sum(p, p.store.size(i), -1);
    draw_marked_sum(p);
    return EntryStep::NEXT;
  });
  if (end == WalkEnd::INTERRUPTED) {
    draw_entry(p, p.view.cursor_index);
    result = 1;
  }
  draw_guide_line(p);
  p.view.current_page = shown_page;
  return result;
}

const CommandRow ERASE_ROW = {"erase", RowKey::CODE, &KeyTable::erase, true, "", erase};

}  // namespace kavri
