/*
 * Appends events to a store on disk, reopens it over the same directory and checks that the first
 * event of a given event_id is the one kept, while repeats still return true.
 */
#include "services/EventStore.h"

#include "support/ServicesProcess.h"

#include <fstream>
#include <gtest/gtest.h>

TEST(EventStoreTest, EachEventIdIsStoredOnceAlsoAfterARestartAndATornLine)
{
  testsupport::TempDir dir;
  const auto event = [](const char* id, const char* type) {
    return engine::Json::Value{{"event_id", id}, {"event_type", type}};
  };
  {
    services::EventStore store(dir.path());
    ASSERT_TRUE(store.Append(event("a", "first"), nullptr));
    ASSERT_TRUE(store.Append(event("a", "copy"), nullptr));
  }
  // A crash tore the last line: it is not JSON and has no line break.
  std::ofstream(services::EventStore::FileIn(dir.path()), std::ios::app) << R"({"event_id":"b)";
  // The torn text has no line break, so b must start on a fresh line; glued to the fragment, it
  // would be lost.
  services::EventStore store(dir.path());
  ASSERT_TRUE(store.Append(event("a", "copy after restart"), nullptr));
  ASSERT_TRUE(store.Append(event("b", "resent"), nullptr));
  size_t unreadable = 0;
  const auto events = store.List(&unreadable);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], event("a", "first"));
  EXPECT_EQ(events[1], event("b", "resent"));
  EXPECT_EQ(unreadable, 1u);
}

TEST(EventStoreTest, AnUnwritableFileIsReportedNamingIt)
{
  testsupport::TempDir dir;
  // A directory stands at the file's path, so opening it for writing fails even for root.
  std::filesystem::create_directories(services::EventStore::FileIn(dir.path()));
  services::EventStore store(dir.path());
  std::string error;
  EXPECT_FALSE(store.Append(engine::Json::Value{{"event_id", "a"}}, &error));
  EXPECT_NE(error.find("analytics-events.jsonl"), std::string::npos) << error;
}
