/*
 * Runs the services program as a child process and checks it from outside, over HTTP and through
 * its command line output. A test starts it on a temporary data directory with a random key, sends
 * sealed or plain requests to its ports, and steers it through the control paths for faults,
 * consent, game configuration and remote values. The control paths and the events and consents
 * commands read back what was stored. Start must come before ports() is used, and a second Start
 * over the same directory stands for a restart.
 */
#include "support/ServicesProcess.h"
#include "support/TestVideo.h"
#include "vela/analytics/AnalyticsMessages.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/Crpyto.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/core/Ids.h"
#include "vela/crosspromo/CrossPromoMessages.h"

#include <fstream>
#include <gtest/gtest.h>

using testsupport::ChildProcess;
using testsupport::HttpCall;
using testsupport::ServicesProcess;

namespace
{
struct ProgramRun
{
  // Stays at -1 when the program could not be started, so that a failed start does not read as
  // exit code 0.
  int code = -1;
  std::string out;
};

// Runs the stand-in with `args` to its end and collects its stdout.
ProgramRun RunServices(const std::vector<std::string>& args, const std::filesystem::path& errFile)
{
  std::vector<std::string> argv = {testsupport::ServicesBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess child;
  ProgramRun run;
  if (!child.Start(argv, {}, errFile))
    return run;
  // ReadLine returns lines without their break, so it is put back here. The loop ends when there
  // is no further line to get, and the exit code is collected after that.
  while (auto line = child.ReadLine(15000))
    run.out += *line + "\n";
  run.code = child.Stop(SIGTERM, 15000);
  return run;
}

// A file that cannot be opened reads as empty text, so a missing error file shows up as a message
// not found.
std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ServicesTest : public ::testing::Test
{
protected:
  std::string Url(int port, const std::string& path = "/") const
  {
    return ServicesProcess::Base(port) + path;
  }
  // A sealed POST; the opened answer, or empty when the answer did not open.
  std::optional<std::string> SealedPost(int port, const std::string& path, const std::string& json,
                                        long* status = nullptr)
  {
    auto answer =
        HttpCall("POST", Url(port, path), *vela::Crpyto::Encrypt(json, _key), "text/plain");
    // The status is passed on even when the body does not open, so a caller can tell a refusal
    // from a wrongly sealed answer.
    if (status)
      *status = answer.status;
    return vela::Crpyto::Decrypt(answer.body, _key);
  }

  testsupport::TempDir _dir;
  std::string _key = testsupport::RandomKey();
  // Declared last, so it is destroyed before the directory its program writes to.
  ServicesProcess _services;
};
} // namespace

TEST_F(ServicesTest, HelpListsTheEndpointsAndTheFaultSwitches)
{
  ProgramRun run = RunServices({"--help"}, _dir.path() / "err");
  EXPECT_EQ(run.code, 0);
  for (const char* text : {"GDPRGetConsent",
                           "GDPRSetConsent",
                           "GetGameConfig",
                           "IdentityGeoLocation",
                           "CrossPromo",
                           "Analytics",
                           "http://127.0.0.1:3001/c",
                           "http://127.0.0.1:3004",
                           "status=N",
                           "body=TEXT",
                           "delay=MS",
                           "drop",
                           "garbage",
                           "wrong-key",
                           "times=N",
                           "/_control/faults",
                           "--port-base",
                           "--data-dir",
                           "--answers",
                           "events",
                           "consents"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

TEST_F(ServicesTest, BadArgumentsStopWithAMessage)
{
  struct Case
  {
    std::vector<std::string> args;
    std::string message;
  };
  // A number stands where a string belongs, so the refusal has to name the member by its path,
  // location.city.
  std::ofstream(_dir.path() / "answers.json") << R"({"location": {"city": 5}})";
  for (const Case& c :
       {Case{{"--fault", "Analytics:explode"}, "--fault \"Analytics:explode\": unknown switch"},
        Case{{"--answers", (_dir.path() / "answers.json").string()},
             "location.city: expected a string"},
        Case{{"--port-base", "x"}, "--port-base"},
        Case{{"--consent", "maybe"}, "--consent: unknown consent case \"maybe\""}})
  {
    const auto err = _dir.path() / "bad.err";
    // Without this, a message left by the case before could satisfy the check for a run that wrote
    // none.
    std::filesystem::remove(err);
    ProgramRun run = RunServices(c.args, err);
    EXPECT_EQ(run.code, 2) << c.message;
    EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
  }
}

TEST_F(ServicesTest, SealedRequestsGetSealedAnswersAndUnopenableOnesAreRefused)
{
  ASSERT_TRUE(_services.Start(_dir.path(), _key));
  const auto& p = _services.ports();
  long status = 0;
  auto config =
      SealedPost(p.config, "/", engine::Json::ToJson(vela::GetGameConfigRequest{}), &status);
  EXPECT_EQ(status, 200);
  ASSERT_TRUE(config);
  vela::GetGameConfigResponse answer;
  ASSERT_TRUE(engine::Json::FromJson(*config, answer));
  EXPECT_EQ(answer.BatchSize, 50);

  // Well sealed, but with another key: the refusal comes back as plain text, which is why its body
  // is compared without opening it.
  auto wrong = HttpCall("POST", Url(p.config),
                        *vela::Crpyto::Encrypt("{}", testsupport::RandomKey()), "text/plain");
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.body, "the body does not open with the shared key");

  // Without --debug the same port also takes unsealed JSON and answers it unsealed, so the member
  // can be searched for directly in the body.
  auto plain = HttpCall("POST", Url(p.config), "{\"idfa\":\"x\"}", "application/json");
  EXPECT_EQ(plain.status, 200);
  EXPECT_NE(plain.body.find("\"batch_size\":50"), std::string::npos);

  // The error names the endpoint behind the path: /c on the consent port is GDPRGetConsent.
  auto notJson = HttpCall("POST", Url(p.consent, "/c"), "{", "application/json");
  EXPECT_EQ(notJson.status, 400);
  EXPECT_NE(notJson.body.find("GDPRGetConsent request: not valid JSON"), std::string::npos);
}

TEST_F(ServicesTest, DebugModeTakesPlainJsonOnly)
{
  ASSERT_TRUE(_services.Start(_dir.path(), _key, {"--debug"}));
  const auto& p = _services.ports();
  // Sealed with the right key, so the refusal is down to --debug and not to a body that fails to
  // open.
  auto sealed = HttpCall("POST", Url(p.config), *vela::Crpyto::Encrypt("{}", _key), "text/plain");
  EXPECT_EQ(sealed.status, 400);
  EXPECT_NE(sealed.body.find("takes plain JSON only"), std::string::npos);
  // The config port serves two things by method: a GET is answered with the location, a POST with
  // the game configuration.
  auto location = HttpCall("GET", Url(p.config), "", "text/plain");
  EXPECT_EQ(location.status, 200);
  EXPECT_EQ(location.body,
            R"({"continent":"Europe","country":"DE","region":"Berlin","city":"Berlin"})");
}

TEST_F(ServicesTest, FaultsFromTheCommandLineAndTheControlEndpoint)
{
  ASSERT_TRUE(
      _services.Start(_dir.path(), _key, {"--fault", "Analytics:status=503,body=maintenance"}));
  const auto& p = _services.ports();
  const std::string batch = R"({"data":[{"event_id":"e1","event_type":"t"}]})";
  auto down = HttpCall("POST", Url(p.analytics), batch, "application/json");
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.body, "maintenance");

  // This replaces the command line fault instead of stacking on it: after its single 500 the next
  // request gets 200, not 503 again.
  EXPECT_TRUE(_services.SetFault(R"({"endpoint":"Analytics","status":500,"times":1})"));
  EXPECT_EQ(HttpCall("POST", Url(p.analytics), batch, "application/json").status, 500);
  auto ok = HttpCall("POST", Url(p.analytics), batch, "application/json");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, R"({"ok":true})");

  EXPECT_TRUE(_services.SetFault(R"({"endpoint":"GDPRGetConsent","drop":true})"));
  // A dropped request is recognised by the client's error text, as no HTTP answer arrives.
  auto dropped = HttpCall("POST", Url(p.consent, "/c"), "{}", "application/json");
  EXPECT_FALSE(dropped.error.empty());
  EXPECT_TRUE(_services.ClearFaults());
  EXPECT_EQ(HttpCall("POST", Url(p.consent, "/c"), "{}", "application/json").status, 200);
  EXPECT_EQ(HttpCall("GET", _services.Control("faults")).body, "{}");

  auto refused = HttpCall("POST", _services.Control("faults"), R"({"endpoint":"Nowhere"})",
                          "application/json");
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("unknown endpoint"), std::string::npos);
}

