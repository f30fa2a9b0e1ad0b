/*
 * Exercises the request runner end to end against child processes that play the services, and
 * checks which callback fires, with which error, and what reaches the log. The fixture starts the
 * services and installs settings that share their ports and key; a test then sets a fault or swaps
 * the settings before it sends, because both shape the request that follows. Callbacks write into
 * an Outcome owned by the test, so frames are pumped until a call is counted, then a few more to
 * expose a duplicate. The last parts use small Python servers for TLS, oversized and stalled
 * answers, and an in-memory tap for recording and replay.
 */
#include "vela/http/RequestRunner.h"

#include "engine/core/Log.h"
#include "support/TestVideo.h"
#include "support/VelaFixture.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/http/IdentityMessages.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace vela;
using testsupport::HttpCall;

namespace
{
// A request body whose JSON cannot be written: its text is not UTF-8.
struct Unwritable
{
  // 0xff can occur nowhere in UTF-8, so the text is invalid from its first byte.
  std::string text = "\xff\xfe";
};
STITCHWORKS_JSON_RECORD(Unwritable, text)

// An https server with a certificate it signed itself (Python's ssl and `cryptography`), named for
// 127.0.0.1, answering every GET with a location. Prints "port N" when ready, "missing" when
// Python's `cryptography` package is not there.
const char* const kSelfSignedServer = R"PY(
import datetime, http.server, ipaddress, os, ssl, sys
try:
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
except ImportError:
    print("missing", flush=True)
    sys.exit(3)
folder = sys.argv[1]
key = ec.generate_private_key(ec.SECP256R1())
name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
now = datetime.datetime.now(datetime.timezone.utc)
cert = (x509.CertificateBuilder().subject_name(name).issuer_name(name)
        .public_key(key.public_key()).serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=1))
        .not_valid_after(now + datetime.timedelta(days=1))
        .add_extension(x509.SubjectAlternativeName(
            [x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
        .sign(key, hashes.SHA256()))
cert_file = os.path.join(folder, "cert.pem")
key_file = os.path.join(folder, "key.pem")
open(cert_file, "wb").write(cert.public_bytes(serialization.Encoding.PEM))
open(key_file, "wb").write(key.private_bytes(serialization.Encoding.PEM,
    serialization.PrivateFormat.PKCS8, serialization.NoEncryption()))
class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'{"continent":"Nowhere","country":"XX","region":"","city":""}'
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Answer)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert_file, key_file)
server.socket = context.wrap_socket(server.socket, server_side=True)
print("port", server.server_address[1], flush=True)
server.serve_forever()
)PY";

// A hostile server: "/bomb" answers 200 with a small gzip body that inflates to `argv[1]` MiB of
// zeros, "/trickle" promises a large body and sends ten bytes a second. Prints "port N" when ready.
const char* const kHostileServer = R"PY(
import gzip, http.server, sys, time
inflated_mib = int(sys.argv[1])
bomb = gzip.compress(bytes(inflated_mib << 20), 9)
class Answer(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        if self.path == "/bomb":
            self.send_response(200)
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(bomb)))
            self.end_headers()
            self.wfile.write(bomb)
            return
        self.send_response(200)
        self.send_header("Content-Length", "1000000")
        self.end_headers()
        try:
            while True:
                self.wfile.write(b"0123456789")
                self.wfile.flush()
                time.sleep(1)
        except OSError:
            pass
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
server.daemon_threads = True
print("port", server.server_address[1], flush=True)
server.serve_forever()
)PY";

// Counts the callbacks of one request and keeps what the last of them brought. OnSuccess and
// OnError capture it by reference, so it has to outlive the request.
template <class T> struct Outcome
{
  int successes = 0;
  int errors = 0;
  // Stays empty both when no success came and when one came with a null answer; nullAnswer tells
  // the two apart.
  std::optional<T> answer;
  bool nullAnswer = false;
  // Meaningful only once errors is above zero; until then it is a default-constructed value.
  RequestError error;
  // Adds both kinds, so a success followed by a stray error shows as 2 and not as one of each kind
  // going unnoticed.
  int Calls() const { return successes + errors; }
};

class RequestRunnerTest : public testsupport::VelaFixture
{
protected:
  // The key is made before the services start because they and the settings must hold the same
  // one. A failed start returns here, before any settings are installed.
  void SetUp() override
  {
    VelaFixture::SetUp();
    _key = testsupport::RandomKey();
    ASSERT_TRUE(_services.Start(_dir.path(), _key)) << "the services stand-in did not start";
    UseSealed(true);
  }

