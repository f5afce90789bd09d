// The progress of a long copy at the right end of row 24: once a file has taken longer than
// about a second, the bytes copied and the percent of the file, and the files done of the
// files marked, renewed a few times a second. Nothing else of the screen changes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "core/program.h"

namespace kavri {

class CopyProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto FIRST_AFTER = std::chrono::seconds(1);
  static constexpr auto RENEWED_EVERY = std::chrono::milliseconds(250);

  // One file of size bytes, started now; files_done of files_marked are behind it.
  CopyProgressLine(Program& p, uint64_t size, int files_done, int files_marked,
                   Clock::time_point started = Clock::now());
  // After each block of the copy.
  void update(uint64_t done) { update_at(done, Clock::now()); }
  void update_at(uint64_t done, Clock::time_point now);

  // "1,234,567 45% 2/9": bytes, percent of the file, files done of files marked.
  static std::string text(uint64_t done, uint64_t size, int files_done, int files_marked);

 private:
  Program& p_;
  uint64_t size_;
  int files_done_, files_marked_;
  Clock::time_point started_, shown_{};
  bool showing_ = false;
};

}  // namespace kavri
