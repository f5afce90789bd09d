// Reading real temporary trees through the DOS layer into the entry store: "..", the
// directories, the files of the pattern, the capacity, the volume label, and directories
// that cannot be read or are gone.
#include "listing/directory_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "listing_fixture.h"
#include "support/unprivileged.h"

namespace {

using kavri::ENTRY_DIR;
using kavri::ENTRY_UNMARKED;
using listing_test::ListingFixture;
using Names = std::vector<std::string>;

// Compares whole stored names, so a file has to be given with its padding: eight characters, then
// a dot and three more, or four blanks.
bool has(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ReadDirectory, RootHasNoDotEntriesAndASubdirectoryStartsWithParent) {
  ListingFixture f;
  f.tree.dir("sub");
  f.tree.file("sub/inner.txt", "x");
  f.tree.file("README", "hello");
  f.tree.file("a.b");

  // read returns the index of the last entry, not the count: 2 means three entries, and -1 an
  // empty listing.
  ASSERT_EQ(f.read("A:\\"), 2);
  Names root = f.names();
  // The directory comes first. The order of the two files is left open, so they are looked up by
  // name.
  EXPECT_EQ(root[0], "sub");
  EXPECT_TRUE(has(root, "readme      "));
  EXPECT_TRUE(has(root, "a       .b  "));
  EXPECT_FALSE(has(root, "..") || has(root, "."));
  EXPECT_EQ(f.p().store.state(0), ENTRY_DIR);
  EXPECT_EQ(f.p().store.state(1), ENTRY_UNMARKED);

  // The DOS path is in upper case although the host directory is "sub"; the lookup must ignore
  // case.
  ASSERT_EQ(f.read("A:\\SUB\\"), 1);
  EXPECT_EQ(f.names(), (Names{"..", "inner   .txt"}));
  EXPECT_EQ(f.p().store.state(0), ENTRY_DIR);
  EXPECT_EQ(f.p().store.size(1), 1u);
}

TEST(ReadDirectory, PatternRestrictsFilesOnly) {
  ListingFixture f;
  f.tree.dir("x");
  f.tree.dir("y");
  for (const char* name : {"a.c", "b.h", "c.c", "x/d.h"}) f.tree.file(name);
  // Two directories and two matching files give 3 as the last index; b.h is left out, but x and y
  // stay although they do not match *.C.
  ASSERT_EQ(f.read("A:\\", "*.C"), 3);
  Names names = f.names();
  // The halves are sorted separately so that the comparison still proves that directories precede
  // files. One sort over everything would hide a wrong order.
  std::sort(names.begin() + 2, names.end());
  std::sort(names.begin(), names.begin() + 2);
  EXPECT_EQ(names, (Names{"x", "y", "a       .c  ", "c       .c  "}));
  // Nothing matches in the subdirectory, yet ".." is there: no not-found case.
  EXPECT_EQ(f.read("A:\\X\\", "*.C"), 0);
  EXPECT_EQ(f.names(), (Names{".."}));
}

TEST(ReadDirectory, StoredNamesFollowTheCaseOption) {
  // The padding counts bytes, not characters: the two double-byte characters take four, so four
  // blanks follow. Their bytes are the same in both cases, as only the ASCII letters change.
  struct Case {
    bool upper;
    Names expected;
  } cases[] = {
      {false, {"readme      ", "\x93\xfa\x96\x7b    .txt"}},
      {true, {"README      ", "\x93\xfa\x96\x7b    .TXT"}},
  };
  for (const Case& c : cases) {
    ListingFixture f;
    f.tree.file("README");
    f.tree.file("\xe6\x97\xa5\xe6\x9c\xac.txt");  // 日本.txt: a short name in Shift-JIS
    // The case is applied when names are stored, so the option must be set before the read.
    f.p().settings.upper_case_names = c.upper;
    ASSERT_EQ(f.read("A:\\"), 1);
    Names names = f.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected);
  }
}

TEST(ReadDirectory, HiddenAndSystemFilesAreListedButNotTheLabel) {
  ListingFixture f;
  f.options.kavmount += ",label=DISK";
  f.tree.file(".hidden");
  // A named pipe is neither a plain file nor a directory; it is listed with the system attribute.
  ASSERT_EQ(mkfifo(f.tree.path("pipe").c_str(), 0600), 0);
  // An index of 1 means two entries, the hidden file and the pipe. The label must not become a
  // third.
  ASSERT_EQ(f.read("A:\\"), 1);
  uint8_t attrs = 0;
  // The order of the two entries is not fixed, so their attributes are merged before the bits are
  // tested.
  for (int i = 0; i <= 1; ++i) attrs |= f.p().store.attr(i);
  EXPECT_TRUE(attrs & 0x02);  // hidden
  EXPECT_TRUE(attrs & 0x04);  // system
  EXPECT_FALSE(has(f.names(), "disk        "));
  EXPECT_STREQ(std::string(f.p().store.volume_label()).c_str(), "DISK");
}

