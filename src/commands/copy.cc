// C: copies every marked file into a typed target directory, page by page, asking before an
// existing file is replaced; a copied file is unmarked. The first failure, the target being
// the source, or ESC ends the walk; the listing is not read again.
#include "commands/command_rows.h"
#include "commands/file_commands.h"
#include "commands/transfer_target.h"
#include "console/frame.h"
#include "console/screen_writer.h"
#include "fileops/marked_walk.h"
#include "fileops/message_line.h"
#include "listing/cursor_marks.h"
#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

// "\a複写元と複写先が同じです。"
constexpr const char* SAME_FILE =
    "\a\x95\xa1\x8e\xca\x8c\xb3\x82\xc6\x95\xa1\x8e\xca\x90\xe6\x82\xaa\x93\xaf\x82\xb6\x82\xc5\x82"
    "\xb7\x81\x42";
// "ベリファイに失敗しました。", "書き込みに失敗しました。", "コピーに失敗しました。"
constexpr const char* VERIFY_FAILED =
    "\x83\x78\x83\x8a\x83\x74\x83\x40\x83\x43\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82"
    "\xbd\x81\x42";
constexpr const char* WRITE_FAILED =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "\x42";
constexpr const char* COPY_FAILED_TEXT =
    "\x83\x52\x83\x73\x81\x5b\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";

// COPY_OK falls into the default text as well, so callers test for success first.
const char* failure_text(CopyResult result) {
  switch (result) {
    case COPY_VERIFY_FAILED:
      return VERIFY_FAILED;
    case COPY_WRITE_FAILED:
      return WRITE_FAILED;
    default:
      return COPY_FAILED_TEXT;
  }
}

// The loop goes on at STATUS, past READ and SORT, so the entries and their indices in the store
// stay as they were.
Step copy(Program& p, const KeyPress&) {
  draw_entry(p, p.view.cursor_index);
  copy_command(p);
  recompute_marked_sum(p);
  return Step::STATUS;
}

}  // namespace

// Each marked entry is looked at, confirmed, copied and then unmarked, in that order, so an entry
// whose copy did not succeed keeps its mark.
void copy_command(Program& p) {
  std::string target_directory;
  if (resolve_target_directory(p, TransferKind::COPY, target_directory)) {
    const int16_t saved_cursor = p.view.cursor_index;
    const int marked = count_marked(p);
    int copied = 0;
    bool skipped = false;
    // One set of memos serves the whole walk, shared by the look at each entry and the engine.
    TransferMemos memos;
    const WalkEnd end = walk_marked_entries(p, [&](int i) {
      draw_entry_details(p, i);
      const TransferEntry entry = look_at_entry(p, target_directory, i, memos);
      // Tested before the overwrite question, so the user is not asked about replacing a file with
      // itself.
      if (same_file(entry)) {
        show_message(p, SAME_FILE, "", 0);
        p.view.cursor_index = static_cast<int16_t>(i);
        return EntryStep::STOP;
      }
      // A negative answer passes over this file only. The cursor moves to it, so after refusals at
      // entries 3 and 7 a finished walk leaves the cursor on 7.
      if (confirm_overwrite(p, entry) < 0) {
        skipped = true;
        p.view.cursor_index = static_cast<int16_t>(i);
        return EntryStep::NEXT;
      }
      write_message_line(p, "COPY to ", display_form(p, entry.target));
      show_entry_in_progress(p, i);
      // Here copied counts finished files only: with five marked and the second refused, the third
      // is started with copied 1 and marked 5.
      const CopyResult result = copy_with_engine(p, entry, copied, marked, memos);
      if (result != COPY_OK) {
        open_message_line(p);
        console_write(p, std::string("\a") + failure_text(result) + "[" +
                             fold_name_case(p, p.store.name(i)) + "]");
        wait_any_key(p);
        p.view.cursor_index = static_cast<int16_t>(i);
        return EntryStep::STOP;
      }
      ++copied;
      // Negating the state drops the mark but keeps the magnitude.
      p.store.set_state(i, static_cast<int16_t>(-p.store.state(i)));
      draw_entry(p, i);
      adjust_marked_sum(p, p.store.size(i), -1);
      draw_marked_sum(p);
      return EntryStep::NEXT;
    });
    // The old cursor position comes back only after a full walk without refusals; otherwise the
    // cursor stays at the entry that was refused or ended the walk.
    if (end == WalkEnd::FINISHED && !skipped) p.view.cursor_index = saved_cursor;
    // The page must follow the cursor before draw_page: with 40 entries per page, index 85 gives
    // page 2, counted from 0.
    p.view.current_page = static_cast<int16_t>(p.view.cursor_index / p.view.entries_per_page);
    draw_page(p);
  }
  // Also reached when no target directory was obtained.
  show_cursor(p, false);
  draw_guide_line(p);
}

const CommandRow COPY_ROW = {"copy", RowKey::CODE, &KeyTable::copy, true, "", copy};

}  // namespace kavri