  // Swaps the current settings for ones that differ only in sealing. It can be called again in
  // mid-test, as the loop over both modes does; the services process keeps running.
  void UseSealed(bool sealed)
  {
    VelaSettings::Use(testsupport::SettingsFor(_services.ports(), sealed, _key));
  }

  // Copies the answer out of the pointer, so the test can read it after the callback has returned.
  // A null pointer is a legitimate success and is recorded as such.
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
  // A second error overwrites the first, but the count still gives it away.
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
    // maxFrames bounds the wait. If it runs out, the outcome comes back with Calls() at 0 and the
    // caller's own count checks fail. Tests that wait out a real delay pass a larger number.
    Outcome<GetGameConfigResponse> o;
    RequestRunner::Instance()->Post<TRequest, GetGameConfigResponse>(
        RequestType::GetGameConfig, body, false, OnSuccess(o), OnError(o));
    PumpUntil([&] { return o.Calls() > 0; }, maxFrames);
    Pump(3); // a second callback would show here
    return o;
  }

  // The counterpart of PostConfig for a request without a body; the request type alone decides
  // which host is asked.
  Outcome<GetLocationResponse> GetLocation()
  {
    Outcome<GetLocationResponse> o;
    RequestRunner::Instance()->Get<GetLocationResponse>(RequestType::IdentityGeoLocation,
                                                        OnSuccess(o), OnError(o));
    PumpUntil([&] { return o.Calls() > 0; });
    Pump(3);
    return o;
  }

  // Asks the services themselves, through HttpCall and not through the runner under test, so the
  // count does not depend on the runner's own account. An endpoint absent from the answer counts
  // as 0.
  int RequestsReceived(const std::string& endpoint) const
  {
    auto answer = HttpCall("GET", _services.Control("requests"));
    auto value = engine::Json::Parse(answer.body);
    if (!value || !value->contains(endpoint))
      return 0;
    return (*value)[endpoint].get<int>();
  }

  // Declared before the services process: members are destroyed in reverse order, so the process
  // object goes first and the folder it was given goes after it.
  testsupport::TempDir _dir;
  testsupport::ServicesProcess _services;
  std::string _key;
};
} // namespace

TEST_F(RequestRunnerTest, SealedAndPlainAnswersReachTheSuccessCallback)
{
  // Both modes run against the same services process, so the request count checked at the end
  // covers the two passes together.
  for (bool sealed : {true, false})
  {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    UseSealed(sealed);
    engine::LogCapture log;
    auto config = PostConfig();
    EXPECT_EQ(config.successes, 1);
    EXPECT_EQ(config.errors, 0);
    ASSERT_TRUE(config.answer);
    // These are the values the services give when no fault is set; the test of the empty object
    // relies on the contrast with them.
    EXPECT_EQ(config.answer->BatchSize, 50);
    EXPECT_EQ(config.answer->EngagementTrackerSeconds, 30);
    EXPECT_TRUE(config.answer->UseCrossPromotion);

    auto location = GetLocation();
    EXPECT_EQ(location.successes, 1);
    EXPECT_EQ(location.errors, 0);
    ASSERT_TRUE(location.answer);
    EXPECT_EQ(location.answer->City, "Berlin");
    // A plain answer is logged as it came; a sealed one as it opened.
    EXPECT_TRUE(log.Contains(std::string(sealed ? "[DEBUG]Vela/InternalHttpWorker: Decrypted "
                                                  "request contents: {\"continent\":\"Europe\""
                                                : "[DEBUG]Vela/InternalHttpWorker: "
                                                  "{\"continent\":\"Europe\"")));
  }
  // One post in each of two passes. A hidden resend would make this 3 or more.
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 2);
}

TEST_F(RequestRunnerTest, LogsEveryStepOfASealedRequestAndNeverTheKey)
{
  // Starts after SetUp, so the lines searched below are those of this request and not of the
  // fixture's start.
  engine::LogCapture log;
  auto config = PostConfig();
  ASSERT_EQ(config.successes, 1);
  const std::string url = testsupport::ServicesProcess::Base(_services.ports().config);
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/MakeRequest: Preparing for request GetGameConfig. Debug "
                           "Mode: False Dev Mode: False Background: False"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/MakeRequest: Serialized data. Length: "));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/MakeRequest: {\"idfa\":\"\""));
  // Parts that differ from run to run, such as the length, the id and the duration, are not
  // expected literally: the fragments stop just before them or begin just after.
  EXPECT_TRUE(
      log.Contains("[DEBUG]Vela/InternalHttpWorker: Making Post request to " + url + ". Id: "));
  EXPECT_TRUE(log.Contains("s with response code 200"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/InternalHttpWorker: Received data size: "));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/InternalHttpWorker: Decrypted request contents: "
                           "{\"force_log_level\":false"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/InternalHttpWorker: Invoking request success callback "
                           "for "));
  // Looks through all captured lines, not just those matched above, so a new log statement that
  // prints the key fails here too.
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.find(_key), std::string::npos) << line;
}

