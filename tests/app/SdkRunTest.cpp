/*
 * Runs the game with its SDK talking over HTTP to a local services process, and checks the outcome
 * from both sides: exit codes, output lines, preferences and files of the game, and the requests
 * and events the services received. The services have to be started before the settings are
 * written, because their ports are known only then. Runs within a test share the data dir, so a
 * later run meets what an earlier one left there, such as unsent events, a cached video or a
 * consent answer. Settings that cannot be used end the run with exit code 2.
 */
#include "engine/storage/Json.h"
#include "engine/storage/PreferenceStore.h"
#include "support/CommandFixture.h"
#include "support/ServicesProcess.h"
#include "support/TestVideo.h"
#include "vela/core/Constants.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::HttpCall;
using testsupport::ServicesProcess;

namespace
{
// Reads the bytes as they are. A file that does not open gives an empty string, so a missing log
// fails the check for its text.
std::string ReadAll(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs of the game with the SDK pointed at a services stand-in of the test's own.
class SdkRunTest : public CommandFixture
{
protected:
  // Settings as shipped, but on the stand-in's ports.
  std::string WriteSettings(const ServicesProcess::Ports& p)
  {
    // The file lies in the data dir, so a test that wipes the dir has to do it before calling
    // this. Each call overwrites the last file, and the newest ports count.
    std::filesystem::create_directories(dir);
    const auto file = dir / "settings.json";
    // The analytics and remote value ports land inside address strings, which the next raw piece
    // closes with its quote. The ones under LocalPorts are bare numbers.
    std::ofstream(file) << R"({"DebugMode": true, "DevelopmentMode": true, "LogLevel": 2,
      "OrvoGameId": "stitchworks", "AndroidBannerAdUnitId": "sim-banner",
      "AndroidInterstitialAdUnitId": "sim-interstitial",
      "AndroidRewardedVideoAdUnitId": "sim-rewarded",
      "DebugHosts": {"Analytics": "http://127.0.0.1:)"
                        << p.analytics << R"("},
      "RemoteValues": {"url": "http://127.0.0.1:)"
                        << p.config << R"(/remote_values"},
      "LocalPorts": {"Consent": )"
                        << p.consent << R"(, "GameConfig": )" << p.config << R"(, "CrossPromo": )"
                        << p.crossPromo << "}}";
    return file.string();
  }

  // The fixture is built anew for each test, so no test meets the services' data of another.
  testsupport::TempDir _servicesDir;
};
} // namespace

TEST_F(SdkRunTest, SettingsThatDoNotReadRefuseTheRunNamingFileAndField)
{
  std::filesystem::create_directories(dir);
  const auto file = dir / "bad.json";
  // Each row pairs a settings text with what must follow the file's path in the error: the field,
  // with dots for nesting, or the reason the text is not JSON.
  for (const auto& [text, field] :
       {std::pair{R"({"LogLevel": 9})", "LogLevel"},
        std::pair{R"({"Ads": {"interstitial": {"fill": 1}}})", "Ads.interstitial.fill"},
        // Values of the right type out of their range.
        std::pair{R"({"LocalPorts": {"Consent": 70000}})", "LocalPorts.Consent"},
        std::pair{R"({"LocalPorts": {"CrossPromo": -1}})", "LocalPorts.CrossPromo"},
        std::pair{R"({"LocalPorts": {"GameConfig": 0}})", "LocalPorts.GameConfig"},
        std::pair{R"({"HTTPRequestTimeout": -1})", "HTTPRequestTimeout"},
        std::pair{R"({"HTTPRequestTimeout": 0})", "HTTPRequestTimeout"},
        std::pair{R"({"Ads": {"interstitial": {"loadSeconds": -1}}})",
                  "Ads.interstitial.loadSeconds"},
        std::pair{R"({"Ads": {"rewarded": {"playSeconds": -0.5}}})", "Ads.rewarded.playSeconds"},
        std::pair{R"({"Ads": {"banner": {"revenue": -1}}})", "Ads.banner.revenue"},
        std::pair{R"({"Ads": {"banner": {"loadSeconds": 1e300}}})", "Ads.banner.loadSeconds"},
        // Text after a NUL byte is not ignored.
        std::pair{"{\"LogLevel\": 2}\0{\"LogLevel\": 9}", "not valid JSON: a NUL byte"}})
  {
    // The length of a C string ends at the NUL, which would cut the last row down to its valid
    // first half. That half is 15 characters; the 16 added are the NUL and the second object, 31
    // bytes in all. The other rows are written at their plain length.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << std::string_view(text, std::char_traits<char>::length(text) +
                                      (std::string_view(field).starts_with("not valid") ? 16 : 0));
    EXPECT_EQ(Run({"autoplay", "--levels", "0", "--settings", file.string()}), 2) << text;
    EXPECT_NE(err.str().find(file.string() + ": " + field), std::string::npos) << err.str();
  }
  // The ad switches of the command line keep the same rule as the settings file: no negative
  // seconds, and an unknown switch is an error, not ignored.
  for (const auto& [ad, expected] :
       {std::pair{"interstitial:sometimes", "unknown switch \"sometimes\""},
        std::pair{"interstitial:delay=-1", "\"delay\" needs a number of seconds >= 0"},
        std::pair{"rewarded:play=-3", "\"play\" needs a number of seconds >= 0"}})
  {
    EXPECT_EQ(Run({"autoplay", "--levels", "0", "--ad", ad}), 2) << ad;
    EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
  }
}

