// The text is put into VRAM at the end of row 24, leaving the cursor and the console's
// attribute alone, so the copy's own message line stays as it was written.
#include "fileops/copy_progress.h"

#include <algorithm>
#include <cstdint>

#include "console/screen_writer.h"
#include "listing/listing_display.h"

namespace kavri {

CopyProgressLine::CopyProgressLine(Program& p, uint64_t size, int files_done, int files_marked,
                                   Clock::time_point started)
    : p_(p), size_(size), files_done_(files_done), files_marked_(files_marked), started_(started) {}

std::string CopyProgressLine::text(uint64_t done, uint64_t size, int files_done, int files_marked) {
  const uint64_t percent = size == 0 || done >= size  ? 100
                           : size <= UINT64_MAX / 100 ? done * 100 / size
                                                      : done / (size / 100);
  return format_with_commas(static_cast<int64_t>(std::min<uint64_t>(done, INT64_MAX))) + " " +
         std::to_string(percent) + "% " + std::to_string(files_done) + "/" +
         std::to_string(files_marked);
}

void CopyProgressLine::update_at(uint64_t done, Clock::time_point now) {
  if (now - started_ < FIRST_AFTER) return;
  if (showing_ && now - shown_ < RENEWED_EVERY) return;
  showing_ = true;
  shown_ = now;
  // A blank before the figures, and room for the longest text, keep an old one from showing
  // through a shorter new one.
  std::string line = " " + text(done, size_, files_done_, files_marked_);
  constexpr size_t WIDTH = 32;
  if (line.size() < WIDTH) line.insert(0, WIDTH - line.size(), ' ');
  put_text_at(p_, Column{static_cast<int>(80 - line.size())}, Row{24}, line, ATTR_WHITE);
}

}  // namespace kavri
