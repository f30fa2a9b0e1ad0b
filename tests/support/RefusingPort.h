#pragma once

// Ports that refuse every connection at once, for runs of the game whose SDK must reach no
// service (and never the shipped ports): a phone without network, as far as the SDK can tell.

#include "support/ServicesProcess.h"

#include <array>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport
{

// A loopback port that is bound but never listened on: a connection to it is refused at once, and
// no one else can take the port while the socket is held.
class RefusingPort
{
public:
  RefusingPort()
  {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    _port = ntohs(address.sin_port);
  }
  ~RefusingPort()
  {
    if (_fd >= 0)
      ::close(_fd);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return _port; }

private:
  int _fd = -1;
  int _port = 0;
};

// Four refusing ports, one per service, held for the life of the object.
struct RefusingServices
{
  std::array<RefusingPort, 4> held;
  ServicesProcess::Ports ports() const
  {
    return {held[0].port(), held[1].port(), held[2].port(), held[3].port()};
  }
};

// The shipped SDK settings with every service on a refusing port: one file and one set of ports
// for the whole test program, made at the first use.
inline const std::filesystem::path& RefusedSdkSettings()
{
  struct Refused
  {
    TempDir dir{"stitchworks-refused-sdk"};
    RefusingServices services;
    std::filesystem::path settings = dir.path() / "settings.json";
    Refused() { WriteSdkSettings(settings, services.ports()); }
  };
  static const Refused refused;
  return refused.settings;
}

} // namespace testsupport
