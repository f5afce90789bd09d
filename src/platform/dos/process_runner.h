// The seam through which EXEC starts host programs, so that tests can record what would run.
#pragma once

#include <string>
#include <vector>

namespace dos {

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs argv[0] (a host path, or a name looked up along PATH) with the arguments, in the
  // host directory cwd, on the real terminal; returns its exit status, or -1 when it could
  // not be started.
  virtual int run(const std::vector<std::string>& argv, const std::string& cwd) = 0;
  // The same with the child's standard input and output on the controlling terminal where
  // they are not a terminal: used while the program's own standard output is redirected
  // (kavri > list), so that a child shows on the screen like the program.
  virtual int run_on_terminal(const std::vector<std::string>& argv, const std::string& cwd) {
    return run(argv, cwd);
  }
};

// Runs programs with fork and exec, waiting for them.
ProcessRunner& host_process_runner();

}  // namespace dos
