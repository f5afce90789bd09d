// The comparison: Kavri beside the tools a user would pick instead (nnn, ls -l), each run on an
// 80 x 25 pseudo-terminal in the same directories, in alternating rounds, so that the load of
// the machine falls on all of them alike. It prints medians with the smallest and largest run
// and the ratios of the runs of one round, and says by how much a target is missed; it never
// fails a run for being slow.
//
//   kavri_compare --kavri PATH [--probe PATH] [--copy-script PATH] [--rounds N] [--quick]
//                 [--sizes N,N...] [--screens]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compare/bench_trees.h"
#include "compare/contenders.h"
#include "compare/figures.h"
#include "compare/pty_run.h"

namespace bench {
namespace {

// The run starts in main: parse fills Options, and compare resolves the paths, makes a scratch
// root with one directory per size and keeps the shared settings in a Context. measure_size then
// starts the programs afresh for each sample through run_to_first_frame and gathers the results in
// SizeFigures, while measure_bytes keeps one program open and sends it keys. The print functions
// only read those figures, so they come after the measuring. The directories must exist before any
// program is started, and the scratch root must outlive all the runs, since the working directory,
// the home directory and the log files lie below it.
constexpr int COLUMNS = 80;
constexpr int ROWS = 25;
// Applies to each wait separately: a Kavri run that passes the capacity message may wait this long
// for the message and again for the listing.
constexpr auto FRAME_LIMIT = std::chrono::seconds(60);
// A screen update is over when nothing more has come for this long.
constexpr auto QUIET = std::chrono::milliseconds(300);
// print_bytes has this time written into its labels and into its percentage (the division by 30),
// so a change here needs a change there.
constexpr auto IDLE_TIME = std::chrono::seconds(3);
constexpr const char* PAGE_DOWN = "\x1b[6~";

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Holds for Linux, where ru_maxrss counts KiB: 20480 gives 20.0 MiB.
double mib(const rusage& usage) {
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// A comma goes before a digit when the number of digits still to come, that one included, is a
// multiple of three. For 100000 that is so at i = 3 only, which gives 100,000; i = 0 is left out
// so that no number starts with a comma.
std::string grouped(long long n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Text as wide as the column or wider is not cut but gets one blank, so neighbouring cells never
// run together; "ls -l" in a column of 10 gets five blanks.
std::string pad(const std::string& text, size_t width) {
  // Counted in bytes; the tables hold only ASCII.
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Filled by parse. Text fields stay empty when their option is not given; only kavri is required.
struct Options {
  std::string kavri;
  std::string probe;
  std::string copy_script;
  int rounds = 0;  // 0: the default for each size
  bool quick = false;
  bool screens = false;    // print the screens the byte counts were taken on
  std::vector<int> sizes;  // empty: all
};

// The order of the values is also the order in which the std::map tables keyed by Tool are walked,
// and so the order of the failure messages in measure_size.
enum class Tool { KAVRI, NNN, LS };
const char* tool_name(Tool t) {
  return t == Tool::KAVRI ? "kavri" : t == Tool::NNN ? "nnn" : "ls -l";
}

// Built once in compare and only read afterwards. The environment and root refer to directories of
// the ScratchRoot there, so a Context is of use only while that object lives.
struct Context {
  Options options;
  std::string nnn;  // empty when not installed
  std::string ls;
  std::vector<std::string> environment;
  std::string root;
};

// The list is complete: of the caller's environment only PATH is passed on, so the user's own
// settings and locale do not change what is measured. The home directory lies in the scratch root
// and is removed with it.
std::vector<std::string> environment_for(const ScratchRoot& scratch) {
  const std::string home = scratch.directory("home");
  scratch.directory("home/.config");  // nnn refuses to start where it cannot make its own
  const char* path = getenv("PATH");
  return {
      "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
      "HOME=" + home,
      "XDG_CONFIG_HOME=" + home + "/.config",
      "KAVHOME=" + home + "/kavri",
      "TERM=xterm-256color",
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
  };
}

// The directory to list is an argument, while the working directory is the scratch root for all
// three programs. The program comes first in each list as a path that was resolved beforehand.
Launch launch_for(const Context& c, Tool tool, const std::string& dir) {
  switch (tool) {
    case Tool::KAVRI:
      return {{c.options.kavri, dir}, c.environment, c.root};
    case Tool::NNN:
      return {{c.nnn, dir}, c.environment, c.root};
    case Tool::LS:
      return {{c.ls, "-l", dir}, c.environment, c.root};
  }
  // No Tool value gets here; the return satisfies the compiler, which does not take the switch as
  // covering everything.
  return {};
}

// One start of one program in one directory, up to its first complete frame.
struct FrameRun {
  double first_ms = 0;
  double listing_ms = -1;  // Kavri past the capacity message: from the key to the listing
  double peak_mib = 0;
  double cpu_ms = -1;  // CPU time the program had used when the frame was complete
  std::string failure;
};

// Adds the screen as it stood when the wait gave up, which shows whether the program printed an
// error, was still drawing or drew something the predicate does not accept.
std::string screen_failure(const std::string& what, const PtyRun& run) {
  return what + "; the screen showed:\n" + run.screen().dump();
}

// Starts a new process for each call, waits for the event that counts as the complete frame of
// that tool, and ends the process with finish, whose rusage supplies the peak memory. A failed
// wait still goes through finish, so the process is reaped; only a failed start returns early.
FrameRun run_to_first_frame(const Context& c, Tool tool, const std::string& dir, int entries) {
  FrameRun result;
  std::string error;
  std::unique_ptr<PtyRun> run = PtyRun::start(launch_for(c, tool, dir), COLUMNS, ROWS, error);
  if (!run) {
    result.failure = error;
    return result;
  }
  if (tool == Tool::LS) {
    // ls ends by itself, so the closing of the terminal is its finish line and no screen content
    // is checked.
    const auto closed = run->wait_for_close(FRAME_LIMIT);
    if (!closed) result.failure = "ls did not end";
    result.first_ms = closed ? ms(*closed) : 0;
  } else if (tool == Tool::NNN) {
    const auto shown = run->wait_for(nnn_shown(entries), FRAME_LIMIT);
    if (!shown) result.failure = screen_failure("no first frame", *run);
    result.first_ms = shown ? ms(*shown) : 0;
    // Read while nnn is still running and before finish, so that the CPU time of its shutdown is
    // not counted.
    result.cpu_ms = cpu_time_ns(run->pid()) / 1e6;
  } else {
    // The listing has one entry more than the directory. 490 entries give 491, which fits the
    // capacity of 500; 1,000 give 1,001, so the capacity message is awaited instead and first_ms
    // is the time to that message, not to a listing.
    const int listed = kavri_entries(entries);
    const bool over_capacity = listed > KAVRI_CAPACITY;
    const auto shown = run->wait_for(
        over_capacity ? kavri_capacity_shown() : kavri_listing_shown(listed), FRAME_LIMIT);
    if (!shown) {
      result.failure = screen_failure("no first frame", *run);
    } else {
      result.first_ms = ms(*shown);
      result.cpu_ms = cpu_time_ns(run->pid()) / 1e6;
      if (over_capacity) {
        // The message waits for a key, and the listing that follows is cut to the capacity, so the
        // counter to look for is 500 and not the real number of entries.
        run->type(" ");
        const auto listing = run->wait_for(kavri_listing_shown(KAVRI_CAPACITY), FRAME_LIMIT);
        if (!listing) result.failure = screen_failure("no listing after the key", *run);
        // Both times count from the start of the program, so the difference is what passed between
        // message and listing. The 0 after a failed wait is never used, because the failure voids
        // the run.
        result.listing_ms = listing ? ms(*listing) - result.first_ms : 0;
      }
    }
  }
  // The peak covers the whole life of the process; for Kavri past the capacity message it
  // therefore includes the listing after the key.
  const rusage usage = run->finish();
  result.peak_mib = mib(usage);
  // ls has ended by the time its frame is complete, so its CPU time comes from the rusage, user
  // and system together. For example, 12,000 and 30,000 microseconds give 42 ms.
  if (tool == Tool::LS) {
    result.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  return result;
}

// The results of one directory size. A tool has an entry in a sample map only once a run of it has
// succeeded, so readers must test with count before they use at; an entry that exists holds at
// least one sample, which Samples::median needs.
struct SizeFigures {
  std::map<Tool, Samples> first_ms, peak_mib, cpu_ms;
  Samples kavri_listing_ms;
  std::map<Tool, int> failures;
  int rounds = 0;
};

// Kavri and ls are in the list in any case; nnn only when it was found, so that nothing tries to
// start an empty path.
std::vector<Tool> tools(const Context& c) {
  std::vector<Tool> out = {Tool::KAVRI};
  if (!c.nnn.empty()) out.push_back(Tool::NNN);
  out.push_back(Tool::LS);
  return out;
}

SizeFigures measure_size(const Context& c, const std::string& dir, int entries, int rounds) {
  SizeFigures f;
  f.rounds = rounds;
  const std::vector<Tool> order = tools(c);
  // One run each first, not counted: the directory and the programs into the page cache.
  for (Tool t : order) run_to_first_frame(c, t, dir, entries);
  for (int round = 0; round < rounds; ++round) {
    std::map<Tool, FrameRun> runs;
    // Each round starts with the next program, so none is always first after a pause.
    for (size_t i = 0; i < order.size(); ++i) {
      // With three tools, round 0 runs kavri, nnn, ls; round 1 runs nnn, ls, kavri; round 2 runs
      // ls, kavri, nnn; round 3 starts over.
      const Tool t = order[(i + static_cast<size_t>(round)) % order.size()];
      runs[t] = run_to_first_frame(c, t, dir, entries);
    }
    // Results are filed only after the whole round, so no printing comes between the programs of
    // one round.
    for (auto& [t, run] : runs) {
      if (!run.failure.empty()) {
        // The first failure in full, later ones only counted.
        if (f.failures[t]++ == 0) {
          std::printf("  %s, %s entries: %s\n", tool_name(t), grouped(entries).c_str(),
                      run.failure.c_str());
        }
        continue;
      }
      f.first_ms[t].add(run.first_ms);
      f.peak_mib[t].add(run.peak_mib);
      if (run.cpu_ms >= 0) f.cpu_ms[t].add(run.cpu_ms);
      if (run.listing_ms >= 0) f.kavri_listing_ms.add(run.listing_ms);
    }
  }
  // A single failure has already been printed in full above; the total is added only when there
  // were more.
  for (auto& [t, n] : f.failures) {
    if (n > 1)
      std::printf("  %s, %s entries: %d runs failed\n", tool_name(t), grouped(entries).c_str(), n);
  }
  return f;
}

// What one key costs on the terminal: the bytes until the screen has been quiet for a while.
struct ByteFigures {
  std::optional<uint64_t> first_frame, cursor_move, page_move, mark, unchanged_key, idle;
  std::optional<double> idle_cpu_ms;
  std::optional<int64_t> idle_wakeups;
  std::string failure;
};

// One process serves all the figures, so the order of the steps matters: each key acts on the
// screen the one before it left, and the idle time follows the last of them. It expects a
// directory that fits Kavri's capacity, because it waits for the listing and never answers the
// capacity message.
ByteFigures measure_bytes(const Context& c, Tool tool, const std::string& dir, int entries) {
  ByteFigures f;
  std::string error;
  std::unique_ptr<PtyRun> run = PtyRun::start(launch_for(c, tool, dir), COLUMNS, ROWS, error);
  if (!run) {
    f.failure = error;
    return f;
  }
  const FramePredicate first =
      tool == Tool::KAVRI ? kavri_listing_shown(kavri_entries(entries)) : nnn_shown(entries);
  if (!run->wait_for(first, FRAME_LIMIT)) {
    f.failure = screen_failure("no first frame", *run);
    return f;
  }
  // The predicate can be satisfied before the last bytes of the frame have come. Reading on until
  // quiet puts them into the first frame; otherwise they would be counted as the cost of the first
  // key.
  run->read_until_quiet(QUIET, std::chrono::seconds(5));
  f.first_frame = run->bytes();
  auto show = [&](const char* after) {
    if (c.options.screens) {
      std::printf("%s after %s:\n%s", tool_name(tool), after, run->screen().dump().c_str());
    }
  };
  show("the first frame");
  // Sends the keys, counts what comes back until the terminal falls quiet and, with --screens,
  // prints the result so that a count can be checked against what was drawn.
  auto key = [&](const std::string& keys) {
    run->type(keys);
    const uint64_t n = run->read_until_quiet(QUIET, std::chrono::seconds(5));
    // PAGE_DOWN is tested before the length, because it too is longer than one character and would
    // otherwise be labelled "down".
    show(keys == " "         ? "space"
         : keys == PAGE_DOWN ? "page down"
         : keys.size() > 1   ? "down"
                             : keys.c_str());
    return n;
  };
  f.cursor_move = key(run->screen().cursor_down());
  f.page_move = key(PAGE_DOWN);
  f.mark = key(" ");
  // A key bound to nothing in Kavri; nnn has no key that is sure to change nothing.
  if (tool == Tool::KAVRI) f.unchanged_key = key("z");
  // CPU time and wake-ups are running totals since the program started, so they are read before
  // and after the idle time and subtracted; the cost of starting and of the keys drops out.
  const int64_t cpu_before = cpu_time_ns(run->pid());
  const int64_t wakeups_before = voluntary_switches(run->pid());
  f.idle = run->read_until_quiet(IDLE_TIME, IDLE_TIME);
  const int64_t cpu_after = cpu_time_ns(run->pid());
  const int64_t wakeups_after = voluntary_switches(run->pid());
  // A negative reading means the counter could not be read. The figure then stays empty, as a
  // difference with such a value would look like a real result.
  if (cpu_before >= 0 && cpu_after >= 0) f.idle_cpu_ms = (cpu_after - cpu_before) / 1e6;
  if (wakeups_before >= 0 && wakeups_after >= 0) f.idle_wakeups = wakeups_after - wakeups_before;
  run->finish();
  return f;
}

// Runs argv with its output into log; the exit status, or -1.
int run_quietly(const std::vector<std::string>& argv, const std::string& log) {
  // execv takes pointers to writable characters, hence the copy. The pointers lead into the
  // strings of words, which must not change from here until the child has called execv.
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (auto& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  // In the child. When the log cannot be opened the program runs all the same and writes to the
  // output of the comparison. execv does not search PATH, so argv[0] must be a path.
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execv(pointers[0], pointers.data());
    // Reached only when execv fails. _exit, unlike exit, does not flush the stdio buffers copied
    // by fork, which would print the parent's pending lines twice.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A program killed by a signal has no exit status and gives -1, like a failed fork; one that
  // could not be started gives 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The instructions callgrind counted inside one probe function, or nullopt.
std::optional<long long> callgrind_count(const std::string& valgrind, const std::string& probe,
                                         const std::string& function, const std::string& root,
                                         const std::string& dir, const std::string& scratch) {
  const std::string out = scratch + "/callgrind." + function;
  const int status =
      run_quietly({valgrind, "--tool=callgrind", "--callgrind-out-file=" + out,
                   "--collect-atstart=no", "--toggle-collect=" + function + "*", probe, root, dir},
                  out + ".log");
  // A non-zero status may come from valgrind or from the probe itself; in both cases a count left
  // in the file would not describe a complete run.
  if (status != 0) return std::nullopt;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 tests for a prefix. The first of the two lines found decides, and
    // atoll reads the first number behind the colon: "totals: 12345" gives 12345.
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
      return std::atoll(line.c_str() + line.find(':') + 1);
    }
  }
  return std::nullopt;
}

std::string bytes_cell(const std::optional<uint64_t>& v) {
  return v ? grouped(static_cast<long long>(*v)) : "-";
}

// Needs an entry in figures for each size in sizes, since at throws on a missing one. A tool
// without a successful run shows "-", and the nnn column stays in place when nnn is not installed.
void print_frames(const Context& c, const std::vector<int>& sizes,
                  const std::map<int, SizeFigures>& figures) {
  const bool nnn = !c.nnn.empty();
  std::printf("\nFirst complete frame, ms: median (min-max) of alternating runs (");
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::printf("%s%s: %d", i ? ", " : "", grouped(sizes[i]).c_str(), figures.at(sizes[i]).rounds);
  }
  std::printf(")\n");
  std::printf("%s%s%s%s%s%s\n", pad("entries", 10).c_str(), pad("kavri", 22).c_str(),
              pad("nnn", 22).c_str(), pad("ls -l", 22).c_str(), pad("kavri/nnn", 20).c_str(),
              "kavri/ls");
  for (int n : sizes) {
    const SizeFigures& f = figures.at(n);
    auto cell = [&](Tool t) {
      return f.first_ms.count(t) ? spread(f.first_ms.at(t)) : std::string("-");
    };
    // The ratio is formed for each pair of samples and then summarised, not taken from the two
    // medians. Kavri 10, 12, 11 against 20, 20, 10 gives 0.50, 0.60, 1.10 and prints 0.60
    // (0.50-1.10), where the medians would give 0.55. Below 1 Kavri was faster.
    auto ratio = [&](Tool t) {
      if (!f.first_ms.count(Tool::KAVRI) || !f.first_ms.count(t)) return std::string("-");
      return spread(ratios(f.first_ms.at(Tool::KAVRI), f.first_ms.at(t)), 2);
    };
    std::printf("%s%s%s%s%s%s\n", pad(grouped(n), 10).c_str(), pad(cell(Tool::KAVRI), 22).c_str(),
                pad(nnn ? cell(Tool::NNN) : "-", 22).c_str(), pad(cell(Tool::LS), 22).c_str(),
                pad(nnn ? ratio(Tool::NNN) : "-", 20).c_str(), ratio(Tool::LS).c_str());
  }
  std::printf("CPU time used by then, ms: median (min-max)\n");
  for (int n : sizes) {
    const SizeFigures& f = figures.at(n);
    auto cell = [&](Tool t) {
      return f.cpu_ms.count(t) ? spread(f.cpu_ms.at(t)) : std::string("-");
    };
    std::printf("%s%s%s%s\n", pad(grouped(n), 10).c_str(), pad(cell(Tool::KAVRI), 22).c_str(),
                pad(nnn ? cell(Tool::NNN) : "-", 22).c_str(), cell(Tool::LS).c_str());
  }
  // Only sizes beyond the capacity have such samples; the 490-entry directory has none, and the
  // line is left out when no size has any.
  std::string past;
  for (int n : sizes) {
    const Samples& s = figures.at(n).kavri_listing_ms;
    if (!s.empty()) past += "  " + grouped(n) + ": " + spread(s);
  }
  if (!past.empty()) {
    std::printf("kavri past the capacity message, from the key to the listing, ms:%s\n",
                past.c_str());
  }
}

// Compares neighbouring sizes of this fixed series as far as they were measured, and prints
// nothing with fewer than two. Medians of 4.0 and 44.0 ms print as 11.0x. All three sizes exceed
// Kavri's capacity, so its row shows the growth of the time to the capacity message.
void print_growth(const Context& c, const std::map<int, SizeFigures>& figures) {
  std::vector<int> steps;
  for (int n : {1'000, 10'000, 100'000}) {
    if (figures.count(n)) steps.push_back(n);
  }
  if (steps.size() < 2) return;
  std::printf(
      "\nGrowth of the first frame (ratio of medians; ten times the entries each step, "
      "so linear is 10x)\n");
  for (Tool t : tools(c)) {
    std::printf("%s", pad(tool_name(t), 10).c_str());
    for (size_t i = 1; i < steps.size(); ++i) {
      const SizeFigures& a = figures.at(steps[i - 1]);
      const SizeFigures& b = figures.at(steps[i]);
      std::string cell = "-";
      if (a.first_ms.count(t) && b.first_ms.count(t)) {
        cell = fixed(b.first_ms.at(t).median() / a.first_ms.at(t).median(), 1) + "x";
      }
      std::printf(
          "%s", pad(grouped(steps[i - 1]) + " -> " + grouped(steps[i]) + ": " + cell, 30).c_str());
    }
    std::printf("\n");
  }
}

void print_memory(const Context& c, const std::vector<int>& sizes,
                  const std::map<int, SizeFigures>& figures) {
  const bool nnn = !c.nnn.empty();
  std::printf("\nPeak resident memory, MiB (wait4's ru_maxrss): median (min-max)\n");
  std::printf("%s%s%s%s%s\n", pad("entries", 10).c_str(), pad("kavri", 22).c_str(),
              pad("nnn", 22).c_str(), pad("ls -l", 22).c_str(), "kavri/nnn");
  for (int n : sizes) {
    const SizeFigures& f = figures.at(n);
    auto cell = [&](Tool t) {
      return f.peak_mib.count(t) ? spread(f.peak_mib.at(t)) : std::string("-");
    };
    std::string ratio = "-";
    if (nnn && f.peak_mib.count(Tool::KAVRI) && f.peak_mib.count(Tool::NNN)) {
      ratio = spread(ratios(f.peak_mib.at(Tool::KAVRI), f.peak_mib.at(Tool::NNN)), 2);
    }
    std::printf("%s%s%s%s%s\n", pad(grouped(n), 10).c_str(), pad(cell(Tool::KAVRI), 22).c_str(),
                pad(nnn ? cell(Tool::NNN) : "-", 22).c_str(), pad(cell(Tool::LS), 22).c_str(),
                ratio.c_str());
  }
}

void print_bytes(const std::map<Tool, ByteFigures>& f, int entries) {
  std::printf(
      "\nBytes written to the terminal, %s entries (an update ends after %lld ms of "
      "quiet)\n",
      grouped(entries).c_str(), static_cast<long long>(QUIET.count()));
  // Gives null for a tool that was not measured; the rows below then print "-" for it.
  auto get = [&](Tool t) -> const ByteFigures* { return f.count(t) ? &f.at(t) : nullptr; };
  const ByteFigures* k = get(Tool::KAVRI);
  const ByteFigures* n = get(Tool::NNN);
  for (const ByteFigures* b : {k, n}) {
    if (b && !b->failure.empty()) std::printf("  %s\n", b->failure.c_str());
  }
  std::printf("%s%s%s\n", pad("", 38).c_str(), pad("kavri", 14).c_str(), "nnn");
  // The pointer to member picks the same figure from both tools, so one lambda prints all the
  // rows.
  auto row = [&](const char* what, std::optional<uint64_t> ByteFigures::*m) {
    std::printf("%s%s%s\n", pad(what, 38).c_str(), pad(k ? bytes_cell(k->*m) : "-", 14).c_str(),
                n ? bytes_cell(n->*m).c_str() : "-");
  };
  row("first frame (from the start)", &ByteFigures::first_frame);
  row("one cursor move (down)", &ByteFigures::cursor_move);
  row("one page move (kavri 100 names, nnn 21)", &ByteFigures::page_move);
  row("one mark (space)", &ByteFigures::mark);
  row("unchanged frame (a key bound to nothing)", &ByteFigures::unchanged_key);
  row("idle, 3 s", &ByteFigures::idle);

  std::printf("\nIdle over 3 s after the first frame\n");
  for (auto [t, b] : {std::pair{Tool::KAVRI, k}, std::pair{Tool::NNN, n}}) {
    if (!b) continue;
    std::printf("%s", pad(tool_name(t), 10).c_str());
    if (b->idle_cpu_ms) {
      // The idle time is 3,000 ms, so dividing the milliseconds by 30 gives per cent of one
      // processor: 1.5 ms is 0.050%.
      std::printf("CPU %.2f ms (%.3f%%)", *b->idle_cpu_ms, *b->idle_cpu_ms / 30.0);
    } else {
      std::printf("CPU -");
    }
    if (b->idle_wakeups) std::printf(", %lld wake-ups", static_cast<long long>(*b->idle_wakeups));
    std::printf("\n");
  }
}

void print_targets(const Context& c, const std::map<int, SizeFigures>& figures) {
  std::printf("\nTargets\n");
  // Empty when the size was not part of the runs or the tool never succeeded there; with --quick,
  // for example, the default sizes stop at 10,000 and the targets at 100,000 read "not measured".
  auto median = [&](int n, Tool t, bool memory) -> std::optional<double> {
    if (!figures.count(n)) return std::nullopt;
    const auto& m = memory ? figures.at(n).peak_mib : figures.at(n).first_ms;
    if (!m.count(t)) return std::nullopt;
    return m.at(t).median();
  };
  // limit: the largest value that meets the target.
  auto report = [](const std::string& what, std::optional<double> value,
                   std::optional<double> limit, const char* unit) {
    std::printf("  %s: ", what.c_str());
    if (!value || !limit) {
      std::printf("not measured\n");
    } else if (*value <= *limit) {
      std::printf("met: %.1f%s against at most %.1f%s\n", *value, unit, *limit, unit);
    } else {
      std::printf("MISSED by %.1f%s: %.1f%s against at most %.1f%s (%.2f times the limit)\n",
                  *value - *limit, unit, *value, unit, *limit, unit, *value / *limit);
    }
  };
  const bool nnn = !c.nnn.empty();
  auto half = [](std::optional<double> v) { return v ? std::optional(*v / 2) : std::nullopt; };
  report("first frame at 490 entries no later than nnn's", median(490, Tool::KAVRI, false),
         nnn ? median(490, Tool::NNN, false) : std::nullopt, " ms");
  report("first frame at 100,000 entries at most half of nnn's",
         median(100'000, Tool::KAVRI, false),
         nnn ? half(median(100'000, Tool::NNN, false)) : std::nullopt, " ms");
  report("peak memory at 100,000 entries no more than nnn's", median(100'000, Tool::KAVRI, true),
         nnn ? median(100'000, Tool::NNN, true) : std::nullopt, " MiB");
  const auto t10k = median(10'000, Tool::KAVRI, false);
  const auto t100k = median(100'000, Tool::KAVRI, false);
  report("growth of the first frame from 10,000 to 100,000 entries at most 12x",
         t10k && t100k ? std::optional(*t100k / *t10k) : std::nullopt, std::optional(12.0), "x");
  if (!nnn) std::printf("  (nnn is not installed: the targets against it are not measured)\n");
}

// Each of the three functions gets a valgrind run of its own, so the counts do not mix. Missing
// tools are reported and skipped, and the comparison goes on.
void run_callgrind(const Context& c, const std::string& scratch_root, int entries) {
  std::printf("\nInstructions (callgrind) on the headless back end, %s entries\n",
              grouped(entries).c_str());
  const std::string valgrind = find_program("valgrind");
  if (valgrind.empty()) {
    std::printf("  valgrind is not installed: skipped (make bench installs it as root)\n");
    return;
  }
  if (c.options.probe.empty() || find_program(c.options.probe).empty()) {
    std::printf("  the probe program is missing: skipped\n");
    return;
  }
  // Passed to the probe apart from the root; the directory that listing_directory makes on disk
  // has a small e and must exist for this size.
  const std::string dir = "E" + std::to_string(entries);
  const struct {
    const char* function;
    const char* what;
  } probes[] = {
      {"probe_read_directory", "reading the directory (first reading after start-up)"},
      {"probe_draw_page", "one page move drawn into VRAM"},
      {"probe_render_page", "the renderer's frame for that page move"},
  };
  for (const auto& p : probes) {
    const auto count =
        callgrind_count(valgrind, c.options.probe, p.function, scratch_root, dir, scratch_root);
    std::printf("  %s%s\n", pad(p.what, 56).c_str(),
                count ? (grouped(*count) + " instructions").c_str() : "failed");
  }
}

void run_copy_script(const Context& c, const ScratchRoot& scratch) {
  std::printf("\nCopy\n");
  const std::string& script = c.options.copy_script;
  if (script.empty() || access(script.c_str(), X_OK) != 0) {
    std::printf("  %s is missing: the copy comparison runs once it is there\n",
                script.empty() ? "the copy script" : script.c_str());
    return;
  }
  // The script writes to the same output. Without the flush, lines still in the buffer would
  // appear after the script's own, or twice if the child flushed its copy.
  std::fflush(stdout);
  const std::string work = scratch.directory("copy");
  std::vector<std::string> words = {script, c.options.kavri, work};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // The script gets the path of Kavri and an empty working directory. If it cannot be started, the
  // child ends with 127, which the parent reports below without stopping the comparison.
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::printf("  %s did not finish cleanly (status %d)\n", script.c_str(),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. At
    // the end of the line it gives an empty string, which for --kavri makes parse fail at its last
    // line.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--kavri") {
      o.kavri = value();
    } else if (a == "--probe") {
      o.probe = value();
    } else if (a == "--copy-script") {
      o.copy_script = value();
    } else if (a == "--rounds") {
      o.rounds = std::atoi(value().c_str());
    } else if (a == "--quick") {
      o.quick = true;
    } else if (a == "--sizes") {
      std::string list = value();
      // For "490,1000" the first comma is at 3, giving 490, and at becomes 4; no other comma is
      // found, so min puts the end at 8, giving 1000, and at = 9 ends the loop. Without min, npos
      // + 1 would wrap round to 0 and the loop would never end.
      for (size_t at = 0; at < list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        o.sizes.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma + 1;
      }
    } else if (a == "--screens") {
      o.screens = true;
    } else {
      return false;
    }
  }
  return !o.kavri.empty();
}

// The machine's load, which the wall times depend on and the CPU times much less.
std::string load_average() {
  std::ifstream in("/proc/loadavg");
  double one = 0, five = 0;
  if (!(in >> one >> five)) return "unknown";
  return fixed(one, 2) + " (1 min), " + fixed(five, 2) + " (5 min), " +
         std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " processors";
}

// The programs run in the scratch directory, so their paths must not be relative.
std::string absolute(const std::string& path) {
  if (path.empty()) return path;
  // With a null buffer realpath allocates the result with malloc, hence the free. When the path
  // cannot be resolved it is returned as given, and the check in compare decides about it.
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out = real;
  std::free(real);
  return out;
}

int compare(Options options) {
  options.kavri = absolute(options.kavri);
  options.probe = absolute(options.probe);
  options.copy_script = absolute(options.copy_script);
  Context c;
  c.options = options;
  // The slash is required because a bare name could be found through PATH by find_program, yet the
  // programs are started by the path itself from another directory.
  if (find_program(options.kavri).empty() || options.kavri.find('/') == std::string::npos) {
    std::fprintf(stderr, "kavri_compare: %s is not an executable\n", options.kavri.c_str());
    return 2;
  }
  c.nnn = find_program("nnn");
  c.ls = find_program("ls");
  // Its destructor removes the whole tree, also when an exception leaves this function, so
  // everything that uses the directories must be finished by then.
  ScratchRoot scratch;
  c.root = scratch.path();
  c.environment = environment_for(scratch);

  std::vector<int> sizes = {490, 1'000, 10'000, 100'000};
  if (options.quick) sizes = {490, 1'000, 10'000};
  // Sizes given by hand replace the --quick list, but the three rounds of --quick still hold
  // unless --rounds is given.
  if (!options.sizes.empty()) sizes = options.sizes;
  // The byte counts and the idle time are taken in the 490-entry directory.
  if (std::find(sizes.begin(), sizes.end(), 490) == sizes.end()) sizes.insert(sizes.begin(), 490);
  std::printf(
      "Kavri beside nnn and ls -l on an 80 x 25 pseudo-terminal (TERM=xterm-256color, "
      "LC_ALL=C.UTF-8), directories in %s\n",
      c.root.c_str());
  std::printf("load average at the start: %s\n", load_average().c_str());
  if (c.nnn.empty()) {
    std::printf(
        "nnn is not installed (make bench installs it as root with apt-get): its columns "
        "stay empty\n");
  }
  std::map<int, std::string> dirs;
  // All directories are made before the first measurement, so that creating files does not disturb
  // the timed runs.
  for (int n : sizes) dirs[n] = scratch.listing_directory(n);

  std::map<int, SizeFigures> figures;
  for (int n : sizes) {
    // A number given with --rounds wins; otherwise 490 to 10,000 entries get 11 runs and 100,000
    // get 5, or 3 at any size with --quick.
    int rounds = options.rounds > 0 ? options.rounds : n >= 100'000 ? 5 : 11;
    if (options.quick && options.rounds == 0) rounds = 3;
    std::fflush(stdout);
    figures[n] = measure_size(c, dirs[n], n, rounds);
  }
  print_frames(c, sizes, figures);
  print_growth(c, figures);
  print_memory(c, sizes, figures);

  std::map<Tool, ByteFigures> bytes;
  bytes[Tool::KAVRI] = measure_bytes(c, Tool::KAVRI, dirs[490], 490);
  if (!c.nnn.empty()) bytes[Tool::NNN] = measure_bytes(c, Tool::NNN, dirs[490], 490);
  print_bytes(bytes, 490);

  run_callgrind(c, c.root, 10'000);
  run_copy_script(c, scratch);
  print_targets(c, figures);
  std::printf("load average at the end: %s\n", load_average().c_str());
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  bench::Options options;
  if (!bench::parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --kavri PATH [--probe PATH] [--copy-script PATH] [--rounds N] "
                 "[--quick] [--sizes N,N...] [--screens]\n",
                 argv[0]);
    return 2;
  }
  // Returns 0 when the comparison ran to its end, even with missed targets or failed runs, 1 when
  // an exception such as a directory that could not be made stopped it, and 2 for a bad command
  // line or a Kavri that cannot be run. Catching here also makes sure the stack is unwound and the
  // scratch root removed.
  try {
    return bench::compare(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kavri_compare: %s\n", e.what());
    return 1;
  }
}
