/*
 * Checks how alpha, interactability and input blocking pass from panel groups on ancestors down to
 * an element. The first test calls ResolveGroups directly on a chain of three nested objects
 * filled from a table; the others read the result through an Image's render colour and a Button's
 * interactable state. Each table row and each test builds its own Scene, so no group carries over
 * to the next.
 */
#include "engine/ui/PanelGroup.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace engine;
using namespace engine::ui;

namespace
{
struct GroupSettings
{
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksInput = true;
  bool ignoreParentGroups = false;
  bool enabled = true;
};

// An empty optional means that the object gets no PanelGroup at all.
struct InheritanceCase
{
  const char* name;
  std::optional<GroupSettings> outer, middle, inner;
  GroupState expected; // at the inner element
};

void Apply(Object& o, const std::optional<GroupSettings>& s)
{
  if (!s)
    return;
  auto& g = o.AddComponent<PanelGroup>();
  g.SetAlpha(s->alpha);
  g.interactable = s->interactable;
  g.blocksInput = s->blocksInput;
  g.ignoreParentGroups = s->ignoreParentGroups;
  g.SetEnabled(s->enabled);
}
} // namespace

TEST(PanelGroupTest, EffectiveValuesCombineDownTheTree)
{
  const GroupSettings half{0.5f};
  const GroupSettings closed{1.0f, false, false};
  const GroupSettings resetting{0.8f, true, true, true};
  // Its alpha of 0 and false flags would spoil the result at once if a disabled group were still
  // counted.
  const GroupSettings disabledClosed{0.0f, false, false, false, false};
  // Alphas multiply and flags combine by logical and, starting at the nearest group that ignores
  // its parents. In the fifth row the closed outer group drops out because middle ignores it,
  // which leaves 0.8 x 0.5 = 0.4 with both flags true.
  const InheritanceCase cases[] = {
      {"no groups", {}, {}, {}, {1.0f, true, true}},
      {"alphas multiply", half, half, half, {0.125f, true, true}},
      {"a closed ancestor closes the element", closed, {}, {}, {1.0f, false, false}},
      {"a closed element under open ones", half, {}, closed, {0.5f, false, false}},
      {"ignoring parents starts afresh", closed, resetting, half, {0.4f, true, true}},
      {"a group above the ignoring one is ignored", half, {}, resetting, {0.8f, true, true}},
      {"a disabled group counts for nothing", half, disabledClosed, {}, {0.5f, true, true}},
  };
  for (const InheritanceCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    Scene scene;
    Canvas& canvas = CreateCanvas(scene, "Canvas");
    Object& outer = CreateUIObject(canvas.object(), "outer");
    Object& middle = CreateUIObject(outer, "middle");
    Object& inner = CreateUIObject(middle, "inner");
    Apply(outer, c.outer);
    Apply(middle, c.middle);
    Apply(inner, c.inner);
    const GroupState s = ResolveGroups(inner);
    EXPECT_NEAR(s.alpha, c.expected.alpha, 1e-6f);
    EXPECT_EQ(s.interactable, c.expected.interactable);
    EXPECT_EQ(s.blocksInput, c.expected.blocksInput);
  }
}

TEST(PanelGroupTest, AlphaIsClampedAndMultipliedIntoTheColour)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  Object& panel = CreateUIObject(canvas.object(), "panel");
  auto& group = panel.AddComponent<PanelGroup>();
  group.SetAlpha(1.3f);
  EXPECT_EQ(group.alpha(), 1.0f);
  group.SetAlpha(-0.2f);
  EXPECT_EQ(group.alpha(), 0.0f);
  // NaN compares false with both bounds, so a plain range check can let it through, and
  // multiplication would then spread it to the colours below.
  group.SetAlpha(NAN);
  EXPECT_EQ(group.alpha(), 0.0f);
  group.SetAlpha(0.5f);

  auto& image = CreateUIObject(panel, "image").AddComponent<Image>();
  image.color = {1, 0, 0, 0.5f};
  // The image's own alpha of 0.5 times the group's 0.5 gives 0.25; red is untouched.
  EXPECT_EQ(image.RenderColor(), Color(1, 0, 0, 0.25f));
}

TEST(PanelGroupTest, ButtonIsInteractableOnlyWhileEveryGroupAllows)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  Object& panel = CreateUIObject(canvas.object(), "panel");
  auto& group = panel.AddComponent<PanelGroup>();
  Object& buttonObject = CreateUIObject(panel, "button");
  buttonObject.AddComponent<Image>();
  auto& button = buttonObject.AddComponent<Button>();
  scene.AwakePending();

  EXPECT_TRUE(button.IsInteractable());
  group.interactable = false;
  EXPECT_FALSE(button.IsInteractable());
  EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);
  group.interactable = true;
  button.interactable = false;
  EXPECT_FALSE(button.IsInteractable());
  button.interactable = true;
  // Both interactable flags are true again here, so the inactive parent alone makes the button
  // refuse.
  panel.SetActive(false);
  EXPECT_FALSE(button.IsInteractable());
}
