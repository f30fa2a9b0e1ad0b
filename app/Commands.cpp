#include "app/Commands.h"

#include "app/CommandLine.h"
#include "app/PrefsCommand.h"

#include <cstdlib>
#include <ostream>

namespace app
{

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  ParseResult parsed = ParseCommandLine(args);
  if (!parsed.options)
  {
    (parsed.exitCode == 0 ? out : err) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const Options& options = *parsed.options;
  switch (options.command)
  {
  case Command::Prefs:
    return RunPrefs(options, out, err);
  default:
    err << "stitchworks: this command is not available yet\n";
    return 1;
  }
}

} // namespace app
