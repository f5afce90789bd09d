// The target directory is a full path of at most 79 characters before any file is touched;
// every path afterwards is built from it and the listing's stored names.
#include "commands/transfer_target.h"

#include <cstdint>

#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "fileops/copy_progress.h"
#include "fileops/drive_state.h"
#include "fileops/line_input.h"
#include "listing/listing_display.h"
#include "listing/path_scan.h"
#include "navigation/directory_selector.h"
#include "navigation/path_lines.h"
#include "platform/dos/dos.h"
#include "text/sjis.h"

namespace kavri {
namespace {

// " コピー先のパスは ？ "
constexpr const char* COPY_PROMPT =
    " \x83\x52\x83\x73\x81\x5b\x90\xe6\x82\xcc\x83\x70\x83\x58\x82\xcd \x81\x48 ";
// " 移動先のパスは ？ "
constexpr const char* MOVE_PROMPT =
    " \x88\xda\x93\xae\x90\xe6\x82\xcc\x83\x70\x83\x58\x82\xcd \x81\x48 ";
// "もとのファイルは削除されます。よろしいですか？"
constexpr const char* MOVE_QUESTION =
    "\x82\xe0\x82\xc6\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x8d\xed\x8f\x9c\x82\xb3\x82"
    "\xea\x82\xdc\x82\xb7\x81\x42\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";
// "\aディスクに十分な空き容量がありませんが、よろしいですか？"
constexpr const char* SPACE_QUESTION =
    "\a\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xc9\x8f\x5c\x95\xaa\x82\xc8\x8b\xf3\x82\xab\x97\x65\x97"
    "\xca\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xaa\x81\x41\x82\xe6\x82\xeb\x82\xb5"
    "\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";
// "より古い", "同作成時刻の", "より新しい", each in its colour.
constexpr const char* AGE_TEXTS[] = {
    "\x1b[42m\x82\xe6\x82\xe8\x8c\xc3\x82\xa2",
    "\x1b[43m\x93\xaf\x8d\xec\x90\xac\x8e\x9e\x8d\x8f\x82\xcc",
    "\x1b[41m\x82\xe6\x82\xe8\x90\x56\x82\xb5\x82\xa2",
};
// " 同名ファイル存在"
constexpr const char* SAME_NAME_EXISTS =
    " \x93\xaf\x96\xbc\x83\x74\x83\x40\x83\x43\x83\x8b\x91\xb6\x8d\xdd";
constexpr size_t OVERWRITE_TAIL = 17;

// Days since 1 March of year 0 for a date of the proleptic Gregorian calendar.
int64_t day_number(int64_t year, int64_t month, int64_t day) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the very end of a year: February 2024 is reckoned in 2023.
  if (month <= 2) year -= 1;
  const int64_t era = year / 400;
  const int64_t year_of_era = year - era * 400;
  // Months are numbered from March as 0 to February as 11, and the fraction gives the days before
  // each: April is (153 + 2) / 5 = 31, May (306 + 2) / 5 = 61.
  const int64_t day_of_year = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
  // 400 years have 146097 days. For 1 January 1980 the year is 1979, so era 4, year 379 of it and
  // day 306: 584388 + 138335 + 94 - 3 + 306 = 723120.
  return era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
}

// Seconds of a packed MS-DOS date and time, on a scale of its own (for differences).
int64_t seconds_of(const dos::FileStatus& s) {
  // The date holds the years since 1980 in its top seven bits, then four bits of month and five of
  // day: 0x5821 gives 44, 1 and 1, which is 1 January 2024.
  const int64_t days = day_number(1980 + (s.date >> 9), (s.date >> 5) & 15, s.date & 31);
  // The time counts seconds in steps of two, so a field of 29 means 58 seconds, and two files
  // written within one step compare as equal.
  return days * 86400 + (s.time >> 11) * 3600 + ((s.time >> 5) & 63) * 60 + (s.time & 31) * 2;
}

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  return text::ascii_upper(a) == text::ascii_upper(b);
}

}  // namespace

// On false the caller must not use target_directory, which may already be filled when a later
// question or check ends the call. On true it has passed the drive check and, where it applies,
// the free space check.
bool resolve_target_directory(Program& p, TransferKind kind, std::string& target_directory) {
  open_message_line(p);
  console_write(p, kind == TransferKind::COPY ? COPY_PROMPT : MOVE_PROMPT);
  show_cursor(p, true);
  std::string line;
  read_line(p, line);
  show_cursor(p, false);
  line = skip_leading_spaces(line);
  if (line.empty()) return false;
  // A closing ";" opens the directory selector at the path typed before it: "B:\WORK;" starts at
  // B:\WORK, and ";" alone at the current directory.
  if (last_single_byte(line) == ';') {
    line.pop_back();
    if (line.empty()) line = ".";
    const int chosen = select_directory(p, target_directory, line);
    // The selector showed its directories where the listing stands: the listing comes back.
    clear_list_area(p);
    draw_page(p);
    if (chosen != 0) return false;
  } else if (!typed_full_path(p, line, target_directory)) {
    return false;
  }
  if (kind == TransferKind::MOVE && p.settings.confirm_erase_move && !ask_yes_no(p, MOVE_QUESTION))
    return false;
  if (check_drive(p, target_directory[0], DRIVE_WRITABLE) == DriveCheck::NOT_WRITABLE) return false;
  const std::string& list_dir = p.loop.list_dir;
  // An empty list_dir counts as another drive. A move within one drive is tried as a rename first,
  // so only copies and moves across drives have the marked sum weighed against the free space.
  const bool other_drive = list_dir.empty() || !same_drive_letter(target_directory[0], list_dir[0]);
  if (kind == TransferKind::COPY || other_drive)
    return check_free_space(p, target_directory[0]) == 0;
  return true;
}

