// Benchmarks of the listing: a directory of 100,000 files read into the store through the
// DOS layer and its first page drawn (beside a plain host directory read, the floor that an
// `ls` of the same directory stands on), a sort of a full store, and cursor moves.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "listing/cursor_marks.h"
#include "listing/directory_reader.h"
#include "listing/listing_display.h"
#include "listing/sort_orders.h"
#include "support/program_fixture.h"

namespace {

constexpr int BIG_DIRECTORY = 100'000;

// A tree with a directory BIG of files empty files, made once per size for the whole run.
const testing_support::TempTree& big_tree(int files = BIG_DIRECTORY) {
  static std::map<int, std::unique_ptr<testing_support::TempTree>> trees;
  auto& tree = trees[files];
  if (!tree) {
    tree = std::make_unique<testing_support::TempTree>();
    tree->dir("big");
    for (int i = 0; i < files; ++i) {
      tree->file("big/file" + std::to_string(i) + (i % 3 ? ".txt" : ".c"));
    }
  }
  return *tree;
}

struct Session {
  explicit Session(const std::string& root) {
    fixture = std::make_unique<testing_support::ProgramFixture>();
    fixture->options.kavmount = "A=" + root;
    fixture->options.host_cwd = root;
    fixture->host.set_patience(UINT64_MAX);
    kavri::Program& p = fixture->start();
    kavri::set_listing_mode(p);
  }
  ~Session() { kavri::release_entries(*fixture->program); }

  // The read sequence of the main loop, with a key for the capacity message.
  int read(const std::string& dir) {
    kavri::Program& p = *fixture->program;
    kavri::release_entries(p);
    p.view.cursor_index = 0;
    p.view.current_page = 0;
    p.store.marked_sum = 0;
    std::string listing_path = dir + "*.*";
    fixture->host.type(" ");
    const int last = kavri::read_directory(p, dir, listing_path).last_index;
    p.view.last_page = static_cast<int16_t>(std::max(0, last) / p.view.entries_per_page);
    return last;
  }

  std::unique_ptr<testing_support::ProgramFixture> fixture;
};

// Opening the directory, reading every name and sorting them: what `ls` does at least.
void BM_HostDirectoryRead(benchmark::State& state) {
  const std::string dir = big_tree(static_cast<int>(state.range(0))).path("big");
  for (auto _ : state) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_HostDirectoryRead)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(BIG_DIRECTORY)
    ->Unit(benchmark::kMillisecond);

// A fresh DOS machine each time: the host directory is read and every name given its DOS
// name, as on the first listing after start-up; then the first page is drawn. Three sizes
// show how the cost grows.
void BM_ReadBigDirectoryFirstPage(benchmark::State& state) {
  const std::string root = big_tree(static_cast<int>(state.range(0))).root();
  std::unique_ptr<Session> s;
  for (auto _ : state) {
    state.PauseTiming();
    s.reset();
    s = std::make_unique<Session>(root);
    state.ResumeTiming();
    const int last = s->read("A:\\BIG\\");
    kavri::Program& p = *s->fixture->program;
    kavri::sort_entries(p);
    kavri::draw_page(p);
    kavri::draw_cursor_entry(p, 0);
    if (last != kavri::ENTRY_CAPACITY - 1) state.SkipWithError("store not filled");
  }
}
BENCHMARK(BM_ReadBigDirectoryFirstPage)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(BIG_DIRECTORY)
    ->Unit(benchmark::kMillisecond);

// The same directory read again on the same machine (after a refresh, say).
void BM_ReadBigDirectoryAgain(benchmark::State& state) {
  Session s(big_tree().root());
  s.read("A:\\BIG\\");
  for (auto _ : state) {
    if (s.read("A:\\BIG\\") != kavri::ENTRY_CAPACITY - 1) state.SkipWithError("store not filled");
  }
}
BENCHMARK(BM_ReadBigDirectoryAgain)->Unit(benchmark::kMillisecond);

void BM_SortFullStore(benchmark::State& state) {
  Session s(big_tree().root());
  s.read("A:\\BIG\\");
  kavri::Program& p = *s.fixture->program;
  int mode = 0;
  for (auto _ : state) {
    // Alternate two orders so that every round has real work to do.
    p.settings.sort_order = mode++ % 2 ? kavri::SORT_SIZE : kavri::SORT_NAME;
    kavri::sort_entries(p);
  }
}
BENCHMARK(BM_SortFullStore)->Unit(benchmark::kMicrosecond);

// Moves within a page: each redraws two cells and the detail line.
void BM_CursorMove(benchmark::State& state) {
  Session s(big_tree().root());
  s.read("A:\\BIG\\");
  kavri::Program& p = *s.fixture->program;
  p.settings.detail_layout = state.range(0) != 0;
  kavri::set_listing_mode(p);
  p.view.last_page = static_cast<int16_t>(p.store.last_index() / p.view.entries_per_page);
  kavri::draw_page(p);
  kavri::draw_cursor_entry(p, 0);
  int step = 0;
  for (auto _ : state) {
    if (step++ % 2) {
      kavri::cursor_up(p);
    } else {
      kavri::cursor_down(p);
    }
    kavri::draw_entry_details(p, p.view.cursor_index);
  }
}
BENCHMARK(BM_CursorMove)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
