/*
 * Turns the argument list into one Options value, or into an exit code with a message. Options
 * write straight into Options or into local strings, which are converted once parsing has
 * succeeded. Value checks run inside the CLI11 parse; the screenshot format and rules that span
 * several options are checked after it. Subcommands register through shared lambdas bound to the
 * same variables, so one conversion at the end serves them all.
 */
#include "app/CommandLine.h"

#include "platform/ads/AdMediation.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <utility>

namespace app
{
namespace
{
// "FRAME:PATH" with a whole, non-negative frame number and a non-empty path.
std::optional<Screenshot> ParseScreenshot(const std::string& text)
{
  // The first colon splits the text, so the path may hold more of them: "120:out/a:b.png" gives
  // frame 120 and path "out/a:b.png".
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
    return std::nullopt;
  long frame = 0;
  const char* begin = text.data();
  const char* end = text.data() + colon;
  auto [ptr, ec] = std::from_chars(begin, end, frame);
  // from_chars stops at the first character that is no digit, so "12x:a.png" fails on ptr != end.
  // It does accept a minus sign, hence the test for negative frames; a number too large for long
  // sets ec.
  if (ec != std::errc() || ptr != end || frame < 0)
    return std::nullopt;
  return Screenshot{frame, text.substr(colon + 1)};
}

// A whole number written with digits only, at least `min` and at most `max`.
CLI::Validator WholeNumber(unsigned long long min, unsigned long long max)
{
  const std::string what = min == 0 ? "a whole number of 0 or more" : "a whole number of 1 or more";
  // The lambda captures by value because the validator is used long after this function has
  // returned. CLI11 takes an empty result as valid and other text as the error message.
  return CLI::Validator(
      [=](std::string& text) -> std::string
      {
        unsigned long long value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // Parsing into an unsigned type rejects "-1" at its first character. Callers pass the
        // limit of the target type as max, so an accepted number fits the option's variable.
        if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
          return "wants " + what + (max < ULLONG_MAX ? " up to " + std::to_string(max) : "") +
                 ", got '" + text + "'";
        return {};
      },
      min == 0 ? "INT>=0" : "INT>0");
}

// Keeps a usage error to one line when the exception's text has several.
std::string FirstLine(const std::string& text)
{
  const size_t nl = text.find('\n');
  return nl == std::string::npos ? text : text.substr(0, nl);
}
// The one table of bot names: the --bot check, the conversion after the parse and ToString all
// read it, so a new kind needs its entry here.
constexpr std::pair<BotKind, const char*> kBotKinds[] = {{BotKind::Normal, "normal"},
                                                         {BotKind::Idle, "idle"},
                                                         {BotKind::Tap, "tap"},
                                                         {BotKind::Switch, "switch"}};

std::vector<std::string> BotKindNames()
{
  std::vector<std::string> names;
  for (const auto& [kind, name] : kBotKinds)
    names.emplace_back(name);
  return names;
}
} // namespace

const char* ToString(BotKind kind)
{
  for (const auto& [k, name] : kBotKinds)
    if (k == kind)
      return name;
  return "normal";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args)
{
  Options o;
  CLI::App cli{"stitchworks: a casual 3D surgery game", "stitchworks"};
  // Zero subcommands are allowed: the command then stays Command::Default.
  cli.require_subcommand(0, 1);

  std::string dataDir, contentDir, settings;
  std::vector<std::string> screenshots;
  // Registered on the root and on the subcommands with the same variables, so "--data-dir X play"
  // and "play --data-dir X" have the same effect. The captured locals must outlive the parse.
  auto common = [&](CLI::App* app)
  {
    app->add_option("--data-dir", dataDir, "where saved progress and caches are kept");
    app->add_option("--content", contentDir, "designer content directory")
        ->check(CLI::ExistingDirectory);
    app->add_option("--settings", settings, "SDK settings file")->check(CLI::ExistingFile);
    app->add_option("--seed", o.seed, "seed of the game's random numbers")
        ->check(WholeNumber(0, ULLONG_MAX));
  };
  common(&cli);

  auto* play = cli.add_subcommand("play", "the game in a window");
  common(play);
  auto addWindowOptions = [&](CLI::App* app)
  {
    app->add_flag("--bot", o.bot, "let the autoplay bot drive the window");
    app->add_option("--screenshot", screenshots, "write a PNG at a frame (FRAME:PATH, repeatable)");
    app->add_option("--levels", o.levels, "levels the bot plays")->check(WholeNumber(0, INT_MAX));
  };
  addWindowOptions(play);
  addWindowOptions(&cli);
  auto addAdSwitches = [&](CLI::App* app)
  {
    app->add_option("--ad", o.adSwitches,
                    "simulated ad networks: KIND:SWITCH (kinds banner, interstitial, rewarded; "
                    "switches nofill, loadfail, showfail, noreward, expire=S, delay=S, play=S; "
                    "repeatable)")
        ->check(
            [](const std::string& text)
            {
              // The switch is tried on a throwaway simulation, so a bad one is a usage error at
              // once. Only the text is kept in the options.
              platform::AdMediationSimulation scratch;
              std::string error;
              return platform::ApplyAdSwitch(text, scratch, &error) ? std::string() : error;
            });
  };
  addAdSwitches(play);
  addAdSwitches(&cli);
  // An option that is not given leaves its variable alone, so this initial value is the default.
  // The same goes for shadows and botKind below.
  std::string consent = "accept";
  auto addConsent = [&](CLI::App* app)
  {
    app->add_option("--consent", consent,
                    "how the bot answers the consent dialog: accept (advertising allowed) or "
                    "refuse (advertising declined)")
        ->check(CLI::IsMember({"accept", "refuse"}));
  };
  addConsent(play);
  addConsent(&cli);
  // A run without the SDK talks to no service: its record replays frame for frame.
  auto addWithoutSdk = [&](CLI::App* app)
  {
    app->add_flag("--without-sdk", o.withoutSdk,
                  "run without the publisher SDK: no consent dialog, ads or remote values, nothing "
                  "sent (a record of such a run always replays)");
  };
  addWithoutSdk(play);
  addWithoutSdk(&cli);
  std::string recordFile;
  play->add_option("--record", recordFile,
                   "write every touch and button press, with its frame, to FILE (for --replay)");
  play->add_option("--max-frames", o.maxFrames, "close the window after this many frames")
      ->check(WholeNumber(1, LONG_MAX));
  std::string frameTimes;
  play->add_option("--frame-times", frameTimes,
                   "write every frame's duration and a summary per game state to FILE");
  std::string shadows = "auto";
  play->add_option("--shadows", shadows,
                   "the key light's shadow: off, low, high, vertex (no shadow, lights per vertex), "
                   "or auto (stepped down from high while frames take longer than 14 ms)")
      ->check(CLI::IsMember({"auto", "vertex", "off", "low", "high"}));

  auto* autoplay = cli.add_subcommand("autoplay", "headless: a bot plays levels through touches");
  common(autoplay);
  autoplay->add_option("--levels", o.levels, "levels to play")->check(WholeNumber(0, INT_MAX));
  autoplay->add_option("--max-frames", o.maxFrames, "frame budget per level")
      ->check(WholeNumber(1, LONG_MAX));
  // The empty group hides the option from the help text. The minimum is 1 because 0 in Options
  // means that the process is never killed; the three switches below follow the same rule.
  autoplay->add_option("--kill-at-frame", o.killAtFrame)
      ->group("")
      ->check(WholeNumber(1, LONG_MAX));
  autoplay->add_option("--kill-at-save", o.killAtSave)->group("")->check(WholeNumber(1, LONG_MAX));
  autoplay->add_option("--kill-at-journal-write", o.killAtJournalWrite)
      ->group("")
      ->check(WholeNumber(1, LONG_MAX));
  autoplay->add_option("--kill-at-checkpoint-write", o.killAtCheckpointWrite)
      ->group("")
      ->check(WholeNumber(1, LONG_MAX));
  addAdSwitches(autoplay);
  addConsent(autoplay);
  addWithoutSdk(autoplay);
  std::string botKind = "normal";
  // Here --bot takes a name, while for play and the root it is a flag that sets o.bot.
  autoplay
      ->add_option("--bot", botKind,
                   "who plays: normal, idle (never touches), tap (taps at random points), "
                   "switch (presses other tool buttons at random moments and back)")
      ->check(CLI::IsMember(BotKindNames()));
  autoplay->add_option("--record", recordFile,
                       "write every touch and button press, with its frame, to FILE");
  std::string replayFile;
  autoplay->add_option("--replay", replayFile, "play a record file back frame for frame")
      ->check(CLI::ExistingFile);

  auto* prefs = cli.add_subcommand("prefs", "inspect or edit the preference store");
  common(prefs);
  // Exactly one action is required, so the get, set and delete actions can share o.prefsKey.
  prefs->require_subcommand(1);
  auto* list = prefs->add_subcommand("list", "every key and value");
  common(list);
  auto* get = prefs->add_subcommand("get", "print one value");
  common(get);
  get->add_option("KEY", o.prefsKey)->required();
  auto* set = prefs->add_subcommand("set", "store a string value");
  common(set);
  set->add_option("KEY", o.prefsKey)->required();
  set->add_option("VALUE", o.prefsValue)->required();
  auto* del = prefs->add_subcommand("delete", "remove a key");
  common(del);
  del->add_option("KEY", o.prefsKey)->required();

  auto* validate = cli.add_subcommand("validate", "check the designer content");
  common(validate);
  std::string validateDir;
  validate->add_option("DIR", validateDir, "content directory (default: the shipped content)");
  validate->add_flag("--play", o.validatePlay,
                     "also play every level headless: with the normal bot (a stage stuck past its "
                     "budget, a needed object off screen or hidden behind the room) and with the "
                     "idle and tap bots (a stage "
                     "finished without its gesture)");

  // CLI11's vector overload of parse takes its arguments from the back, so they go in reversed.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try
  {
    // The help requests derive from ParseError too, so their handlers must come before the general
    // one; otherwise --help would end as a usage error with code 2.
    cli.parse(reversed);
  }
  catch (const CLI::CallForHelp& e)
  {
    return {std::nullopt, 0, cli.help()};
  }
  catch (const CLI::CallForAllHelp& e)
  {
    return {std::nullopt, 0, cli.help("", CLI::AppFormatMode::All)};
  }
  catch (const CLI::ParseError& e)
  {
    return {std::nullopt, 2, "stitchworks: " + FirstLine(e.what()) + " (see --help)"};
  }

  // An App converts to true when it was parsed. If none of these was, o.command keeps
  // Command::Default.
  if (*play)
    o.command = Command::Play;
  else if (*autoplay)
    o.command = Command::Autoplay;
  else if (*validate)
    o.command = Command::Validate;
  else if (*prefs)
  {
    o.command = Command::Prefs;
    // "delete" needs no test: the parse has already required one of the four actions.
    o.prefsAction = *list ? "list" : *get ? "get" : *set ? "set" : "delete";
  }
  // Done after the parse, so a malformed value needs its own usage error. The first bad one ends
  // the parse, and the order given on the command line is kept.
  for (const auto& s : screenshots)
  {
    auto shot = ParseScreenshot(s);
    if (!shot)
      return {std::nullopt, 2,
              "stitchworks: --screenshot wants FRAME:PATH with a whole frame number, got '" + s +
                  "' (see --help)"};
    o.screenshots.push_back(*shot);
  }
  // Options that were not given arrive as empty paths, which Options defines as the default or as
  // none.
  o.dataDir = dataDir;
  o.contentDir = contentDir;
  o.settingsFile = settings;
  o.validateDir = validateDir;
  o.frameTimesFile = frameTimes;
  o.recordFile = recordFile;
  o.replayFile = replayFile;
  // IsMember has limited botKind to the names in this table, so one entry matches.
  for (const auto& [kind, name] : kBotKinds)
    if (botKind == name)
      o.botKind = kind;
  // The test of *play matters because o.bot can also come from the root: "--bot autoplay --record
  // FILE" is let through.
  if (o.bot && !o.recordFile.empty() && *play)
    return {std::nullopt, 2,
            "stitchworks: play --record records a player's touches; a bot's run is recorded by "
            "autoplay --record (see --help)"};
  // The value is compared, not whether the option was present, so "--replay FILE --bot normal"
  // passes.
  if (!o.replayFile.empty() && (!o.recordFile.empty() || o.botKind != BotKind::Normal))
    return {std::nullopt, 2,
            "stitchworks: --replay plays a record back; it takes neither --record nor --bot (see "
            "--help)"};
  o.shadows = ParseShadowQuality(shadows);
  o.consent = consent == "refuse" ? ConsentAnswer::Refuse : ConsentAnswer::Accept;
  return {o, 0, {}};
}

} // namespace app
