#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app
{

// The whole command line: parses the arguments (without the program name), runs the command and
// returns the exit code (2 for bad arguments).
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
