/*
 * Checks the way a fault gets from text to a served request. Two parsers fill an endpoint and a
 * Fault, one from a command line switch list and one from a control JSON object; on bad input they
 * return false and put the reason in an error text. A FaultBoard is then given the fault for an
 * endpoint, and Take hands it out until its times are used up or Clear removes it.
 */
#include "services/FaultSwitches.h"

#include <gtest/gtest.h>

using services::Fault;
using services::ParseFaultJson;
using services::ParseFaultSwitchList;
using vela::RequestType;

TEST(FaultSwitchesTest, CommandLineSwitchListsReadIntoFaults)
{
  RequestType endpoint{};
  Fault f;
  ASSERT_TRUE(ParseFaultSwitchList("Analytics:status=503,times=2,body=down, back soon", endpoint, f,
                                   nullptr));
  EXPECT_EQ(endpoint, RequestType::Analytics);
  EXPECT_EQ(f.status, 503);
  EXPECT_EQ(f.times, 2);
  EXPECT_TRUE(f.hasBody);
  EXPECT_EQ(f.body, "down, back soon"); // body takes the rest, commas included

  ASSERT_TRUE(ParseFaultSwitchList("GetGameConfig:delay=6000,drop,garbage,wrong-key", endpoint, f,
                                   nullptr));
  EXPECT_EQ(endpoint, RequestType::GetGameConfig);
  EXPECT_EQ(f.delayMs, 6000);
  EXPECT_TRUE(f.drop && f.garbage && f.wrongKey);
}

TEST(FaultSwitchesTest, BadSwitchListsNameWhatIsWrong)
{
  struct Case
  {
    std::string switchList, message;
  };
  // Messages are matched as parts of the error. The text expected for abc also begins the range
  // message, so that case passes with either; 42 is a number but lies below 100, so it needs the
  // longer text.
  for (const Case& c : {Case{"Analytics", "expected ENDPOINT:SWITCH"},
                        Case{"Nowhere:drop", "unknown endpoint \"Nowhere\""},
                        Case{"Analytics:status=abc", "status needs a number"},
                        Case{"Analytics:status=42", "status needs a number from 100 to 599"},
                        Case{"Analytics:delay=-1", "delay needs milliseconds"},
                        Case{"Analytics:explode", "unknown switch \"explode\""},
                        Case{"Analytics:", "no switch given"}})
  {
    RequestType endpoint{};
    Fault f;
    std::string error;
    EXPECT_FALSE(ParseFaultSwitchList(c.switchList, endpoint, f, &error)) << c.switchList;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.switchList << ": " << error;
  }
}

TEST(FaultSwitchesTest, ControlJsonReadsIntoFaultsAndBadMembersAreNamed)
{
  RequestType endpoint{};
  Fault f;
  std::string error;
  ASSERT_TRUE(ParseFaultJson(R"({"endpoint":"CrossPromo","status":500,"body":"","times":1})",
                             endpoint, f, &error))
      << error;
  EXPECT_EQ(endpoint, RequestType::CrossPromo);
  EXPECT_EQ(f.status, 500);
  // An empty body still counts as a body, so hasBody and not the text tells whether one was given.
  EXPECT_TRUE(f.hasBody);
  EXPECT_EQ(f.times, 1);

  EXPECT_FALSE(ParseFaultJson(R"({"endpoint":"CrossPromo","drop":"yes"})", endpoint, f, &error));
  EXPECT_EQ(error, "drop: expected true or false");
  EXPECT_FALSE(ParseFaultJson(R"({"status":500})", endpoint, f, &error));
  EXPECT_EQ(error, "endpoint: expected the name of an endpoint");
  EXPECT_FALSE(ParseFaultJson(R"({"endpoint":"Analytics","colour":1})", endpoint, f, &error));
  EXPECT_EQ(error, "colour: unknown switch");
}

TEST(FaultSwitchesTest, AFaultForSomeTimesRunsOutAndClearEndsOne)
{
  services::FaultBoard board;
  Fault f;
  f.status = 500;
  f.times = 2;
  board.Set(RequestType::Analytics, f);
  // The Take for GDPRGetConsent uses up nothing of the Analytics fault: the first and third calls
  // get 500, which makes two, and the fourth gets status 0, no fault.
  EXPECT_EQ(board.Take(RequestType::Analytics).status, 500);
  EXPECT_EQ(board.Take(RequestType::GDPRGetConsent).status, 0);
  EXPECT_EQ(board.Take(RequestType::Analytics).status, 500);
  EXPECT_EQ(board.Take(RequestType::Analytics).status, 0);
  f.times = 0;
  board.Set(RequestType::Analytics, f);
  board.Clear(RequestType::Analytics);
  EXPECT_FALSE(board.Take(RequestType::Analytics).Any());
}
