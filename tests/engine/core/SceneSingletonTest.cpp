/*
 * Checks the two rules for a second SceneSingleton instance and when the static instance pointer
 * is emptied. Both components claim the instance in Awake and release it in OnDestroy, so a scene
 * step is needed after adding a component or destroying an object before Instance() is read.
 */
#include "engine/core/SceneSingleton.h"

#include <gtest/gtest.h>

namespace
{
class Newest : public engine::Component,
               public engine::SceneSingleton<Newest, engine::SecondInstance::Replaces>
{
protected:
  void Awake() override { ClaimInstance(); }
  void OnDestroy() override { ReleaseInstance(); }
};

class First : public engine::Component, public engine::SceneSingleton<First>
{
public:
  bool setUp = false;

protected:
  void Awake() override
  {
    // A refused claim means this component's object is being destroyed, so the set-up below must
    // not run for it.
    if (!ClaimInstance())
      return;
    setUp = true;
  }
  void OnDestroy() override { ReleaseInstance(); }
};

TEST(SceneSingletonTest, ASecondInstanceReplacesTheFirstOrDestroysItselfByItsRule)
{
  engine::Scene scene(1);
  Newest& newest1 = scene.CreateObject("N1").AddComponent<Newest>();
  First& first1 = scene.CreateObject("F1").AddComponent<First>();
  scene.Step();
  Newest& newest2 = scene.CreateObject("N2").AddComponent<Newest>();
  engine::Object& secondObject = scene.CreateObject("F2");
  // Held through a Ref because the step destroys this component, which a plain reference could not
  // report.
  engine::Ref<First> first2 = &secondObject.AddComponent<First>();
  scene.Step();
  EXPECT_EQ(Newest::Instance(), &newest2);
  EXPECT_NE(Newest::Instance(), &newest1);
  EXPECT_EQ(First::Instance(), &first1);
  EXPECT_TRUE(first1.setUp);
  EXPECT_FALSE(first2) << "the second destroyed its own object";

  // Destroying the instance clears it; destroying an older one does not.
  newest1.object().Destroy();
  scene.Step();
  EXPECT_EQ(Newest::Instance(), &newest2);
  newest2.object().Destroy();
  scene.Step();
  EXPECT_EQ(Newest::Instance(), nullptr);
}

TEST(SceneSingletonTest, TheInstanceGoesWithItsSceneAndAClearAllResetsEveryOne)
{
  auto scene = std::make_unique<engine::Scene>(1);
  scene->CreateObject("F").AddComponent<First>();
  scene->Step();
  ASSERT_NE(First::Instance(), nullptr);
  scene.reset();
  EXPECT_EQ(First::Instance(), nullptr);

  engine::Scene other(2);
  other.CreateObject("N").AddComponent<Newest>();
  other.Step();
  ASSERT_NE(Newest::Instance(), nullptr);
  // The component and its scene are still alive here, so the null below comes from the clear
  // itself.
  engine::ClearSceneSingletons();
  EXPECT_EQ(Newest::Instance(), nullptr);
}

} // namespace
