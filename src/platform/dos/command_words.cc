// Command words. A word is taken for a DOS path when it resolves to an existing entry; the
// conversion never lets a file name be read as shell syntax, because every converted path
// is quoted and only words the shell reads literally stay as typed, and it never turns a
// plain command name into a path, because such names in command position are left alone.
// A file name the program put into a line is quoted wherever it stands, also where it reaches
// no entry (a name relative to another directory, a file gone since it was listed).
#include "platform/dos/command_words.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos/cp932.h"
#include "platform/dos/path_resolution.h"

namespace dos {
namespace {

bool has_drive_or_backslash(const std::string& word) {
  if (word.size() >= 2 && word[1] == ':' &&
      ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z')))
    return true;
  for (size_t i = 0; i < word.size(); i += text::char_length(word, i))
    if (word[i] == '\\') return true;
  return false;
}

// True when a POSIX shell reads every byte of the word as itself: no expansion, quoting,
// globbing, redirection or word splitting.
bool is_plain_shell_word(const std::string& word) {
  for (unsigned char c : word) {
    bool plain = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                 (c >= 'a' && c <= 'z') || std::strchr("._-+,@%=:/", c) != nullptr;
    if (!plain || c == 0) return false;
  }
  return !word.empty();
}

bool starts_command(const std::string& word) {
  return word == "|" || word == "||" || word == "&&" || word == ";" || word == "&" || word == "(" ||
         word == "!" || word == "then" || word == "do" || word == "else";
}

// The host directory a child runs in: that of the current directory of the current drive.
std::string child_directory(Dos& dos) {
  std::string host = host_path_of_word(dos, ".");
  return host;
}

// How a POSIX shell reads the line written so far: outside quotes, inside '...' or "...", and
// whether a backslash waits to escape the next byte. A command substitution, a backquote or a
// parameter in braces opens a context of its own, which this does not follow.
class ShellQuoting {
 public:
  void feed(std::string_view written) {
    for (const char c : written) feed(c);
  }
  bool followed() const { return followed_; }

  // text as one literal where the line stands: an open quote is closed around it, a waiting
  // backslash is given a backslash to escape, and the quoting goes on as it was.
  std::string literal(const std::string& text) const {
    const std::string escape = escaped_ ? "\\" : "";
    switch (quote_) {
      case Quote::SINGLE:
        return "'" + shell_quote(text) + "'";
      case Quote::DOUBLE:
        return escape + "\"" + shell_quote(text) + "\"";
      case Quote::NONE:
        break;
    }
    return escape + shell_quote(text);
  }

 private:
  enum class Quote { NONE, SINGLE, DOUBLE };

  void feed(char c) {
    const bool after_dollar = std::exchange(dollar_, false);
    if (quote_ == Quote::SINGLE) {
      if (c == '\'') quote_ = Quote::NONE;
      return;
    }
    if (escaped_) {
      escaped_ = false;
      return;
    }
    if (c == '`' || (after_dollar && (c == '(' || c == '{'))) followed_ = false;
    if (c == '\\') {
      escaped_ = true;
    } else if (c == '$') {
      dollar_ = true;
    } else if (c == '"') {
      quote_ = quote_ == Quote::DOUBLE ? Quote::NONE : Quote::DOUBLE;
    } else if (c == '\'' && quote_ == Quote::NONE) {
      quote_ = Quote::SINGLE;
    }
  }

  Quote quote_ = Quote::NONE;
  bool escaped_ = false;
  bool dollar_ = false;
  bool followed_ = true;
};

// For each byte of a line of size bytes, the index of the name that holds it, or -1.
std::vector<int> name_owners(size_t size, const std::vector<NameSpan>& names) {
  std::vector<int> owner(size, -1);
  for (size_t k = 0; k < names.size(); ++k) {
    const size_t end = std::min(size, names[k].start + names[k].length);
    for (size_t i = names[k].start; i < end; ++i) owner[i] = static_cast<int>(k);
  }
  return owner;
}

// A word that holds names but is no DOS path as a whole: the typed parts stay as typed, each
// name becomes one quoted literal, its host path where it names an existing entry by itself.
// False where the quoting at a name cannot be followed.
bool write_literal_names(Dos& dos, const std::string& line, const std::vector<int>& owner,
                         size_t start, size_t end, ShellQuoting& quoting, std::string& out) {
  size_t i = start;
  while (i < end) {
    size_t j = i;
    while (j < end && owner[j] == owner[i]) ++j;
    const std::string part = line.substr(i, j - i);
    std::string written;
    if (owner[i] < 0) {
      written = host_text(part);
    } else {
      if (!quoting.followed()) return false;
      const std::string host = host_path_of_word(dos, part);
      written = quoting.literal(host.empty() ? host_text(part) : host);
    }
    quoting.feed(written);
    out += written;
    i = j;
  }
  return true;
}

}  // namespace

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string host_text(const std::string& cp932) {
  std::string utf8;
  return cp932_to_host(cp932, utf8) ? utf8 : cp932;
}

std::string host_path_of_word(Dos& dos, const std::string& word) {
  if (word.empty()) return "";
  ResolvedPath r;
  if (resolve_path(dos, word, ResolveOptions{}, r) != OK) return "";
  return r.host_path();
}

std::optional<std::string> shell_line_for_host(Dos& dos, const std::string& line,
                                               const std::vector<NameSpan>& names) {
  const std::vector<int> owner = name_owners(line.size(), names);
  auto is_blank = [&](size_t i) { return owner[i] < 0 && (line[i] == ' ' || line[i] == '\t'); };
  std::string out;
  ShellQuoting quoting;
  auto write = [&](const std::string& written) {
    quoting.feed(written);
    out += written;
  };
  std::string cwd = child_directory(dos);
  bool command_position = true;
  size_t i = 0;
  while (i < line.size()) {
    size_t start = i;
    while (i < line.size() && is_blank(i)) ++i;
    write(line.substr(start, i - start));
    if (i >= line.size()) break;
    start = i;
    bool has_names = false;
    while (i < line.size() && !is_blank(i)) {
      if (owner[i] >= 0) {
        has_names = true;
        ++i;
        continue;
      }
      size_t length = text::char_length(line, i);
      // A lead byte just before a name (the name's first byte is not its trail) stands alone.
      if (length == 2 && owner[i + 1] >= 0) length = 1;
      i += length;
    }
    std::string word = line.substr(start, i - start);
    std::string literal = host_text(word);
    bool plain = is_plain_shell_word(literal);
    // A plain command name stays a command name even where an entry of that name exists.
    std::string host;
    if (has_drive_or_backslash(word) || !command_position || !plain)
      host = host_path_of_word(dos, word);
    if (!host.empty() && plain && !has_drive_or_backslash(word) &&
        host == (literal[0] == '/' ? literal : host_join(cwd, literal))) {
      // A plain word that the shell reads as the very entry it names may stay as typed.
      write(literal);
    } else if (!host.empty()) {
      if (has_names && !quoting.followed()) return std::nullopt;
      write(quoting.followed() ? quoting.literal(host) : shell_quote(host));
    } else if (!has_names) {
      write(literal);
    } else if (!write_literal_names(dos, line, owner, start, i, quoting, out)) {
      return std::nullopt;
    }
    // A name is never an operator, even one such as "&" or "(" that is a valid DOS name.
    command_position = !has_names && starts_command(word);
  }
  return out;
}

std::vector<std::string> arguments_for_host(Dos& dos, const std::string& tail) {
  std::vector<std::string> words;
  if (tail.empty()) return words;
  size_t start = 0;
  for (;;) {
    size_t blank = tail.find(' ', start);
    std::string word =
        tail.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    std::string host = host_path_of_word(dos, word);
    words.push_back(host.empty() ? host_text(word) : host);
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return words;
}

}  // namespace dos