// A FIFO would block the reader for ever, a device would fill its memory: only a regular file of
// a sane size is read, by the game and by the stand-in.
TEST_F(SdkRunTest, SettingsThatAreNotARegularFileAreRefusedWithoutReadingThem)
{
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "settings.fifo";
  // Nobody opens this FIFO for writing, so a plain open for reading would wait for ever and hang
  // the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto big = dir / "big.json";
  // One byte over the limit. Blanks alone are not valid JSON either, so the expected reason also
  // shows that the size is checked before the text is parsed.
  std::ofstream(big) << std::string(engine::Json::kMaxFileBytes + 1, ' ');
  for (const auto& [file, reason] :
       {std::pair{fifo, "is not a regular file"},
        std::pair{std::filesystem::path("/dev/zero"), "is not a regular file"},
        std::pair{big, "is larger than"}})
  {
    EXPECT_EQ(Run({"autoplay", "--levels", "0", "--settings", file.string()}), 2) << file;
    EXPECT_NE(err.str().find(file.string() + ": " + reason), std::string::npos) << err.str();

    testsupport::ChildProcess services;
    const auto log = dir / "services.log";
    // Removed in each round, so that the reason found in the log was written for this file and not
    // for the one before.
    std::filesystem::remove(log);
    ASSERT_TRUE(services.Start(
        {testsupport::ServicesBinary(), "--port-base", "0", "--settings", file.string()}, {}, log));
    // The wait has a limit, so a services process that blocks on the FIFO or keeps reading the
    // device fails here rather than stopping the whole test run.
    EXPECT_EQ(services.Wait(10000), 2) << file;
    EXPECT_NE(ReadAll(log).find(reason), std::string::npos) << ReadAll(log);
  }
}

TEST_F(SdkRunTest, ARunWithTheStandInDownPlaysOnAndTheNextRunSendsWhatWaited)
{
  ServicesProcess services;
  ASSERT_TRUE(services.Start(_servicesDir.path(), ""));
  const std::string settings = WriteSettings(services.ports());
  // Started only to be given real ports, then stopped: the first run's settings point at ports
  // that the services have left.
  services.Stop();

  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--settings", settings}), 0) << err.str();
  EXPECT_NE(out.str().find("autoplay: 3 level(s) finished"), std::string::npos) << out.str();
  EXPECT_TRUE(engine::PreferenceStore(dir).HasKey(vela::Constants::EventData))
      << "the first session's events wait for the service";

  // The service comes back on ports of its own: the ones it had may have been taken by another
  // program while it was down (the stand-in refuses a taken port), and the stored events go to
  // whatever address the next run's settings give.
  ASSERT_TRUE(services.Start(_servicesDir.path(), ""));
  // No level is needed: starting the game on the same data dir is enough to send the stored
  // events.
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--settings", WriteSettings(services.ports())}), 0)
      << err.str();
  // Counts of exactly one, since the first run's requests found the services down and only this
  // run's arrived.
  EXPECT_EQ(services.Requests("GDPRGetConsent"), 1);
  EXPECT_EQ(services.Requests("GetGameConfig"), 1);
  EXPECT_EQ(services.Requests("IdentityGeoLocation"), 1);
  // The events the services collected. The first run was the first start on this data dir, so
  // first_open among them comes from the stored events.
  const std::string events = HttpCall("GET", services.Control("events")).body;
  for (const char* type : {"\"first_open\"", "\"session_start\"", "\"ad_request\"", "\"ad_load\""})
    EXPECT_NE(events.find(type), std::string::npos) << type;
  EXPECT_FALSE(engine::PreferenceStore(dir).HasKey(vela::Constants::EventData))
      << "nothing left waiting";
}

