#include "vela/http/RequestRunner.h"

#include "engine/core/Log.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/http/IdentityMessages.h"
#include "vela/support/VelaFixture.h"

#include <gtest/gtest.h>

using namespace vela;
using testsupport::HttpCall;

namespace
{
// A request body whose JSON cannot be written: its text is not UTF-8.
struct Unwritable
{
  std::string text = "\xff\xfe";
};
STITCHWORKS_JSON_RECORD(Unwritable, text)

template <class T> struct Outcome
{
  int successes = 0;
  int errors = 0;
  std::optional<T> answer;
  bool nullAnswer = false;
  RequestError error;
  int Calls() const { return successes + errors; }
};

class RequestRunnerTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    _key = testsupport::RandomKey();
    ASSERT_TRUE(_services.Start(_dir.path(), _key)) << "the services stand-in did not start";
    UseSealed(true);
  }

  void UseSealed(bool sealed)
  {
    VelaSettings::Use(testsupport::SettingsFor(_services.ports(), sealed, _key));
  }

  template <class TResponse>
  RequestRunner::SuccessCallback<TResponse> OnSuccess(Outcome<TResponse>& o)
  {
    return [&o](const TResponse* answer)
    {
      ++o.successes;
      if (answer)
        o.answer = *answer;
      else
        o.nullAnswer = true;
    };
  }
  template <class TResponse> RequestRunner::ErrorCallback OnError(Outcome<TResponse>& o)
  {
    return [&o](const RequestError& e)
    {
      ++o.errors;
      o.error = e;
    };
  }

  // Posts a game configuration query and serves frames until its one callback came.
  template <class TRequest = GetGameConfigRequest>
  Outcome<GetGameConfigResponse> PostConfig(const TRequest& body = {}, int maxFrames = 3000)
  {
    Outcome<GetGameConfigResponse> o;
    RequestRunner::Instance()->Post<TRequest, GetGameConfigResponse>(
        RequestType::GetGameConfig, body, false, OnSuccess(o), OnError(o));
    PumpUntil([&] { return o.Calls() > 0; }, maxFrames);
    Pump(3); // a second callback would show here
    return o;
  }

  Outcome<GetLocationResponse> GetLocation()
  {
    Outcome<GetLocationResponse> o;
    RequestRunner::Instance()->Get<GetLocationResponse>(RequestType::IdentityGeoLocation,
                                                        OnSuccess(o), OnError(o));
    PumpUntil([&] { return o.Calls() > 0; });
    Pump(3);
    return o;
  }

  int RequestsReceived(const std::string& endpoint) const
  {
    auto answer = HttpCall("GET", _services.Control("requests"));
    auto value = engine::Json::Parse(answer.body);
    if (!value || !value->contains(endpoint))
      return 0;
    return (*value)[endpoint].get<int>();
  }

  testsupport::TempDir _dir;
  testsupport::ServicesProcess _services;
  std::string _key;
};
} // namespace

TEST_F(RequestRunnerTest, SealedAndPlainAnswersReachTheSuccessCallback)
{
  for (bool sealed : {true, false})
  {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    UseSealed(sealed);
    auto config = PostConfig();
    EXPECT_EQ(config.successes, 1);
    EXPECT_EQ(config.errors, 0);
    ASSERT_TRUE(config.answer);
    EXPECT_EQ(config.answer->BatchSize, 50);
    EXPECT_EQ(config.answer->EngagementTrackerSeconds, 30);
    EXPECT_TRUE(config.answer->UseCrossPromotion);

    auto location = GetLocation();
    EXPECT_EQ(location.successes, 1);
    EXPECT_EQ(location.errors, 0);
    ASSERT_TRUE(location.answer);
    EXPECT_EQ(location.answer->City, "Berlin");
  }
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 2);
}

TEST_F(RequestRunnerTest, LogsEveryStepOfASealedRequestAndNeverTheKey)
{
  engine::LogCapture log;
  auto config = PostConfig();
  ASSERT_EQ(config.successes, 1);
  const std::string url = testsupport::ServicesProcess::Base(_services.ports().config);
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/MakeRequest: Preparing for request GetGameConfig. Debug "
                           "Mode: False Dev Mode: False Background: False"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/MakeRequest: Serialized data. Length: "));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/MakeRequest: {\"idfa\":\"\""));
  EXPECT_TRUE(
      log.Contains("[DEBUG]Vela/InternalHttpWorker: Making Post request to " + url + ". Id: "));
  EXPECT_TRUE(log.Contains("s with response code 200"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/InternalHttpWorker: Received data size: "));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/InternalHttpWorker: Decrypted request contents: "
                           "{\"force_log_level\":false"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/InternalHttpWorker: Invoking request success callback "
                           "for "));
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.find(_key), std::string::npos) << line;
}

