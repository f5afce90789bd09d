// M: moves every marked file into a typed target directory: renamed within a drive, copied and
// then deleted across drives. The listing is read again once a file has moved.
#include "commands/command_rows.h"
#include "commands/file_commands.h"
#include "commands/transfer_target.h"
#include "console/frame.h"
#include "console/screen_writer.h"
#include "fileops/drive_state.h"
#include "fileops/file_removal.h"
#include "fileops/marked_walk.h"
#include "fileops/message_line.h"
#include "listing/cursor_marks.h"
#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "navigation/path_lines.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

enum MoveFailure { RENAME_FAILED = 1, SAME_FILE = 2, COPY_FAILED_KIND = 3 };

// "\a移動に失敗しました。[%s]", "\a移動元と移動先が同じです。[%s]",
// "\aベリファイに失敗しました。[%s]"
constexpr const char* FAILURE_TEXTS[] = {
    "\a\x88\xda\x93\xae\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42[%s]",
    "\a\x88\xda\x93\xae\x8c\xb3\x82\xc6\x88\xda\x93\xae\x90\xe6\x82\xaa\x93\xaf\x82\xb6\x82\xc5\x82"
    "\xb7\x81\x42[%s]",
    "\a\x83\x78\x83\x8a\x83\x74\x83\x40\x83\x43\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82"
    "\xbd\x81\x42[%s]",
};

// The canonical name, or the path as built when there is none.
std::string true_name_or(Program& p, const std::string& path) {
  std::string name;
  return dos::get_true_name(p.dos, path, name) == dos::OK && !name.empty() ? name : path;
}

Step move(Program& p, const KeyPress&) {
  draw_entry(p, p.view.cursor_index);
  p.loop.cursor_name = cursor_entry_name(p);
  return move_command(p) == -1 ? Step::STATUS : Step::READ;
}

}  // namespace

int report_move_failure(Program& p, int index, int kind) {
  const char* format = FAILURE_TEXTS[(kind == 1 ? 1 : kind == 2 ? 2 : 3) - 1];
  const std::string text(format);
  const size_t at = text.find("%s");
  open_message_line(p);
  console_write(p,
                text.substr(0, at) + fold_name_case(p, p.store.name(index)) + text.substr(at + 2));
  wait_any_key(p);
  draw_entry(p, index);
  return -1;
}

int move_command(Program& p) {
  if (!any_marked(p)) return -1;
  int result = -1;
  std::string target_directory;
  if (resolve_target_directory(p, TransferKind::MOVE, target_directory)) {
    const int marked = count_marked(p);
    int moved = 0;
    TransferMemos memos;
    walk_marked_entries(p, [&](int i) {
      set_following_entry_name(p, i);
      draw_entry_details(p, i);
      const TransferEntry entry = look_at_entry(p, target_directory, i, memos);
      const std::string& target = entry.target;
      const std::string& source = entry.source;
      if (same_file(entry)) {
        report_move_failure(p, i, SAME_FILE);
        return EntryStep::STOP;
      }
      const int answer = confirm_overwrite(p, entry);
      if (answer < 0) return EntryStep::NEXT;
      write_message_line(p, "MOVE to ", display_form(p, target));
      show_entry_in_progress(p, i);
      const std::string source_true = true_name_or(p, source);
      const std::string target_true = true_name_or(p, target);
      const bool same_drive = same_drive_letter(source_true[0], target_true[0]) &&
                              same_drive_letter(source[0], target[0]);
      // One drive may span host file systems, which no rename crosses; such a move is made as
      // a move across drives.
      int renamed = dos::ERROR_NOT_SAME_DEVICE;
      if (same_drive) {
        // An existing target is replaced in the rename itself, so a move that fails leaves it
        // whole; option f lets a read-only one be replaced as it lets it be deleted.
        if (answer == 1 && p.settings.force_read_only) clear_protection_attributes(p, target);
        renamed = answer == 1 ? dos::replace_entry(p.dos, source, target)
                              : dos::rename_entry(p.dos, source, target);
        if (renamed != dos::OK && renamed != dos::ERROR_NOT_SAME_DEVICE) {
          report_move_failure(p, i, RENAME_FAILED);
          return EntryStep::STOP;
        }
      }
      if (renamed != dos::OK) {
        if (copy_with_engine(p, entry, moved, marked, memos) != COPY_OK) {
          report_move_failure(p, i, COPY_FAILED_KIND);
          return EntryStep::STOP;
        }
        // A source that refuses to go (read-only without option f) stays; it is listed again.
        delete_file_forced(p, source);
      }
      ++moved;
      result = 0;
      erase_entry_cell(p, i);
      p.store.set_state(i, static_cast<int16_t>(-p.store.state(i)));
      adjust_marked_sum(p, p.store.size(i), -1);
      draw_marked_sum(p);
      return EntryStep::NEXT;
    });
  }
  show_cursor(p, false);
  draw_guide_line(p);
  if (result != 0) {
    p.view.current_page = static_cast<int16_t>(p.view.cursor_index / p.view.entries_per_page);
    draw_page(p);
  }
  return result;
}

const CommandRow MOVE_ROW = {"move", RowKey::CODE, &KeyTable::move, true, "", move};

}  // namespace kavri
