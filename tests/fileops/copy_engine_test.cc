// The copy engine on real files in a temporary tree: block sizes seen through the progress
// calls, memory limits, read-only and write-protected targets, a disk that fills (quota), a
// read-back that differs (the DOS layer's fault option), and what each outcome leaves under
// the target's name; never a pending file left behind.
#include "fileops/copy_engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "support/program_fixture.h"

namespace {

using kavri::COPY_FAILED;
using kavri::COPY_OK;
using kavri::COPY_VERIFY_FAILED;
using kavri::COPY_WRITE_FAILED;
using kavri::CopyResult;
using testing_support::ProgramFixture;

enum class Variant { PLAIN, VERIFIED };

std::string name_of(Variant v) {
  return v == Variant::PLAIN ? "plain" : "verified";
}

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pending files a directory holds.
int pending_files(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().filename().string().rfind(dos::PENDING_FILE_PREFIX, 0) == 0;
  return n;
}

struct Engine : ProgramFixture {
  explicit Engine(const std::string& mounts = "") : ProgramFixture(mounts) {}
  std::vector<uint64_t> steps;  // what the progress calls reported

  CopyResult copy(Variant v, const std::string& target, const std::string& source) {
    kavri::Program& p = program ? *program : start();
    kavri::CopyOptions options;
    options.progress = [this](uint64_t done) { steps.push_back(done); };
    return v == Variant::PLAIN ? kavri::copy_file_plain(p, target, source, options)
                               : kavri::copy_file_verified(p, target, source, options);
  }
  dos::FileStatus status(const std::string& path) {
    dos::FileStatus s;
    EXPECT_EQ(dos::get_file_status(*dos, path, s), dos::OK) << path;
    return s;
  }
};

// Sizes across the block boundaries of each variant: the blocks are seen in the progress
// calls, the content and the date and time arrive whole.
TEST(CopyEngine, ContentBlocksAndTimeStamp) {
  struct Case {
    Variant variant;
    size_t size;
    std::vector<uint64_t> steps;
  };
  const Case cases[] = {
      {Variant::PLAIN, 0, {}},
      {Variant::VERIFIED, 0, {}},
      {Variant::PLAIN, 524'288, {524'288}},
      {Variant::PLAIN, 2 * 524'288 + 17, {524'288, 1'048'576, 1'048'593}},
      {Variant::VERIFIED, 63'488, {63'488}},
      {Variant::VERIFIED, 3 * 63'488 + 5, {63'488, 126'976, 190'464, 190'469}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.variant) + " " + std::to_string(c.size));
    Engine f;
    const std::string data = random_bytes(c.size, static_cast<unsigned>(c.size));
    f.tree.file("src.bin", data);
    f.tree.touch("src.bin", 2001, 2, 3, 4, 5, 7);
    f.tree.dir("out");
    EXPECT_EQ(f.copy(c.variant, "A:\\OUT\\SRC.BIN", "A:\\SRC.BIN"), COPY_OK);
    EXPECT_EQ(read_host(f.tree.path("out/src.bin")), data);
    EXPECT_EQ(f.steps, c.steps);
    const dos::FileStatus from = f.status("A:\\SRC.BIN"), to = f.status("A:\\OUT\\SRC.BIN");
    EXPECT_EQ(to.time, from.time);
    EXPECT_EQ(to.date, from.date);
    struct stat st {};
    ASSERT_EQ(stat(f.tree.path("out/src.bin").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR) << "a new target is writable";
    EXPECT_EQ(pending_files(f.tree.path("out")), 0);
  }
}

