// iconv behind a small owner: reset before each text, flushed after it, so that every call
// stands alone.
#include "text/iconv_converter.h"

#include <cerrno>

namespace text {

IconvConverter::IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvConverter::~IconvConverter() {
  if (ok()) iconv_close(cd_);
}

bool IconvConverter::convert(std::string_view in, std::string& out) {
  out.clear();
  if (!ok()) return false;
  // With null buffers iconv returns the descriptor to its initial state, so a text that failed
  // midway in an earlier call cannot affect this one.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char* in_ptr = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char buffer[64];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    const size_t done = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    // E2BIG only means that buffer filled up: its bytes are already in out, and the loop resumes
    // where in_ptr stands. Other errors end the call with out partly filled.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  char* out_ptr = buffer;
  size_t out_left = sizeof buffer;
  // A stateful set may still owe closing shift bytes after the last character; this call writes
  // them.
  if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
  out.append(buffer, static_cast<size_t>(out_ptr - buffer));
  return true;
}

}  // namespace text
