// The entry store on a DOS arena with room for a few name blocks: blocks are taken per entry and
// given back by the store, the capacity holds, and the walk over marked entries survives
// unmarking the entry it stands on.
#include "core/entry_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/program_fixture.h"

namespace {

using kavri::EntryStore;

TEST(EntryStore, NameBlocksAreTakenPerEntryAndGivenBack) {
  testing_support::ProgramFixture f;
  f.options.arena_bytes = 16 * 2;
  f.start();
  {
    EntryStore store(*f.dos);
    EXPECT_EQ(store.add({kavri::ENTRY_DIR}, "sub"), EntryStore::AddResult::ADDED);
    EXPECT_EQ(store.add({}, "a           .txt-too-long"), EntryStore::AddResult::ADDED);
    EXPECT_EQ(store.add({}, "b"), EntryStore::AddResult::NO_MEMORY);
    EXPECT_EQ(store.last_index(), 1);
    EXPECT_STREQ(store.name(1), "a           ") << "a name is cut to 12 bytes";
    store.release();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.add({}, "c"), EntryStore::AddResult::ADDED) << "release gave the blocks back";
    EXPECT_TRUE(store.give_placeholder());
    EXPECT_EQ(store.count(), 1);
  }
  EntryStore later(*f.dos);
  EXPECT_EQ(later.add({}, "d"), EntryStore::AddResult::ADDED);
  EXPECT_EQ(later.add({}, "e"), EntryStore::AddResult::ADDED) << "the first store freed its blocks";
}

TEST(EntryStore, CapacityAndRewriteInPlace) {
  testing_support::ProgramFixture f;
  f.start();
  EntryStore store(*f.dos);
  for (int i = 0; i < kavri::ENTRY_CAPACITY; ++i) {
    ASSERT_EQ(store.add({}, "f"), EntryStore::AddResult::ADDED) << i;
  }
  EXPECT_EQ(store.add({}, "g"), EntryStore::AddResult::FULL);
  store.rewrite(7, {kavri::ENTRY_MARKED, 0x21, 3, 4, 5}, "renamed.txt");
  EXPECT_STREQ(store.name(7), "renamed.txt");
  EXPECT_EQ(store.state(7), kavri::ENTRY_MARKED);
  EXPECT_EQ(store.attr(7), 0x21);
  EXPECT_EQ(store.size(7), 5u);
  store.set_volume_label("A_LABEL_LONGER_THAN_ELEVEN");
  EXPECT_EQ(store.volume_label(), "A_LABEL_LON");
}

TEST(EntryStore, MarkedWalkInListingOrderWhileUnmarking) {
  testing_support::ProgramFixture f;
  f.start();
  EntryStore store(*f.dos);
  const int16_t states[] = {kavri::ENTRY_DIR,    kavri::ENTRY_MARKED,  kavri::ENTRY_UNMARKED,
                            kavri::ENTRY_MARKED, kavri::ENTRY_REMOVED, kavri::ENTRY_MARKED};
  for (int16_t state : states) store.add({state}, "x");
  std::vector<int> walked;
  for (int i : store.marked()) {
    walked.push_back(i);
    store.set_state(i, kavri::ENTRY_UNMARKED);  // as a copy does after each file
  }
  EXPECT_EQ(walked, (std::vector<int>{1, 3, 5}));
  EXPECT_FALSE(store.any_marked());
  store.release();
  EXPECT_EQ(store.marked().begin(), store.marked().end());
}

}  // namespace
