// Whole runs of the program for the file commands: a temporary tree mounted as A: (and more
// drives), keys scripted on the headless host, and waits that hold the script until row 24
// shows a question or message, so that answers reach the question they are meant for and not
// the ESC polls between the entries of a walk.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc98/vram_text.h"
#include "support/program_fixture.h"
#include "support/screen_texts.h"
#include "text/iconv_converter.h"

namespace command_testing {

// A UTF-8 text in Shift-JIS, as the screen holds it.
inline std::string sjis(std::string_view utf8) {
  text::IconvConverter to_cp932("CP932", "UTF-8");
  std::string out;
  if (!to_cp932.convert(utf8, out)) throw std::runtime_error("no CP932 form");
  return out;
}

struct CommandSession : testing_support::ProgramFixture {
  explicit CommandSession(const std::string& extra_mounts = "") : ProgramFixture(extra_mounts) {}

  // Holds the keys scripted next until row holds text (Shift-JIS).
  void when_row(int row, const std::string& text) {
    host.when([row, text](const pc98::Machine& m) {
      return pc98::row_text(m.vram, row).find(text) != std::string::npos;
    });
  }
  // Holds the next keys until row 24 shows text, and answers with key.
  void answer_when(const std::string& text, const std::string& key) {
    when_row(24, text);
    host.type(key);
  }
  // Holds the next keys until the command has ended: the guide line is back on row 24, where
  // the walks of the file commands show their own texts until they end.
  void when_done() { when_row(24, testing_support::GUIDE); }
  // Keeps the text of row 24 once the keys before have been taken.
  void keep_row(int row, std::string& into) {
    host.then([row, &into](const pc98::Machine& m) { into = pc98::row_text(m.vram, row); });
  }

  // The host names in a directory of the tree ("" for its root), sorted.
  std::vector<std::string> names(const std::string& dir = "") const {
    std::vector<std::string> out;
    for (const auto& e :
         std::filesystem::directory_iterator(dir.empty() ? tree.root() : tree.path(dir)))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The host modification time of an entry of the tree.
  time_t mtime(const std::string& relative) const {
    struct stat st {};
    return stat(tree.path(relative).c_str(), &st) == 0 ? st.st_mtime : -1;
  }
  // Pending files of copies left anywhere in the tree.
  int pending_files() const {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree.root()))
      n += e.path().filename().string().rfind(".kavri-copy-", 0) == 0;
    return n;
  }
  bool exists(const std::string& relative) const {
    struct stat st {};
    return lstat(tree.path(relative).c_str(), &st) == 0;
  }
  std::string content(const std::string& relative) const {
    std::ifstream in(tree.path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The first 12 columns of the list rows 3 to 3 + count - 1, joined by "|".
  std::string first_column(const pc98::Machine& m, int count) const {
    std::string out;
    for (int r = 3; r < 3 + count; ++r) out += pc98::row_text(m.vram, r).substr(0, 12) + "|";
    return out;
  }
};

}  // namespace command_testing
