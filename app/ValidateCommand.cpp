#include "app/ValidateCommand.h"

#include "app/Autoplay.h"
#include "app/DataDir.h"
#include "content/ContentLoader.h"

#include <charconv>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace app
{
namespace
{
// The level file of a message that names a level "(id N)"; empty when it names none.
std::string LevelFileOf(const content::Content& loaded, const std::string& message)
{
  const size_t at = message.find("(id ");
  if (at == std::string::npos)
    return {};
  int id = 0;
  const char* begin = message.data() + at + 4;
  std::from_chars(begin, message.data() + message.size(), id);
  for (const content::LevelDefinition& level : loaded.levels)
    if (level.ID == id)
      return level.file;
  if (loaded.testLevel && loaded.testLevel->ID == id)
    return loaded.testLevel->file;
  return {};
}

// Plays every level of the catalogue with each bot, offline (no SDK: no ads, no consent dialog)
// on a data dir of its own, and prints what the runs found, one line each naming the file.
// The normal bot finds a stage that does not finish within its budget; the idle and tap bots a
// stage that finishes without its gesture.
int PlayContent(const std::filesystem::path& dir, const content::Content& loaded, std::ostream& out,
                std::ostream& err)
{
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("stitchworks-validate-" + std::to_string(getpid()));
  int problems = 0;
  for (BotKind kind : {BotKind::Normal, BotKind::Idle, BotKind::Tap})
  {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    Options run;
    run.command = Command::Autoplay;
    run.contentDir = dir;
    run.dataDir = dataDir;
    run.withoutSdk = true;
    run.botKind = kind;
    run.checkSight = kind == BotKind::Normal;
    run.levels = loaded.gameManager.isTestLevel ? 1 : static_cast<int>(loaded.levels.size());
    std::ostringstream runOut, runErr;
    const int code = RunAutoplay(run, runOut, runErr);
    std::istringstream lines(runErr.str());
    int found = 0;
    for (std::string line; std::getline(lines, line);)
    {
      const std::string prefix = "stitchworks autoplay: ";
      if (line.rfind(prefix, 0) != 0)
        continue;
      line = line.substr(prefix.size());
      const std::string file = LevelFileOf(loaded, line);
      err << (file.empty() ? dir.string() : file) << ": " << line;
      if (line.find("(bot ") == std::string::npos)
        err << " (bot " << ToString(kind) << ")";
      err << "\n";
      ++found;
    }
    if (code != 0 && found == 0)
    {
      err << dir.string() << ": the " << ToString(kind) << " bot's run failed:\n" << runErr.str();
      ++found;
    }
    problems += found;
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  if (problems > 0)
  {
    err << "stitchworks validate --play: " << problems << " problem(s) playing " << dir.string()
        << "\n";
    return 1;
  }
  out << "stitchworks validate --play: every level of " << dir.string()
      << " plays through, and no stage finishes without its gesture\n";
  return 0;
}
} // namespace

int RunValidate(const Options& options, std::ostream& out, std::ostream& err)
{
  const std::filesystem::path dir =
      options.validateDir.empty() ? ResolveContentDir(options) : options.validateDir;
  if (!std::filesystem::is_directory(dir))
  {
    err << "stitchworks validate: '" << dir.string() << "' is not a directory\n";
    return 1;
  }
  const content::Content loaded = content::LoadContent(dir);
  for (const auto& e : loaded.errors)
    err << e.ToString() << "\n";
  for (const auto& w : loaded.warnings)
    err << "warning: " << w.ToString() << "\n";
  if (!loaded.ok())
  {
    err << "stitchworks validate: " << loaded.errors.size() << " problem(s) in " << dir.string()
        << "\n";
    return 1;
  }
  out << "stitchworks validate: " << dir.string() << " is sound (" << loaded.levels.size()
      << " levels";
  if (!loaded.warnings.empty())
    out << ", " << loaded.warnings.size() << " warning(s)";
  out << ")\n";
  return options.validatePlay ? PlayContent(dir, loaded, out, err) : 0;
}

} // namespace app
