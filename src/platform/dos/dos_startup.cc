// make_dos: the drives from KAVMOUNT (or A: = "/" with the host working directory as its
// current directory, or, where that cannot be written as a DOS path, the working directory
// as the next free drive), the current drive, limits, the runner and the standard handles.
#include "platform/dos/dos_startup.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>

#include "platform/dos/path_resolution.h"
#include "platform/dos/process_runner.h"

namespace dos {
namespace {

bool real_directory(const std::string& path, std::string& out) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return false;
  struct stat st {};
  if (stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  out = buffer;
  return true;
}

// Makes the drive that holds the working directory current, in that directory when it can
// be written as a DOS path.
bool enter_working_directory(Dos& dos, const std::string& cwd) {
  std::vector<std::string> parts;
  int drive = drive_reaching(dos, cwd, DIRECTORY_PATH_MAX, parts);
  if (drive < 0) return false;
  dos.current_drive = drive;
  dos.drives[drive].cwd = parts;
  return true;
}

void mount(Drive& drive, const std::string& root) {
  drive = Drive{};
  drive.mounted = true;
  drive.host_root = root;
}

// Substituted drives: each must stand for a directory of a mounted drive; one without a
// directory of its own leads where that path does, after the drive it names has been given
// its own place when that one is substituted too.
class Substitutes {
 public:
  Substitutes(Dos& dos, const std::vector<MountSpec>& specs, std::string& error)
      : dos_(dos), error_(error) {
    for (const MountSpec& spec : specs) spec_[spec.drive] = &spec;
  }

  bool mount_all() {
    for (const MountSpec* spec : spec_)
      if (spec && spec->kind == MountKind::SUBST && !place(spec->drive)) return false;
    return true;
  }

 private:
  enum class State { OPEN, PLACING, PLACED };

  static int target_of(const MountSpec& spec) { return (spec.true_prefix[0] & ~0x20) - 'A'; }
  bool needs_place(int drive) const {
    const MountSpec* s = spec_[drive];
    return s && s->kind == MountKind::SUBST && s->dir.empty();
  }

  bool place(int drive) {
    if (state_[drive] == State::PLACED) return true;
    const MountSpec& spec = *spec_[drive];
    const std::string stands = drive_name(drive) + " stands for " + quoted(spec.true_prefix);
    int target = target_of(spec);
    if (!dos_.drives[target].mounted)
      return fail(stands + ", but drive " + drive_name(target) + " is not mounted");
    if (needs_place(target)) {
      if (state_[target] == State::PLACING) return fail_cycle(drive, target);
      state_[drive] = State::PLACING;
      chain_.push_back(drive);
      if (!place(target)) return false;
      chain_.pop_back();
    }
    if (dos_.drives[target].no_medium())
      return fail(stands + ", but drive " + drive_name(target) + " has no medium");
    ResolvedPath r;
    std::string host;
    if (resolve_path(dos_, spec.true_prefix, ResolveOptions{}, r) == OK) host = r.host_path();
    struct stat st {};
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return fail(stands + ", which is not a directory");
    if (spec.dir.empty()) dos_.drives[drive].host_root = host;
    state_[drive] = State::PLACED;
    return true;
  }

  bool fail(const std::string& why) {
    error_ = "KAVMOUNT: " + why + ".";
    return false;
  }
  // drive stands for target, which waits in the chain: the cycle runs from there to drive.
  bool fail_cycle(int drive, int target) {
    std::string path;
    for (int d : chain_) {
      if (path.empty() && d != target) continue;
      path += drive_name(d) + " -> ";
    }
    path += drive_name(drive) + " -> " + drive_name(target);
    return fail("the substituted drives " + path + " form a cycle");
  }

  Dos& dos_;
  std::string& error_;
  std::array<const MountSpec*, DRIVE_LETTERS> spec_{};
  std::array<State, DRIVE_LETTERS> state_{};
  std::vector<int> chain_;  // drives being placed, each waiting for the next
};

}  // namespace

std::unique_ptr<Dos> make_dos(pc98::Machine& machine, const DosOptions& options,
                              std::string& error) {
  auto dos = std::make_unique<Dos>(machine, options);
  dos->arena.limit = options.arena_bytes;
  dos->heap.limit = options.heap_bytes;
  dos->runner = options.runner ? options.runner : &host_process_runner();
  std::string cwd;
  if (!options.host_cwd.empty() && !real_directory(options.host_cwd, cwd)) cwd.clear();

  if (options.kavmount.empty()) {
    mount(dos->drives[0], "/");
    dos->current_drive = 0;
    if (!cwd.empty() && !enter_working_directory(*dos, cwd)) {
      mount(dos->drives[1], cwd);
      dos->current_drive = 1;
    }
  } else {
    std::vector<MountSpec> specs;
    if (!parse_kavmount(options.kavmount, specs, error)) return nullptr;
    for (const MountSpec& spec : specs) {
      std::string root;
      if (!spec.dir.empty() && !real_directory(spec.dir, root)) {
        error = "KAVMOUNT: the directory " + quoted(spec.dir) + " of " + drive_name(spec.drive) +
                " is not a directory.";
        return nullptr;
      }
      Drive& d = dos->drives[spec.drive];
      mount(d, root);
      d.read_only = spec.read_only;
      d.label = spec.label;
      d.has_quota = spec.quota.has_value();
      d.quota_left = spec.quota.value_or(0);
      d.kind = spec.kind;
      d.true_prefix = spec.true_prefix;
    }
    if (!Substitutes(*dos, specs, error).mount_all()) return nullptr;
    if (cwd.empty() || !enter_working_directory(*dos, cwd)) {
      dos->current_drive = -1;
      for (int d = 0; d < DRIVE_LETTERS && dos->current_drive < 0; ++d)
        if (dos->drives[d].mounted && !dos->drives[d].no_medium()) dos->current_drive = d;
      for (int d = 0; d < DRIVE_LETTERS && dos->current_drive < 0; ++d)
        if (dos->drives[d].mounted) dos->current_drive = d;
    }
  }

  auto console = std::make_shared<OpenFile>();
  console->kind = HandleKind::CONSOLE;
  console->mode = OPEN_READ_WRITE;
  dos->handles[0] = console;
  dos->handles[2] = console;
  if (options.stdout_is_console) {
    dos->handles[1] = console;
  } else {
    auto out = std::make_shared<OpenFile>();
    out->kind = HandleKind::HOST_STDOUT;
    out->fd = options.host_stdout_fd;
    out->mode = OPEN_WRITE;
    dos->handles[1] = out;
  }
  return dos;
}

}  // namespace dos
