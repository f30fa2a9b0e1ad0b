#include "app/frontend/Window.h"

#include <ostream>

namespace app
{
namespace
{
// Constant-initialised, so a registration from another file's static initialiser always lands.
constinit WindowEntry g_entry = nullptr;
} // namespace

void RegisterWindow(WindowEntry entry)
{
  g_entry = entry;
}

bool HasWindow()
{
  return g_entry != nullptr;
}

WindowOutcome RunWindow(const Options& options, std::ostream& out, std::ostream& err)
{
  if (!g_entry)
  {
    err << "stitchworks: this build has no window (configured without "
           "STITCHWORKS_BUILD_FRONTEND)\n";
    return {};
  }
  return g_entry(options, out, err);
}

} // namespace app