TEST(ReadDirectory, VolumeLabels) {
  // The first label has 11 characters, the full length of a DOS volume label, so it also shows
  // that nothing is cut off.
  struct Case {
    const char* mount_option;
    const char* label;
  } cases[] = {{",label=LONGLABEL11", "LONGLABEL11"}, {",label=SHORTLBL", "SHORTLBL"}, {"", ""}};
  for (const Case& c : cases) {
    ListingFixture f;
    f.options.kavmount += c.mount_option;
    f.tree.file("a");
    f.read("A:\\");
    EXPECT_STREQ(std::string(f.p().store.volume_label()).c_str(), c.label);
    kavri::draw_volume_label(f.p());
    // The store keeps the label as mounted; only the drawing folds its case, in the same way as
    // for names.
    EXPECT_EQ(f.cells(16, 0, std::strlen(c.label)), kavri::fold_name_case(f.p(), c.label));
  }
}

TEST(ReadDirectory, SixHundredFilesGiveFiveHundredEntriesAfterTheMessage) {
  ListingFixture f;
  f.tree.dir("d1");
  for (int i = 0; i < 600; ++i) f.tree.file("f" + std::to_string(i));
  std::string message_row;
  f.p();
  // Queued before the key, so it reads the bottom row while the message still waits. Once the
  // blank is taken the text may be gone.
  f.host.then([&](const pc98::Machine& m) { message_row = pc98::row_text(m.vram, 24); });
  f.host.type(" ");
  // The directory takes one of the 500 places, so 499 of the 600 files fit and the last index is
  // 499.
  EXPECT_EQ(f.read("A:\\"), 499);
  // "選択できる最大数 500 を越えています。"
  EXPECT_NE(message_row.find("\x8d\xc5\x91\xe5\x90\x94 500 \x82\xf0"), std::string::npos)
      << message_row;
  EXPECT_TRUE(f.host.script_done());
  EXPECT_EQ(f.names()[0], "d1");
  EXPECT_EQ(f.p().store.state(499), ENTRY_UNMARKED);
}

TEST(ReadDirectory, ExactlyFullNeedsNoMessage) {
  ListingFixture f;
  // The root has no "..", so 500 files fill the store to its last place and none is left over to
  // cause the message.
  for (int i = 0; i < 500; ++i) f.tree.file("f" + std::to_string(i));
  f.host.set_patience(1000);  // a key wait here would throw
  EXPECT_EQ(f.read("A:\\"), 499);
  EXPECT_EQ(f.host.bells, 0u);
}

TEST(ReadDirectory, NothingFound) {
  ListingFixture f;
  f.tree.file("a.txt");
  // A subdirectory that cannot be searched still offers ".." back up.
  struct Case {
    const char* dir;
    const char* mask;
    int last_index;
  } cases[] = {
      {"A:\\", "*.ZZZ", -1},       // no file matches and the root has no ".."
      {"A:\\NOSUCH\\", "*.*", 0},  // gone, or never there
      {"Q:\\", "*.*", -1},         // no such drive
      {"A:\\A.TXT\\", "*.*", 0},   // a file, not a directory
      {"", "*.*", -1},
  };
  // One fixture serves all the cases, so each read must also clear away what the read before it
  // stored.
  for (const Case& c : cases) {
    EXPECT_EQ(f.read(c.dir, c.mask), c.last_index) << c.dir << c.mask;
    // found tells whether the search had a result. The ".." offered as a way back does not count
    // as one.
    EXPECT_FALSE(f.found) << c.dir << c.mask;
    if (c.last_index == 0) {
      EXPECT_EQ(f.names(), (Names{".."})) << c.dir;
    }
  }
  // A good read after the failed ones must set found again.
  EXPECT_EQ(f.read("A:\\", "*.TXT"), 0);
  EXPECT_TRUE(f.found);
  kavri::show_not_found(f.p());
  // "ファイルが見つかりません。"
  EXPECT_EQ(f.row(24).substr(0, 8), "\x83\x74\x83\x40\x83\x43\x83\x8b");
}

