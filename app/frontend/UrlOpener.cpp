/*
 * Checks an address and starts the opener as a child process without waiting for it. Open keeps
 * the child's pid and Reap, which polls without blocking, drops those that have ended; unless Reap
 * is called regularly, finished children stay behind as zombies.
 */
#include "app/frontend/UrlOpener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace app
{
namespace
{
// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i)
  {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}
} // namespace

bool IsBrowserUrl(std::string_view url)
{
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (rest >= url.size() || url[rest] == '/')
    return false;
  return std::none_of(url.begin(), url.end(),
                      [](char c)
                      {
                        // Without the cast, UTF-8 bytes could be negative and count as control
                        // characters.
                        const auto u = static_cast<unsigned char>(c);
                        return u <= 0x20 || u == 0x7F;
                      });
}

UrlOpener::~UrlOpener()
{
  Reap();
}

bool UrlOpener::Open(const std::string& url, std::string& error)
{
  if (!IsBrowserUrl(url))
  {
    error = "refused to open '" + url + "': only http and https addresses go to the browser";
    return false;
  }
  std::string program = _program;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns its error number, so errno is not consulted.
  if (rc != 0)
  {
    error = "could not start " + _program + " for '" + url + "': " + std::strerror(rc);
    return false;
  }
  _children.push_back(pid);
  return true;
}

void UrlOpener::Reap()
{
  std::erase_if(_children,
                [](pid_t pid)
                {
                  int status = 0;
                  const pid_t done = waitpid(pid, &status, WNOHANG);
                  // ECHILD means there is no such child left to wait for; a result of 0 means it
                  // still runs and keeps its entry.
                  return done == pid || (done < 0 && errno == ECHILD);
                });
}

} // namespace app
