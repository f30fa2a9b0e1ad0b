/*
 * Checks toggles alone and in a ToggleGroup that keeps at most one of them on. AddToggle
 * subscribes each toggle to a shared log of strings, so the tests can compare which changes were
 * announced and in what order, as well as the final states. Changes made through
 * SetIsOnWithoutNotify must stay out of that log.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace
{
class ToggleTest : public ::testing::Test
{
protected:
  Toggle& AddToggle(const std::string& name)
  {
    Object& o = CreateUIObject(canvas.object(), name);
    o.AddComponent<Image>();
    auto& toggle = o.AddComponent<Toggle>();
    connections += toggle.OnValueChanged.Subscribe(
        [this, name](bool on) { events.push_back(name + (on ? " on" : " off")); });
    return toggle;
  }

  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  ToggleGroup& group = CreateUIObject(canvas.object(), "group").AddComponent<ToggleGroup>();
  std::vector<std::string> events;
  // Members are destroyed in reverse order, so the connections go before the log their handlers
  // write to and before the scene.
  Connections connections;
};
} // namespace

TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOff)
{
  Toggle& a = AddToggle("a");
  Toggle& b = AddToggle("b");
  a.SetGroup(&group);
  b.SetGroup(&group);
  a.SetIsOn(true);
  b.SetIsOn(true);
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
  // The group switches a off before b announces itself, so listeners to "b on" already find a off.
  EXPECT_EQ(events, (std::vector<std::string>{"a on", "a off", "b on"}));
  EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{&b});
}

TEST_F(ToggleTest, GroupKeepsItsLastToggleOnUnlessSwitchingOffIsAllowed)
{
  Toggle& a = AddToggle("a");
  a.SetGroup(&group);
  a.SetIsOn(true);
  a.SetIsOn(false);
  // The refused change announces nothing either: the log at the end holds a single "a off", from
  // the permitted call.
  EXPECT_TRUE(a.isOn());
  group.allowSwitchOff = true;
  a.SetIsOn(false);
  EXPECT_FALSE(a.isOn());
  EXPECT_EQ(events, (std::vector<std::string>{"a on", "a off"}));
}

TEST_F(ToggleTest, JoiningWhileOnTurnsTheGroupsOthersOff)
{
  Toggle& a = AddToggle("a");
  Toggle& b = AddToggle("b");
  a.SetGroup(&group);
  a.SetIsOn(true);
  // Both toggles are on until b joins; joining then turns a off with a notification, while b stays
  // silent.
  b.SetIsOnWithoutNotify(true);
  b.SetGroup(&group);
  EXPECT_FALSE(a.isOn());
  EXPECT_EQ(events, (std::vector<std::string>{"a on", "a off"}));
}

TEST_F(ToggleTest, MarkIsShownExactlyWhileOn)
{
  Toggle& a = AddToggle("a");
  auto& mark = CreateUIObject(a.object(), "mark").AddComponent<Image>();
  a.graphic = &mark;
  scene.AwakePending();
  EXPECT_FALSE(mark.enabled());
  a.SetIsOn(true);
  EXPECT_TRUE(mark.enabled());
  // Skipping the notification must not skip the mark, or the picture would contradict the state.
  a.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(mark.enabled());
}

TEST_F(ToggleTest, DestroyedToggleLeavesTheGroup)
{
  Toggle& a = AddToggle("a");
  Toggle& b = AddToggle("b");
  a.SetGroup(&group);
  b.SetGroup(&group);
  a.SetIsOn(true);
  a.object().Destroy();
  // Destroy is followed by a step before the group is checked; b is not switched on to replace a.
  scene.Step();
  EXPECT_EQ(group.toggles(), std::vector<Toggle*>{&b});
  EXPECT_FALSE(group.AnyTogglesOn());
}