// The memory the variants find: the plain block from DOS memory down to 1,024 bytes, the
// verified buffer from the heap down to 2,048, then the reserve of 1,024.
TEST(CopyEngine, BuffersUnderMemoryLimits) {
  struct Case {
    const char* what;
    Variant variant;
    size_t arena, heap;
    CopyResult result;
    std::vector<uint64_t> steps;
  };
  const Case cases[] = {
      {"1,024 bytes of DOS memory", Variant::PLAIN, 1'024, 16u << 20, COPY_OK, {1024, 2048, 2500}},
      {"3,000 bytes: 2,048", Variant::PLAIN, 3'000, 16u << 20, COPY_OK, {2048, 2500}},
      {"less than 1,024 bytes", Variant::PLAIN, 1'023, 16u << 20, COPY_FAILED, {}},
      {"a heap without 2,048 bytes",
       Variant::VERIFIED,
       64u << 20,
       2'047,
       COPY_OK,
       {1024, 2048, 2500}},
      {"a heap of 2,048 bytes", Variant::VERIFIED, 64u << 20, 2'048, COPY_OK, {2048, 2500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine f;
    f.options.arena_bytes = c.arena;
    f.options.heap_bytes = c.heap;
    const std::string data = random_bytes(2500, 7);
    f.tree.file("a.bin", data);
    EXPECT_EQ(f.copy(c.variant, "A:\\B.BIN", "A:\\A.BIN"), c.result);
    EXPECT_EQ(f.steps, c.steps);
    if (c.result == COPY_OK) {
      EXPECT_EQ(read_host(f.tree.path("B.BIN")), data);
    } else {
      EXPECT_FALSE(std::filesystem::exists(f.tree.path("B.BIN"))) << "no target is left";
    }
    EXPECT_EQ(pending_files(f.tree.root()), 0);
    EXPECT_EQ(f.dos->arena.used, 0u) << "the block went back";
  }
}

// Every failure and what it leaves under the target's name, with and without an old target
// there: the old content survives a failed plain copy, a failed verified copy shows what it
// wrote; no pending file stays.
TEST(CopyEngine, FailuresAndWhatSurvives) {
  const std::string data = random_bytes(200'000, 3);
  const std::string old_content = "old content";
  enum class Fault { NONE, READ_ONLY_TARGET, QUOTA, MISSING_SOURCE, READ_BACK, NO_DIRECTORY };
  struct Case {
    const char* what;
    Variant variant;
    Fault fault;
    bool old_target;
    CopyResult result;
    // What the target's name holds afterwards: "" none, "old", "data", or "partial" (the
    // first bytes of the data, at most the quota).
    std::string holds;
  };
  const Case cases[] = {
      {"plain, read-only target", Variant::PLAIN, Fault::READ_ONLY_TARGET, true, COPY_FAILED,
       "old"},
      {"verified, read-only target", Variant::VERIFIED, Fault::READ_ONLY_TARGET, true, COPY_FAILED,
       "old"},
      {"plain, disk full", Variant::PLAIN, Fault::QUOTA, false, COPY_FAILED, ""},
      {"plain, disk full over a target", Variant::PLAIN, Fault::QUOTA, true, COPY_FAILED, "old"},
      {"verified, disk full", Variant::VERIFIED, Fault::QUOTA, false, COPY_WRITE_FAILED, "partial"},
      {"verified, disk full over a target", Variant::VERIFIED, Fault::QUOTA, true,
       COPY_WRITE_FAILED, "partial"},
      {"plain, source gone", Variant::PLAIN, Fault::MISSING_SOURCE, true, COPY_FAILED, "old"},
      {"verified, source gone", Variant::VERIFIED, Fault::MISSING_SOURCE, false, COPY_FAILED, ""},
      {"verified, read-back differs", Variant::VERIFIED, Fault::READ_BACK, false,
       COPY_VERIFY_FAILED, "partial"},
      {"plain ignores the read-back fault", Variant::PLAIN, Fault::READ_BACK, true, COPY_OK,
       "data"},
      {"plain, no such directory", Variant::PLAIN, Fault::NO_DIRECTORY, false, COPY_FAILED, ""},
      {"verified over a target", Variant::VERIFIED, Fault::NONE, true, COPY_OK, "data"},
  };
  constexpr uint64_t QUOTA = 100'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine f;
    const std::string out = f.tree.dir("out");
    if (c.fault == Fault::QUOTA)
      f.options.kavmount += ";B=" + out + ",quota=" + std::to_string(QUOTA);
    f.options.corrupt_read_back = c.fault == Fault::READ_BACK;
    if (c.fault != Fault::MISSING_SOURCE) f.tree.file("src.bin", data);
    if (c.old_target) f.tree.file("out/dst.bin", old_content);
    if (c.fault == Fault::READ_ONLY_TARGET) chmod(f.tree.path("out/dst.bin").c_str(), 0444);
    const std::string target = c.fault == Fault::QUOTA          ? "B:\\DST.BIN"
                               : c.fault == Fault::NO_DIRECTORY ? "A:\\NONE\\DST.BIN"
                                                                : "A:\\OUT\\DST.BIN";
    EXPECT_EQ(f.copy(c.variant, target, "A:\\SRC.BIN"), c.result);
    // Whatever the target's name holds: the directory has that one entry, or none.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out))
      names.push_back(e.path().filename().string());
    if (c.holds.empty()) {
      EXPECT_TRUE(names.empty()) << names.front();
    } else {
      ASSERT_EQ(names.size(), 1u);
      const std::string got = read_host(out + "/" + names[0]);
      if (c.holds == "old") {
        EXPECT_EQ(got, old_content);
      } else if (c.holds == "data") {
        EXPECT_EQ(got, data);
      } else {
        EXPECT_FALSE(got.empty());
        EXPECT_LE(got.size(), c.fault == Fault::QUOTA ? QUOTA : data.size() - 1);
        EXPECT_EQ(got, data.substr(0, got.size())) << "the data as far as it went";
      }
    }
    EXPECT_EQ(pending_files(out), 0);
    if (c.fault != Fault::MISSING_SOURCE) {
      EXPECT_EQ(read_host(f.tree.path("src.bin")), data);
    }
  }
}

// A copy onto its own source under another spelling (case, a second drive letter, a link)
// fails before anything is written: the source keeps every byte.
TEST(CopyEngine, OntoItselfUnderAnotherNameLeavesTheSource) {
  for (Variant v : {Variant::PLAIN, Variant::VERIFIED}) {
    Engine f;
    f.options.kavmount += ";C=" + f.tree.root();
    const std::string data = random_bytes(70'000, 9);
    f.tree.file("same.bin", data);
    std::filesystem::create_symlink("same.bin", f.tree.path("link.bin"));
    for (const char* target : {"a:\\same.bin", "C:\\SAME.BIN", "A:\\LINK.BIN"}) {
      SCOPED_TRACE(name_of(v) + " onto " + target);
      EXPECT_EQ(f.copy(v, target, "A:\\SAME.BIN"), COPY_FAILED);
      EXPECT_EQ(read_host(f.tree.path("same.bin")), data);
      EXPECT_EQ(pending_files(f.tree.root()), 0);
    }
  }
}

}  // namespace
