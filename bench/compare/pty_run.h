// One program run on a pseudo-terminal of its own, as a user's terminal would run it: the
// driver reads everything it writes into a ScreenModel, answers the terminal queries, types
// keys, and takes its resource usage from wait4 when it ends. Times count from just before
// the fork.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/screen_model.h"

namespace bench {

using Clock = std::chrono::steady_clock;

struct Launch {
  std::vector<std::string> argv;  // argv[0] is a path to the executable
  std::vector<std::string> environment;
  std::string directory;  // the working directory
};

class PtyRun {
 public:
  // Starts the program on a new terminal of the given size; nullptr with error on failure.
  static std::unique_ptr<PtyRun> start(const Launch& launch, int columns, int rows,
                                       std::string& error);
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads the program's output until done(screen) holds; the time since the start when it
  // first held, or nullopt when the program closed the terminal or the limit passed first.
  std::optional<Clock::duration> wait_for(const std::function<bool(const ScreenModel&)>& done,
                                          Clock::duration limit);
  // Reads until the program has closed the terminal; the time since the start, or nullopt.
  std::optional<Clock::duration> wait_for_close(Clock::duration limit);
  // Reads until nothing has arrived for the quiet time (or the limit passed); the bytes read.
  uint64_t read_until_quiet(Clock::duration quiet, Clock::duration limit);

  void type(std::string_view keys);
  // Ends the program (SIGTERM, SIGKILL if it stays) unless it ended already, and returns its
  // resource usage.
  rusage finish();

  pid_t pid() const { return pid_; }
  uint64_t bytes() const { return bytes_; }
  const ScreenModel& screen() const { return screen_; }

 private:
  PtyRun(int columns, int rows) : screen_(columns, rows) {}
  // Waits up to timeout for output and takes all that is there; false once the terminal closed.
  bool pump(Clock::duration timeout);

  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  bool reaped_ = false;
  rusage usage_{};
  Clock::time_point started_;
  uint64_t bytes_ = 0;
  ScreenModel screen_;
};

// The executable of that name along PATH (or the name itself when it holds a slash); empty
// when there is none.
std::string find_program(const std::string& name);

// CPU time the process has used so far, in nanoseconds (from /proc), and its voluntary context
// switches (each a wake-up after sleeping); -1 where /proc cannot tell.
int64_t cpu_time_ns(pid_t pid);
int64_t voluntary_switches(pid_t pid);

}  // namespace bench
