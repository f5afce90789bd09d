// A process runner at the host edge that records what EXEC would start instead of starting
// it: the host argument words and directory of every run, in order. A hook can look at the
// machine (or type keys) while the "child" runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/process_runner.h"

namespace testing_support {

class RecordingRunner : public dos::ProcessRunner {
 public:
  struct Run {
    std::vector<std::string> argv;
    std::string cwd;
  };

  int run(const std::vector<std::string>& argv, const std::string& cwd) override {
    runs.push_back({argv, cwd});
    if (during) during();
    return status;
  }

  // The command line of each run through "sh -c" (the whole argv joined by blanks for any
  // other run), in order.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Run& r : runs) {
      if (r.argv.size() == 3 && r.argv[1] == "-c") {
        out.push_back(r.argv[2]);
        continue;
      }
      std::string joined;
      for (const std::string& word : r.argv) joined += (joined.empty() ? "" : " ") + word;
      out.push_back(joined);
    }
    return out;
  }

  std::vector<Run> runs;
  int status = 0;  // what every run returns (-1: could not be started)
  std::function<void()> during;
};

}  // namespace testing_support
