// Marked files whose host names are shell syntax, hold blanks or quotes, or any odd byte, run
// through the real host shell in every mode of the execute command: each reaches the command as
// one argument, and nothing else runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/command_rows.h"
#include "commands/external_fixture.h"
#include "platform/dos/dos.h"

namespace {

const std::vector<std::string> EVIL = {"a;touch PWNED", "$(touch PWNED)", "`touch PWNED`",
                                       "it's",          "\"q\" b",        "$(id)",
                                       "a&b",           "x|touch PWNED",  "~root"};

struct NamesFixture : external_test::ExternalFixture {
  std::vector<int> marked;  // indices of the marked files, in listing order

  NamesFixture() {
    options.runner = nullptr;  // the real host runner and /bin/sh
    for (const std::string& name : EVIL) tree.file("EVIL/" + name, "e");
    for (int b = 1; b < 256; ++b) {
      if (b == '/') continue;
      tree.file("EVIL/n" + std::string(1, static_cast<char>(b)) + "x", "o");
    }
  }

  // Lists A:\EVIL\ and marks the files whose host names are in names (all files when empty).
  void list_evil(const std::vector<std::string>& names = {}) {
    kavri::Program& pr = p();
    read("A:\\EVIL\\");
    pr.loop.list_dir = "A:\\EVIL\\";
    for (int i = 0; i < pr.store.count(); ++i) {
      if (!pr.store.is_file(i)) continue;
      const std::string host = std::filesystem::path(host_of(i)).filename().string();
      if (!names.empty() && std::count(names.begin(), names.end(), host) == 0) continue;
      pr.store.set_state(i, kavri::ENTRY_MARKED);
      marked.push_back(i);
    }
  }

  std::string host_of(int index) {
    return dos::host_path_of(
               *dos, dos::DosPath("A:\\EVIL\\" + kavri::entry_plain_name(p().store.name(index))))
        .text;
  }

  // What printf '%s\000' wrote: one string per argument.
  std::vector<std::string> arguments_in(const std::string& file) const {
    std::ifstream in(tree.path(file), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1) {
      out.push_back(text.substr(start, nul - start));
    }
    return out;
  }

  bool pwned() const {
    for (const char* dir : {"", "EVIL/", "SRC/"}) {
      if (std::filesystem::exists(tree.path(std::string(dir) + "PWNED"))) return true;
    }
    return false;
  }
};

TEST(FileNames, EachMarkedNameIsOneArgumentInEveryMode) {
  struct Case {
    const char* what;
    std::string typed;
    bool all_files;  // else only the EVIL names (modes 3 and 4 must fit 127 characters)
    // The argument expected for marked entry i.
    std::function<std::vector<std::string>(NamesFixture&)> expected;
  };
  const Case cases[] = {
      {"@: the full path, once per file", "printf '%s\\000' @ >> out", true,
       [](NamesFixture& f) {
         std::vector<std::string> out;
         for (int i : f.marked) out.push_back(f.host_of(i));
         return out;
       }},
      {"@ inside a longer word", "printf '%s\\000' --@.x >> out", true,
       [](NamesFixture& f) {
         std::vector<std::string> out;
         for (int i : f.marked) out.push_back("--" + f.host_of(i) + ".x");
         return out;
       }},
      {"?: the name, which reaches no entry of the current directory", "printf '%s\\000' ? >> out",
       true,
       [](NamesFixture& f) {
         std::vector<std::string> out;
         for (int i : f.marked) out.push_back(kavri::entry_plain_name(f.p().store.name(i)));
         return out;
       }},
      {"*@: all full paths at once", "printf '%s\\000' *@ > out", false,
       [](NamesFixture& f) {
         std::vector<std::string> out;
         for (int i : f.marked) out.push_back(f.host_of(i));
         return out;
       }},
      {"*?: all names at once", "printf '%s\\000' *? > out", false,
       [](NamesFixture& f) {
         std::vector<std::string> out;
         for (int i : f.marked) out.push_back(kavri::entry_plain_name(f.p().store.name(i)));
         return out;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamesFixture f;
    f.list_evil(c.all_files ? std::vector<std::string>{}
                            : std::vector<std::string>{"a;touch PWNED", "$(touch PWNED)", "it's",
                                                       "$(id)", "a&b"});
    ASSERT_GE(f.marked.size(), c.all_files ? 250u : 5u);
    f.host.type(c.typed + "\r");
    f.run_row(kavri::EXECUTE_ROW, 'G');
    EXPECT_EQ(f.arguments_in("out"), c.expected(f));
    EXPECT_FALSE(f.pwned());
  }
}

}  // namespace
