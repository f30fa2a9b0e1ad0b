/*
 * Checks that a recorded autoplay run can be played again without the bot and comes out the same.
 * The tests record a run to a file, wipe the data dir, replay the file and compare the game's
 * output lines and the save. A record that is damaged or was made with other content is refused
 * with exit code 2, while a replay that departs from its record ends with 1. The last test drives
 * the journal of recorded network transfers directly, without a game.
 */
#include "app/InputRecord.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "support/CommandFixture.h"
#include "support/ServicesProcess.h"
#include "vela/core/Constants.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// The game's own lines of a run: what the bot says of its own presses (the hospital's buttons,
// the consent dialog) is the bot's, and a replay has no bot.
std::string GameLines(const std::string& out)
{
  // The hospital's lines are known by how they start; the consent lines carry something before
  // their tag, so that tag is looked for anywhere in the line.
  std::istringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("hospital: ") && line.find(": consent: ") == std::string::npos)
      kept += line + "\n";
  return kept;
}

class RecordReplayTest : public CommandFixture
{
protected:
  // Beside the data dir, not inside it: the tests wipe the data dir between recording and replay,
  // and the record has to outlive that.
  std::filesystem::path record = dir.parent_path() / "run.record";
  engine::LogCapture log;

  std::string Save()
  {
    // This is a run of its own, and its output takes the place of the last run's in out. Copy the
    // lines of a run before calling Save, or they are lost.
    EXPECT_EQ(Run({"prefs", "get", "SaveData"}), 0) << err.str();
    return out.str();
  }
};
} // namespace

TEST_F(RecordReplayTest, ARecordedBotRunReplaysToTheSameSaveAndLines)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--seed", "7", "--record", record.string()}), 0)
      << err.str();
  const std::string lines = GameLines(out.str());
  const std::string save = Save();

  // The recording began on an empty data dir, so the replay has to as well; a save left over would
  // start it at another level with other coins.
  std::filesystem::remove_all(dir);
  // The record's seed counts, not the command line's.
  ASSERT_EQ(Run({"autoplay", "--replay", record.string(), "--seed", "1"}), 0) << err.str();
  EXPECT_EQ(GameLines(out.str()), lines);
  EXPECT_EQ(Save(), save);
}

// The SDK is on with every service refusing at once (the fixture's settings): its answers come
// at the same frames on a replay. A run without the SDK replays without it, though the replay's
// command line does not say so.
TEST_F(RecordReplayTest, TheSdkRunsAsRecordedAndARunOffTheNetworkReplays)
{
  // Only the recording is given --without-sdk. The replay below gets no such option and has to
  // learn it from the record.
  for (const bool withoutSdk : {false, true})
  {
    SCOPED_TRACE(withoutSdk ? "without the SDK" : "with the SDK, its services refusing");
    std::filesystem::remove_all(dir);
    std::vector<std::string> args{"autoplay", "--levels", "2", "--record", record.string()};
    if (withoutSdk)
      args.push_back("--without-sdk");
    ASSERT_EQ(Run(args), 0) << err.str();
    const std::string lines = GameLines(out.str());
    const std::string save = Save();
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The newlines on both sides make this match a whole line of the record, not a part of a
    // longer one.
    EXPECT_NE(text.find(withoutSdk ? "\nsdk off\n" : "\nsdk on\n"), std::string::npos) << text;

    std::filesystem::remove_all(dir);
    ASSERT_EQ(Run({"autoplay", "--replay", record.string()}), 0) << err.str();
    EXPECT_EQ(GameLines(out.str()), lines);
    EXPECT_EQ(Save(), save);
  }
}

TEST_F(RecordReplayTest, ARecordOfOtherContentIsRefusedNamingTheDifference)
{
  // With no levels to play the record is short, and its description of the content is all this
  // test needs.
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--record", record.string()}), 0) << err.str();
  const auto content = dir.parent_path() / "content";
  std::filesystem::copy(STITCHWORKS_SOURCE_DIR "/content/data", content,
                        std::filesystem::copy_options::recursive);
  // A newline at the end leaves the JSON's meaning as it was, so this shows that the files' text
  // is compared, not the values read from it.
  std::ofstream(content / "levels" / "level_055.json", std::ios::app) << "\n";
  std::filesystem::remove(content / "levels" / "level_057.json");
  std::ofstream(content / "levels" / "level_999.json") << "{}";

  // One refusal has to name all three differences, the changed, the missing and the added file,
  // rather than stop at the first.
  EXPECT_EQ(Run({"autoplay", "--replay", record.string(), "--content", content.string()}), 2);
  for (const char* difference :
       {"levels/level_055.json differs", "levels/level_057.json is missing",
        "levels/level_999.json is not in the recorded content"})
    EXPECT_NE(err.str().find(difference), std::string::npos) << difference << "\n" << err.str();
}

