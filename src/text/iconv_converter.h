// One iconv conversion descriptor, opened once and closed by its owner, converting whole small
// texts (a character or a name) at a time. A converter that could not be opened converts
// nothing; callers that cannot do without it ask ok() and say so.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace text {

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of in into out; false (out unspecified) when a byte of in cannot be converted
  // or ends in the middle of a character. The descriptor carries no state from one call to the
  // next.
  bool convert(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

}  // namespace text
