#pragma once

#include "app/frontend/ShadowQuality.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app
{

enum class Command
{
  Default, // no subcommand: the window when a display is present, else autoplay
  Play,
  Autoplay,
  Prefs,
  Validate,
};

// How the bot answers the SDK's consent dialog.
enum class ConsentAnswer
{
  Accept, // privacy, age and advertising on, then start
  Refuse, // privacy and age on, advertising off: the warning, the last screen, the support banner
};

// Who plays an autoplay run. Besides the normal bot, bots that try to finish stages without
// their gesture: each stage is theirs for a minute of game time, then the normal bot plays it so
// the level goes on.
enum class BotKind
{
  Normal, // plays every stage as a person would
  Idle,   // never touches a stage
  Tap,    // taps the screen at random points a few times a second
  Switch, // plays as Normal, but presses another tool button at random moments and back
};
const char* ToString(BotKind kind);

struct Screenshot
{
  long frame = 0;
  std::filesystem::path path;
};

// Everything the command line can say. Paths are as given (relative to the working directory).
struct Options
{
  Command command = Command::Default;
  std::filesystem::path dataDir;      // empty: the default data dir
  std::filesystem::path contentDir;   // empty: the content shipped with the build
  std::filesystem::path settingsFile; // empty: the SDK settings shipped with the content
  // play and autoplay: switches of the simulated ad networks ("interstitial:nofill", ...), over
  // the settings file's.
  std::vector<std::string> adSwitches;
  uint64_t seed = 1;
  // play --bot and autoplay: the bot's answer to the consent dialog.
  ConsentAnswer consent = ConsentAnswer::Accept;

  // autoplay
  int levels = 1;
  BotKind botKind = BotKind::Normal;
  // autoplay: plays the touches and button presses of this record file back, frame for frame.
  std::filesystem::path replayFile;
  // play and autoplay: writes every touch and button press to this file (empty: none).
  std::filesystem::path recordFile;
  // autoplay: names an object a stage needs that is off screen at the stage's first touch.
  bool checkSight = false;
  // Runs the game without the publisher SDK (content checks play offline, without ads).
  bool withoutSdk = false;
  // autoplay: the frame budget per level (0: the bot's own); play: the window closes after this
  // many frames (0: when the player closes it), a failure with --bot unless every level finished.
  long maxFrames = 0;
  // autoplay, crash tests only (hidden from --help): the process kills itself (SIGKILL) after
  // this frame, or inside the commit of this preference-store save, or halfway through this write
  // of the store's journal, or of its database file inside a checkpoint (0: never).
  long killAtFrame = 0;
  long killAtSave = 0;
  long killAtJournalWrite = 0;
  long killAtCheckpointWrite = 0;

  // play
  bool bot = false;
  std::vector<Screenshot> screenshots;
  std::filesystem::path frameTimesFile; // empty: frame times are not recorded
  // The key light's shadow quality; empty: chosen from the measured frame time.
  std::optional<ShadowQuality> shadows;

  // prefs
  std::string prefsAction; // list, get, set, delete
  std::string prefsKey;
  std::string prefsValue;

  // validate
  std::filesystem::path validateDir;
  bool validatePlay = false; // also play every level with the bots
};

struct ParseResult
{
  std::optional<Options> options;
  int exitCode = 0;    // when options is empty: 0 after --help, 2 on a usage error
  std::string message; // the help text or the one-line usage error
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

} // namespace app
