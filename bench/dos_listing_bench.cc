// Benchmarks of the DOS layer's directory reading: the two searches of a listing (the
// directory pass, then files until the store of 500 would be full) over directories of 1,000
// to 100,000 entries, on a fresh machine and again on the same one. The directory pass runs
// as a search of every entry (dirs_alone:0) or of directories alone (dirs_alone:1, with the
// required attribute), which need not look at each file on the host.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/pc98/machine.h"
#include "support/temp_tree.h"

namespace {

constexpr uint16_t SEARCH_ALL = 0x37;
constexpr size_t FILE_PASS_HITS = 501;  // the store's room and one more

// A tree with a directory big/ of empty files named name(0) to name(entries - 1), made once
// per kind for the whole run.
template <typename Name>
const testing_support::TempTree& tree_of(const std::string& kind, int entries, Name name) {
  static std::map<std::string, std::unique_ptr<testing_support::TempTree>> trees;
  auto& tree = trees[kind + std::to_string(entries)];
  if (!tree) {
    tree = std::make_unique<testing_support::TempTree>();
    std::string dir = tree->dir("big");
    for (int i = 0; i < entries; ++i) {
      int fd = ::open((dir + "/" + name(i)).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  return *tree;
}

// "file<n>.txt" and "file<n>.c": from file10000 on the names need aliases, the shorter ones
// keep their own.
const testing_support::TempTree& files_tree(int entries) {
  return tree_of("files", entries,
                 [](int i) { return "file" + std::to_string(i) + (i % 3 ? ".txt" : ".c"); });
}

struct Machine {
  explicit Machine(const std::string& root) {
    dos::DosOptions options;
    options.kavmount = "A=" + root;
    options.host_cwd = root;
    std::string error;
    dos = dos::make_dos(machine, options, error);
  }
  pc98::Machine machine;
  std::unique_ptr<dos::Dos> dos;
};

// Runs one search to its end or to max_hits hits; returns the hits.
size_t search(dos::Dos& d, const std::string& spec, size_t max_hits, uint8_t required = 0) {
  dos::SearchBlock block{};
  dos::set_dta(d, &block);
  size_t hits = 0;
  for (int e = dos::find_first_required(d, spec, SEARCH_ALL, required);
       e == dos::OK && hits < max_hits; e = dos::find_next(d)) {
    benchmark::DoNotOptimize(block.data());
    ++hits;
  }
  return hits;
}

void listing(benchmark::State& state, dos::Dos& d, int entries) {
  const bool dirs_alone = state.range(1) != 0;
  size_t expected = dirs_alone ? 2 : static_cast<size_t>(entries) + 2;  // no subdirectories
  if (search(d, "A:\\BIG\\*.*", SIZE_MAX, dirs_alone ? dos::ATTR_DIRECTORY : 0) != expected)
    state.SkipWithError("directory pass missed entries");
  search(d, "A:\\BIG\\*.*", FILE_PASS_HITS);
}

// The first listing of a directory in a run: the host directory is read and every name
// given its DOS name.
void BM_DosListingFirst(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string root = files_tree(entries).root();
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Machine>(root);
    state.ResumeTiming();
    listing(state, *m->dos, entries);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DosListingFirst)
    ->ArgsProduct({{1'000, 10'000, 100'000}, {0, 1}})
    ->ArgNames({"entries", "dirs_alone"})
    ->Unit(benchmark::kMillisecond);

// The same directory listed again on the same machine (a refresh with nothing changed).
void BM_DosListingAgain(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  Machine m(files_tree(entries).root());
  listing(state, *m.dos, entries);
  for (auto _ : state) listing(state, *m.dos, entries);
}
BENCHMARK(BM_DosListingAgain)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->ArgNames({"entries", "dirs_alone"})
    ->Unit(benchmark::kMillisecond);

// 50,000 long names of one basis ("entry number <n>"): every one needs a numeric tail of
// its own, up to five digits, so the numbering must not walk over the numbers taken.
void BM_ManyAliasesOfOneBasis(benchmark::State& state) {
  const int entries = 50'000;
  const std::string root = tree_of("one basis", entries, [](int i) {
                             return "entry number " + std::to_string(i) + ".txt";
                           }).root();
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Machine>(root);
    state.ResumeTiming();
    if (search(*m->dos, "A:\\BIG\\*.*", SIZE_MAX) != entries + 2u)
      state.SkipWithError("entries missed");
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ManyAliasesOfOneBasis)->Unit(benchmark::kMillisecond);

// Many directories, each of distinct long names of one basis ("long file name <d>-<n>.txt"),
// listed one after the other in one run, as a walk through a large tree does: each alias must
// not be one another directory gave to another name, which is one lookup however many
// directories the run has read.
void BM_AliasesAcrossDirectories(benchmark::State& state) {
  const int directories = static_cast<int>(state.range(0)), files = 10;
  static std::map<int, std::unique_ptr<testing_support::TempTree>> trees;
  auto& tree = trees[directories];
  if (!tree) {
    tree = std::make_unique<testing_support::TempTree>();
    for (int d = 0; d < directories; ++d) {
      const std::string dir = tree->dir("d" + std::to_string(d));
      for (int f = 0; f < files; ++f) {
        const std::string name = "long file name " + std::to_string(d) + "-" + std::to_string(f);
        int fd = ::open((dir + "/" + name + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
      }
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Machine>(tree->root());
    state.ResumeTiming();
    for (int d = 0; d < directories; ++d) {
      if (search(*m->dos, "A:\\D" + std::to_string(d) + "\\*.*", SIZE_MAX) != files + 2u)
        state.SkipWithError("entries missed");
    }
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AliasesAcrossDirectories)
    ->Arg(100)
    ->Arg(400)
    ->ArgName("directories")
    ->Unit(benchmark::kMillisecond);

}  // namespace