TEST_F(ServicesTest, ReceivedEventsAreKeptAcrossRestartsAndListed)
{
  ASSERT_TRUE(_services.Start(_dir.path(), _key));
  // The null user_id and the empty event_data array must come back unchanged in the listings
  // below, so events have to be kept as received.
  const std::string batch =
      R"({"data":[{"event_id":"e1","event_type":"session_start","user_id":null,"event_data":[]}]})";
  auto sealed = HttpCall("POST", Url(_services.ports().analytics),
                         *vela::Crpyto::Encrypt(batch, _key), "text/plain");
  EXPECT_EQ(vela::Crpyto::Decrypt(sealed.body, _key), R"({"ok":true})");
  // An event without event_id is refused, and the listings below show that it was not stored
  // either.
  auto noId = HttpCall("POST", Url(_services.ports().analytics), R"({"data":[{"event_type":"x"}]})",
                       "application/json");
  EXPECT_EQ(noId.status, 400);
  // Stopping with exit code 0 and starting again on the same directory makes the listings below
  // depend on what reached the disk.
  ASSERT_EQ(_services.Stop(), 0);

  ASSERT_TRUE(_services.Start(_dir.path(), _key));
  HttpCall("POST", Url(_services.ports().analytics),
           R"({"data":[{"event_id":"e2","event_type":"level_event"}]})", "application/json");
  // A client that timed out re-sends: each event_id is acknowledged but stored once.
  for (int i = 0; i < 2; ++i)
    for (const char* id : {"e1", "e2"})
      EXPECT_EQ(
          HttpCall("POST", Url(_services.ports().analytics),
                   std::string(R"({"data":[{"event_id":")") + id + R"(","event_type":"copy"}]})",
                   "application/json")
              .status,
          200);
  // The four repeats carry the type copy, yet the list shows the types first sent, in order of
  // arrival: the first event of an id wins and a repeat changes nothing.
  EXPECT_EQ(HttpCall("GET", _services.Control("events")).body,
            R"([{"event_id":"e1","event_type":"session_start","user_id":null,"event_data":[]},)"
            R"({"event_id":"e2","event_type":"level_event"}])");
  // The events command reads the same data directory while the server is still running, and prints
  // one JSON object per line where the control path returns an array.
  ProgramRun listed =
      RunServices({"events", "--data-dir", _dir.path().string()}, _dir.path() / "err");
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out,
            "{\"event_id\":\"e1\",\"event_type\":\"session_start\",\"user_id\":null,"
            "\"event_data\":[]}\n{\"event_id\":\"e2\",\"event_type\":\"level_event\"}\n");
  ProgramRun counted =
      RunServices({"events", "--count", "--data-dir", _dir.path().string()}, _dir.path() / "err");
  EXPECT_EQ(counted.out, "2\n");
}

