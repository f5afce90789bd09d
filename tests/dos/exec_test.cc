// EXEC: which host program runs with which words, where, and that file names never turn
// into shell syntax; the terminal is handed over around the child and the status comes back.
#include <sys/stat.h>

#include <array>

#include "dos_fixture.h"
#include "platform/dos/process_runner.h"
#include "platform/headless/headless_host.h"

namespace {

using dos_testing::DosFixture;

class RecordingRunner : public dos::ProcessRunner {
 public:
  int run(const std::vector<std::string>& a, const std::string& c) override {
    argv = a;
    cwd = c;
    ++runs;
    return status;
  }
  std::vector<std::string> argv;
  std::string cwd;
  int runs = 0;
  int status = 0;
};

struct ExecFixture : DosFixture {
  RecordingRunner runner;
  ExecFixture() {
    options.runner = &runner;
    options.environment["SHELL"] = "/bin/bash";
  }
};

TEST(DosExec, TheCommandInterpreterIsTheHostShell) {
  ExecFixture f;
  f.tree.file("Docs/My File.txt");
  f.tree.file("Docs/it's.txt");
  f.tree.file("Docs/README");
  f.tree.file("Docs/readme");  // the case twin: listed as README~1
  f.tree.file("Docs/$(id)");
  f.tree.file("less");
  dos::Dos& d = f.d();
  std::string alias = f.dos_name_of("DOCS", "My File.txt");
  std::string quote = f.dos_name_of("DOCS", "it's.txt");
  ASSERT_EQ(dos::change_directory(d, "A:\\DOCS"), dos::OK);
  struct LineCase {
    std::string line;
    std::string expected;
  } cases[] = {
      {"echo hi | wc -c", "echo hi | wc -c"},
      {"less A:\\DOCS\\" + alias, "less '" + f.host("Docs/My File.txt") + "'"},
      {"cat " + alias + " > out", "cat '" + f.host("Docs/My File.txt") + "' > out"},  // relative
      {"cat a:/docs/" + quote, "cat '" + f.root + "/Docs/it'\\''s.txt'"},
      {"cat A:\\NOSUCH.TXT *.c $HOME", "cat A:\\NOSUCH.TXT *.c $HOME"},  // stays as typed
      {"..\\less x", "'" + f.host("less") + "' x"},  // a path is converted where a command goes
      {"less readme", "less '" + f.host("Docs/README") + "'"},  // the DOS name, not the twin
      {"less readme~1", "less '" + f.host("Docs/readme") + "'"},
      {"$(id) $(id)", "'" + f.host("Docs/$(id)") + "' '" + f.host("Docs/$(id)") + "'"},
  };
  for (const LineCase& c : cases) {
    int status = -1;
    ASSERT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", "/C " + c.line, status), dos::OK) << c.line;
    EXPECT_EQ(f.runner.argv, (std::vector<std::string>{"/bin/bash", "-c", c.expected})) << c.line;
    EXPECT_EQ(f.runner.cwd, f.host("Docs")) << c.line;
  }
  // With no command: the shell alone; COMSPEC is the interpreter's name; /bin/sh without SHELL.
  int status = 0;
  f.dos->options.environment["COMSPEC"] = "C:\\DOS\\COMMAND.COM";
  f.dos->options.environment.erase("SHELL");
  ASSERT_EQ(dos::exec_program(d, "c:\\dos\\command.com", "", status), dos::OK);
  EXPECT_EQ(f.runner.argv, std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", "/C x", status), dos::ERROR_FILE_NOT_FOUND);
}

TEST(DosExec, OtherProgramsAreHostExecutables) {
  ExecFixture f;
  f.tree.file("bin/pager", "#!/bin/sh\n");
  chmod(f.tree.path("bin/pager").c_str(), 0755);
  f.tree.file("BIN/SHELL.EXE", "#!/bin/sh\n");
  chmod(f.tree.path("BIN/SHELL.EXE").c_str(), 0755);
  f.tree.file("NOTEXEC.COM", "data");
  f.tree.file("SRC/Read Me.txt");
  dos::Dos& d = f.d();
  f.dos->options.environment["PATH"] = "/nonexistent:" + f.host("bin");
  std::string alias = f.dos_name_of("SRC", "Read Me.txt");
  int status = 0;
  // Found along PATH; the words are split at each blank; DOS paths become host paths.
  ASSERT_EQ(dos::exec_program(d, "pager", "-m  A:\\SRC\\" + alias, status), dos::OK);
  EXPECT_EQ(f.runner.argv,
            (std::vector<std::string>{f.host("bin/pager"), "-m", "", f.host("SRC/Read Me.txt")}));
  // COMSPEC naming a host executable runs it as it is.
  f.dos->options.environment["COMSPEC"] = "A:\\BIN\\SHELL.EXE";
  ASSERT_EQ(dos::exec_program(d, "A:\\BIN\\SHELL.EXE", "/C dir", status), dos::OK);
  EXPECT_EQ(f.runner.argv, (std::vector<std::string>{f.host("BIN/SHELL.EXE"), "/C", "dir"}));
  EXPECT_EQ(dos::exec_program(d, "nosuchpager", "x", status), dos::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(dos::exec_program(d, "A:\\NOTEXEC.COM", "", status), dos::ERROR_BAD_FORMAT);
  EXPECT_EQ(dos::exec_program(d, "pager", std::string(127, 'x'), status),
            dos::ERROR_BAD_ENVIRONMENT);
  f.runner.status = 3;
  ASSERT_EQ(dos::exec_program(d, "pager", "", status), dos::OK);
  EXPECT_EQ(status, 3);
  f.runner.status = -1;
  EXPECT_EQ(dos::exec_program(d, "pager", "", status), dos::ERROR_BAD_FORMAT);
}

TEST(DosExec, TheTerminalIsHandedOverAroundTheChild) {
  ExecFixture f;
  headless::HeadlessHost host;
  f.machine.host = &host;
  int status = 0;
  ASSERT_EQ(dos::exec_program(f.d(), "A:\\COMMAND.COM", "/C true", status), dos::OK);
  EXPECT_EQ(host.releases, 1u);
  EXPECT_EQ(host.reclaims, 1u);
}

TEST(DosExec, AFileNameIsNeverShellSyntax) {
  DosFixture f;  // the real host runner and /bin/sh
  f.options.environment["SHELL"] = "/bin/sh";
  f.tree.file("Evil/a b $(touch PWNED) `touch PWNED2`.txt", "payload");
  dos::Dos& d = f.d();
  std::string alias = f.dos_name_of("EVIL", "a b $(touch PWNED) `touch PWNED2`.txt");
  ASSERT_FALSE(alias.empty());
  int status = -1;
  ASSERT_EQ(dos::exec_program(d, "A:\\COMMAND.COM",
                              "/C printf '%s|' A:\\EVIL\\" + alias + " > args.txt", status),
            dos::OK);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.read_host("args.txt"), f.host("Evil/a b $(touch PWNED) `touch PWNED2`.txt") + "|");
  EXPECT_FALSE(f.host_exists("PWNED"));
  EXPECT_FALSE(f.host_exists("PWNED2"));
  EXPECT_FALSE(f.host_exists("Evil/PWNED"));
  // Valid 8.3 names that a shell would expand, written as the listing shows them.
  const std::vector<std::string> natural = {"$(id)", "`id`", "a&b", "$HOME", "~root", "!x"};
  std::string words, expected;
  for (const std::string& n : natural) {
    f.tree.file("Evil/" + n, "x");
    words += " " + n;
    expected += f.host("Evil/" + n) + "|";
  }
  ASSERT_EQ(dos::change_directory(d, "A:\\EVIL"), dos::OK);
  ASSERT_EQ(
      dos::exec_program(d, "A:\\COMMAND.COM", "/C printf '%s|'" + words + " > out.txt", status),
      dos::OK);
  EXPECT_EQ(f.read_host("Evil/out.txt"), expected);
  ASSERT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", "/C exit 7", status), dos::OK);
  EXPECT_EQ(status, 7);
  // A name the program put inside quotes the user typed stays one literal there too.
  const std::string name = "$(touch PWNED3)";
  for (const auto& [before, after, printed] :
       std::vector<std::array<std::string, 3>>{{"'", "'", name},
                                               {"\"", "\"", name},
                                               {"\\", "", "\\" + name},
                                               {"'[", "]'", "[" + name + "]"}}) {
    SCOPED_TRACE(before + "name" + after);
    const std::string tail = "/C printf '%s|' " + before;
    const std::vector<dos::NameSpan> names = {{tail.size(), name.size()}};
    ASSERT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", tail + name + after + " > quoted.txt", status,
                                names),
              dos::OK);
    EXPECT_EQ(f.read_host("Evil/quoted.txt"), printed + "|");
    EXPECT_FALSE(f.host_exists("Evil/PWNED3"));
  }
}

