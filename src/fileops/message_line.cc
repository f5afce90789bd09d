// A Shift-JIS byte takes one cell, so bytes and columns count alike here.
#include "fileops/message_line.h"

#include "console/frame.h"
#include "console/screen_writer.h"
#include "text/sjis.h"

namespace kavri {

std::string fit_message_line(std::string_view prefix, std::string_view text) {
  const size_t room =
      prefix.size() < MESSAGE_LINE_COLUMNS ? MESSAGE_LINE_COLUMNS - prefix.size() : 0;
  if (text.size() > room) text.remove_prefix(text::boundary_at_or_after(text, text.size() - room));
  return std::string(prefix) + std::string(text);
}

void write_message_line(Program& p, std::string_view prefix, std::string_view text) {
  open_message_line(p);
  console_write(p, fit_message_line(prefix, text));
}

}  // namespace kavri