TEST_F(SdkRunTest, ThreeLevelsAgainstTheStandInMakeTheWholeChainOnce)
{
  ServicesProcess services;
  ASSERT_TRUE(services.Start(_servicesDir.path(), ""));
  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--settings", WriteSettings(services.ports())}), 0)
      << err.str();
  // One request each over three levels: these are asked once in a run, not once a level.
  for (const char* endpoint : {"GDPRGetConsent", "GetGameConfig", "IdentityGeoLocation"})
    EXPECT_EQ(services.Requests(endpoint), 1) << endpoint;
  const std::string events = HttpCall("GET", services.Control("events")).body;
  EXPECT_NE(events.find("\"first_open\""), std::string::npos);
  EXPECT_NE(events.find("\"session_start\""), std::string::npos);
  EXPECT_FALSE(engine::PreferenceStore(dir).HasKey(vela::Constants::EventData));
}

TEST_F(SdkRunTest, ARunWithCrossPromotionOnEndsWithTheFirstGameNotInstalledCached)
{
  ServicesProcess services;
  ASSERT_TRUE(services.Start(_servicesDir.path(), ""));
  // The shipped settings' switch and simulated phone, which has the first two games installed.
  std::string settings = WriteSettings(services.ports());
  {
    // The temporary stream lives until the end of the full expression, long enough for the string
    // to be filled from its buffer.
    auto json = engine::Json::Parse(
        std::string(std::istreambuf_iterator<char>(std::ifstream(settings).rdbuf()), {}));
    ASSERT_TRUE(json);
    (*json)["UseCrossPromotion"] = true;
    (*json)["Device"]["installedPackages"] = {"com.stitchworks.dentalrush",
                                              "com.stitchworks.bonedoctor"};
    std::ofstream(settings) << engine::Json::Dump(*json);
  }
  ASSERT_EQ(Run({"autoplay", "--levels", "1", "--settings", settings}), 0) << err.str();
  // One request for the list of games and one for a single video: the two installed games are
  // passed over without fetching theirs.
  EXPECT_EQ(services.Requests("CrossPromo"), 1);
  EXPECT_EQ(services.Requests("video"), 1);
  const auto video = dir / "VelaCrossVideos" / "pawclinic.mp4";
  // An assertion that stops the test, because file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(video));
  // The services hand out the test video, so an equal size means that the download was completed.
  EXPECT_EQ(std::filesystem::file_size(video),
            std::filesystem::file_size(testsupport::TestVideo()));
  engine::PreferenceStore store(dir);
  EXPECT_NE(store.GetString(vela::Constants::CrossPromotionData).find("\"GameId\":\"pawclinic\""),
            std::string::npos);
  EXPECT_TRUE(store.HasKey(vela::Constants::CrossPromotionCacheTime));

  // The next run finds it cached and asks for nothing.
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--settings", settings}), 0) << err.str();
  // Still one in total: the services kept running and count over both runs.
  EXPECT_EQ(services.Requests("CrossPromo"), 1);
}

