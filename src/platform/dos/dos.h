// MS-DOS services over the host: the calls the program makes, each a function named for what
// it does and commented with the service it stands for. Paths are Shift-JIS bytes as the
// program holds them; "/" and "\" both separate; ASCII case does not matter. Functions that
// can fail return 0 or an MS-DOS error code (dos_types.h); their results come back through
// reference arguments. The program never calls POSIX: everything host-side happens here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_state.h"
#include "platform/dos/dos_types.h"

namespace dos {

class DirectoryMemo;  // below, with the host services

// ---- Drives and directories ---------------------------------------------------------------

// INT 21h 19h: the current drive, 0 = A.
int get_current_drive(Dos& dos);
// INT 21h 0Eh: makes drive (0 = A) current; returns the number of drive letters (26).
int set_current_drive(Dos& dos, int drive);
// INT 21h 47h: current directory of drive (0 = default, 1 = A) without drive and leading
// backslash, upper case as stored ("" for the root).
int get_current_directory(Dos& dos, int drive, std::string& out);
// INT 21h 3Bh.
int change_directory(Dos& dos, const std::string& path);
// INT 21h 39h / 3Ah.
int make_directory(Dos& dos, const std::string& path);
int remove_directory(Dos& dos, const std::string& path);
// INT 21h 60h: canonical full name ("A:\DIR\FILE.EXT" or "\\SERVER\SHARE\...").
int get_true_name(Dos& dos, const std::string& path, std::string& out);
// INT 21h 36h: free space of drive (0 = default, 1 = A). Invalid drive: sectors_per_cluster
// FFFFh and an error code.
int get_disk_free(Dos& dos, int drive, DiskFree& out);

// ---- Search --------------------------------------------------------------------------------

// INT 21h 1Ah / 2Fh: the transfer area that receives search hits.
void set_dta(Dos& dos, SearchBlock* block);
SearchBlock* get_dta(Dos& dos);
// INT 21h 4Eh / 4Fh, with the attribute-mask rules of MS-DOS. The search state lives in the
// block's 21 reserved bytes, so find_next continues from a copied block.
int find_first(Dos& dos, const std::string& spec, uint16_t attr_mask);
int find_next(Dos& dos);
// find_first with the required attributes of the long-name search (INT 21h 714Eh, CH): a
// hit must also carry every bit of required. A search for directories alone
// (ATTR_DIRECTORY) so passes over files without asking the host about each of them.
int find_first_required(Dos& dos, const std::string& spec, uint16_t attr_mask, uint8_t required);

// ---- Files ---------------------------------------------------------------------------------

// INT 21h 3Ch: create or truncate.
int create_file(Dos& dos, const std::string& path, uint16_t attr, uint16_t& handle);
// INT 21h 3Dh.
// A memo of the file's directory (see DirectoryMemo) spares walking to it for each file.
int open_file(Dos& dos, const std::string& path, uint8_t mode, uint16_t& handle,
              DirectoryMemo* memo = nullptr);
// INT 21h 3Eh.
int close_file(Dos& dos, uint16_t handle);
// INT 21h 3Fh / 40h: count bytes; done receives what was transferred (a short write means
// the disk is full).
int read_file(Dos& dos, uint16_t handle, void* buffer, uint16_t count, uint16_t& done);
int write_file(Dos& dos, uint16_t handle, const void* buffer, uint16_t count, uint16_t& done);
// INT 21h 42h.
int seek_file(Dos& dos, uint16_t handle, int32_t offset, int origin, uint32_t& position);
// INT 21h 41h.
int delete_file(Dos& dos, const std::string& path);
// INT 21h 4300h / 4301h.
int get_attributes(Dos& dos, const std::string& path, uint16_t& attr);
int set_attributes(Dos& dos, const std::string& path, uint16_t attr);
// INT 21h 5700h / 5701h: packed DOS time and date of an open file.
int get_file_time(Dos& dos, uint16_t handle, uint16_t& time, uint16_t& date);
int set_file_time(Dos& dos, uint16_t handle, uint16_t time, uint16_t date);
// INT 21h 56h: within one drive, never over an existing entry; directories too.
int rename_entry(Dos& dos, const std::string& old_path, const std::string& new_path);
// A file moved within one drive onto an existing file in one step, so that the old target
// stays whole should the move fail: the refusals of 56h, and ERROR_ACCESS_DENIED for a target
// that is no file, is read-only or is open; a target that does not exist is 56h's case.
int replace_entry(Dos& dos, const std::string& old_path, const std::string& new_path);
// INT 21h 29h: parse a file name into the normal FCB at fcb; returns AL (0, 1 wildcards,
// FFh invalid drive) and advances pos past what was parsed.
uint8_t parse_filename(Dos& dos, const std::string& text, size_t& pos, uint8_t options,
                       uint8_t* fcb);
// INT 21h 17h with an extended FCB: returns AL (0 renamed, FFh not).
uint8_t fcb_rename(Dos& dos, ExtendedFcb& fcb);
// INT 21h 45h / 46h.
int duplicate_handle(Dos& dos, uint16_t handle, uint16_t& copy);
int force_duplicate_handle(Dos& dos, uint16_t handle, uint16_t target);
// INT 21h 4400h / 4401h.
int get_device_info(Dos& dos, uint16_t handle, uint16_t& info);
int set_device_info(Dos& dos, uint16_t handle, uint16_t info);

// ---- Files replaced in one step, and what a path reaches (host services beside MS-DOS) -----

// What a command that writes many files into one directory knows of it: the directory as it
// was read when the command first looked there, and the files the command has put there
// since. Services given a memo find names in that directory through it, so a directory that
// the command itself keeps changing is not read again for every file. When the directory's
// time shows a change of another program's, the memo reads it again.
class DirectoryMemo {
 public:
  DirectoryMemo();
  ~DirectoryMemo();
  DirectoryMemo(const DirectoryMemo&) = delete;
  DirectoryMemo& operator=(const DirectoryMemo&) = delete;
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// A copy's target while it is written: a hidden file of its own in the target's directory,
// named PENDING_FILE_PREFIX, the process id, "-" and a number, created exclusively so that no
// two runs ever share one. Committing renames it onto the target in one step, so the target's
// name holds its old content or the whole new one, never a part. A file of such a name is
// what a run that was killed left behind.
inline constexpr const char* PENDING_FILE_PREFIX = ".kavri-copy-";
struct PendingFile {
  uint16_t handle = 0;  // open for reading and writing until commit or discard
  bool open = false;    // handle is this file's
  bool exists = false;  // the temporary file is there and belongs to this record
  int drive = -1;
  bool replaces = false;    // the target existed when the file was made
  bool reserved = false;    // room was set aside beyond what may be written
  std::string host_path;    // the temporary file
  std::string target_host;  // the host entry the commit puts it onto
  std::string target_name;  // the target's last component, as its path gave it
};
// Makes the pending file for target, with the errors create_file gives for target itself:
// ERROR_WRITE_PROTECT, ERROR_ACCESS_DENIED for a read-only target, a directory or a device,
// ERROR_SHARING_VIOLATION for a target that a handle has open, ERROR_PATH_NOT_FOUND. The
// target is not touched. A target that is a link is replaced as a link: what it leads to
// stays as it is.
// size_hint is what the file is expected to hold: room for a large one is set aside on the host
// disk at once (the file's length stays 0), which spares the file system finding it write by
// write.
// A new target takes the permissions of the host file open as permissions_from (a copy's
// source), writable by its owner, so that a private file stays private; without it, those
// of any new file. A replaced target keeps its own. No other user may open the file while
// it is pending.
int create_pending_file(Dos& dos, const std::string& target, PendingFile& out,
                        DirectoryMemo* memo = nullptr, uint64_t size_hint = 0,
                        int permissions_from = -1);
// Closes the handle and renames the file onto its target, replacing an existing target in
// the same step (after its data has reached the disk, since the old content is at stake). A
// target that appeared meanwhile is never replaced. On failure the pending file is gone and
// the target is as it was. A memo of the target's directory learns of the new file.
int commit_pending_file(Dos& dos, PendingFile& file, DirectoryMemo* memo = nullptr);
// Closes the handle and deletes the pending file; nothing else changes.
void discard_pending_file(Dos& dos, PendingFile& file);

// What stat() gives about the file a DOS path reaches (links followed): the host file's
// identity, so that one file reached by two names (another case, an alias, a second drive
// letter, a link) is known as one, its full size and its packed time and date of last write.
struct FileStatus {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  bool same_file(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
  }
};
// ERROR_FILE_NOT_FOUND (or the resolution's error) when the path reaches nothing.
int get_file_status(Dos& dos, const std::string& path, FileStatus& out,
                    DirectoryMemo* memo = nullptr);

// ---- Memory --------------------------------------------------------------------------------

// INT 21h 48h / 49h: blocks of 16-byte paragraphs from the DOS arena, zero-filled here.
int allocate_memory(Dos& dos, uint16_t paragraphs, void*& block);
// The same block as MS-DOS itself gives it, holding whatever was there before: for a caller
// that fills it before reading it (the copy engine's transfer block), spared the fill.
int allocate_memory_uncleared(Dos& dos, uint16_t paragraphs, void*& block);
int free_memory(Dos& dos, void* block);
// The program's small heap (malloc/free of the original): nullptr when its limit is reached.
void* heap_alloc(Dos& dos, size_t size);
void heap_free(Dos& dos, void* block);

// ---- Processes, console, system ------------------------------------------------------------

// A stretch of a command tail that holds a file name the program put there (start and length
// in bytes): it reaches the host as that one name, never as shell syntax.
struct NameSpan {
  size_t start = 0, length = 0;
};

// INT 21h 4Bh 00h: runs program with the command tail (at most 126 characters; for the
// command interpreter its switch and a command line of up to 127); status receives the
// child's exit status. names marks the file names in the tail.
int exec_program(Dos& dos, const std::string& program, const std::string& tail, int& status,
                 const std::vector<NameSpan>& names = {});
// INT 21h 37h 00h: the switch character.
char get_switch_char(Dos& dos);
// INT 21h 33h 01h.
void set_break_checking(Dos& dos, bool on);
// INT 21h 35h / 25h.
uint32_t get_vector(Dos& dos, uint8_t number);
void set_vector(Dos& dos, uint8_t number, uint32_t vector);
// INT 21h 06h DL=FFh: the next console input byte, 0 when none waits. No echo, no break.
uint8_t direct_console_input(Dos& dos);
// INT 21h 08h: waits for one console input byte, no echo.
uint8_t console_input_no_echo(Dos& dos);
// INT 21h 0Ah: buffered line input. buffer[0] is the maximum including CR, buffer[1]
// receives the count without CR, the text follows ended by 0Dh. Echoes and edits.
void buffered_input(Dos& dos, uint8_t* buffer);
// INT 29h: one byte to the console driver.
void fast_console_output(Dos& dos, uint8_t byte);
// Writes all of text to a handle (standard error and the console are handles 2 and 1).
int write_text(Dos& dos, uint16_t handle, const std::string& text);
// The environment as the program sees it (getenv of the original).
const char* get_environment(Dos& dos, const char* name);

// Host-side facts the program may want beside the DOS answers. Paths on the two sides are
// kept apart by type, so that one is never passed for the other.

// A path as the program holds it: Shift-JIS bytes, "\" or "/" between names.
struct DosPath {
  explicit DosPath(std::string b = {}) : bytes(std::move(b)) {}
  std::string bytes;
  bool empty() const { return bytes.empty(); }
  bool operator==(const DosPath&) const = default;
};
// A path of the host: its own bytes (UTF-8 as a rule), "/" between names.
struct HostPath {
  explicit HostPath(std::string t = {}) : text(std::move(t)) {}
  std::string text;
  bool empty() const { return text.empty(); }
  bool operator==(const HostPath&) const = default;
};

// The host path of the entry a DOS path reaches (empty when none), for the list of marked
// names at exit.
HostPath host_path_of(Dos& dos, const DosPath& dos_path);
// The DOS path ("X:\DIR\NAME") through which a mounted drive reaches an existing absolute
// host path (empty when none does, or when it would be longer than MS-DOS allows), for
// giving the program its own file as a DOS path.
DosPath dos_path_of(Dos& dos, const HostPath& host_path);

}  // namespace dos
