// The copy benchmark: the real program on the headless back end over a temporary tree, copying
// as a user would (files marked, C, the target typed), against the host's own tools on the same
// files in the same run, in alternating rounds. It prints ratios of throughput (kavri's over the
// tool's: above 1 is faster) as median, min and max of the rounds; it never passes or fails.
//
//   kavri_copy_bench [--rounds N] [--dir DIRECTORY] [--megabytes M] [--only plain|verified|files]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/screen_texts.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// " コピー先のパスは ？ ", the copy command's prompt.
const std::string COPY_PROMPT = "\x83\x52\x83\x73\x81\x5b\x90\xe6\x82\xcc\x83\x70\x83\x58";
// The listing holds 500 entries, ".." among them: 2,000 files in five directories.
constexpr int MANY_DIRECTORIES = 5;
constexpr int MANY_PER_DIRECTORY = 400;
constexpr size_t MANY_SIZE = 64 * 1024;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void fail(const std::string& what) {
  std::fprintf(stderr, "kavri_copy_bench: %s\n", what.c_str());
  std::exit(2);
}

// Runs a host command to its end, its output thrown away; its time in seconds.
double run_tool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) fail("cannot start " + argv[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const double took = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(argv[0] + " failed");
  return took;
}

// One run of the program over root as drive A:, copying every file of listed into target;
// the time from the start of the run to its end, in seconds.
double run_kavri(const std::string& root, const std::string& listed, const std::string& target,
                 bool verify) {
  testing_support::ProgramFixture f;
  f.options.kavmount = "A=" + root;
  f.options.host_cwd = root;
  f.host.shifted("-");  // every file marked
  f.host.type("c");
  f.host.when([](const pc98::Machine& m) {
    return pc98::row_text(m.vram, 24).find(COPY_PROMPT) != std::string::npos;
  });
  f.host.type(target + "\r");
  f.host.when(
      [](const pc98::Machine& m) { return pc98::row_text(m.vram, 24) == testing_support::GUIDE; });
  f.host.type("\x1b");
  std::vector<std::string> args = {listed};
  if (verify) args.insert(args.begin(), "-v");
  f.start();
  const Clock::time_point start = Clock::now();
  if (f.run(args) != 0) fail("kavri ended with an error");
  return seconds_since(start);
}

void write_file(const std::string& path, size_t size, std::mt19937_64& random) {
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) fail("cannot create " + path);
  for (size_t done = 0; done < size;) {
    for (uint64_t& word : block) word = random();
    const size_t n = std::min(size - done, block.size() * sizeof(uint64_t));
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) fail("cannot write " + path);
    done += n;
  }
  ::close(fd);
}

void settle() {
  sync();
}

struct Ratios {
  std::vector<double> values;
  void add(double tool_seconds, double kavri_seconds) {
    values.push_back(tool_seconds / kavri_seconds);
  }
  void print(const char* what) const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    std::printf("%-44s median %.2f  min %.2f  max %.2f\n", what, v[v.size() / 2], v.front(),
                v.back());
  }
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string base = fs::temp_directory_path().string();
  size_t megabytes = 1024;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--dir") base = argv[i + 1];
    if (flag == "--megabytes")
      megabytes = std::max<size_t>(1, std::strtoull(argv[i + 1], nullptr, 10));
    if (flag == "--only") only = argv[i + 1];
  }
  std::string root = base + "/kavri-copy-bench-XXXXXX";
  if (!mkdtemp(root.data())) fail("cannot make a directory in " + base);
  const std::string src = root + "/src", out = root + "/out", many = root + "/many";
  fs::create_directories(src);
  std::mt19937_64 random(1);
  std::printf("kavri copy benchmark in %s: %zu MiB, %d x %d files of %zu KiB, %d rounds\n",
              root.c_str(), megabytes, MANY_DIRECTORIES, MANY_PER_DIRECTORY, MANY_SIZE / 1024,
              rounds);
  std::fflush(stdout);
  write_file(src + "/big.bin", megabytes << 20, random);
  for (int d = 0; d < MANY_DIRECTORIES; ++d) {
    const std::string dir = many + "/d" + std::to_string(d);
    fs::create_directories(dir);
    for (int i = 0; i < MANY_PER_DIRECTORY; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/f%04d.bin", i);
      write_file(dir + name, MANY_SIZE, random);
    }
  }
  run_tool({"cat", src + "/big.bin"});  // the sources in the page cache, as for every round
  settle();

  auto fresh_out = [&] {
    fs::remove_all(out);
    fs::create_directories(out);
    settle();
  };
  Ratios plain_cp, plain_dd, verified, files;
  const std::string big = src + "/big.bin", big_out = out + "/big.bin";
  auto wanted = [&](const char* what) { return only.empty() || only == what; };
  for (int r = 0; r < rounds; ++r) {
    double kavri_plain = 0, cp = 0, dd = 0, kavri_verified = 0, cp_cmp = 0, kavri_files = 0,
           cp_r = 0;
    if (wanted("plain")) {
      fresh_out();
      kavri_plain = run_kavri(root, "A:\\SRC", "A:\\OUT", false);
      if (fs::file_size(big_out) != fs::file_size(big)) fail("the plain copy is incomplete");
      fresh_out();
      cp = run_tool({"cp", big, big_out});
      fresh_out();
      dd = run_tool({"dd", "if=" + big, "of=" + big_out, "bs=32k", "status=none"});
      plain_cp.add(cp, kavri_plain);
      plain_dd.add(dd, kavri_plain);
    }
    if (wanted("verified")) {
      fresh_out();
      kavri_verified = run_kavri(root, "A:\\SRC", "A:\\OUT", true);
      fresh_out();
      cp_cmp = run_tool({"cp", big, big_out}) + run_tool({"cmp", big, big_out});
      verified.add(cp_cmp, kavri_verified);
    }
    if (wanted("files")) {
      fresh_out();
      for (int d = 0; d < MANY_DIRECTORIES; ++d) {
        const std::string dir = "D" + std::to_string(d);
        fs::create_directories(out + "/many/d" + std::to_string(d));
        kavri_files += run_kavri(root, "A:\\MANY\\" + dir, "A:\\OUT\\MANY\\" + dir, false);
      }
      if (fs::file_size(out + "/many/d4/f0399.bin") != MANY_SIZE) fail("the files are incomplete");
      fresh_out();
      cp_r = run_tool({"cp", "-r", many, out + "/many"});
      files.add(cp_r, kavri_files);
    }
    std::printf("round %d:", r + 1);
    if (wanted("plain")) std::printf(" plain %.3fs, cp %.3fs, dd %.3fs;", kavri_plain, cp, dd);
    if (wanted("verified")) std::printf(" verified %.3fs, cp+cmp %.3fs;", kavri_verified, cp_cmp);
    if (wanted("files")) std::printf(" 2,000 files %.3fs, cp -r %.3fs", kavri_files, cp_r);
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("\nthroughput of kavri over the tool's (above 1: kavri is faster)\n");
  if (wanted("plain")) {
    plain_cp.print("plain copy of the big file / cp");
    plain_dd.print("plain copy of the big file / dd bs=32k");
  }
  if (wanted("verified")) verified.print("verified copy / cp followed by cmp");
  if (wanted("files")) files.print("2,000 files of 64 KiB / cp -r");
  fs::remove_all(root);
  return 0;
}