struct StatusCase
{
  int status;
  std::string body;
};
void PrintTo(const StatusCase& c, std::ostream* os)
{
  *os << c.status << (c.body.empty() ? " without body" : " with body");
}

class RequestRunnerStatus : public RequestRunnerTest,
                            public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(RequestRunnerStatus, AnyStatusButTwoHundredIsARequestErrorCarryingTheBody)
{
  const StatusCase c = GetParam();
  engine::Json::Value fault = {{"endpoint", "GetGameConfig"}, {"status", c.status}};
  if (!c.body.empty())
    fault["body"] = c.body;
  ASSERT_TRUE(_services.SetFault(engine::Json::Dump(fault)));
  engine::LogCapture log;
  auto o = PostConfig();
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
  ASSERT_TRUE(o.error.Error);
  EXPECT_EQ(o.error.Error->StatusCode, c.status);
  EXPECT_EQ(o.error.Error->Message, c.body);
  EXPECT_TRUE(log.Contains("[WARN]Vela/InternalHttpWorker: Invoking request error callback for "));
  EXPECT_TRUE(log.Contains(". Message: " + c.body));
}

INSTANTIATE_TEST_SUITE_P(Statuses, RequestRunnerStatus,
                         ::testing::Values(StatusCase{204, ""}, StatusCase{500, ""},
                                           StatusCase{500, "database is down"},
                                           StatusCase{404, "no such game"}));

TEST_F(RequestRunnerTest, AReplySlowerThanFiveSecondsEndsInARequestError)
{
  ASSERT_TRUE(_services.SetFault(R"({"endpoint":"GetGameConfig","delay_ms":6500})"));
  auto o = PostConfig({}, 100000);
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
  ASSERT_TRUE(o.error.Error);
  EXPECT_EQ(o.error.Error->StatusCode, 0);
  EXPECT_NE(o.error.Error->Message.find("timed out after 5000 milliseconds"), std::string::npos)
      << o.error.Error->Message;
}

struct AnswerFaultCase
{
  std::string name;
  bool sealed;
  std::string fault; // switches for GetGameConfig, as JSON members
  SDKError expected;
};
void PrintTo(const AnswerFaultCase& c, std::ostream* os)
{
  *os << c.name;
}

class RequestRunnerAnswerFault : public RequestRunnerTest,
                                 public ::testing::WithParamInterface<AnswerFaultCase>
{
};

TEST_P(RequestRunnerAnswerFault, ABadAnswerGivesItsErrorKind)
{
  const AnswerFaultCase c = GetParam();
  UseSealed(c.sealed);
  ASSERT_TRUE(_services.SetFault("{\"endpoint\":\"GetGameConfig\"," + c.fault + "}"));
  auto o = PostConfig();
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, c.expected) << SDKErrorName(o.error.SDKError);
  if (c.expected != SDKError::RequestError)
  {
    ASSERT_TRUE(o.error.Error);
    EXPECT_EQ(o.error.Error->StatusCode, 200);
    EXPECT_EQ(o.error.Error->Message, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RequestRunnerAnswerFault,
    ::testing::Values(
        AnswerFaultCase{"SealedGarbage", true, R"("garbage":true)", SDKError::DecryptionError},
        AnswerFaultCase{"WrongKey", true, R"("wrong_key":true)", SDKError::DecryptionError},
        AnswerFaultCase{"SealedList", true, R"("body":"[1,2]")", SDKError::Exception},
        AnswerFaultCase{"SealedWrongType", true, R"("body":"{\"batch_size\":\"many\"}")",
                        SDKError::Exception},
        AnswerFaultCase{"SealedEmptyText", true, R"("body":"")", SDKError::DecryptionError},
        AnswerFaultCase{"PlainGarbage", false, R"("garbage":true)", SDKError::Exception},
        AnswerFaultCase{"Dropped", true, R"("drop":true)", SDKError::RequestError}),
    [](const auto& info) { return info.param.name; });

TEST_F(RequestRunnerTest, AnEmptyJsonObjectAnswerGivesTheReadersDefaults)
{
  ASSERT_TRUE(_services.SetFault(R"({"endpoint":"GetGameConfig","body":"{}"})"));
  auto o = PostConfig();
  ASSERT_EQ(o.successes, 1);
  EXPECT_EQ(o.answer->BatchSize, 0);
  EXPECT_FALSE(o.answer->UseCrossPromotion);
}

TEST_F(RequestRunnerTest, AnObjectThatCannotBeWrittenIsReportedAtOnceAndNothingIsSent)
{
  engine::LogCapture log;
  Outcome<GetGameConfigResponse> o;
  RequestRunner::Instance()->Post<Unwritable, GetGameConfigResponse>(
      RequestType::GetGameConfig, Unwritable{}, false, OnSuccess(o), OnError(o));
  ASSERT_EQ(o.errors, 1); // before any frame
  EXPECT_EQ(o.error.SDKError, SDKError::JSONSerializationError);
  EXPECT_FALSE(o.error.Error);
  EXPECT_TRUE(log.Contains("[ERROR]Vela/MakeRequest: JSON Serialization failed."));
  Pump(5);
  EXPECT_EQ(o.Calls(), 1);
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 0);
}

