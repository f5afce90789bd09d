// The cut keeps whole characters at both ends and fills the middle with dots.
#include "navigation/path_fit.h"

#include "text/sjis.h"

namespace kavri {

std::string middle_cut(std::string_view text, size_t width) {
  if (text.size() < width) {
    std::string padded(text);
    padded.resize(width, ' ');
    return padded;
  }
  const size_t kept = width - 5;
  const size_t head = text::whole_prefix(text, kept / 2);
  const size_t tail_start = text::boundary_at_or_after(text, text.size() - (kept - kept / 2));
  std::string out(text.substr(0, head));
  out.append(width - head - (text.size() - tail_start), '.');
  out.append(text.substr(tail_start));
  return out;
}

}  // namespace kavri
