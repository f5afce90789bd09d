// R: the entry under the cursor gets a typed name, cut to the 8.3 form. It is renamed in place
// in the listing; the directory is not read again, so the sort order waits for the next read.
#include "commands/command_rows.h"
#include "commands/file_commands.h"
#include "console/frame.h"
#include "console/screen_writer.h"
#include "fileops/directory_rename.h"
#include "fileops/drive_state.h"
#include "fileops/line_input.h"
#include "fileops/marked_walk.h"
#include "fileops/rename_paths.h"
#include "listing/entry_names.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// " 新しいファイル名は？ :"
constexpr const char* FILE_PROMPT =
    " \x90\x56\x82\xb5\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcd\x81\x48 :";
// " 新しいディレクトリ名は？ :"
constexpr const char* DIRECTORY_PROMPT =
    " \x90\x56\x82\xb5\x82\xa2\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x96\xbc\x82\xcd\x81"
    "\x48 :";
// "\aリネームできませんでした。"
constexpr const char* RENAME_FAILED =
    "\a\x83\x8a\x83\x6c\x81\x5b\x83\x80\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82"
    "\xbd\x81\x42";

Step rename(Program& p, const KeyPress&) {
  rename_command(p, p.view.cursor_index);
  return Step::STATUS;
}

void rename_entry_at(Program& p, int index) {
  const std::string& list_dir = p.loop.list_dir;
  const bool directory = p.store.is_directory(index);
  open_message_line(p);
  const std::string old_path = list_dir + p.store.name(index);
  console_write(p, directory ? DIRECTORY_PROMPT : FILE_PROMPT);
  show_cursor(p, true);
  std::string line;
  if (read_line(p, line)) return;
  show_cursor(p, false);
  std::string name = skip_leading_spaces(line);
  normalize_short_name(name);
  const std::string new_path = list_dir + name;
  // A name with a separator or a drive would move the entry elsewhere, not rename it here.
  const bool plain_name = last_path_component(name).size() == name.size();
  const bool renamed =
      plain_name && (directory ? rename_directory(p, old_path, new_path) == 0
                               : dos::rename_entry(p.dos, old_path, new_path) == dos::OK);
  if (!renamed) {
    show_message(p, RENAME_FAILED, "", 0);
    return;
  }
  if (name.size() > ENTRY_NAME_MAX) name.resize(ENTRY_NAME_MAX);
  const std::string stored = directory ? fold_name_case(p, name) : pad_entry_name(p, name);
  const EntryFields fields{p.store.state(index), p.store.attr(index), p.store.time(index),
                           p.store.date(index), p.store.size(index)};
  p.store.rewrite(index, fields, stored);
  erase_entry_cell(p, index);
}

}  // namespace

void rename_command(Program& p, int index) {
  const std::string& list_dir = p.loop.list_dir;
  if (check_drive(p, list_dir.empty() ? '\0' : list_dir[0], DRIVE_WRITABLE) !=
      DriveCheck::NOT_WRITABLE) {
    rename_entry_at(p, index);
  }
  show_cursor(p, false);
  draw_guide_line(p);
}

const CommandRow RENAME_ROW = {"rename", RowKey::CODE, &KeyTable::rename, true, "", rename};

}  // namespace kavri