// One status the services are told to answer with. An empty body means that no body text is asked
// for.
struct StatusCase
{
  int status;
  std::string body;
};
// GoogleTest finds this by argument-dependent lookup and uses it to name a failing case; without
// it the struct would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os)
{
  *os << c.status << (c.body.empty() ? " without body" : " with body");
}

// Each parameter gets a fresh fixture and with it a new services process, so a fault set for one
// case cannot leak into the next.
class RequestRunnerStatus : public RequestRunnerTest,
                            public ::testing::WithParamInterface<StatusCase>
{
};

// 204 is among the cases to show that success means exactly 200 and not the whole 2xx range.
TEST_P(RequestRunnerStatus, AnyStatusButTwoHundredIsARequestErrorCarryingTheBody)
{
  const StatusCase c = GetParam();
  engine::Json::Value fault = {{"endpoint", "GetGameConfig"}, {"status", c.status}};
  // Left out for a case without a body, so the fault carries no body member at all.
  if (!c.body.empty())
    fault["body"] = c.body;
  ASSERT_TRUE(_services.SetFault(engine::Json::Dump(fault)));
  engine::LogCapture log;
  auto o = PostConfig();
  EXPECT_TRUE(log.Contains("s with response code " + std::to_string(c.status)));
  // Sealing is on here, yet an error body is taken as plain text: for "database is down" the
  // logged size must be 16, the length of the text itself, and the same text must arrive as the
  // message.
  EXPECT_TRUE(log.Contains(c.body.empty()
                               ? std::string(" did not receive any data!")
                               : "Received data size: " + std::to_string(c.body.size())));
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
  // Error is optional, so it is asserted before it is dereferenced; going on without it would be
  // undefined behaviour.
  ASSERT_TRUE(o.error.Error);
  EXPECT_EQ(o.error.Error->StatusCode, c.status);
  EXPECT_EQ(o.error.Error->Message, c.body);
  // Failures are logged as warnings, while the success callback is announced at debug level.
  EXPECT_TRUE(log.Contains("[WARN]Vela/InternalHttpWorker: Invoking request error callback for "));
  EXPECT_TRUE(log.Contains(". Message: " + c.body));
}

INSTANTIATE_TEST_SUITE_P(Statuses, RequestRunnerStatus,
                         ::testing::Values(StatusCase{204, ""}, StatusCase{500, ""},
                                           StatusCase{500, "database is down"},
                                           StatusCase{404, "no such game"}));

TEST_F(RequestRunnerTest, AReplySlowerThanFiveSecondsEndsInARequestError)
{
  // 6.5 s is far enough past the 5 s limit that giving up and receiving the late reply cannot be
  // mistaken for each other.
  ASSERT_TRUE(_services.SetFault(R"({"endpoint":"GetGameConfig","delay_ms":6500})"));
  // The limit runs in real time while the pump counts frames, so the frame budget is raised well
  // above the usual 3000 to keep it from ending the wait first.
  auto o = PostConfig({}, 100000);
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
  ASSERT_TRUE(o.error.Error);
  // 0 stands for no HTTP status at all, since no response had arrived when the transfer ended.
  EXPECT_EQ(o.error.Error->StatusCode, 0);
  // libcurl's own text names when it gave up: at 5 s (a busy machine may add a millisecond or
  // two), well before the answer was due.
  const std::string& message = o.error.Error->Message;
  int elapsedMs = 0;
  // sscanf returns 1 only if the fixed words match and a number follows. "Operation timed out
  // after 5001 milliseconds" sets elapsedMs to 5001; any other transport error gives 0 and prints
  // its text.
  ASSERT_EQ(std::sscanf(message.c_str(), "Operation timed out after %d milliseconds", &elapsedMs),
            1)
      << message;
  EXPECT_GE(elapsedMs, 5000) << message;
  EXPECT_LT(elapsedMs, 6500) << message;
}

TEST_F(RequestRunnerTest, TheSettingsRequestTimeOutIsTheOneThatHolds)
{
  VelaSettings settings = testsupport::SettingsFor(_services.ports(), true, _key);
  // One second against a reply due after 2.5 s. Were the usual five seconds still in force, the
  // reply would arrive in time and there would be no error to count.
  settings.HTTPRequestTimeout = 1;
  VelaSettings::Use(settings);
  ASSERT_TRUE(_services.SetFault(R"({"endpoint":"GetGameConfig","delay_ms":2500})"));
  auto o = PostConfig({}, 100000);
  ASSERT_EQ(o.errors, 1);
  ASSERT_TRUE(o.error.Error);
  const std::string& message = o.error.Error->Message;
  int elapsedMs = 0;
  ASSERT_EQ(std::sscanf(message.c_str(), "Operation timed out after %d milliseconds", &elapsedMs),
            1)
      << message;
  // The lower bound shows that the full second was granted, the upper one that the request ended
  // before the reply was due.
  EXPECT_GE(elapsedMs, 1000) << message;
  EXPECT_LT(elapsedMs, 2500) << message;
}

