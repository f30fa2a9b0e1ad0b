/*
 * Checks which addresses app::IsBrowserUrl accepts, and how app::UrlOpener counts the child it
 * starts until Reap collects it. The tests pass in the program to start, either the command true
 * or a name meant not to exist, so no browser opens.
 */
#include "app/frontend/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{

TEST(UrlOpenerTest, OnlyPlainWebAddressesGoToTheBrowser)
{
  struct Case
  {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://stitchworks.example/disclaimer", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/a?b=c#d", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"-https://example.org", false},
      {"ftp://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--new-window", false},
      {"https://example.org/\x7f", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::IsBrowserUrl(c.url), c.accepted) << c.url;
}

TEST(UrlOpenerTest, RefusedAddressStartsNothing)
{
  app::UrlOpener opener("true");
  std::string error;
  EXPECT_FALSE(opener.Open("file:///etc/passwd", error));
  EXPECT_NE(error.find("file:///etc/passwd"), std::string::npos) << error;
  EXPECT_EQ(opener.running(), 0u);
}

TEST(UrlOpenerTest, StartsTheOpenerAndReapsIt)
{
  app::UrlOpener opener("true");
  std::string error;
  ASSERT_TRUE(opener.Open("https://example.org", error)) << error;
  ASSERT_EQ(opener.running(), 1u);
  // Wait for the child without reaping it, so Reap is the one that collects it.
  siginfo_t info{};
  // WEXITED blocks until the child has exited, so a single Reap is enough and no sleep is needed.
  ASSERT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
  opener.Reap();
  EXPECT_EQ(opener.running(), 0u);
}

TEST(UrlOpenerTest, MissingOpenerIsAnErrorNamingIt)
{
  app::UrlOpener opener("stitchworks-no-such-opener");
  std::string error;
  // A program that cannot be started must make Open itself return false, not leave a child counted
  // as running.
  EXPECT_FALSE(opener.Open("https://example.org", error));
  EXPECT_NE(error.find("stitchworks-no-such-opener"), std::string::npos) << error;
  EXPECT_EQ(opener.running(), 0u);
}

} // namespace
