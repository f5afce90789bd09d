// A host for the machine's own tests: key batches handed out one per read, and a record of
// how long each read was allowed to wait.
#pragma once

#include <deque>
#include <vector>

#include "platform/pc98/host.h"
#include "platform/pc98/machine.h"

namespace pc98_testing {

class FakeHost : public pc98::Host {
 public:
  std::deque<std::vector<pc98::KeyEvent>> batches;
  std::vector<int> read_timeouts;
  int presents = 0, bells = 0;
  bool shift_reported = false;

  void present(const pc98::Machine&) override { ++presents; }
  void read_keys(std::vector<pc98::KeyEvent>& out, int timeout_ms) override {
    read_timeouts.push_back(timeout_ms);
    if (batches.empty()) return;
    for (auto& event : batches.front()) out.push_back(event);
    batches.pop_front();
  }
  bool reports_shift() const override { return shift_reported; }
  void bell() override { ++bells; }
  void release_terminal() override {}
  void reclaim_terminal() override {}
  void suspend() override { ++suspends; }
  int suspends = 0;
};

inline pc98::KeyEvent text_key(const char* bytes, bool shift = false) {
  return {pc98::KeyKind::TEXT, bytes, 0, shift};
}
inline pc98::KeyEvent kind_key(pc98::KeyKind kind, bool shift = false, int number = 0) {
  return {kind, "", number, shift};
}

}  // namespace pc98_testing