TEST_F(ServicesTest, AnswersComeFromTheFileAndConsentIsRemembered)
{
  // The consent part gives no texts, {crosspromo} is a placeholder for the program's own address,
  // and the second game has the bundle id that the test asks with.
  std::ofstream(_dir.path() / "answers.json") << R"({
    "consent": {"needs_consent": false, "has_consent": false},
    "location": {"continent": "Asia", "country": "JP", "region": "Tokyo", "city": "Tokyo"},
    "cross_promo": [{"GameId": "g1", "AndroidBundleId": "com.other", "Url": "{crosspromo}/videos/g1.mp4"},
                    {"GameId": "self", "AndroidBundleId": "com.stitchworks.game"}]
  })";
  ASSERT_TRUE(
      _services.Start(_dir.path(), _key, {"--answers", (_dir.path() / "answers.json").string()}));
  const auto& p = _services.ports();
  EXPECT_NE(HttpCall("GET", Url(p.config), "", "application/json").body.find("\"city\":\"Tokyo\""),
            std::string::npos);

  vela::BaseRequest query;
  query.UserAdvertisingId = "ad-1";
  auto before = SealedPost(p.consent, "/c", engine::Json::ToJson(query));
  ASSERT_TRUE(before);
  vela::GetConsentResponse first;
  ASSERT_TRUE(engine::Json::FromJson(*before, first));
  EXPECT_FALSE(first.NeedsConsent);
  EXPECT_FALSE(first.HasConsent);
  EXPECT_EQ(first.Text.lang, "en"); // left out of the file: the default texts

  // The file says has_consent false; the choice stored for ad-1 takes precedence over it in the
  // next query.
  vela::SetConsentRequest choice;
  choice.UserAdvertisingId = "ad-1";
  choice.AdsConsent = true;
  EXPECT_EQ(SealedPost(p.consent, "/s", engine::Json::ToJson(choice)), R"({"acknowledged":true})");
  vela::GetConsentResponse after;
  ASSERT_TRUE(
      engine::Json::FromJson(*SealedPost(p.consent, "/c", engine::Json::ToJson(query)), after));
  EXPECT_TRUE(after.HasConsent);
  EXPECT_TRUE(after.AdsConsent);

  vela::GetCrossPromotionRequest promo;
  promo.BundleId = "com.stitchworks.game";
  std::vector<vela::GetCrossPromotionResponse> games;
  ASSERT_TRUE(
      engine::Json::FromJson(*SealedPost(p.crossPromo, "/", engine::Json::ToJson(promo)), games));
  ASSERT_EQ(games.size(), 1u); // never the asking game itself
  EXPECT_EQ(games[0].GameId, "g1");
  EXPECT_EQ(games[0].Url, Url(p.crossPromo, "/videos/g1.mp4"));
  // Videos are the files of the stand-in's video dir (the content's), by name only.
  EXPECT_EQ(HttpCall("GET", games[0].Url).status, 404);
  const testsupport::HttpResult video = HttpCall("GET", Url(p.crossPromo, "/videos/testcard.mp4"));
  EXPECT_EQ(video.status, 200);
  std::ifstream shipped(testsupport::TestVideo(), std::ios::binary);
  EXPECT_EQ(video.body, std::string(std::istreambuf_iterator<char>(shipped), {}));
  // The name decodes to ../crosspromo/testcard.mp4. It is refused as a path, although testcard.mp4
  // by itself was served just above.
  EXPECT_EQ(HttpCall("GET", Url(p.crossPromo, "/videos/..%2Fcrosspromo%2Ftestcard.mp4")).status,
            404);
}