// One way to spoil the configuration answer, the mode it is sent in, and the error kind that must
// come out.
struct AnswerFaultCase
{
  // Also becomes the suffix of the test's name, so it must be unique and hold nothing but letters
  // and digits, or underscores where GoogleTest tolerates them.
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
  // The fault text is spliced in as bare members, without braces of its own: "garbage":true
  // becomes {"endpoint":"GetGameConfig","garbage":true}.
  ASSERT_TRUE(_services.SetFault("{\"endpoint\":\"GetGameConfig\"," + c.fault + "}"));
  engine::LogCapture log;
  auto o = PostConfig();
  EXPECT_EQ(o.successes, 0);
  // A refused answer names the service it came from and why it does not read.
  if (c.expected == SDKError::Exception)
  {
    EXPECT_TRUE(log.Contains(" from the GetGameConfig service (http://127.0.0.1:"));
    EXPECT_TRUE(log.Contains(") does not read: "));
    // That phrase is what the log falls back on without a reason, so a real explanation from the
    // reader is required.
    EXPECT_FALSE(log.Contains("does not read: no reason given"));
  }
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, c.expected) << SDKErrorName(o.error.SDKError);
  // In these cases the HTTP exchange itself went well and only its content was bad, hence status
  // 200 and an empty message. A dropped connection has no such status and is left out.
  if (c.expected != SDKError::RequestError)
  {
    ASSERT_TRUE(o.error.Error);
    EXPECT_EQ(o.error.Error->StatusCode, 200);
    EXPECT_EQ(o.error.Error->Message, "");
  }
}

// The stage that first meets the damage decides the kind. Garbage under sealing fails to open and
// is a DecryptionError; the same garbage sent plain goes straight to the reader and is an
// Exception. The list and the wrong type open correctly and fail only when read, while a sealed
// empty text still counts as a failure to decrypt.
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
  // Absent members are no error, unlike members of the wrong type: they read as 0 and false, where
  // the usual answer has 50 and true.
  EXPECT_EQ(o.answer->BatchSize, 0);
  EXPECT_FALSE(o.answer->UseCrossPromotion);
}

TEST_F(RequestRunnerTest, AnObjectThatCannotBeWrittenIsReportedAtOnceAndNothingIsSent)
{
  engine::LogCapture log;
  Outcome<GetGameConfigResponse> o;
  // Nothing is pumped between this call and the checks, so the error callback has to run inside
  // Post itself.
  RequestRunner::Instance()->Post<Unwritable, GetGameConfigResponse>(
      RequestType::GetGameConfig, Unwritable{}, false, OnSuccess(o), OnError(o));
  ASSERT_EQ(o.errors, 1); // before any frame
  EXPECT_EQ(o.error.SDKError, SDKError::JSONSerializationError);
  // No transfer took place, so there is no status or message to attach.
  EXPECT_FALSE(o.error.Error);
  EXPECT_TRUE(log.Contains("[ERROR]Vela/MakeRequest: JSON Serialization failed."));
  // Gives a second callback or a belated send the frames it would need to show up before the
  // counts are checked.
  Pump(5);
  EXPECT_EQ(o.Calls(), 1);
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 0);
}

TEST_F(RequestRunnerTest, FailuresBeforeSendingAreReportedAtOnce)
{
  engine::LogCapture log;
  // No key while sealing is on.
  VelaSettings noKey = testsupport::SettingsFor(_services.ports(), true, "");
  // The hosts are still valid here, so the missing key is the only thing that can stop the
  // request.
  VelaSettings::Use(noKey);
  Outcome<GetGameConfigResponse> sealing;
  RequestRunner::Instance()->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, {}, false, OnSuccess(sealing), OnError(sealing));
  EXPECT_EQ(sealing.errors, 1);
  EXPECT_EQ(sealing.error.SDKError, SDKError::EncryptionError);
  EXPECT_TRUE(log.Contains("[ERROR]Vela/MakeRequest: Empty encrypted data. Something is wrong!"));

  // No host for the type.
  VelaSettings noHost = testsupport::SettingsFor(_services.ports(), true, _key);
  // The key is back, so sealing succeeds and the empty host is the sole cause. The production host
  // is the one to clear because these settings have both debug and development mode off.
  noHost.ProductionHosts.GameConfig = "";
  VelaSettings::Use(noHost);
  Outcome<GetGameConfigResponse> url;
  RequestRunner::Instance()->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, {}, false, OnSuccess(url), OnError(url));
  EXPECT_EQ(url.errors, 1);
  EXPECT_EQ(url.error.SDKError, SDKError::InvalidRequestURL);
  EXPECT_TRUE(log.Contains("[ERROR]Vela/MakeRequest: Empty URL. Something is seriously wrong!"));

  Pump(5);
  // One error from each post and nothing added by five further frames; both callbacks came from
  // inside Post.
  EXPECT_EQ(sealing.Calls() + url.Calls(), 2);
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 0);
}

