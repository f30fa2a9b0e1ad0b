// Kill -9 at chosen moments, as a phone's system kills a game: the saved progress is always
// readable and never older than the last save that completed.

#include "crash/CrashSupport.h"
#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/PreferenceStore.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace crashtest;

namespace
{
constexpr unsigned kSeed = 20261225;
// Writes of a two-level run (the close of the store included): some 200 to 300 to the journal (the
// SDK's commits vary with its requests), 5 to the database inside the checkpoint at the close; the
// kills are drawn below those counts.
constexpr long kJournalWrites = 180;
constexpr long kCheckpointWrites = 5;

// The child of SaveBurstKilledInsideACommitKeepsTheCommitBefore: saves a counter 1, 2, 3 ... in a
// burst, each in its own commit, and kills itself inside the commit of save
// STITCHWORKS_CRASH_CHILD_KILL_AT.
[[maybe_unused]] const bool kSaveBurstChild = []
{
  const char* dir = std::getenv("STITCHWORKS_CRASH_CHILD");
  const char* at = std::getenv("STITCHWORKS_CRASH_CHILD_KILL_AT");
  if (!dir || !at)
    return false;
  const long killAt = std::atol(at);
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  engine::PreferenceStore::SetBeforeCommitHook(
      [killAt](long save)
      {
        if (save == killAt)
          std::raise(SIGKILL);
      });
  engine::PreferenceStore store(dir);
  for (int i = 1; i <= 1000; ++i)
  {
    store.SetInt("counter", i);
    store.SetString("record", std::string(static_cast<size_t>(100 + i % 900), 'a' + i % 26));
    store.Save();
  }
  std::_Exit(0);
}();

struct KilledRun
{
  bool killed = false;
  int completed = 0; // levels the run reported finished
  int after = -1;    // levels the save holds at the next start
  int moved = 0;     // damaged files that start moved aside (each compared with what it found)
};

// A headless run of two levels with a kill switch (`option` `at`) on a data dir of its own, then a
// start of the game on what it left.
KilledRun RunTwoLevelsThenStart(const std::string& option, long at)
{
  KilledRun result;
  TempDir root("stitchworks-crash");
  const fs::path data = root.path() / "data";
  const ProgramRun run =
      Stitchworks({"autoplay", "--levels", "2", option, std::to_string(at)}, data);
  result.completed = static_cast<int>(run.Count("state Finish -> Menu"));
  result.killed = run.code == 128 + SIGKILL;
  if (!result.killed && run.code != 0)
  {
    ADD_FAILURE() << "neither killed nor finished: " << ReadTail(root.path() / "stderr.log");
    return result;
  }
  const auto left = Files(data);
  const ProgramRun start = Stitchworks({"autoplay", "--levels", "0"}, data);
  if (start.code != 0)
  {
    ADD_FAILURE() << "the next start failed: " << ReadTail(root.path() / "stderr.log");
    return result;
  }
  result.moved = CheckMovedAsideFiles(data, left);
  result.after = PlayedLevels(data);
  return result;
}
} // namespace

TEST(SaveCrashTest, SaveBurstKilledInsideACommitKeepsTheCommitBefore)
{
  std::mt19937 random(kSeed);
  for (int trial = 0; trial < 20; ++trial)
  {
    const long killAt = std::uniform_int_distribution<long>(1, 300)(random);
    SCOPED_TRACE("killed inside save " + std::to_string(killAt));
    TempDir dir("stitchworks-crash");
    const ProgramRun run = Start({"/proc/self/exe"},
                                 {{"STITCHWORKS_CRASH_CHILD", dir.path().string()},
                                  {"STITCHWORKS_CRASH_CHILD_KILL_AT", std::to_string(killAt)}},
                                 dir.path() / "child.log");
    ASSERT_EQ(run.code, 128 + SIGKILL);
    engine::LogCapture log;
    engine::PreferenceStore store(dir.path());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store.GetInt("counter", 0), killAt - 1);
    const int last = static_cast<int>(killAt - 1);
    EXPECT_EQ(store.GetString("record").size(), last == 0 ? 0u : 100u + last % 900);
  }
}

// Headless runs of two levels killed at seeded frames, then inside seeded saves, each on a data dir
// of its own: after each kill a start of the game reads the save, and its progress is never below
// the last save that completed.
TEST(SaveCrashTest, AutoplayKilledAtAnyFrameOrInsideASaveNeverLosesACompletedSave)
{
  std::mt19937 random(kSeed);
  int kills = 0;
  for (int trial = 0; trial < 70; ++trial)
  {
    const bool inSave = trial >= 54;
    const long at = inSave ? std::uniform_int_distribution<long>(1, 19)(random)
                           : std::uniform_int_distribution<long>(1, 2300)(random);
    const std::string option = inSave ? "--kill-at-save" : "--kill-at-frame";
    SCOPED_TRACE(option + " " + std::to_string(at));
    const KilledRun killed = RunTwoLevelsThenStart(option, at);
    kills += killed.killed;
    const int completed = killed.completed, after = killed.after;
    // A level's save follows its "Finish -> Menu" line in the same frame: a kill after a frame
    // keeps every reported level; a kill inside a commit loses only the level being saved, if
    // that commit was the level's save (the SDK commits too: its records and events).
    if (inSave)
    {
      EXPECT_GE(after, std::max(0, completed - 1));
      EXPECT_LE(after, completed);
    }
    else
    {
      EXPECT_EQ(after, completed);
    }
  }
  EXPECT_GE(kills, 50);
}

// Headless runs of two levels killed halfway through a write of the store's write-ahead journal
// (a torn frame of a commit), or halfway through a write of the database file inside a checkpoint
// (a torn page the journal still holds), each on a data dir of its own. The next start reads the
// last save that completed: a torn journal frame loses at most the commit it belonged to, a torn
// checkpoint nothing; nothing is damaged, and whatever the store would move aside is the file as
// the kill left it, byte for byte.
TEST(SaveCrashTest, AutoplayKilledInsideAJournalWriteOrACheckpointKeepsTheLastCompletedSave)
{
  struct Point
  {
    const char* option;
    long lastWrite; // the kills are drawn from 1 to this (past a run's last write it just ends)
    int trials;
  };
  const Point points[] = {{"--kill-at-journal-write", kJournalWrites, 24},
                          {"--kill-at-checkpoint-write", kCheckpointWrites, 12}};
  std::mt19937 random(kSeed);
  for (const Point& point : points)
  {
    int kills = 0;
    int moved = 0;
    for (int trial = 0; trial < point.trials; ++trial)
    {
      const long at = std::uniform_int_distribution<long>(1, point.lastWrite)(random);
      SCOPED_TRACE(std::string(point.option) + " " + std::to_string(at));
      const KilledRun killed = RunTwoLevelsThenStart(point.option, at);
      kills += killed.killed;
      moved += killed.moved;
      const int completed = killed.completed, after = killed.after;
      const bool inCheckpoint = std::string_view(point.option) == "--kill-at-checkpoint-write";
      EXPECT_GE(after, inCheckpoint ? completed : std::max(0, completed - 1));
      EXPECT_LE(after, completed);
    }
    EXPECT_EQ(moved, 0) << point.option << ": a kill left a damaged store";
    EXPECT_GE(kills, point.trials / 2) << point.option;
    std::printf("%s: %d runs, %d killed, %d files moved aside\n", point.option, point.trials, kills,
                moved);
  }
}