TEST_F(RecordReplayTest, ADamagedRecordIsRefusedNamingFileAndLine)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--record", record.string()}), 0) << err.str();
  // The record's header, without its end line.
  std::ifstream in(record);
  std::string good;
  // Lines of network transfers are dropped along with the end line, so that the cases below can
  // number their own transfers from 1.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("end ", 0) != 0 && line.rfind("net-", 0) != 0)
      good += line + "\n";
  // A line that a case adds after the header is reported by its place in the whole file: after a
  // header of 10 lines, the first added line is 11 and the second 12.
  const size_t lines = static_cast<size_t>(std::count(good.begin(), good.end(), '\n'));
  struct Case
  {
    const char* name;
    std::string text;
    std::string where;
  };
  // Where a case adds several lines, the ones before the last are well formed, so the expected
  // number also shows that the reader got past them. Touches may not go back in frames, transfers
  // are numbered from 1 without a gap, and an outcome needs a started transfer that has none yet.
  const Case cases[] = {
      {"not a record", "hello\n", ":1: not a stitchworks record"},
      {"empty", "", ": empty file"},
      {"a touch cut short", good + "touch 12 0 Began 10\n",
       ":" + std::to_string(lines + 1) + ": a touch wants"},
      {"a phase of no touch", good + "touch 12 0 Pressed 1 2 0 0\n",
       ":" + std::to_string(lines + 1) + ": a touch wants"},
      {"frames out of order", good + "touch 12 0 Began 1 2 0 0\ntouch 11 0 Ended 1 2 0 0\n",
       ":" + std::to_string(lines + 2) + ": a touch wants"},
      {"an unknown line", "stitchworks-record 1\nseed x\n", ":2: unknown or malformed line"},
      {"a transfer out of order", good + "net-start 2 5 Get http://a/b\n",
       ":" + std::to_string(lines + 1) + ": net-start wants"},
      {"an outcome of no transfer", good + "net-done 1 5 200 later whole - -\n",
       ":" + std::to_string(lines + 1) + ": net-done wants"},
      {"an answer that is not base64",
       good + "net-start 1 5 Get http://a/b\nnet-done 1 6 200 later whole e30* -\n",
       ":" + std::to_string(lines + 2) + ": net-done wants"},
      {"an outcome twice",
       good + "net-start 1 5 Get http://a/b\nnet-done 1 6 200 later whole e30= -\n"
              "net-done 1 7 200 later whole - -\n",
       ":" + std::to_string(lines + 3) + ": net-done wants"},
  };
  const auto damaged = dir.parent_path() / "damaged.record";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the run reads it. Truncating keeps the tail of a longer earlier case out.
    std::ofstream(damaged, std::ios::trunc) << c.text;
    EXPECT_EQ(Run({"autoplay", "--replay", damaged.string()}), 2);
    EXPECT_NE(err.str().find(damaged.string() + c.where), std::string::npos) << err.str();
  }
}

// A run whose SDK talked to the stand-in replays with the stand-in gone: the SDK's transfers and
// their answers are in the record and come back in their frames, and nothing goes on the network.
TEST_F(RecordReplayTest, ARunAgainstTheServicesReplaysWithTheServicesDown)
{
  testsupport::TempDir servicesDir{"stitchworks-replay-services"};
  testsupport::ServicesProcess services;
  ASSERT_TRUE(services.Start(servicesDir.path(), ""));
  const auto settings = dir.parent_path() / "settings.json";
  testsupport::WriteSdkSettings(settings, services.ports());
  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--seed", "5", "--settings", settings.string(),
                 "--record", record.string()}),
            0)
      << err.str();
  const std::string lines = GameLines(out.str());
  const std::string save = Save();
  // Whether events are still unsent when the run ends is noted, not assumed; the replay has to end
  // in the same state, whichever it was.
  const bool eventsWaiting = engine::PreferenceStore(dir).HasKey(vela::Constants::EventData);
  // Shows that the SDK did reach the services. Without this, a run that never got an answer could
  // pass the comparison below.
  EXPECT_GT(services.Requests("GDPRGetConsent"), 0);
  // Stopped before the replay, so that an answer can come from nowhere but the record.
  services.Stop();
  std::ifstream in(record);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\nnetwork recorded\n"), std::string::npos);
  EXPECT_NE(text.find("\nnet-done 1 "), std::string::npos) << text.substr(0, 2000);

  std::filesystem::remove_all(dir);
  // The settings still name the stopped services' ports, which makes the SDK start transfers to
  // the same addresses as in the record.
  ASSERT_EQ(Run({"autoplay", "--replay", record.string(), "--settings", settings.string()}), 0)
      << err.str();
  EXPECT_EQ(GameLines(out.str()), lines);
  EXPECT_EQ(Save(), save);
  EXPECT_EQ(engine::PreferenceStore(dir).HasKey(vela::Constants::EventData), eventsWaiting)
      << "the analytics answers came from the record, not from a refused connection";

  // A record whose first transfer names another address: the replay stops there, naming it.
  std::string changed = text;
  const size_t start = changed.find("\nnet-start 1 ");
  ASSERT_NE(start, std::string::npos);
  changed.insert(changed.find('\n', start + 1), "/elsewhere");
  std::ofstream(record, std::ios::trunc) << changed;
  std::filesystem::remove_all(dir);
  // The record still reads without complaint, so the failure comes from the run itself and gives
  // 1, not the 2 of a refused record.
  EXPECT_EQ(Run({"autoplay", "--replay", record.string(), "--settings", settings.string()}), 1);
  EXPECT_NE(err.str().find("the replay left the record: transfer #1 ("), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("/elsewhere started in frame"), std::string::npos) << err.str();
}