TEST_F(RequestRunnerTest, AServiceThatIsDownIsARequestErrorWithTheTransportText)
{
  // The settings keep the ports of the stopped services, so the request goes to an address where
  // nothing listens any more.
  ASSERT_EQ(_services.Stop(), 0);
  auto o = PostConfig();
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.successes, 0);
  EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
  ASSERT_TRUE(o.error.Error);
  EXPECT_EQ(o.error.Error->StatusCode, 0);
  // Only required to be present, because the wording comes from the transport and varies with its
  // version and the platform.
  EXPECT_FALSE(o.error.Error->Message.empty());
}

// A refused connection is over at once: nothing of it is left on the network, so a headless loop
// that waits for network activity between frames does not wait for it, although the request stays
// in flight until the next frame hands its error over.
TEST_F(RequestRunnerTest, ARefusedConnectionLeavesNothingOnTheWireToWaitFor)
{
  ASSERT_EQ(_services.Stop(), 0);
  Outcome<GetGameConfigResponse> o;
  RequestRunner& runner = *RequestRunner::Instance();
  runner.Post<GetGameConfigRequest, GetGameConfigResponse>(RequestType::GetGameConfig, {}, false,
                                                           OnSuccess(o), OnError(o));
  // Post alone need not put the request in flight, so frames are stepped until it is. The loop
  // ends at the first frame that shows it, before a later one could deliver the error.
  for (int i = 0; i < 100 && runner.InFlight() == 0; ++i)
    scene().Step();
  ASSERT_EQ(runner.InFlight(), 1u);
  // Drives the network without running a frame. The 50 rounds bound the loop, so a transfer that
  // never leaves the wire fails the check below and does not hang the test.
  for (int i = 0; i < 50 && runner.OnTheWire() > 0; ++i)
    runner.WaitForActivity(100);
  EXPECT_EQ(runner.OnTheWire(), 0u);
  EXPECT_EQ(runner.InFlight(), 1u);
  EXPECT_EQ(o.Calls(), 0) << "handed over in a frame, not in the wait";
  // Running frames is what delivers the error, and with it the request stops counting as in
  // flight.
  Pump(2, 0);
  EXPECT_EQ(o.errors, 1);
  EXPECT_EQ(runner.InFlight(), 0u);
}

TEST_F(RequestRunnerTest, ABackgroundPostSucceedsWithNullAtOnceAndIsStillSent)
{
  Outcome<GetGameConfigResponse> o;
  // The third argument marks the post as a background one: the caller is told of success
  // immediately and never learns the real result.
  RequestRunner::Instance()->Post<GetGameConfigRequest, GetGameConfigResponse>(
      RequestType::GetGameConfig, {}, true, OnSuccess(o), OnError(o));
  EXPECT_EQ(o.successes, 1); // before anything was sent
  EXPECT_TRUE(o.nullAnswer);
  // Proves the order: the callback has already run, yet the services have seen no request.
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 0);
  // Waits on InFlight and not on the callback count, which reached 1 before the request was sent.
  ASSERT_TRUE(PumpUntil([&] { return RequestRunner::Instance()->InFlight() == 0; }));
  EXPECT_EQ(RequestsReceived("GetGameConfig"), 1);
  // The answer that came back later is not handed over, so the count stays at one.
  EXPECT_EQ(o.Calls(), 1);
}