std::string join_target_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // The backslash code 0x5C can also be the second byte of a Shift-JIS character, so the bare last
  // byte would not prove a separator. "A:\WORK" gets a backslash added, while "A:\" and "A:" are
  // joined as they stand.
  const char last = last_single_byte(directory);
  if (last != '\\' && last != '/' && last != ':') path += '\\';
  return path + std::string(name);
}

// Builds both paths and asks for the status of the target. The source is asked only when there is
// a target to compare it with or its listed size is at the limit, which saves a call for most
// plain copies. The memos are handed on from entry to entry, with target and source kept apart.
TransferEntry look_at_entry(Program& p, const std::string& target_directory, int index,
                            TransferMemos& memos) {
  TransferEntry e;
  e.target = join_target_path(target_directory, p.store.name(index));
  e.source = p.loop.list_dir + p.store.name(index);
  e.source_size = p.store.size(index);
  e.target_exists =
      dos::get_file_status(p.dos, e.target, e.target_status, &memos.target) == dos::OK;
  // The listing holds sizes up to 4 GiB - 1; a file that shows that much may be larger.
  if (e.target_exists || e.source_size == UINT32_MAX) {
    e.source_exists =
        dos::get_file_status(p.dos, e.source, e.source_status, &memos.source) == dos::OK;
    if (e.source_exists) e.source_size = e.source_status.size;
  }
  return e;
}

bool same_file(const TransferEntry& e) {
  // The names are compared first because this needs no status. The second test finds one file
  // reached by two different paths, and it may read the statuses only when both calls succeeded.
  if (equal_ignoring_ascii_case(e.target, e.source)) return true;
  return e.target_exists && e.source_exists && e.target_status.same_file(e.source_status);
}

int32_t compare_file_times(const dos::FileStatus& target, const dos::FileStatus& source) {
  return static_cast<int32_t>(seconds_of(target) - seconds_of(source));
}

// Gives 0 when there is no target, 1 when the user lets it be replaced and -1 when it is to stay.
// move_command relies on the difference: 0 leads to a plain rename, 1 to a replacing one, and -1
// skips the entry.
int confirm_overwrite(Program& p, const TransferEntry& e) {
  if (!e.target_exists) return 0;
  const int32_t difference = compare_file_times(e.target_status, e.source_status);
  // The index follows the order of AGE_TEXTS and speaks of the target: a difference of -2 picks
  // "older", 0 "same time" and 2 "newer".
  const int age = difference < 0 ? 0 : difference == 0 ? 1 : 2;
  // The last 17 bytes of the path, never half a character.
  const std::string_view whole = e.target;
  // For a path of 30 bytes the tail would start at 13. If that is the second byte of a character,
  // it starts at 14 and 16 bytes are shown.
  const std::string_view shown =
      whole.size() <= OVERWRITE_TAIL
          ? whole
          : whole.substr(text::boundary_at_or_after(whole, whole.size() - OVERWRITE_TAIL));
  open_message_line(p);
  console_write(p, std::string("\a") + AGE_TEXTS[age] + SAME_NAME_EXISTS + "\x1b[0m");
  console_write(p, "[" + display_form(p, std::string(shown)) + "] Delete ? RET(yes) / else(no) ");
  // Keys typed ahead are dropped, so a RET still waiting cannot confirm the loss of a file.
  flush_keys(p);
  show_cursor(p, true);
  const uint16_t key = wait_key(p);
  show_cursor(p, false);
  open_message_line(p);
  return key == KEY_RET || key == 'y' || key == 'Y' ? 1 : -1;
}

// Weighs the sum of all marked files, not a single one. With 1000 bytes free a sum of 1000 passes
// silently and 1001 asks; the user may still go on, and only a no gives -1.
int check_free_space(Program& p, char letter) {
  const int64_t free = disk_free_bytes(p, drive_number(letter));
  // A drive that cannot tell its free space (a network name) is not judged.
  if (free < 0 || p.store.marked_sum <= static_cast<uint64_t>(free)) return 0;
  return ask_yes_no(p, SPACE_QUESTION) ? 0 : -1;
}

CopyResult copy_with_engine(Program& p, const TransferEntry& e, int files_done, int files_marked,
                            TransferMemos& memos) {
  CopyProgressLine line(p, e.source_size, files_done, files_marked);
  CopyOptions options;
  // The callback holds line by reference, so line has to outlive the copy call below, as it does
  // by being declared in the same scope.
  options.progress = [&line](uint64_t done) { line.update(done); };
  options.target_memo = &memos.target;
  options.source_memo = &memos.source;
  options.size_hint = e.source_size;
  // The result goes back unchanged, and move_command deletes the source only after COPY_OK.
  return p.settings.verify_copies ? copy_file_verified(p, e.target, e.source, options)
                                  : copy_file_plain(p, e.target, e.source, options);
}

}  // namespace kavri
