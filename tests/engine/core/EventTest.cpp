/*
 * Checks the rules of event dispatch: handlers run in the order they subscribed, and a handler
 * stays subscribed as long as the Connection that Subscribe returned, which is why the tests keep
 * each one in a variable. The harder cases change the handler list from inside a dispatch, by
 * dropping a Connection, subscribing anew or throwing, and look at which handlers are still
 * reached.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Connection;
using engine::Event;

TEST(EventTest, HandlersRunInSubscriptionOrder)
{
  Event<int> e;
  std::vector<int> seen;
  auto a = e.Subscribe([&](int v) { seen.push_back(v * 10); });
  auto b = e.Subscribe([&](int v) { seen.push_back(v * 100); });
  e(2);
  EXPECT_EQ(seen, (std::vector<int>{20, 200}));
}

TEST(EventTest, ConnectionEndsWithItsOwner)
{
  Event<> e;
  int count = 0;
  {
    auto c = e.Subscribe([&] { ++count; });
    e();
  }
  e();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(e.HandlerCount(), 0u);
}

TEST(EventTest, HandlerRemovedDuringDispatchIsNotCalled)
{
  Event<> e;
  std::vector<int> seen;
  std::optional<Connection> second;
  auto first = e.Subscribe(
      [&]
      {
        seen.push_back(1);
        second.reset();
      });
  second = e.Subscribe([&] { seen.push_back(2); });
  e();
  EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(EventTest, HandlerAddedDuringDispatchRunsNextTime)
{
  Event<> e;
  int late = 0;
  std::vector<Connection> extra;
  // The first dispatch adds one late handler; the second runs it while adding another, so late
  // ends at 1, not 2.
  auto c = e.Subscribe([&] { extra.push_back(e.Subscribe([&] { ++late; })); });
  e();
  EXPECT_EQ(late, 0);
  e();
  EXPECT_EQ(late, 1);
}

TEST(EventTest, ConnectionOutlivingEventIsHarmless)
{
  Connection c;
  {
    Event<> e;
    c = e.Subscribe([] {});
  }
  EXPECT_FALSE(c.IsConnected());
  c.Disconnect();
}

TEST(EventTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun)
{
  engine::LogCapture log;
  Event<int> e;
  std::vector<int> seen;
  std::optional<Connection> removed;
  auto first = e.Subscribe(
      [&](int v)
      {
        removed.reset();
        throw std::runtime_error("handler broke on " + std::to_string(v));
      });
  // The handler's closure takes over the only shared_ptr, so the weak one expires exactly when the
  // event frees that closure.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> held = token;
  removed = e.Subscribe([&seen, token = std::move(token)](int v) { seen.push_back(-v); });
  auto last = e.Subscribe([&](int v) { seen.push_back(v); });
  e(1);
  e(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("event handler threw: handler broke on 2"));
  // The dispatch ended for all its throw: the removed handler was freed, not just skipped.
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(e.HandlerCount(), 2u);
}