TEST_F(SdkRunTest, TheBotAnswersTheConsentDialogOfAFirstStartAndTheNextStartIsNotAsked)
{
  struct Case
  {
    // The extra arguments for the run, whether ads consent is expected to be given, and the lines
    // the bot must print on the first start.
    std::vector<std::string> flag;
    bool ads;
    std::vector<const char*> screens;
  };
  // Accepting ends the dialog at its first screen. Refusing leads through the warning and the last
  // screen, and then the support banner appears.
  for (const Case& c : {Case{{}, true, {"consent: screen initial"}},
                        Case{{"--consent", "refuse"},
                             false,
                             {"consent: screen initial", "consent: screen warning",
                              "consent: screen last", "consent: support banner shown"}}})
  {
    SCOPED_TRACE(c.ads ? "accept" : "refuse");
    // Each round has services and a directory of its own, so the request counts below start at
    // zero for both answers.
    testsupport::TempDir servicesDir;
    ServicesProcess services;
    ASSERT_TRUE(services.Start(servicesDir.path(), ""));
    std::filesystem::remove_all(dir); // a first start of the game
    // The settings are written after the wipe above, which would otherwise have deleted them.
    std::vector<std::string> args = {"autoplay", "--levels", "1", "--settings",
                                     WriteSettings(services.ports())};
    args.insert(args.end(), c.flag.begin(), c.flag.end());

    ASSERT_EQ(Run(args), 0) << err.str();
    for (const char* line : c.screens)
      EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
    EXPECT_NE(out.str().find(std::string("consent: dialog closed, ads consent ") +
                             (c.ads ? "given" : "refused")),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("autoplay: 1 level(s) finished"), std::string::npos);
    // What reached the services, so the answer is checked at the receiving end and not only in the
    // game's own lines.
    const std::string consents = HttpCall("GET", services.Control("consents")).body;
    EXPECT_NE(consents.find(std::string("\"ads_consent\":") + (c.ads ? "true" : "false")),
              std::string::npos)
        << consents;

    // The same arguments on the same data dir, --consent included: the bot could answer again, but
    // there must be no dialog to answer.
    ASSERT_EQ(Run(args), 0) << err.str();
    EXPECT_EQ(out.str().find("consent: screen"), std::string::npos) << out.str();
    // Compares two truths: the banner must be there after a refusal and must be absent after an
    // acceptance.
    EXPECT_EQ(out.str().find("consent: support banner shown") != std::string::npos, !c.ads)
        << "consent on record without ads: the banner at start";
    // Both starts ask for the stored consent, but only the first sends an answer, because the
    // second shows no dialog.
    EXPECT_EQ(services.Requests("GDPRGetConsent"), 2);
    EXPECT_EQ(services.Requests("GDPRSetConsent"), 1);
  }
}

TEST_F(SdkRunTest, RemoteValuesAndTheMultipliedClaimReachTheGameAndTheCollector)
{
  ServicesProcess services;
  ASSERT_TRUE(services.Start(_servicesDir.path(), ""));
  // Set before the run, so the values are there when the game asks for them. They are strings,
  // numbers included, and 300 is the coin amount that the claims below are checked against.
  ASSERT_EQ(HttpCall("POST", services.Control("remote_values"),
                     R"({"DontUseRemoteValues": "0", "GainedCoinAtLevel": "300",
                         "InterstitialPosition": "3"})",
                     "application/json")
                .status,
            200);
  ASSERT_EQ(Run({"autoplay", "--levels", "4", "--settings", WriteSettings(services.ports())}), 0)
      << err.str();
  const std::string lines = out.str();
  EXPECT_NE(lines.find("level 1 (id 55): finished"), std::string::npos) << lines;
  // Before each level the bot buys what its coins reach and one video upgrade: 500 - 100 - 200,
  // then the claim.
  EXPECT_NE(lines.find("coins 500 (+300)"), std::string::npos)
      << "a plain claim pays the remote 300\n"
      << lines;
  EXPECT_NE(lines.find("(+1500, multiplier tried)"), std::string::npos)
      << "the fourth level's claim is multiplied: 300 x 5";

  size_t stages = 0; // "frame N: stage X finished in ..."
  // Each search begins one character after the last match, so a line is not counted twice.
  for (size_t at = lines.find(": stage "); at != std::string::npos;
       at = lines.find(": stage ", at + 1))
    ++stages;
  const auto events = engine::Json::Parse(HttpCall("GET", services.Control("events")).body);
  ASSERT_TRUE(events && events->is_array());
  size_t levelEvents = 0;
  std::vector<std::string> rewarded;
  for (const auto& e : *events)
  {
    // An event without a type reads as an empty string and counts as neither kind.
    const std::string type = e.value("event_type", "");
    levelEvents += type == "level_event" ? 1 : 0;
    if (type == "rewarded_coin")
      for (const auto& p : e["event_data"])
        rewarded.push_back(p.value("key", "") + "=" + p.value("value", ""));
  }
  // Without this, no stages and no events would pass as equal.
  EXPECT_GT(stages, 0u);
  EXPECT_EQ(levelEvents, stages) << "one level_event per finished stage";
  // The multiplied claim starts from 400 coins: 300 x 5 = 1500, and 400 + 1500 = 1900. The exact
  // list also shows that the plain claims of the first three levels send no rewarded_coin event,
  // and that the fields come in this order.
  EXPECT_EQ(rewarded, (std::vector<std::string>{"oldCoin=400", "earnCoinAtLevel=300",
                                                "multipliedCoin=1500", "currentCoin=1900"}))
      << lines;
}
