// What every harness shares: the libFuzzer entry point's signature, FUZZ_CHECK for an invariant
// (it names the broken rule on standard error and aborts, so that libFuzzer keeps the input; the
// replay ends with status 1 instead), and a reader that takes structured values from the front of
// an input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_ENTRY extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)

#define FUZZ_CHECK(condition, rule)                                                    \
  do {                                                                                 \
    if (!(condition)) fuzz_support::broken_rule(__FILE__, __LINE__, #condition, rule); \
  } while (0)

namespace fuzz_support {

[[noreturn]] inline void broken_rule(const char* file, int line, const char* condition,
                                     const std::string& rule) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n  (%s)\n", file, line, rule.c_str(),
               condition);
#ifdef KAVRI_FUZZ_REPLAY
  std::_Exit(1);  // the replay: a failed test, not a crash
#else
  std::abort();
#endif
}

// Bytes with every non-printable byte as \xNN, for the messages of a broken rule.
inline std::string printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out;
}

// Takes values from the front of a fuzz input; past its end every value is 0 or empty.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }
  size_t left() const { return rest_.size(); }

  uint8_t byte() {
    if (rest_.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  // Up to count bytes.
  std::string_view bytes(size_t count) {
    std::string_view taken = rest_.substr(0, std::min(count, rest_.size()));
    rest_.remove_prefix(taken.size());
    return taken;
  }
  // The bytes up to the next separator (dropped) or the end.
  std::string_view until(char separator) {
    size_t at = rest_.find(separator);
    std::string_view taken = rest_.substr(0, at);
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return taken;
  }
  std::string_view rest() { return bytes(rest_.size()); }

 private:
  std::string_view rest_;
};

}  // namespace fuzz_support