TEST_F(RequestRunnerTest, FailuresBeforeSendingAreReportedAtOnce)
{
  // No key while sealing is on.
  VelaSettings noKey = testsupport::SettingsFor(_services.ports(), true, "");
  VelaSettings::Use(noKey);
  Outcome<GetGameConfigResponse> sealing;
  RequestRunner::Instance()->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, {}, false, OnSuccess(sealing), OnError(sealing));
  EXPECT_EQ(sealing.errors, 1);
  EXPECT_EQ(sealing.error.SDKError, SDKError::EncryptionError);

  // No host for the type.
  VelaSettings noHost = testsupport::SettingsFor(_services.ports(), true, _key);
  noHost.ProductionHosts.GameConfig = "";
  VelaSettings::Use(noHost);
  Outcome<GetGameConfigResponse> url;
  RequestRunner::Instance()->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, {}, false, OnSuccess(url), OnError(url));
  EXPECT_EQ(url.errors, 1);
  EXPECT_EQ(url.error.SDKError, SDKError::InvalidRequestURL);

  Pump(5);
  EXPECT_EQ(sealing.Calls() + url.Calls(), 2);
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 0);
}

TEST_F(RequestRunnerTest, AServiceThatIsDownIsARequestErrorWithTheTransportText)
{
  ASSERT_EQ(_services.Stop(), 0);
  auto o = PostConfig();
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.successes, 0);
  EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
  ASSERT_TRUE(o.error.Error);
  EXPECT_EQ(o.error.Error->StatusCode, 0);
  EXPECT_FALSE(o.error.Error->Message.empty());
}

TEST_F(RequestRunnerTest, ABackgroundPostSucceedsWithNullAtOnceAndIsStillSent)
{
  Outcome<GetGameConfigResponse> o;
  RequestRunner::Instance()->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, {}, true, OnSuccess(o), OnError(o));
  EXPECT_EQ(o.successes, 1); // before anything was sent
  EXPECT_TRUE(o.nullAnswer);
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 0);
  ASSERT_TRUE(PumpUntil([&] { return RequestRunner::Instance()->InFlight() == 0; }));
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 1);
  EXPECT_EQ(o.Calls(), 1);
}

TEST_F(RequestRunnerTest, TrackUrlOnlyLogsAndDownloadHandsOverTheBytes)
{
  const std::string base = testsupport::ServicesProcess::Base(_services.ports().crossPromo);
  engine::LogCapture log;
  RequestRunner* runner = RequestRunner::Instance();
  runner->TrackUrl(base + "/track/impression?game=x");
  runner->TrackUrl(base + "/track/nowhere");
  std::vector<uint8_t> bytes;
  int errors = 0;
  runner->Download(
      base + "/videos/promo.mp4", [&](std::vector<uint8_t> b) { bytes = b; }, [&] { ++errors; });
  runner->Download(
      base + "/videos/../../etc", [&](std::vector<uint8_t>) { ADD_FAILURE(); }, [&] { ++errors; });
  runner->Download(
      "file:///etc/hostname", [&](std::vector<uint8_t>) { ADD_FAILURE(); }, [&] { ++errors; });
  ASSERT_TRUE(PumpUntil([&] { return !bytes.empty() && errors == 2 && runner->InFlight() == 0; }));
  Pump(2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "stitchworks-services stand-in video promo.mp4\n");
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/DownloadFile: Downloading file from url " + base +
                           "/videos/promo.mp4"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/TrackUrl: Tracked url " + base + "/track/impression"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/TrackUrl: Failed tracking url " + base + "/track/nowhere"));
}