TEST_F(ServicesTest, ConsentChoicesAreKeptPerDeviceAnsweredAndListed)
{
  ASSERT_TRUE(_services.Start(_dir.path(), _key));
  const int port = _services.ports().consent;
  // An answer that does not open becomes empty text, which is not JSON, so the failure is reported
  // here and no empty optional is dereferenced.
  auto query = [&](const std::string& device)
  {
    vela::BaseRequest q;
    q.UserAdvertisingId = vela::kZeroGuid; // two phones with limited tracking share the id
    q.DeviceId = device;
    vela::GetConsentResponse answer;
    EXPECT_TRUE(engine::Json::FromJson(SealedPost(port, "/c", engine::Json::ToJson(q)).value_or(""),
                                       answer));
    return answer;
  };
  // The default answer asks for consent, with every text of the dialog filled in.
  const vela::GetConsentResponse first = query("phone-a");
  EXPECT_TRUE(first.NeedsConsent);
  EXPECT_FALSE(first.HasConsent);
  // The count pins the number of texts: a text added to the dialog needs a new number here and a
  // default in the program, or the loop below finds it empty.
  const auto texts = engine::Json::ToValue(first.Text);
  EXPECT_EQ(texts.size(), 49u);
  for (const auto& [member, text] : texts.items())
    EXPECT_FALSE(text.get<std::string>().empty()) << member;

  // Both choices are stored before either is read back. Were they kept under the shared
  // advertising id, the false of phone-b would overwrite the true of phone-a and the first check
  // below would fail.
  for (const auto& [device, ads] : {std::pair{"phone-a", true}, std::pair{"phone-b", false}})
  {
    vela::SetConsentRequest choice;
    choice.UserAdvertisingId = vela::kZeroGuid;
    choice.DeviceId = device;
    choice.AdsConsent = ads;
    ASSERT_EQ(SealedPost(port, "/s", engine::Json::ToJson(choice)), R"({"acknowledged":true})");
  }
  for (const auto& [device, ads] : {std::pair{"phone-a", true}, std::pair{"phone-b", false}})
  {
    const vela::GetConsentResponse answer = query(device);
    EXPECT_TRUE(answer.HasConsent) << device;
    EXPECT_EQ(answer.AdsConsent, ads) << device;
  }
  // Same advertising id but a device that made no choice, so nothing may be inherited from the
  // other two.
  EXPECT_FALSE(query("phone-c").HasConsent);

  const std::string listed =
      R"([{"device_id":"phone-a","idfa":"00000000-0000-0000-0000-000000000000","ads_consent":true},)"
      R"({"device_id":"phone-b","idfa":"00000000-0000-0000-0000-000000000000","ads_consent":false}])";
  EXPECT_EQ(HttpCall("GET", _services.Control("consents")).body, listed);
  _services.Stop();
  ProgramRun run =
      RunServices({"consents", "--data-dir", _dir.path().string()}, _dir.path() / "err");
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find(R"({"device_id":"phone-b","idfa":)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(R"("ads_consent":true})"), std::string::npos) << run.out;
}

