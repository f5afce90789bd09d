// The commands that start child programs, on the headless machine: EXEC's host edge is a
// recording runner, and the host is a typist who answers what the screen shows (a key wait, a
// pause prompt) only once the program waits for it, and lets tests watch every screen shown.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "listing/entry_names.h"
#include "listing/listing_fixture.h"
#include "listing/sort_orders.h"
#include "platform/headless/headless_host.h"
#include "support/recording_runner.h"
#include "support/screen_texts.h"

namespace external_test {

struct WatchedHost : headless::HeadlessHost {
  struct Response {
    std::function<bool()> when;
    std::string keys;
  };
  std::vector<std::function<void()>> watchers;  // run at every screen shown
  std::vector<Response> responses;              // keys typed when the program waits on a screen

  void present(const pc98::Machine& m) override {
    HeadlessHost::present(m);
    for (auto& watch : watchers) watch();
  }
  void read_keys(std::vector<pc98::KeyEvent>& out, int timeout_ms) override {
    if (script_done()) {
      for (const Response& r : responses) {
        if (!r.when()) continue;
        type(r.keys);
        break;
      }
    }
    HeadlessHost::read_keys(out, timeout_ms);
  }
};

struct ExternalFixture : listing_test::ListingFixture {
  testing_support::RecordingRunner runner;
  // Takes the place of the plain headless host of the fixture: keys are typed here.
  WatchedHost host;
  std::string root;  // the tree's root as the host resolves it

  ExternalFixture() {
    machine.host = &host;
    options.runner = &runner;
    options.environment["SHELL"] = "/bin/sh";
    tree.file("SRC/X.C", "x");
    tree.file("SRC/Y.C", "yy");
    tree.file("SRC/a@b.c", "ab");
    char buffer[PATH_MAX];
    root = realpath(tree.root().c_str(), buffer) ? buffer : tree.root();
    // Any key answers "何かキーを押して下さい。" after a command.
    respond([this] { return shows(23, 55, testing_support::PRESS_ANY_KEY); }, "k");
  }

  // The program goes before this host does: giving its memory back still shows the screen.
  ~ExternalFixture() { machine.host = &static_cast<ProgramFixture&>(*this).host; }

  void watch(std::function<void()> watcher) { host.watchers.push_back(std::move(watcher)); }
  // Responses given later are tried first.
  void respond(std::function<bool()> when, const std::string& keys) {
    host.responses.insert(host.responses.begin(), {std::move(when), keys});
  }
  bool shows(int r, size_t column, const std::string& text) const {
    return row(r).compare(column, text.size(), text) == 0;
  }

  // A host path quoted for the shell.
  std::string q(const std::string& relative) const { return "'" + root + "/" + relative + "'"; }

  // Lists A:\SRC\ by name and marks the files with the given plain names.
  void list(const std::vector<std::string>& marked) {
    kavri::Program& pr = p();
    read("A:\\SRC\\");
    pr.loop.list_dir = "A:\\SRC\\";
    pr.settings.sort_order = kavri::SORT_NAME;
    kavri::sort_entries(pr);
    for (int i = 0; i < pr.store.count(); ++i) {
      const std::string name = kavri::entry_plain_name(pr.store.name(i));
      if (std::count(marked.begin(), marked.end(), name))
        pr.store.set_state(i, kavri::ENTRY_MARKED);
    }
  }

  int index_of(const std::string& plain) {
    for (int i = 0; i < p().store.count(); ++i) {
      if (kavri::entry_plain_name(p().store.name(i)) == plain) return i;
    }
    return -1;
  }

  // Runs a row's handler with SHIFT held or not; a key wait the script has no key for fails
  // the test instead of ending it.
  kavri::Step run_row(const kavri::CommandRow& row, uint16_t key, bool shift = false) {
    machine.shift = shift;
    kavri::Step step = kavri::Step::POLL;
    try {
      step = row.run(p(), {key, shift});
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    machine.shift = false;
    EXPECT_TRUE(host.script_done()) << "keys left over";
    return step;
  }
};

}  // namespace external_test
