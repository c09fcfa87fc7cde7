/*
 * Tests which paths a FileScope lets through for reading or writing. The fixture builds a small
 * tree with two allowed roots, a folder outside them and links that lead out, then the tests ask
 * the scope about paths in it. Further access comes from grants, for chosen files and folders or
 * for read-only side folders. A second FileScope opened on the same grants file plays the part of
 * the next run.
 */
#include "services/file_scope.h"

#include <gtest/gtest.h>

#include "services/tests/test_dir.h"

namespace brenvo::services {
namespace {
namespace fs = std::filesystem;

class FileScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "data" / "autosave");
    fs::create_directories(dir.path() / "docs" / "brenvo-v4" / "sub");
    fs::create_directories(dir.path() / "elsewhere" / "models");
    fs::create_directories(dir.path() / "state");
    writeAll(dir / "elsewhere/secret.txt", "s");
    writeAll(dir / "elsewhere/models/chair.gltf", "{}");
    writeAll(dir / "elsewhere/models/chair.bin", "b");
    // These links sit inside an allowed root but lead out of it, so a check on the path's text
    // alone would let them through.
    fs::create_directory_symlink(dir / "elsewhere", dir / "docs/brenvo-v4/escape");
    fs::create_symlink(dir / "elsewhere/secret.txt", dir / "docs/brenvo-v4/secret-link.txt");
    // The target does not exist, yet writing through the link could create it outside the root, so
    // the scope has to refuse it as well.
    fs::create_symlink(dir / "nowhere", dir / "docs/brenvo-v4/broken");
    // Only these two are roots; "elsewhere" and "state" stay outside, including the scope's own
    // grants file.
    scope.addRoot(dir / "data");
    scope.addRoot(dir / "docs" / "brenvo-v4");
  }
  std::string p(const std::string& rel) const { return (dir.path() / rel).string(); }

  TempDir dir;
  // Must stay declared after `dir`, because members are initialised in declaration order and the
  // path is built from it.
  FileScope scope{dir / "state/granted-paths.json"};
};

struct Case {
  const char* path;
  Access access;
  bool allowed;
};

TEST_F(FileScopeTest, AllowsTheRootsAndRefusesEscapes) {
  // "docs/brenvo-v4-other" starts with the same characters as a root without being inside it, so
  // whole path components have to be compared.
  const Case cases[] = {
      {"data/autosave/x__1.brenv4", Access::write, true},
      {"data/new/folder/deep", Access::write, true},
      {"docs/brenvo-v4", Access::read, true},
      {"docs/brenvo-v4/sub/../table.brenv4", Access::write, true},
      {"docs/brenvo-v4/日本語 の 設計.brenv4", Access::write, true},
      {"docs", Access::read, false},
      {"docs/brenvo-v4-other/x", Access::read, false},
      {"docs/brenvo-v4/../../elsewhere/secret.txt", Access::read, false},
      {"docs/brenvo-v4/escape/secret.txt", Access::read, false},
      {"docs/brenvo-v4/escape/new.txt", Access::write, false},
      {"docs/brenvo-v4/secret-link.txt", Access::read, false},
      {"docs/brenvo-v4/broken", Access::write, false},
      {"docs/brenvo-v4/missing/../../../elsewhere/x", Access::write, false},
      {"elsewhere/secret.txt", Access::read, false},
      {"state/granted-paths.json", Access::read, false},
  };
  for (const Case& c : cases) {
    ScopedPath r = scope.check(p(c.path), c.access);
    EXPECT_EQ(r.ok(), c.allowed) << c.path << ": " << r.error;
    if (!c.allowed) {
      EXPECT_FALSE(r.error.empty());
    }
  }
  // The caller gets the resolved path, with "sub/.." gone, not the text it passed in.
  EXPECT_EQ(scope.check(p("docs/brenvo-v4/sub/../table.brenv4"), Access::read).path,
            dir.path() / "docs/brenvo-v4/table.brenv4");
  EXPECT_FALSE(scope.check("relative/path.txt", Access::read).ok());
  EXPECT_FALSE(scope.check("", Access::read).ok());
  EXPECT_NE(scope.check(p("elsewhere/secret.txt"), Access::read).error.find("outside"),
            std::string::npos);
}