// Names the program put into a line (marked as names) reach the shell as one literal each:
// as their host path where they name an entry by themselves, as typed otherwise, also when
// they reach no entry, stand inside a longer word or look like an operator.
TEST(DosExec, MarkedNamesAreLiteralsEvenWhereTheyReachNoEntry) {
  ExecFixture f;
  f.tree.file("Src/X.C");
  f.tree.file("Src/$(id)");
  dos::Dos& d = f.d();
  const std::string x = "'" + f.host("Src/X.C") + "'";
  struct NameCase {
    std::string what;
    std::vector<std::string> parts;  // even indices typed, odd indices names
    std::string expected;
  } cases[] = {
      {"a full path", {"cat ", "A:\\SRC\\X.C"}, "cat " + x},
      {"a full path inside a word",
       {"cp ", "A:\\SRC\\X.C", " ", "A:\\SRC\\X.C", ".bak"},
       "cp " + x + " " + x + ".bak"},
      {"a name of another directory", {"cat ", "$(pwd)", " ", "`id`"}, "cat '$(pwd)' '`id`'"},
      {"a name after an option", {"wc --files0-from=", "a&b"}, "wc --files0-from='a&b'"},
      {"a name that looks like an operator", {"echo ", "&", " ", "y.c"}, "echo '&' 'y.c'"},
      {"a name in the current directory",
       {"cat ", "X.C", " ", "x.c", " ", "$(ID)"},
       "cat X.C " + x + " '" + f.host("Src/$(id)") + "'"},
      {"typed text stays shell syntax", {"echo $HOME | cat ", "X.C"}, "echo $HOME | cat X.C"},
      {"a lead byte before a name", {"echo \x82", "X.C"}, "echo \x82" + x},
      {"a name inside typed single quotes",
       {"printf '[%s]' '", "$(pwd)", "'"},
       "printf '[%s]' '''$(pwd)'''"},
      {"a name inside typed double quotes", {"echo \"", "$(pwd)", "\""}, "echo \"\"'$(pwd)'\"\""},
      {"a name after a typed backslash", {"echo \\", "$(pwd)"}, "echo \\\\'$(pwd)'"},
  };
  ASSERT_EQ(dos::change_directory(d, "A:\\SRC"), dos::OK);
  for (const NameCase& c : cases) {
    std::string tail = "/C ";
    std::vector<dos::NameSpan> names;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      if (i % 2) names.push_back({tail.size(), c.parts[i].size()});
      tail += c.parts[i];
    }
    int status = -1;
    ASSERT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", tail, status, names), dos::OK) << c.what;
    ASSERT_EQ(f.runner.argv.size(), 3u) << c.what;
    EXPECT_EQ(f.runner.argv[2], c.expected) << c.what;
  }
  // Inside a command substitution, a backquote or a parameter in braces the quoting is not
  // followed: a line with a name there that is no plain word is refused and nothing runs.
  for (const char* opened : {"echo $(cat ", "echo `cat ", "echo ${x:-"}) {
    SCOPED_TRACE(opened);
    const std::string tail = std::string("/C ") + opened + "$(pwd)";
    const std::vector<dos::NameSpan> names = {{tail.size() - 6, 6}};
    const int runs = f.runner.runs;
    int status = -1;
    EXPECT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", tail, status, names),
              dos::ERROR_INVALID_DATA);
    EXPECT_EQ(f.runner.runs, runs);
  }
}

// The interpreter takes a command line of 127 characters after its switch (the program's
// longest), though MS-DOS allows 126 for a whole tail.
TEST(DosExec, TheInterpreterTakesA127CharacterLine) {
  ExecFixture f;
  dos::Dos& d = f.d();
  int status = 0;
  const std::string line = "echo " + std::string(122, 'x');
  ASSERT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", "/C " + line, status), dos::OK);
  EXPECT_EQ(f.runner.argv.back(), line);
  EXPECT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", "/C " + line + "x", status),
            dos::ERROR_BAD_ENVIRONMENT);
  EXPECT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", line.substr(1), status), dos::OK);
  EXPECT_EQ(dos::exec_program(d, "A:\\COMMAND.COM", line, status), dos::ERROR_BAD_ENVIRONMENT)
      << "without the switch the tail's own limit holds";
  EXPECT_EQ(f.runner.runs, 2);
}

}  // namespace
