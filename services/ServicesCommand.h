#pragma once

#include <string>
#include <vector>

namespace services
{

// The `stitchworks-services` command line: serve (default) or `events`. Returns the exit code:
// 0 after a clean stop (SIGINT or SIGTERM), 1 when serving failed, 2 for bad arguments.
int Main(const std::vector<std::string>& args);

} // namespace services