TEST_F(RequestRunnerTest, TrackUrlOnlyLogsAndDownloadHandsOverTheBytes)
{
  const std::string base = testsupport::ServicesProcess::Base(_services.ports().crossPromo);
  engine::LogCapture log;
  RequestRunner* runner = RequestRunner::Instance();
  // TrackUrl takes no callbacks, so the log is the only place where its result can be seen: one
  // address the services know and one they do not.
  runner->TrackUrl(base + "/track/impression?game=x");
  runner->TrackUrl(base + "/track/nowhere");
  std::vector<uint8_t> bytes;
  int errors = 0;
  // One download that must succeed and three that must fail, which is where the 3 in the wait
  // below comes from. The file URL has to fail even where such a file exists.
  runner->Download(
      base + "/videos/testcard.mp4", [&](std::vector<uint8_t> b) { bytes = b; }, [&] { ++errors; });
  runner->Download(
      base + "/videos/promo.mp4", [&](std::vector<uint8_t>) { ADD_FAILURE(); }, [&] { ++errors; });
  runner->Download(
      base + "/videos/../../etc", [&](std::vector<uint8_t>) { ADD_FAILURE(); }, [&] { ++errors; });
  runner->Download(
      "file:///etc/hostname", [&](std::vector<uint8_t>) { ADD_FAILURE(); }, [&] { ++errors; });
  // The callbacks cover only the downloads; the two tracked URLs report nothing, so the runner
  // must also be empty before their log lines are checked.
  ASSERT_TRUE(PumpUntil([&] { return !bytes.empty() && errors == 3 && runner->InFlight() == 0; }));
  Pump(2);
  std::ifstream shipped(testsupport::TestVideo(), std::ios::binary);
  // istreambuf_iterator reads raw characters without skipping whitespace, which keeps the
  // comparison exact for binary data.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            std::string(std::istreambuf_iterator<char>(shipped), {}));
  EXPECT_EQ(errors, 3);
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/DownloadFile: Downloading file from url " + base +
                           "/videos/testcard.mp4"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/TrackUrl: Tracked url " + base + "/track/impression"));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/TrackUrl: Failed tracking url " + base + "/track/nowhere"));
}

TEST_F(RequestRunnerTest, AnHttpsHostWhoseCertificateIsNotTrustedIsRefused)
{
  testsupport::TempDir dir("stitchworks-tls");
  // The temporary stream is destroyed at the end of this statement, so the script is flushed and
  // closed before Python opens it.
  std::ofstream(dir.path() / "server.py") << kSelfSignedServer;
  testsupport::ChildProcess server;
  ASSERT_TRUE(server.Start(
      {"/usr/bin/env", "python3", (dir.path() / "server.py").string(), dir.path().string()}, {},
      dir.path() / "server.log"));
  // The script binds to port 0 and lets the system choose, so this line is both the signal that it
  // is listening and the only source of the port number.
  const std::optional<std::string> ready = server.ReadLine(30000);
  if (!ready || *ready == "missing")
    GTEST_SKIP() << "python3 with the cryptography package (Debian python3-cryptography) is "
                    "needed for the TLS check";
  ASSERT_EQ(ready->rfind("port ", 0), 0u) << *ready;
  // Drops the five characters of "port ", so "port 43210" yields 43210.
  const std::string url = "https://127.0.0.1:" + ready->substr(5);

  // The server does answer over TLS to a client that skips the checks ...
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The asterisk turns off proxies for all hosts; a proxy set in the environment could otherwise
  // take this local request.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
  // Verification is switched off for this control request alone. It shows that the server works,
  // so the refusals that follow can be put down to the certificate.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  // curl_easy_setopt is variadic, so the unary plus is needed to turn the captureless lambda into
  // a plain function pointer before it is passed.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char* data, size_t size, size_t count, void* user)
      {
        static_cast<std::string*>(user)->append(data, size * count);
        // libcurl treats any other number than the bytes it offered as a write error and aborts
        // the transfer.
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
  curl_easy_cleanup(curl);
  EXPECT_NE(body.find("Nowhere"), std::string::npos);

  // ... but the SDK, in every mode, refuses a certificate no trusted authority signed.
  for (bool sealed : {true, false})
  {
    SCOPED_TRACE(sealed ? "sealed" : "plain");
    VelaSettings settings = testsupport::SettingsFor(_services.ports(), sealed, _key);
    settings.DevelopmentMode = false;
    // The sealed pass runs with debug mode off and the plain pass with it on. Both host sets get
    // the same URL, so whichever one the mode selects leads to this server.
    settings.DebugMode = !sealed;
    settings.ProductionHosts.Identity = url;
    settings.DebugHosts.Identity = url;
    VelaSettings::Use(settings);
    auto o = GetLocation();
    EXPECT_EQ(o.successes, 0);
    ASSERT_EQ(o.errors, 1);
    EXPECT_EQ(o.error.SDKError, SDKError::RequestError);
    ASSERT_TRUE(o.error.Error);
    EXPECT_EQ(o.error.Error->StatusCode, 0);
    // Status 0 alone would also fit a refused connection; the word in the message ties the failure
    // to the certificate check.
    EXPECT_NE(o.error.Error->Message.find("certificate"), std::string::npos)
        << o.error.Error->Message;
  }
}

// Adds a Python server with its own folder to the usual fixture. A test calls StartServer first
// and asserts that the URL is not empty before using it.
class RequestRunnerHostileServer : public RequestRunnerTest
{
protected:
  // Starts the hostile server; its base URL, or empty.
  std::string StartServer(int inflatedMib)
  {
    std::ofstream(_serverDir.path() / "server.py") << kHostileServer;
    if (!_server.Start({"/usr/bin/env", "python3", (_serverDir.path() / "server.py").string(),
                        std::to_string(inflatedMib)},
                       {}, _serverDir.path() / "server.log"))
      return {};
    const std::optional<std::string> ready = _server.ReadLine(30000);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // timeout and an unexpected first line both end as an empty URL.
    if (!ready || ready->rfind("port ", 0) != 0)
      return {};
    return "http://127.0.0.1:" + ready->substr(5);
  }

  // Comes before the process so that it is destroyed after it, as the process writes its log
  // there.
  testsupport::TempDir _serverDir{"stitchworks-hostile"};
  testsupport::ChildProcess _server;
};

TEST_F(RequestRunnerHostileServer, AnAnswerPastItsCapIsAnUnreadableAnswerAfterAtMostTheCap)
{
  // 60 MiB once inflated: past both the API cap and the download cap.
  const std::string base = StartServer(60);
  ASSERT_FALSE(base.empty());
  VelaSettings settings = testsupport::SettingsFor(_services.ports(), false, _key);
  settings.DevelopmentMode = false;
  settings.DebugMode = true;
  // Debug mode is on, so the debug host is the one used. The path is part of the setting because
  // the server compares the requested path with "/bomb" exactly.
  settings.DebugHosts.Identity = base + "/bomb";
  VelaSettings::Use(settings);
  engine::LogCapture log;
  auto o = GetLocation();
  EXPECT_EQ(o.successes, 0);
  ASSERT_EQ(o.errors, 1);
  EXPECT_EQ(o.error.SDKError, SDKError::Exception);
  // 1048576 is 1 MiB. A body of zeros is tiny while compressed and its Content-Length states that
  // small size, so the limit has to be applied to the inflated bytes.
  EXPECT_TRUE(log.Contains("is larger than 1048576 bytes"));

  int completes = 0, errors = 0;
  // The same body against the larger download limit: 60 MiB is 62914560 bytes, above the 52428800
  // (50 MiB) named in the log.
  RequestRunner::Instance()->Download(
      base + "/bomb", [&](std::vector<uint8_t>) { ++completes; }, [&] { ++errors; });
  ASSERT_TRUE(PumpUntil([&] { return completes + errors > 0; }, 100000));
  Pump(3);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.Contains("is larger than 52428800 bytes; not downloaded"));
}

