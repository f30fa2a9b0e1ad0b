/*
 * Loads a content directory and reports what the loader found: problems and warnings go to `err`,
 * the summary of a good load to `out`. Warnings alone do not change the exit code.
 */
#include "app/ValidateCommand.h"

#include "app/DataDir.h"
#include "content/ContentLoader.h"

#include <ostream>

namespace app
{

int RunValidate(const Options& options, std::ostream& out, std::ostream& err)
{
  // A directory given to the command itself wins over the run's usual content.
  const std::filesystem::path dir =
      options.validateDir.empty() ? ResolveContentDir(options) : options.validateDir;
  // A path that is missing or names a plain file stops here.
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
  return 0;
}

} // namespace app
