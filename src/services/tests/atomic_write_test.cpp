/*
 * Tests the atomic file write through real files in a temporary folder. The short tests cover
 * contents, permission bits, error texts and the clearing of partial files whose writer has ended.
 * The long one starts a separate writer process, kills it after a random delay and checks that the
 * target still holds one complete generation. Writer and test agree on contents through
 * generationContent, so the test can rebuild what a given generation must look like.
 */
#include "services/atomic_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "services/tests/generation.h"
#include "services/tests/test_dir.h"

extern char** environ;

namespace brenvo::services {
namespace {

std::string write(const std::filesystem::path& target, const std::string& text) {
  return writeFileAtomically(target, std::as_bytes(std::span(text)));
}

// Looks only at the folder itself, not below it, since the tests put the target directly in that
// folder.
std::vector<std::string> partialsIn(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().ends_with(kPartialSuffix))
      found.push_back(e.path().filename());
  }
  return found;
}

TEST(AtomicWrite, CreatesAndReplacesWithoutLeavingTemporaries) {
  TempDir dir;
  const auto target = dir / "設計 1.brenv4";
  ASSERT_EQ(write(target, "first"), "");
  EXPECT_EQ(readAll(target), "first");
  ASSERT_EQ(write(target, "二番目の内容"), "");
  EXPECT_EQ(readAll(target), "二番目の内容");
  // Empty text is a valid write: it truncates the target's contents to nothing instead of being
  // refused.
  ASSERT_EQ(write(target, ""), "");
  EXPECT_EQ(readAll(target), "");
  EXPECT_TRUE(partialsIn(dir.path()).empty());
}

TEST(AtomicWrite, KeepsThePermissionsOfTheReplacedFile) {
  TempDir dir;
  const auto target = dir / "tool";
  writeAll(target, "old");
  // 0751 has execute bits that a newly created ordinary file would not get, so finding it
  // afterwards shows that the mode was carried over.
  ASSERT_EQ(::chmod(target.c_str(), 0751), 0);
  ASSERT_EQ(write(target, "new"), "");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
}

TEST(AtomicWrite, FailuresNameTheCauseAndKeepTheOldFile) {
  TempDir dir;
  {
    std::string error = write(dir / "missing" / "a.txt", "x");
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  }
  std::filesystem::create_directory(dir / "folder");
  EXPECT_NE(write(dir / "folder", "x").find("Is a directory"), std::string::npos);

  // A folder that cannot take new files: the old contents stay and nothing is left behind.
  const auto locked = dir / "locked";
  std::filesystem::create_directory(locked);
  writeAll(locked / "a.txt", "old");
  ::chmod(locked.c_str(), 0555);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_NE(write(locked / "a.txt", "new").find("Permission denied"), std::string::npos);
    EXPECT_EQ(readAll(locked / "a.txt"), "old");
  }
  ::chmod(locked.c_str(), 0755);
}

TEST(AtomicWrite, RemovesTemporariesOfProcessesThatEnded) {
  TempDir dir;
  const auto target = dir / "a.brenv4";
  // Gives a process id that is no longer in use. The child must be waited for, because until then
  // it stays as a zombie and its id still exists.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = ".a.brenv4." + std::to_string(gone) + "-00000000.brenvo-partial";
  // The parent of the test is still running, so a partial file carrying its id counts as another
  // writer's work and must survive the sweep.
  const std::string live = ".a.brenv4." + std::to_string(::getppid()) + "-00000000.brenvo-partial";
  writeAll(dir / stale, "half");
  writeAll(dir / live, "in progress elsewhere");
  ASSERT_EQ(write(target, "whole"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  EXPECT_TRUE(std::filesystem::exists(dir / live));
}

// A writer killed at any moment leaves the old or the new contents, never a mix or a stub.
TEST(AtomicWrite, SurvivesTwoHundredKillsAtRandomMoments) {
  TempDir dir;
  const auto target = dir / "design.brenv4";
  ASSERT_EQ(write(target, generationContent(0)), "");
  std::mt19937 random(20261215);
  // Up to 25 ms, so kills fall at varied points, from process start to well into the rewriting.
  std::uniform_int_distribution<int> delayUs(0, 25000);
  unsigned long nextGen = 1;
  int caughtMidWrite = 0;
  for (int round = 0; round < 200; ++round) {
    std::string first = std::to_string(nextGen);
    std::string victim = WRITE_VICTIM;
    std::string targetText = target.string();
    char* argv[] = {victim.data(), targetText.data(), first.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, victim.c_str(), nullptr, nullptr, argv, environ), 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Holds only if the signal ended the writer. A writer that gave up on a failed write exits
    // with a status instead and fails the test here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

    if (!partialsIn(dir.path()).empty()) ++caughtMidWrite;
    const std::string now = readAll(target);
    auto semi = now.find(';');
    ASSERT_TRUE(now.starts_with("gen:") && semi != std::string::npos) << "round " << round;
    // For "gen:17;gen:17;" the first semicolon is at 6, so two characters from position 4 give 17.
    unsigned long gen = std::stoul(now.substr(4, semi - 4));
    // The length depends on the generation too, so a truncated file fails this comparison as
    // surely as a mixed one.
    ASSERT_EQ(now, generationContent(gen)) << "torn contents in round " << round;
    ASSERT_LT(gen, nextGen + 100000);
    // If the file still holds generation 0 after the first round, this gives max(1, 1) + 1000 =
    // 1001; had it reached 5, the next writer would start at 1006.
    nextGen = std::max(nextGen, gen + 1) + 1000;  // every round writes generations of its own
  }
  EXPECT_GE(caughtMidWrite, 20) << "the kills should land inside writes";
  // The next ordinary write sweeps up what the killed writers left.
  ASSERT_EQ(write(target, "done"), "");
  EXPECT_TRUE(partialsIn(dir.path()).empty());
}

}  // namespace
}  // namespace brenvo::services