TEST_F(RequestRunnerHostileServer, ADownloadThatStallsFailsWithOneCallback)
{
  // The size matters only to "/bomb", which this test does not ask for, so the smallest one keeps
  // the start quick.
  const std::string base = StartServer(1);
  ASSERT_FALSE(base.empty());
  RequestRunner* runner = RequestRunner::Instance();
  // The server sends ten bytes each second, so the line is never fully silent and the stall has to
  // be judged by how little arrives. At that rate the promised 1000000 bytes would take 100000
  // seconds.
  runner->SetStallSeconds(2); // 30 s in the product
  int completes = 0, errors = 0;
  runner->Download(
      base + "/trickle", [&](std::vector<uint8_t>) { ++completes; }, [&] { ++errors; });
  ASSERT_TRUE(PumpUntil([&] { return completes + errors > 0; }, 1000000));
  Pump(3);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(runner->InFlight(), 0u);
  // Set back because the value belongs to the runner and not to the one download.
  runner->SetStallSeconds(RequestRunner::kDefaultStallSeconds);
}

namespace
{
// Keeps what it records and gives it back on replay, `shift` frames later.
struct MemoryTap : TransferTap
{
  bool replaying = false;
  // Added to a recorded frame number on replay: an outcome from frame 12 with a shift of 40 is due
  // in frame 52.
  long shift = 0;
  std::vector<std::pair<HttpMethod, std::string>> started;
  std::vector<TransferOutcome> outcomes;
  // How many replays have been asked for so far. Sequence numbers start at 1, so the one wanted is
  // always next + 1.
  size_t next = 0;

