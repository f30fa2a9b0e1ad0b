/*
 * Drives a LightSwitcher through the events of a GameplayController and reads the result from the
 * active state of two light objects. The fixture wires switcher, controller and lights in one
 * scene and steps it once, with the hospital light on and the operating room light off. A test
 * then calls Initialize, which subscribes the switcher, before it invokes events by hand. Handler
 * counts on the same events show that subscriptions neither double nor outlive the switcher.
 */
#include "game/core/LightSwitcher.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "game/flow/GameplayController.h"

#include <gtest/gtest.h>

namespace
{
class LightSwitcherTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    controller = &scene.CreateObject("GameplayController").AddComponent<GameplayController>();
    engine::Object& lights = scene.CreateObject("Lights");
    switcher = &lights.AddComponent<LightSwitcher>();
    hospital = &scene.CreateObject("HospitalLight", &lights);
    hospital->AddComponent<engine::Light>();
    operation = &scene.CreateObject("OperationRoomLight", &lights);
    operation->AddComponent<engine::Light>().type = engine::Light::Type::Spot;
    // The operating room light starts off, so a test that expects it lit can pass only if
    // something switched it on.
    operation->SetActive(false);
    switcher->hospitalLight = hospital;
    switcher->operationRoomLight = operation;
    switcher->gameplayController = controller;
    // The references are set before this first step, so they are in place when the components
    // first run.
    scene.Step();
  }
  bool HospitalLit() const { return hospital->activeInHierarchy(); }
  bool OperationRoomLit() const { return operation->activeInHierarchy(); }

  engine::Scene scene;
  GameplayController* controller = nullptr;
  LightSwitcher* switcher = nullptr;
  engine::Object* hospital = nullptr;
  engine::Object* operation = nullptr;
};
} // namespace

TEST_F(LightSwitcherTest, TheScenesOwnStateHoldsUntilTheFirstGameplay)
{
  switcher->Initialize();
  scene.StepFrames(3);
  EXPECT_TRUE(HospitalLit());
  EXPECT_FALSE(OperationRoomLit());
}

TEST_F(LightSwitcherTest, GameplayStartLightsTheOperatingRoomAndItsEndTheHospital)
{
  switcher->Initialize();
  controller->OnGameplayStarted.Invoke();
  EXPECT_FALSE(HospitalLit());
  EXPECT_TRUE(OperationRoomLit());
  EXPECT_TRUE(switcher->IsOperationRoomLit());
  // Only start and finish switch the lights. A change between them must not bring the hospital
  // light back.
  controller->OnGameplayChanged.Invoke();
  EXPECT_TRUE(OperationRoomLit()) << "a change of gameplay keeps the operating room lit";
  controller->OnGameplayFinished.Invoke();
  EXPECT_TRUE(HospitalLit());
  EXPECT_FALSE(OperationRoomLit());
}

TEST_F(LightSwitcherTest, NothingSwitchesBeforeInitialize)
{
  controller->OnGameplayStarted.Invoke();
  EXPECT_TRUE(HospitalLit());
  EXPECT_FALSE(OperationRoomLit());
}

TEST_F(LightSwitcherTest, InitializingTwiceKeepsOneSubscription)
{
  // The counts are taken before Initialize and compared as differences, so handlers that are
  // already on the events do not matter.
  const size_t started = controller->OnGameplayStarted.HandlerCount();
  const size_t finished = controller->OnGameplayFinished.HandlerCount();
  switcher->Initialize();
  switcher->Initialize();
  EXPECT_EQ(controller->OnGameplayStarted.HandlerCount(), started + 1);
  EXPECT_EQ(controller->OnGameplayFinished.HandlerCount(), finished + 1);
  controller->OnGameplayStarted.Invoke();
  EXPECT_TRUE(OperationRoomLit());
}

// The switcher's subscriptions end with it: the controller's events hold no handler of a
// destroyed switcher.
TEST_F(LightSwitcherTest, ADestroyedSwitcherIsNotCalled)
{
  const size_t started = controller->OnGameplayStarted.HandlerCount();
  const size_t finished = controller->OnGameplayFinished.HandlerCount();
  switcher->Initialize();
  switcher->object().Destroy();
  // The counts are read only after a step, which lets the destruction run its course.
  scene.Step();
  EXPECT_EQ(controller->OnGameplayStarted.HandlerCount(), started);
  EXPECT_EQ(controller->OnGameplayFinished.HandlerCount(), finished);
  controller->OnGameplayStarted.Invoke();
  controller->OnGameplayFinished.Invoke();
}
