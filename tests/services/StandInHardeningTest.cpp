// The stand-in under unfriendly clients: a taken port, links out of its video folder, slow and
// conflicting requests, and many clients at once (all on 127.0.0.1, bounded in count and time).

#include "support/ServicesProcess.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testsupport::ChildProcess;
using testsupport::HttpCall;
using testsupport::ServicesProcess;

namespace
{
// A plain TCP connection to the stand-in on 127.0.0.1, closed with the object.
class Connection
{
public:
  explicit Connection(int port) : _fd(socket(AF_INET, SOCK_STREAM, 0))
  {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Answer reads until the peer closes; this limit makes read fail after 5 s, so a server that
    // keeps the connection open cannot hang the test.
    timeval wait{5, 0};
    setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    _connected = connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Connection() { close(_fd); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool connected() const { return _connected; }
  bool Send(const std::string& bytes) { return write(_fd, bytes.data(), bytes.size()) > 0; }
  // Ends the sending side alone: the server sees the end of input, and Answer can still read.
  void HalfClose() { shutdown(_fd, SHUT_WR); }
  // What the stand-in answered, up to its close (or 5 s).
  std::string Answer()
  {
    std::string answer;
    char chunk[4096];
    ssize_t n;
    // read gives 0 at the close and -1 on the time-out or an error; either way the bytes that came
    // so far are returned.
    while ((n = read(_fd, chunk, sizeof chunk)) > 0)
      answer.append(chunk, static_cast<size_t>(n));
    return answer;
  }

private:
  int _fd;
  bool _connected = false;
};

class StandInHardeningTest : public ::testing::Test
{
protected:
  // A failed start is fatal here, so gtest does not go on to the test body with a server that is
  // not there.
  void SetUp() override { ASSERT_TRUE(_services.Start(_dir.path(), "")); }
  testsupport::TempDir _dir;
  ServicesProcess _services;
};
} // namespace

TEST_F(StandInHardeningTest, ASecondStandInOnTakenPortsRefusesToStartNamingThePort)
{
  testsupport::TempDir other;
  ChildProcess second;
  const auto log = other.path() / "stderr.log";
  const auto& p = _services.ports();
  // Just the consent port is taken; port 0 lets the system pick free ones for the rest, and the
  // data directory is separate, so the clash on one port is the reason left for stopping.
  ASSERT_TRUE(
      second.Start({testsupport::ServicesBinary(), "--quiet", "--data-dir", other.path().string(),
                    "--consent-port", std::to_string(p.consent), "--config-port", "0",
                    "--crosspromo-port", "0", "--analytics-port", "0"},
                   {}, log));
  EXPECT_EQ(second.Wait(10000), 1) << "it stops at once rather than sharing the port";
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("127.0.0.1:" + std::to_string(p.consent)), std::string::npos) << text;
}

TEST_F(StandInHardeningTest, OnlyRegularFilesInsideTheVideoFolderAreServed)
{
  testsupport::TempDir root;
  const auto videos = root.path() / "videos";
  // A directory with a video's name: the extension by itself must not be enough to be served.
  std::filesystem::create_directories(videos / "sub.mp4");
  std::ofstream(videos / "inside.mp4") << "video";
  std::ofstream(root.path() / "secret.mp4") << "not for the stand-in to give away";
  // Two links lead out of the folder and one stays in it, so a link has to be judged by its target
  // and not refused as such.
  std::filesystem::create_symlink(root.path() / "secret.mp4", videos / "outside.mp4");
  std::filesystem::create_symlink("/etc/passwd", videos / "passwd.mp4");
  std::filesystem::create_symlink(videos / "inside.mp4", videos / "alias.mp4");
  ServicesProcess services;
  ASSERT_TRUE(services.Start(root.path() / "data", "", {"--videos", videos.string()}));
  const std::string base = ServicesProcess::Base(services.ports().crossPromo) + "/videos/";
  EXPECT_EQ(HttpCall("GET", base + "inside.mp4").body, "video");
  EXPECT_EQ(HttpCall("GET", base + "alias.mp4").body, "video") << "a link inside the folder";
  for (const char* name : {"outside.mp4", "passwd.mp4", "sub.mp4", "missing.mp4"})
    EXPECT_EQ(HttpCall("GET", base + name).status, 404) << name;
}

TEST_F(StandInHardeningTest, ConflictingContentLengthsAreRefused)
{
  Connection c(_services.ports().consent);
  ASSERT_TRUE(c.connected());
  // The two bytes sent satisfy a length of 2 but not of 7, where a server would wait for five
  // more. Which one holds is ambiguous, so the request is refused with 400.
  ASSERT_TRUE(c.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 7\r\n"
                     "\r\nab"));
  // rfind with position 0 looks at the start of the text alone, so this is a starts-with test; the
  // other raw answers below use it too.
  EXPECT_EQ(c.Answer().rfind("HTTP/1.1 400", 0), 0u);
}

TEST_F(StandInHardeningTest, AClientThatHalfClosesAfterItsRequestIsAnswered)
{
  Connection c(_services.ports().analytics);
  ASSERT_TRUE(c.connected());
  ASSERT_TRUE(c.Send("GET /_control/requests HTTP/1.1\r\nHost: x\r\n\r\n"));
  c.HalfClose();
  EXPECT_EQ(c.Answer().rfind("HTTP/1.1 200", 0), 0u);
}

// Connections that never finish their headers hold a thread each for a read time-out at most;
// the pool is wide enough that the others are answered meanwhile.
TEST_F(StandInHardeningTest, AConsentQueryIsAnsweredWhileThirtyTwoSlowConnectionsAreOpen)
{
  // Held by pointer because Connection can be neither copied nor moved; the vector keeps the 32
  // sockets open until the test ends.
  std::vector<std::unique_ptr<Connection>> slow;
  for (int i = 0; i < 32; ++i)
  {
    slow.push_back(std::make_unique<Connection>(_services.ports().consent));
    ASSERT_TRUE(slow.back()->connected());
    // No line break ends this header, so the server keeps waiting for the rest of it.
    ASSERT_TRUE(slow.back()->Send("POST / HTTP/1.1\r\nHost: x\r\nX-Slow: "));
  }
  const auto started = std::chrono::steady_clock::now();
  const testsupport::HttpResult answer =
      HttpCall("GET", ServicesProcess::Base(_services.ports().consent) + "/_control/requests");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(answer.status, 200) << answer.error;
  EXPECT_LT(took, std::chrono::seconds(1));
}

// 1,000 clients at once, 20 requests each, on 127.0.0.1: every one answered.
TEST_F(StandInHardeningTest, TwentyThousandRequestsFromAThousandConcurrentClientsAreAllAnswered)
{
  constexpr int kClients = 1000, kEach = 20;
  const int port = _services.ports().config;
  std::atomic<int> answered{0}, failed{0};
  std::vector<std::thread> clients;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back(
        [&]
        {
          for (int k = 0; k < kEach; ++k)
          {
            // A new connection per request, and Answer waits for the server's close, so a client
            // has one connection open at a time.
            Connection c(port);
            if (c.connected() && c.Send("GET /_control/requests HTTP/1.1\r\nHost: x\r\n\r\n") &&
                c.Answer().rfind("HTTP/1.1 200", 0) == 0)
              ++answered;
            else
              ++failed;
          }
        });
  // The threads use the locals above by reference, so they must end before the counts are read and
  // the test returns.
  for (auto& t : clients)
    t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ load     ] " << answered << " of " << kClients * kEach << " answered in "
            << seconds << " s\n";
  EXPECT_EQ(answered, kClients * kEach);
  EXPECT_EQ(failed, 0);
}