// A directory the user may not read lists ".." alone, the way back up, with the not-found
// message due; nothing of what it holds.
TEST(ReadDirectory, UnreadableDirectoryListsOnlyTheWayBack) {
  // File permissions do not stop root, so under that user the directory would be readable and the
  // test would fail.
  testing_support::run_unprivileged([] {
    ListingFixture f;
    f.tree.file("locked/in");
    // The permissions go last: with mode 0 already set, the file inside could not be created.
    chmod(f.tree.path("locked").c_str(), 0);
    EXPECT_EQ(f.read("A:\\LOCKED\\"), 0);
    EXPECT_EQ(f.names(), (Names{".."}));
  });
}

TEST(ReadDirectory, HostNamesThatAreNotShortNamesGetAliases) {
  ListingFixture f;
  f.tree.file("very long name.tar.gz");
  f.tree.file("bad\xff\xfe.txt");
  f.tree.file("Makefile");
  // The space, the second dot and the overlong name do not fit 8.3, nor do the bytes FF FE; still
  // none of the three files may be dropped.
  ASSERT_EQ(f.read("A:\\"), 2);
  for (const std::string& name : f.names()) {
    EXPECT_EQ(name.size(), 12u) << name;
    // Position 8 holds either the dot of an extension or the first of four blanks.
    EXPECT_EQ(name[8] == '.' || name.substr(8) == "    ", true) << name;
  }
}

TEST(ListDirectory, ResultsAndOrder) {
  ListingFixture f;
  for (const char* name : {"c", "a", "b"}) f.tree.file(name);
  f.tree.dir("d");
  std::vector<kavri::FindRecord> records;
  using kavri::SearchResult;
  EXPECT_EQ(kavri::list_directory(f.p(), "", nullptr, nullptr, "*.*", records),
            SearchResult::NOT_FOUND);
  EXPECT_EQ(kavri::list_directory(f.p(), "A:\\", nullptr, nullptr, "*.ZZ", records),
            SearchResult::NOT_FOUND);
  // D holds no files, but its search still returns records, which the filter then rejects. That is
  // why the result differs from NOT_FOUND.
  EXPECT_EQ(kavri::list_directory(f.p(), "A:\\D", kavri::is_file_record, nullptr, "*.*", records),
            SearchResult::NONE_KEPT);
  // A bare "A:" works as well as "A:\". The filter drops directory d, and the comparison function
  // sorts the files, which were made in the order c, a, b.
  ASSERT_EQ(kavri::list_directory(f.p(), "A:", kavri::is_file_record, kavri::compare_record_names,
                                  "*.*", records),
            SearchResult::FOUND);
  ASSERT_EQ(records.size(), 3u);
  // Records hold the DOS name in upper case without padding; the stored form is made later, when
  // entries are filled in.
  EXPECT_STREQ(dos::record_name(records[0].data()), "A");
  EXPECT_STREQ(dos::record_name(records[2].data()), "C");
  // A search text longer than its 80-byte buffer is refused, never cut.
  EXPECT_EQ(
      kavri::list_directory(f.p(), "A:\\" + std::string(90, 'X'), nullptr, nullptr, "*.*", records),
      SearchResult::NOT_FOUND);
}

TEST(ListDirectory, OutOfHeapIsNothingFound) {
  ListingFixture f;
  // With no heap the records cannot be collected, and the caller gets the same result as for an
  // empty search although the file is there.
  f.options.heap_bytes = 0;
  f.tree.file("a");
  std::vector<kavri::FindRecord> records;
  EXPECT_EQ(kavri::list_directory(f.p(), "A:\\", nullptr, nullptr, "*.*", records),
            kavri::SearchResult::NOT_FOUND);
}

TEST(ReadDirectory, NoNameBlockStopsReadingWithTheHeapMessage) {
  ListingFixture f;
  // Room for three name blocks, while the tree has ten files, so the fourth entry is the first to
  // fail.
  f.options.arena_bytes = 16 * 3;
  for (int i = 0; i < 10; ++i) f.tree.file("f" + std::to_string(i));
  std::string message;
  f.p();
  // As above, the check must be queued ahead of the key to see the message before it is answered.
  f.host.then([&](const pc98::Machine& m) { message = pc98::row_text(m.vram, 24); });
  f.host.type(" ");
  // Three blocks of 16 bytes: three entries, then the heap-failure message.
  EXPECT_EQ(f.read("A:\\"), 2);
  EXPECT_TRUE(f.host.script_done());
  // The seven bytes are a blank and three double-byte characters.
  EXPECT_EQ(message.substr(0, 7), " \x83\x71\x81\x5b\x83\x76") << message;
  EXPECT_EQ(f.names(), (std::vector<std::string>{"f0          ", "f1          ", "f2          "}));
}

}  // namespace