TEST_F(ServicesTest, AConsentThatCannotBeStoredIsNotAcknowledged)
{
  // A directory that is not empty sits at the path of the file. It can be neither written as a
  // file nor replaced by a rename, so storing the choice fails even for root.
  std::filesystem::create_directories(_dir.path() / "consents.json" / "in the way");
  ASSERT_TRUE(_services.Start(_dir.path(), _key));
  vela::SetConsentRequest choice;
  choice.UserAdvertisingId = "ad-1";
  auto answer = HttpCall("POST", Url(_services.ports().consent, "/s"),
                         *vela::Crpyto::Encrypt(engine::Json::ToJson(choice), _key), "text/plain");
  // The body is read without opening it: the failure text arrives unsealed and names the file.
  EXPECT_NE(answer.status, 200);
  EXPECT_NE(answer.body.find("consents.json"), std::string::npos) << answer.body;
}

TEST_F(ServicesTest, ConsentCasesAndGameConfigurationAreSetWhileServing)
{
  ASSERT_TRUE(_services.Start(_dir.path(), _key, {"--consent", "not_needed"}));
  const auto& p = _services.ports();
  // Nothing is stored for ad-2 in this test, so the answer comes from the consent case in force.
  auto consentAnswer = [&]
  {
    vela::BaseRequest query;
    query.UserAdvertisingId = "ad-2";
    vela::GetConsentResponse answer;
    EXPECT_TRUE(engine::Json::FromJson(
        SealedPost(p.consent, "/c", engine::Json::ToJson(query)).value_or(""), answer));
    return std::tuple{answer.NeedsConsent, answer.HasConsent, answer.AdsConsent};
  };
  EXPECT_EQ(consentAnswer(), std::tuple(false, false, false));
  struct Case
  {
    const char* name;
    std::tuple<bool, bool, bool> answer; // needs, has, ads
  };
  // Each case replaces the one before in the running program. The cases refused and needed differ
  // in the second value: a refusal counts as an answer given, so it reads true, true, false
  // against true, false, false.
  for (const Case& c : {Case{"given", {true, true, true}}, Case{"refused", {true, true, false}},
                        Case{"needed", {true, false, false}}})
  {
    const std::string body = std::string(R"({"case":")") + c.name + "\"}";
    EXPECT_EQ(HttpCall("POST", _services.Control("consent"), body, "application/json").status, 200);
    EXPECT_EQ(consentAnswer(), c.answer) << c.name;
  }

  EXPECT_EQ(HttpCall("POST", _services.Control("game_config"),
                     R"({"force_log_level":true,"log_level":3})", "application/json")
                .status,
            200);
  vela::GetGameConfigResponse config;
  ASSERT_TRUE(engine::Json::FromJson(
      SealedPost(p.config, "/", engine::Json::ToJson(vela::GetGameConfigRequest{})).value_or(""),
      config));
  EXPECT_TRUE(config.ForceLogLevel);
  EXPECT_EQ(config.LogLevel, 3);
  EXPECT_EQ(config.BatchSize, 50) << "members left out keep their values";

  // Remote values are strings even when they hold numbers: "350" is taken here, while the bare 5
  // further down is refused.
  EXPECT_EQ(HttpCall("POST", _services.Control("remote_values"), R"({"coins_per_level":"350"})",
                     "application/json")
                .status,
            200);
  EXPECT_EQ(HttpCall("GET", Url(p.config, "/remote_values")).body, R"({"coins_per_level":"350"})");

  for (auto [what, body, message] :
       {std::tuple{"game_config", R"({"batch_size":"many"})", "batch_size: expected an integer"},
        std::tuple{"consent", R"({"case":"later"})", "unknown consent case \"later\""},
        std::tuple{"remote_values", R"({"coins":5})", "[\"coins\"]: expected a string"},
        std::tuple{"consent", R"({"ads_consent":1})", "\"ads_consent\": expected true or false"}})
  {
    auto answer = HttpCall("POST", _services.Control(what), body, "application/json");
    EXPECT_EQ(answer.status, 400) << body;
    EXPECT_NE(answer.body.find(message), std::string::npos) << answer.body;
  }
}
