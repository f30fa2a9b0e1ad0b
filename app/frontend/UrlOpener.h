#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace app
{

// An address the desktop may be asked to open: http:// or https:// (either case) followed by a
// host, with no blanks or control characters anywhere. Everything else (file:, javascript:,
// custom schemes, text that would read as an option) is refused.
bool IsBrowserUrl(std::string_view url);

// Hands addresses to the desktop's opener program (xdg-open), started directly with an argument
// vector, never through a shell. Children are reaped as they finish.
class UrlOpener
{
public:
  explicit UrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  // Reaps the children that have finished; those still running are left to finish on their own.
  ~UrlOpener();

  // Starts the opener for `url`. False, with `error` saying why, for an address IsBrowserUrl
  // refuses or when the program could not be started.
  bool Open(const std::string& url, std::string& error);
  // Collects finished children (call once per frame).
  void Reap();
  size_t running() const { return _children.size(); }

private:
  std::string _program;
  std::vector<pid_t> _children;
};

} // namespace app