namespace {

TEST(QueryVolume, DriveKinds) {
  ListingFixture f(";N=" + std::string() +
                   "/tmp,net=\\\\SERVER\\SHARE,label=NETDISK;S=,subst=A:\\SUB");
  // N: has to point into the fixture's own tree, whose path is known only now, so the full mount
  // list is set here, before f.p() is first called.
  f.options.kavmount = "A=" + f.tree.root() + ",label=MAINDISK" + ";N=" + f.tree.path("net") +
                       ",net=\\\\SERVER\\SHARE,label=NETDISK" + ";S=,subst=A:\\SUB";
  f.tree.file("sub/inner/x");
  f.tree.file("net/dir/y");
  struct Case {
    const char* path;
    kavri::DriveKind kind;
    const char* label;
  } cases[] = {
      {"A:\\", kavri::DRIVE_LOCAL, "MAINDISK"},
      {"A:\\SUB\\", kavri::DRIVE_LOCAL, "MAINDISK"},
      {"A:", kavri::DRIVE_LOCAL, "MAINDISK"},
      {"N:\\DIR\\", kavri::DRIVE_NETWORK, "NETDISK"},
      {"S:\\INNER\\", kavri::DRIVE_REDIRECTED, "MAINDISK"},
      {"S:", kavri::DRIVE_REDIRECTED, "MAINDISK"},
  };
  for (const auto& c : cases) {
    // Starts with a wrong value, so a query that does not write the label fails the test.
    std::string label = "junk";
    // S: stands for A:\SUB, so it reports its own kind but the label of the drive behind it.
    EXPECT_EQ(kavri::query_volume(f.p(), c.path, label), c.kind) << c.path;
    EXPECT_EQ(label, c.label) << c.path;
  }
}

TEST(ReadDirectory, NetworkDriveWithoutParentGetsASyntheticOne) {
  ListingFixture f(";N=/tmp,net=\\\\SERVER\\SHARE");
  f.options.kavmount = "A=" + f.tree.root() + ";N=" + f.tree.path("net") + ",net=\\\\SERVER\\SHARE";
  f.tree.file("net/dir/y");
  f.tree.file("dir/z");
  // The network drive's search returns no "..": the listing still offers a way up, synthetic,
  // even for a directory whose search finds nothing at all; a local one does not.
  ASSERT_EQ(f.read("N:\\DIR\\"), 1);
  EXPECT_EQ(f.names(), (Names{"..", "y           "}));
  kavri::draw_entry_details(f.p(), 0);
  // The made-up ".." has a date and time of zero. DOS years count from 1980, which gives 80-00-00.
  EXPECT_EQ(f.cells(34, 2, 32), "d---w   < dir >   80-00-00 00:00");
  ASSERT_EQ(f.read("N:\\GONE\\"), 0);
  EXPECT_EQ(f.names(), (Names{".."}));
  EXPECT_EQ(f.read("A:\\GONE\\"), 0);
  EXPECT_EQ(f.names(), (Names{".."}));
  // A ".." added for a missing directory is no search result.
  EXPECT_FALSE(f.found);
  // On a local drive the search's own ".." is taken.
  ASSERT_EQ(f.read("A:\\DIR\\"), 1);
  EXPECT_EQ(f.names(), (Names{"..", "z           "}));
  // A real ".." carries the directory's date, which tells it apart from the made-up one with date
  // 0.
  EXPECT_NE(f.p().store.date(0), 0);
}

TEST(ReadDirectory, DirectoryThatChangesOrVanishesBetweenReads) {
  ListingFixture f;
  f.tree.file("sub/a");
  ASSERT_EQ(f.read("A:\\SUB\\"), 1);
  f.tree.file("sub/b");
  // One file comes and one goes, so the last index stays 1 and only the names show that the
  // directory was read again.
  std::filesystem::remove(f.tree.path("sub/a"));
  EXPECT_EQ(f.read("A:\\SUB\\"), 1);
  EXPECT_EQ(f.names(), (Names{"..", "b           "}));
  std::filesystem::remove_all(f.tree.path("sub"));
  EXPECT_EQ(f.read("A:\\SUB\\"), 0);
  EXPECT_EQ(f.names(), (Names{".."})) << "the way back up stays";
  EXPECT_FALSE(f.found);
}

}  // namespace