TEST(ReplayJournalTest, TheFirstTransferOffTheRecordIsNamed)
{
  using Kind = vela::TransferTap::Replayed::Kind;
  // Builds a transfer that started in frame 30 and ended in frame 40. With handedOver false the
  // game never got the outcome during the recording, and the journal answers Never for it.
  auto transfer = [](uint64_t sequence, vela::HttpMethod method, const char* url, bool handedOver)
  {
    app::RecordedTransfer t;
    t.outcome.sequence = sequence;
    t.outcome.method = method;
    t.outcome.url = url;
    t.outcome.frame = 40;
    t.outcome.body = "{}";
    t.startFrame = 30;
    t.handedOver = handedOver;
    return t;
  };
  const std::vector<app::RecordedTransfer> recorded = {
      transfer(1, vela::HttpMethod::Post, "http://127.0.0.1:9/consent", true),
      transfer(2, vela::HttpMethod::Get, "http://127.0.0.1:9/geo", false)};
  using vela::HttpMethod;
  struct Case
  {
    const char* name;
    std::vector<std::pair<HttpMethod, std::string>> started;
    // One entry for each started transfer, in the same order; the loop below reads both lists by
    // one index.
    std::vector<Kind> kinds;
    std::string mismatch;
    std::string unstarted;
  };
  // After a mismatch the message stays with the first one, though later transfers mismatch too.
  // Unstarted looks at how many were started, not whether they matched: two wrong addresses leave
  // it empty, one wrong method leaves #2 to be named. Addresses are escaped in the messages, so a
  // space shows as %20.
  const Case cases[] = {
      {"as recorded",
       {{HttpMethod::Post, "http://127.0.0.1:9/consent"},
        {HttpMethod::Get, "http://127.0.0.1:9/geo"}},
       {Kind::Outcome, Kind::Never},
       "",
       ""},
      {"another url",
       {{HttpMethod::Post, "http://127.0.0.1:9/consent2"}, {HttpMethod::Get, "http://x/y"}},
       {Kind::Mismatch, Kind::Mismatch},
       "transfer #1 (Post http://127.0.0.1:9/consent2, frame 7) does not match the record's, Post "
       "http://127.0.0.1:9/consent started in frame 30",
       ""},
      {"another method",
       {{HttpMethod::Get, "http://127.0.0.1:9/consent"}},
       {Kind::Mismatch},
       "transfer #1 (Get http://127.0.0.1:9/consent, frame 7) does not match the record's, Post "
       "http://127.0.0.1:9/consent started in frame 30",
       "transfer #2 of the record (Get http://127.0.0.1:9/geo, frame 30) was never started"},
      {"one more than recorded",
       {{HttpMethod::Post, "http://127.0.0.1:9/consent"},
        {HttpMethod::Get, "http://127.0.0.1:9/geo"},
        {HttpMethod::Get, "http://127.0.0.1:9/a b"}},
       {Kind::Outcome, Kind::Never, Kind::Mismatch},
       "transfer #3 (Get http://127.0.0.1:9/a%20b, frame 7) is not in the record, which holds 2 "
       "transfer(s)",
       ""},
      {"one fewer",
       {{HttpMethod::Post, "http://127.0.0.1:9/consent"}},
       {Kind::Outcome},
       "",
       "transfer #2 of the record (Get http://127.0.0.1:9/geo, frame 30) was never started"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    app::ReplayJournal journal(recorded);
    for (size_t i = 0; i < c.started.size(); ++i)
    {
      // Every transfer is started in frame 7, though the record says 30, and the first case still
      // matches: the method and the address decide, and the frame only appears in the message.
      const auto replayed = journal.Replay(c.started[i].first, c.started[i].second, 7);
      EXPECT_EQ(replayed.kind, c.kinds[i]) << i;
      if (replayed.kind == Kind::Outcome)
      {
        // The outcome keeps the frame it was recorded in; starting in frame 7 instead of 30 does
        // not move it.
        EXPECT_EQ(replayed.outcome.frame, 40);
        EXPECT_EQ(replayed.outcome.body, "{}");
      }
    }
    EXPECT_EQ(journal.Mismatch(), c.mismatch);
    EXPECT_EQ(journal.Unstarted(), c.unstarted);
  }
}
