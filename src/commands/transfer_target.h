// What the copy and move commands share: the target directory asked for on row 24 and checked,
// the paths of each entry, the refusal of a target that is the source itself, the question
// before an existing target is replaced, the free-space check and the copy engine chosen by
// verify_copies with its progress line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/program.h"
#include "fileops/copy_engine.h"
#include "platform/dos/dos.h"

namespace kavri {

enum class TransferKind { COPY, MOVE };

// Prompts for the target and checks it as the kind's command must: the typed line (or the
// selector after a line ending in ";") made a full path, the drive ready and writable, option
// e's question for a move, the free space. False when the command is to end; a reason, if any,
// has been shown.
bool resolve_target_directory(Program& p, TransferKind kind, std::string& target_directory);
// directory, a backslash unless it ends in "\", "/" or ":" (outside a double-byte character),
// and name.
std::string join_target_path(std::string_view directory, std::string_view name);

// What one command keeps of its target directory and of the listed one, so that neither is
// read again for every file.
struct TransferMemos {
  dos::DirectoryMemo target, source;
};

// One marked entry on its way: its target and source paths, whether the target exists, and
// what the host says of each file (the source's status is asked only where it decides
// something: beside an existing target, and for a size too large for the listing).
struct TransferEntry {
  std::string target, source;
  bool target_exists = false, source_exists = false;
  dos::FileStatus target_status, source_status;
  uint64_t source_size = 0;
};
TransferEntry look_at_entry(Program& p, const std::string& target_directory, int index,
                            TransferMemos& memos);
// Whether the target is the source: the same path in any ASCII case, or another name of the
// same host file (an alias, a second drive letter on the same directory, a link).
bool same_file(const TransferEntry& entry);
// 0 when the target does not exist, 1 when the user lets it be replaced, -1 when not.
int confirm_overwrite(Program& p, const TransferEntry& entry);
// The target's time of last write minus the source's, in seconds.
int32_t compare_file_times(const dos::FileStatus& target, const dos::FileStatus& source);
// 0 to go on, -1 when the marked files do not fit and the user does not want to go on.
int check_free_space(Program& p, char letter);
// copy_file_verified with verify_copies on, else copy_file_plain; a file that takes long shows
// its progress (files_done of files_marked) at the end of row 24.
CopyResult copy_with_engine(Program& p, const TransferEntry& entry, int files_done,
                            int files_marked, TransferMemos& memos);

}  // namespace kavri