  bool Replays() const override { return replaying; }
  uint64_t Started(HttpMethod method, const std::string& url, long) override
  {
    started.emplace_back(method, url);
    // The size after the append, so the first transfer gets 1, the second 2, matching what Replay
    // looks for.
    return started.size();
  }
  void HandedOver(const TransferOutcome& outcome) override { outcomes.push_back(outcome); }
  Replayed Replay(HttpMethod method, const std::string& url, long) override
  {
    Replayed r;
    // Searched by sequence number and not by position, because outcomes are stored in the order
    // they were handed over, which may differ from the order of starting.
    auto found = std::find_if(outcomes.begin(), outcomes.end(),
                              [&](const TransferOutcome& o) { return o.sequence == next + 1; });
    // Advanced even when nothing matches, so one miss does not shift all later requests onto the
    // wrong outcome.
    ++next;
    // The method and URL must agree as well; a run that asks for something else gets an empty
    // Replayed and not another request's answer.
    if (found == outcomes.end() || found->method != method || found->url != url)
      return r;
    r.kind = Replayed::Kind::Outcome;
    r.outcome = *found;
    r.outcome.frame += shift;
    return r;
  }
};
} // namespace

// Recorded, a transfer's outcome and the frame it was handed over in go to the tap; replayed, the
// same answers come back in the same frames (relative to the start) with the services down.
TEST_F(RequestRunnerTest, ATappedRunnerRecordsEachOutcomeAndReplaysItWithoutTheNetwork)
{
  UseSealed(false);
  auto tap = std::make_shared<MemoryTap>();
  RequestRunner::SetTap(tap);
  struct Reset
  {
    // The tap is set statically and would outlive the test, so a destructor removes it, also when
    // a failed ASSERT returns early.
    ~Reset() { RequestRunner::SetTap(nullptr); }
  } reset;
  const std::string base = testsupport::ServicesProcess::Base(_services.ports().crossPromo);
  RequestRunner& runner = *RequestRunner::Instance();

  // One run: a location, a download and a refused fetch, each handed over in some frame.
  auto play = [&](long& locationFrame, long& downloadFrame, std::string& country,
                  std::vector<uint8_t>& bytes, int& errors)
  {
    // Frames are counted from the start of each run, which makes the recorded and the replayed
    // numbers comparable.
    const long start = scene().time().frameCount();
    Outcome<GetLocationResponse> location;
    runner.Get<GetLocationResponse>(
        RequestType::IdentityGeoLocation,
        [&](const GetLocationResponse* answer)
        {
          locationFrame = scene().time().frameCount() - start;
          country = answer ? answer->Country : "";
        },
        OnError(location));
    runner.Download(
        base + "/videos/testcard.mp4",
        [&](std::vector<uint8_t> b)
        {
          bytes = std::move(b);
          downloadFrame = scene().time().frameCount() - start;
        },
        [&] { ++errors; });
    runner.Download(
        "file:///etc/hostname", [&](std::vector<uint8_t>) { ADD_FAILURE(); }, [&] { ++errors; });
    // A failed ASSERT leaves only this lambda, not the test; the checks after the call still run.
    ASSERT_TRUE(PumpUntil([&] { return runner.InFlight() == 0; }));
    EXPECT_EQ(location.errors, 0);
  };
  long locationFrame = -1, downloadFrame = -1;
  std::string country;
  std::vector<uint8_t> bytes;
  int errors = 0;
  const long recordStart = scene().time().frameCount();
  play(locationFrame, downloadFrame, country, bytes, errors);
  // Three, because the refused file URL passes through the tap like the others and is replayed as
  // a failure later.
  ASSERT_EQ(tap->started.size(), 3u);
  ASSERT_EQ(tap->outcomes.size(), 3u);
  // Starts are recorded in call order: the location is 0, the download 1, the file URL 2.
  EXPECT_EQ(tap->started[1].second, base + "/videos/testcard.mp4");
  EXPECT_EQ(errors, 1);
  ASSERT_FALSE(bytes.empty());
  ASSERT_FALSE(country.empty());

  ASSERT_EQ(_services.Stop(), 0);
  Pump(5);
  tap->replaying = true;
  // The distance between the two starts, taken with no frame in between. If recording began at
  // frame 10 and replay begins at 90, the shift is 80, and an outcome from frame 14 returns in 94,
  // four frames in both times.
  tap->shift = scene().time().frameCount() - recordStart;
  long replayLocation = -1, replayDownload = -1;
  std::string replayCountry;
  std::vector<uint8_t> replayBytes;
  int replayErrors = 0;
  play(replayLocation, replayDownload, replayCountry, replayBytes, replayErrors);
  EXPECT_EQ(replayLocation, locationFrame);
  EXPECT_EQ(replayDownload, downloadFrame);
  EXPECT_EQ(replayCountry, country);
  EXPECT_EQ(replayBytes, bytes);
  EXPECT_EQ(replayErrors, 1);
  EXPECT_EQ(tap->started.size(), 3u) << "nothing started on the network";
}
