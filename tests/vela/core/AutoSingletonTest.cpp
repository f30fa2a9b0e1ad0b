/*
 * Checks both kinds of singleton: a plain object created once on first access, even by racing
 * threads, and a component living in the scene. For components, Instance() returns the registered
 * one or makes a named scene object for it; the first to register keeps the place, and the
 * registration ends with the scene.
 */
#include "vela/core/AutoSingleton.h"

#include "engine/core/Scene.h"
#include "support/VelaFixture.h"
#include "vela/analytics/EventQueue.h"
#include "vela/core/RoutineRunner.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace vela;

namespace
{
// The private constructor and the friend line leave creation to AutoSingleton. The counter is
// atomic so that racing constructions would all be counted.
class Counted : public AutoSingleton<Counted>
{
public:
  static inline std::atomic<int> constructed{0};

private:
  friend class AutoSingleton<Counted>;
  Counted() { ++constructed; }
};

class AutoSingletonTest : public testsupport::VelaFixture
{
};
} // namespace

TEST_F(AutoSingletonTest, PlainSingletonIsCreatedOnceEvenFromSeveralThreads)
{
  std::vector<Counted*> seen(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot of a vector already at full size, so no lock is needed.
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &Counted::Instance(); });
  for (auto& t : threads)
    t.join();
  for (Counted* c : seen)
    EXPECT_EQ(c, &Counted::Instance());
  EXPECT_EQ(Counted::constructed.load(), 1);
}

TEST_F(AutoSingletonTest, FirstAccessCreatesANamedSceneObjectAndLaterAccessesReuseIt)
{
  ASSERT_EQ(scene().Find("_Vela_EventQueue"), nullptr);
  EventQueue* queue = EventQueue::Instance();
  ASSERT_NE(queue, nullptr);
  engine::Object* object = scene().Find("_Vela_EventQueue");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetComponent<EventQueue>(), queue);
  EXPECT_TRUE(queue->IsAwake()); // set up at once, like a freshly added component
  EXPECT_EQ(EventQueue::Instance(), queue);
  // A single root shows that the later accesses added no further object.
  EXPECT_EQ(scene().roots().size(), 1u);
}

TEST_F(AutoSingletonTest, ASecondComponentStaysUnregisteredAndAlive)
{
  EventQueue* first = EventQueue::Instance();
  auto& second = scene().CreateObject("another").AddComponent<EventQueue>();
  scene().Step();
  EXPECT_TRUE(second.IsAwake());
  EXPECT_FALSE(second.IsRegisteredInstance());
  EXPECT_EQ(EventQueue::Instance(), first);
}

TEST_F(AutoSingletonTest, AComponentMadeByTheSceneRegistersItselfWhenNoneIs)
{
  auto& made = scene().CreateObject("queue").AddComponent<EventQueue>();
  scene().Step();
  EXPECT_EQ(EventQueue::Instance(), &made);
  EXPECT_EQ(scene().Find("_Vela_EventQueue"), nullptr);
}

TEST_F(AutoSingletonTest, NoInstanceWithoutARunningApplicationAndNoneAfterTheSceneGoes)
{
  ASSERT_NE(RoutineRunner::Instance(), nullptr);
  NewScene(); // the old scene goes: registrations end with it
  EXPECT_EQ(RoutineRunner::Registered(), nullptr);
  // Without a running application Instance() returns null and must not leave an object in the
  // scene.
  VelaRuntime::Detach();
  EXPECT_EQ(RoutineRunner::Instance(), nullptr);
  EXPECT_EQ(scene().roots().size(), 0u);
}

TEST_F(AutoSingletonTest, RoutineRunnerRunsAndEndsRoutinesOfPlainObjects)
{
  int steps = 0;
  // The counter comes in as a parameter and not as a capture, because a coroutine does not keep
  // its lambda's captures alive. It is a reference, so `steps` must outlive the routine.
  auto counting = [](int& n) -> engine::Routine
  {
    while (true)
    {
      ++n;
      co_await engine::NextFrame{};
    }
  };
  RoutineRunner* runner = RoutineRunner::Instance();
  engine::RoutineHandle handle = runner->Begin(counting(steps));
  scene().StepFrames(3);
  // A lower bound, so the test does not depend on whether Begin() already runs the first pass.
  const int before = steps;
  EXPECT_GE(before, 3);
  runner->End(handle);
  scene().StepFrames(3);
  EXPECT_EQ(steps, before);
}