TEST_F(FileScopeTest, ChosenFilesAndFoldersAreRememberedBetweenRuns) {
  scope.grantChosen(p("elsewhere/secret.txt"));
  scope.grantChosen(p("elsewhere/models"), /*folder=*/true);
  // A save dialog can name a file that does not exist yet, so granting must work without it.
  scope.grantChosen(p("elsewhere/not-yet-saved.brenv4"));
  // This scope is given no roots, so whatever it allows below comes from the saved grants alone.
  FileScope nextRun(dir / "state/granted-paths.json");
  for (FileScope* s : {&scope, &nextRun}) {
    EXPECT_TRUE(s->check(p("elsewhere/secret.txt"), Access::write).ok());
    EXPECT_TRUE(s->check(p("elsewhere/not-yet-saved.brenv4"), Access::write).ok());
    EXPECT_TRUE(s->check(p("elsewhere/models/out.png"), Access::write).ok());
    // Leaving the granted folder through ".." is fine here only because secret.txt has a grant of
    // its own; other.txt next to it has none.
    EXPECT_TRUE(s->check(p("elsewhere/models/../secret.txt"), Access::read).ok());
    EXPECT_FALSE(s->check(p("elsewhere/other.txt"), Access::read).ok());
    EXPECT_FALSE(s->check(p("elsewhere"), Access::read).ok());
  }
}

// The mesh gets a full grant and its folder a side grant, so the neighbouring chair.bin can be
// read but not written, and secret.txt one folder up stays closed.
TEST_F(FileScopeTest, SideFilesOfAChosenMeshAreReadOnlyAndOneLevelDeep) {
  scope.grantChosen(p("elsewhere/models/chair.gltf"));
  scope.grantSideFolder(p("elsewhere/models"));
  EXPECT_TRUE(scope.check(p("elsewhere/models/chair.bin"), Access::read).ok());
  EXPECT_FALSE(scope.check(p("elsewhere/models/chair.bin"), Access::write).ok());
  EXPECT_FALSE(scope.check(p("elsewhere/secret.txt"), Access::read).ok());
  EXPECT_FALSE(scope.check(p("elsewhere/models"), Access::write).ok());
  // Side folders are not remembered: the next run starts without them.
  FileScope nextRun(dir / "state/granted-paths.json");
  EXPECT_FALSE(nextRun.check(p("elsewhere/models/chair.bin"), Access::read).ok());
  EXPECT_TRUE(nextRun.check(p("elsewhere/models/chair.gltf"), Access::read).ok());
}

// Both the link's name and the real folder's name must work, whichever one the caller uses.
// Stepping up from the link with ".." still ends outside the root.
TEST_F(FileScopeTest, ARootThatIsALinkIsFollowedButNotWidened) {
  fs::create_directories(dir.path() / "real-docs");
  fs::create_directory_symlink(dir / "real-docs", dir / "linked-docs");
  FileScope s;
  s.addRoot(dir / "linked-docs");
  EXPECT_TRUE(s.check(p("real-docs/a.brenv4"), Access::write).ok());
  EXPECT_TRUE(s.check(p("linked-docs/a.brenv4"), Access::write).ok());
  EXPECT_FALSE(s.check(p("linked-docs/../elsewhere/secret.txt"), Access::read).ok());
}

TEST_F(FileScopeTest, ABrokenGrantsFileStartsEmpty) {
  writeAll(dir / "state/granted-paths.json", "{not json");
  FileScope s(dir / "state/granted-paths.json");
  EXPECT_FALSE(s.check(p("elsewhere/secret.txt"), Access::read).ok());
  // The unreadable file must not block later grants: this one is saved over it, and a fresh scope
  // reads it back.
  s.grantChosen(p("elsewhere/secret.txt"));
  EXPECT_TRUE(FileScope(dir / "state/granted-paths.json")
                  .check(p("elsewhere/secret.txt"), Access::read)
                  .ok());
}

}  // namespace
}  // namespace brenvo::services
