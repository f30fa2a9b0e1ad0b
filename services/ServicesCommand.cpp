/*
 * Parses the command line and then does one of three jobs: list the stored events, list the stored
 * consent choices, or serve until a signal comes. The two listings read the data dir directly and
 * return before any server option is built. Serving gathers ports, faults, answers and the cipher
 * key into one ServerOptions, refusing bad input on the way, and moves it into a ServicesServer.
 * The main thread then blocks SIGINT and SIGTERM, starts the server, prints the ready line and
 * sleeps in sigwait until it is time to stop. Bad arguments return 2 and a failed start or an
 * unreadable consent store returns 1.
 */
#include "services/ServicesCommand.h"

#include "engine/storage/DataDir.h"
#include "services/AnswerBoard.h"
#include "services/ConsentStore.h"
#include "services/EventStore.h"
#include "services/ServicesServer.h"
#include "vela/core/VelaSettings.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <openssl/crypto.h>
#include <pthread.h>

namespace services
{
namespace
{
// The ports written here are those of the default base 3000. Keep them in step with portBase and
// with the offsets 1 to 4 that Main adds to it.
const char* const kFooter =
    "\nEndpoints (127.0.0.1 only; ports from --port-base B: consent B+1, configuration and\n"
    "identity B+2, cross promotion B+3, analytics B+4; 0 for a port takes any free one):\n"
    "  GDPRGetConsent       POST http://127.0.0.1:3001/c\n"
    "  GDPRSetConsent       POST http://127.0.0.1:3001/s\n"
    "  GetGameConfig        POST http://127.0.0.1:3002\n"
    "  IdentityGeoLocation  GET  http://127.0.0.1:3002\n"
    "  remote game values   GET  http://127.0.0.1:3002/remote_values\n"
    "  CrossPromo           POST http://127.0.0.1:3003 (videos of --videos under /videos/, "
    "impression\n"
    "                       and click hits under /track/, listed by GET /_control/tracking)\n"
    "  Analytics            POST http://127.0.0.1:3004\n"
    "Bodies are sealed with the key in STITCHWORKS_VELA_KEY (or the one --settings names) when\n"
    "a request's Content-Type is text/plain, plain JSON when it is application/json; --debug\n"
    "takes plain JSON only. Received analytics events are kept in\n"
    "DATA_DIR/analytics-events.jsonl; `stitchworks-services events` lists them. Consent\n"
    "choices are kept per device in DATA_DIR/consents.json and answer that device's next\n"
    "consent query; `stitchworks-services consents` lists them.\n\n";

// Kept apart from kFooter so that Main can print the fault switch text between the two.
const char* const kControlHelp =
    "Control endpoints, on every port:\n"
    "  GET /_control/health, GET|POST|DELETE /_control/faults, GET /_control/events,\n"
    "  GET /_control/requests, GET /_control/advertising_ids, GET /_control/answers,\n"
    "  GET /_control/consents,\n"
    "  POST /_control/consent, POST /_control/remote_values,\n"
    "  POST /_control/game_config, POST /_control/cross_promo, GET /_control/tracking\n"
    "POST /_control/faults takes {\"endpoint\":NAME,\"status\":N,\"body\":TEXT,\"delay_ms\":MS,\n"
    "\"drop\":true,\"garbage\":true,\"wrong_key\":true,\"times\":N}.\n"
    "POST /_control/consent takes {\"case\":\"given\"|\"refused\"|\"needed\"|\"not_needed\"} or\n"
    "the answer's members; POST /_control/game_config takes game configuration members\n"
    "({\"force_log_level\":true,\"log_level\":3,...}); members left out keep their values.\n"
    "POST /_control/cross_promo takes the promoted games, a JSON list of answers.\n";

std::filesystem::path DefaultDataDir()
{
  return engine::DefaultDataDir() / "services";
}

// Complaints go to stderr, which leaves stdout to the listings and the ready line that other
// programs may read.
int Usage(const std::string& message)
{
  std::fprintf(stderr, "stitchworks-services: %s (see --help)\n", message.c_str());
  return 2;
}

// The key from the settings file, else from STITCHWORKS_VELA_KEY.
bool ResolveKey(const std::string& settingsFile, std::string& key, std::string& source,
                std::string* error)
{
  // With no settings file the defaults of VelaSettings stand, and ResolveCipherKey works from
  // those.
  vela::VelaSettings settings;
  if (!settingsFile.empty() && !vela::VelaSettings::LoadFile(settingsFile, settings, error))
    return false;
  key = settings.ResolveCipherKey();
  // Names where the key was looked for, so that Main's messages can point there without printing
  // the key.
  source = settings.CipherKeyVariable.empty() ? std::string("the settings' CipherKey")
                                              : settings.CipherKeyVariable;
  // Wipes this function's second copy of the key. OPENSSL_cleanse is used because a compiler may
  // drop a plain memset on memory that is about to be freed.
  if (settings.CipherKey.size())
    OPENSSL_cleanse(settings.CipherKey.data(), settings.CipherKey.size());
  return true;
}

// One compact JSON object per device: {"device_id":...,"idfa":...,"ads_consent":...}.
int ListConsents(const std::filesystem::path& dataDir)
{
  std::string problem;
  const ConsentStore store(dataDir, &problem);
  // A store that cannot be read ends the listing with 1 and prints nothing on stdout, whereas the
  // server reports the same problem and starts all the same.
  if (!problem.empty())
  {
    std::fprintf(stderr, "stitchworks-services: %s\n", problem.c_str());
    return 1;
  }
  for (const ConsentChoice& choice : store.List())
    std::printf("%s\n", engine::Json::ToJson(choice).c_str());
  std::fflush(stdout);
  return 0;
}

// Prints the stored lines as they stand, one event per line. With countOnly the output is a single
// number, 0 for an empty list.
int ListEvents(const std::filesystem::path& dataDir, bool countOnly)
{
  const auto file = EventStore::FileIn(dataDir);
  const auto lines = EventStore::ReadLines(file);
  if (countOnly)
  {
    std::printf("%zu\n", lines.size());
    return 0;
  }
  for (const auto& line : lines)
    std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return 0;
}
} // namespace

int Main(const std::vector<std::string>& args)
{
  CLI::App app{"stitchworks-services: local stand-ins of the publisher's services (consent, game "
               "configuration, identity, cross promotion, analytics collection)"};
  app.name("stitchworks-services");
  app.footer(std::string(kFooter) + kFaultHelp + "\n" + kControlHelp);
  int portBase = 3000;
  // -1 means "not given". The range checks below keep a user from entering it, so 0 stays free to
  // ask for any free port.
  int consentPort = -1, configPort = -1, crossPromoPort = -1, analyticsPort = -1;
  std::string dataDir;
  std::string answersFile;
  std::string settingsFile;
  std::string videoDir = DefaultVideoDir().string();
  std::vector<std::string> faultSwitchLists;
  bool debug = false;
  bool quiet = false;
  // The upper bound leaves room for the offsets: 65530 + 4 = 65534 is still a valid port.
  app.add_option("--port-base", portBase, "ports are BASE+1 .. BASE+4; 0: any free ports")
      ->check(CLI::Range(0, 65530));
  app.add_option("--consent-port", consentPort, "GDPRGetConsent and GDPRSetConsent")
      ->check(CLI::Range(0, 65535));
  app.add_option("--config-port", configPort, "GetGameConfig and IdentityGeoLocation")
      ->check(CLI::Range(0, 65535));
  app.add_option("--crosspromo-port", crossPromoPort, "CrossPromo")->check(CLI::Range(0, 65535));
  app.add_option("--analytics-port", analyticsPort, "Analytics")->check(CLI::Range(0, 65535));
  app.add_option("--data-dir", dataDir, "where received events and consents are kept")
      ->capture_default_str();
  app.add_option("--answers", answersFile, "JSON file overriding the default answers");
  app.add_option("--videos", videoDir, "folder of the promoted videos served under /videos/")
      ->capture_default_str();
  std::string consentCase;
  app.add_option("--consent", consentCase,
                 "the consent answer: given, refused, needed (default), not_needed");
  app.add_option("--settings", settingsFile, "SDK settings file naming the cipher key");
  app.add_option("--fault", faultSwitchLists, "ENDPOINT:SWITCH[,SWITCH...] (see below)");
  app.add_flag("--debug", debug, "plain JSON bodies only");
  app.add_flag("--quiet", quiet, "no line per request");
  CLI::App* events = app.add_subcommand("events", "list the analytics events received");
  bool countOnly = false;
  events->add_flag("--count", countOnly, "print only how many");
  // Writes the same variable as the top-level --data-dir, so the option works before or after the
  // subcommand's name.
  events->add_option("--data-dir", dataDir, "the stand-in's data dir");
  CLI::App* consents =
      app.add_subcommand("consents", "list the consent choice on record for each device");
  consents->add_option("--data-dir", dataDir, "the stand-in's data dir");

  // CLI11 takes the arguments of a vector from its back, so they are handed over last first:
  // `events --count` becomes {"--count", "events"}.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try
  {
    app.parse(reversed);
  }
  catch (const CLI::CallForHelp& e)
  {
    return app.exit(e);
  }
  catch (const CLI::ParseError& e)
  {
    return Usage(e.what());
  }

  const std::filesystem::path dir =
      dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
  if (events->parsed())
    return ListEvents(dir, countOnly);
  if (consents->parsed())
    return ListConsents(dir);

  ServerOptions options;
  options.dataDir = dir;
  options.videoDir = videoDir;
  options.debug = debug;
  options.quiet = quiet;
  // A port given by its own option wins, then base 0 passes 0 on, then the offset is added. With
  // base 4000 and no --config-port the result is 4002; with --config-port 0 it is 0 whatever the
  // base.
  auto port = [&](int given, int offset) {
    return given >= 0 ? given : portBase == 0 ? 0 : portBase + offset;
  };
  options.consentPort = port(consentPort, 1);
  options.configPort = port(configPort, 2);
  options.crossPromoPort = port(crossPromoPort, 3);
  options.analyticsPort = port(analyticsPort, 4);
  for (const auto& switchList : faultSwitchLists)
  {
    vela::RequestType endpoint{};
    Fault fault;
    std::string error;
    if (!ParseFaultSwitchList(switchList, endpoint, fault, &error))
      return Usage("--fault " + error);
    options.faults.emplace_back(endpoint, fault);
  }
  if (!answersFile.empty())
  {
    std::string error;
    if (!ServiceAnswers::LoadFile(answersFile, options.answers, &error))
      return Usage("--answers " + error);
  }
  // Applied after the answers file, so --consent changes the consent answer that the file may have
  // set.
  if (!consentCase.empty())
  {
    std::string error;
    if (!ApplyConsentCase(consentCase, options.answers.consent, &error))
      return Usage("--consent: " + error);
  }
  std::string source;
  {
    std::string error;
    // Also run with --debug, so a settings file that does not load is refused there too, although
    // the key's length is checked only without --debug.
    if (!ResolveKey(settingsFile, options.key, source, &error))
      return Usage("--settings " + error);
  }
  if (!debug)
  {
    // A missing key is only a warning, since plain JSON requests need none. A key of another
    // length is taken for a mistake and refused before a port is opened.
    if (options.key.empty())
      std::fprintf(stderr,
                   "stitchworks-services: no cipher key in %s: sealed requests are refused, plain "
                   "JSON requests are answered\n",
                   source.c_str());
    else if (options.key.size() != 32)
    {
      // The message gives the length and the source of the key, never its characters.
      const size_t size = options.key.size();
      OPENSSL_cleanse(options.key.data(), options.key.size());
      return Usage("the cipher key in " + source + " has " + std::to_string(size) +
                   " characters; it needs 32");
    }
  }

  // Signals are taken by sigwait below; the server threads inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Has to come before Start. A thread made earlier would not have the signals blocked, and a
  // SIGTERM delivered to it would end the process without reaching server.Stop().
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  ServicesServer server(std::move(options));
  std::string error;
  if (!server.Start(&error))
  {
    std::fprintf(stderr, "stitchworks-services: %s\n", error.c_str());
    return 1;
  }
  // Printed once Start has succeeded, with the ports really bound, so a caller that asked for port
  // 0 learns them here. The flush matters when stdout is a pipe, where the line would otherwise
  // stay in the buffer while sigwait blocks.
  std::printf("stitchworks-services ready GDPR=%d GameConfig=%d CrossPromo=%d Analytics=%d\n",
              server.ConsentPort(), server.ConfigPort(), server.CrossPromoPort(),
              server.AnalyticsPort());
  std::fflush(stdout);
  int signal = 0;
  // A signal that arrived while Start was still running stays pending because it is blocked, and
  // is picked up here at once.
  sigwait(&signals, &signal);
  server.Stop();
  std::fprintf(stderr, "stitchworks-services: stopped\n");
  return 0;
}

} // namespace services
