/*
 * Drives a UISystem through a Scene with scripted touches and checks which graphic is hit, which
 * button clicks, how tints and sprites follow the state, and what is drawn. A test hands touches
 * to Frame, which parks them in `pending` and steps the scene; the provider installed in SetUp
 * empties `pending` into the system during that step. Buttons made by AddButton append their names
 * to `clicks`, so that list holds the outcome of the presses in order. Objects are built first,
 * then woken by a step or by AwakePending, and then hit or touched.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenProjector.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace
{
// The last member is zero even for a Moved touch, so the tests describe movement purely by the
// change of position between frames.
Touch At(int finger, TouchPhase phase, Vec2 position)
{
  return {finger, phase, position, {0, 0}};
}

// Member order matters here: `canvas` and `ui` are references initialised from `scene`, so the
// scene must be declared before them. `connections` comes last and is therefore destroyed first,
// while the scene and the `clicks` list that its handlers write to still exist.
class UISystemTest : public ::testing::Test
{
protected:
  // A graphic whose rectangle is `screen` on the default screen (canvas anchored at bottom left).
  template <class G = Image> G& AddGraphic(Object& parent, const std::string& name, Rect screen)
  {
    Object& o = CreateUIObject(parent, name);
    auto& rect = *o.GetComponent<RectTransform>();
    rect.SetSizeDelta(screen.size());
    // A direct child of a canvas is placed by its bottom left corner, a deeper one by its centre.
    // Both give the same kind of screen rectangle, so callers pass screen coordinates at either
    // depth.
    if (parent.GetComponent<Canvas>())
    {
      // With both anchors and the pivot at the bottom left, the anchored position is the
      // rectangle's lower corner: {100, 100, 200, 80} covers x 100 to 300 and y 100 to 180.
      rect.SetAnchors({0, 0}, {0, 0});
      rect.SetPivot({0, 0});
      rect.SetAnchoredPosition(screen.min());
    }
    else
    {
      // The parent may sit anywhere, so the position is set in the scene's space instead of
      // relative to the parent. {120, 120, 40, 40} is placed by its centre, (140, 140).
      rect.transform().SetPosition(Vec3(screen.center(), 0.0f));
    }
    return o.AddComponent<G>();
  }
  Button& AddButton(Object& parent, const std::string& name, Rect screen)
  {
    Image& image = AddGraphic(parent, name, screen);
    auto& button = image.object().AddComponent<Button>();
    // `name` is captured by copy because the parameter is a reference that may be gone by the time
    // the button is clicked.
    connections += button.OnClick.Subscribe([this, name] { clicks.push_back(name); });
    return button;
  }
  // One frame of touches.
  void Frame(std::vector<Touch> touches)
  {
    pending = std::move(touches);
    scene.Step();
  }
  // Press and lift need a frame each, as the system sees one batch of touches per step. Finger 0
  // is used, so a tap should not be mixed with another held finger 0.
  void Tap(Vec2 at)
  {
    Frame({At(0, TouchPhase::Began, at)});
    Frame({At(0, TouchPhase::Ended, at)});
  }
  void SetUp() override
  {
    // The exchange leaves `pending` empty, so each batch is delivered once and a bare scene.Step()
    // afterwards is a frame without touches.
    ui.SetTouchProvider([this] { return std::exchange(pending, {}); });
  }

  Scene scene;
  UISystem& ui = scene.System<UISystem>();
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  std::vector<Touch> pending;
  std::vector<std::string> clicks;
  Connections connections;
};
} // namespace

// The rectangles overlap so that each point separates one rule. `first` spans 100 to 300 on both
// axes, `second` 150 to 350 and `child` 120 to 160; thus (130, 130) lies in `child` and `first`
// but not in `second`.
TEST_F(UISystemTest, TopmostGraphicIsHitFirst)
{
  Image& background = AddGraphic(canvas.object(), "background", {0, 0, 720, 1280});
  Image& first = AddGraphic(canvas.object(), "first", {100, 100, 200, 200});
  Image& second = AddGraphic(canvas.object(), "second", {150, 150, 200, 200});
  Image& child = AddGraphic(first.object(), "child", {120, 120, 40, 40});
  Canvas& above = CreateCanvas(scene, "Above");
  above.sortOrder = 1;
  Image& popup = AddGraphic(above.object(), "popup", {500, 500, 100, 100});
  Canvas& below = CreateCanvas(scene, "Below");
  below.sortOrder = -1;
  AddGraphic(below.object(), "hidden", {0, 0, 720, 1280});
  scene.AwakePending();

  EXPECT_EQ(ui.Raycast({200, 200}), &second); // a later sibling lies above
  EXPECT_EQ(ui.Raycast({130, 130}), &child);  // a child lies above its parent
  EXPECT_EQ(ui.Raycast({110, 110}), &first);
  EXPECT_EQ(ui.Raycast({550, 550}), &popup); // a higher sort order lies above
  EXPECT_EQ(ui.Raycast({10, 1000}), &background);
  // The whole stack comes back topmost first, and it runs on into the canvas with the lower sort
  // order. `child` is absent because it ends at 160.
  EXPECT_EQ(ui.RaycastAll({200, 200}),
            (std::vector<Graphic*>{&second, &first, &background,
                                   below.object().child(0).GetComponent<Graphic>()}));

  second.raycastTarget = false;
  EXPECT_EQ(ui.Raycast({200, 200}), &first);
  // Disabling the component removes that one graphic from the hit test. It is enabled again before
  // the object is deactivated, so the next check depends on the inactive object alone.
  first.SetEnabled(false);
  EXPECT_EQ(ui.Raycast({200, 200}), &background);
  first.SetEnabled(true);
  first.object().SetActive(false);
  EXPECT_EQ(ui.Raycast({130, 130}), &background); // the inactive object's child goes with it

  // The group sits on `background` itself and the other graphics are its siblings, so it lets
  // touches through for that graphic alone. The hit then falls to the full-screen graphic of the
  // canvas below.
  auto& group = background.object().AddComponent<PanelGroup>();
  group.blocksInput = false;
  group.SetAlpha(0.0f);
  EXPECT_EQ(ui.Raycast({10, 1000}), below.object().child(0).GetComponent<Graphic>());
  // Switching off the canvas component takes its graphics out of the hit test too, which leaves
  // nothing at this point.
  below.SetEnabled(false);
  EXPECT_EQ(ui.Raycast({10, 1000}), nullptr);
}

TEST_F(UISystemTest, OverlayCanvasLiesAboveCameraCanvases)
{
  Canvas& world = CreateCanvas(scene, "World", CanvasRenderMode::ScreenSpaceCamera);
  // The sort order of 10 beats the overlay's default, so the first raycast shows that the render
  // mode is weighed before the sort order.
  world.sortOrder = 10;
  world.SetUICamera(std::make_shared<MatrixScreenProjector>(
      MatrixScreenProjector::ViewMatrix({0, 0, -10}, math::Identity()),
      MatrixScreenProjector::Perspective(60, 720.0f / 1280.0f, 0.3f, 1000), Vec2(720, 1280)));
  Image& far = AddGraphic(world.object(), "far", {0, 0, 720, 1280});
  Image& overlay = AddGraphic(canvas.object(), "overlay", {0, 0, 100, 100});
  scene.AwakePending();
  EXPECT_EQ(ui.Raycast({50, 50}), &overlay);
  // The overlay image ends at 100, so here the camera canvas is reached.
  EXPECT_EQ(ui.Raycast({500, 500}), &far);
}

TEST_F(UISystemTest, TapClicksTheButton)
{
  AddButton(canvas.object(), "play", {100, 100, 200, 80});
  scene.Step();
  Frame({At(0, TouchPhase::Began, {150, 120})});
  EXPECT_TRUE(clicks.empty());
  Frame({At(0, TouchPhase::Stationary, {150, 120})});
  // The lift is 10 units away from the press in both directions but still inside the button, which
  // counts as a click.
  Frame({At(0, TouchPhase::Ended, {160, 130})});
  EXPECT_EQ(clicks, std::vector<std::string>{"play"});
  // A frame without touches after the lift must not report the click a second time.
  Frame({});
  EXPECT_EQ(clicks.size(), 1u);
}

// The raycast returns the label, which is the topmost graphic, while the press goes to the button
// on its parent object. Hit graphic and pressed element can therefore differ.
TEST_F(UISystemTest, ButtonUnderALabelIsPressedThroughIt)
{
  Button& button = AddButton(canvas.object(), "claim", {100, 100, 200, 80});
  auto& label = AddGraphic<Text>(button.object(), "label", {120, 110, 100, 40});
  label.text = "CLAIM x5";
  scene.Step();
  Tap({150, 120});
  EXPECT_EQ(clicks, std::vector<std::string>{"claim"});
  EXPECT_EQ(ui.Raycast({150, 120}), &label);
}

TEST_F(UISystemTest, DragOffTheButtonDoesNotClick)
{
  Button& button = AddButton(canvas.object(), "play", {100, 100, 200, 80});
  scene.Step();
  Frame({At(0, TouchPhase::Began, {150, 120})});
  Frame({At(0, TouchPhase::Moved, {400, 400})});
  // The pressed element is kept while the finger is away; only the visible state drops back. That
  // is what lets the second half of this test return to the button and still click.
  EXPECT_EQ(ui.PressedElement(0), &button);
  EXPECT_EQ(button.CurrentState(), SelectionState::Normal); // pressed, but the finger is off it
  Frame({At(0, TouchPhase::Ended, {400, 400})});
  EXPECT_TRUE(clicks.empty());

  // Off and back on before lifting still clicks, as on a phone.
  Frame({At(0, TouchPhase::Began, {150, 120})});
  Frame({At(0, TouchPhase::Moved, {400, 400})});
  Frame({At(0, TouchPhase::Moved, {150, 130})});
  Frame({At(0, TouchPhase::Ended, {150, 130})});
  EXPECT_EQ(clicks, std::vector<std::string>{"play"});
}

// Two ways to lift over "play" without having pressed it: the first touch starts on empty screen,
// the second on another button. Neither the button under the lift nor the one under the press may
// click.
TEST_F(UISystemTest, TouchThatBeganElsewhereDoesNotClick)
{
  AddButton(canvas.object(), "play", {100, 100, 200, 80});
  AddButton(canvas.object(), "other", {400, 400, 100, 100});
  scene.Step();
  Frame({At(0, TouchPhase::Began, {10, 10})});
  Frame({At(0, TouchPhase::Moved, {150, 120})});
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  Frame({At(0, TouchPhase::Began, {450, 450})});
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UISystemTest, CancelledTouchDoesNotClick)
{
  AddButton(canvas.object(), "play", {100, 100, 200, 80});
  scene.Step();
  Frame({At(0, TouchPhase::Began, {150, 120})});
  // The touch is cancelled inside the button, where an Ended touch would have clicked, so the
  // phase alone makes the difference.
  Frame({At(0, TouchPhase::Canceled, {150, 120})});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UISystemTest, NonInteractableButtonDoesNotClick)
{
  Object& panel = CreateUIObject(canvas.object(), "panel");
  panel.GetComponent<RectTransform>()->StretchToParent();
  auto& group = panel.AddComponent<PanelGroup>();
  Button& button = AddButton(panel, "next", {100, 100, 200, 80});
  scene.Step();

  // The button's own flag is tested first, then the group's. The group is disabled before the
  // button is enabled again, so something blocks the click in both taps.
  button.interactable = false;
  Tap({150, 120});
  group.interactable = false;
  button.interactable = true;
  Tap({150, 120});
  EXPECT_TRUE(clicks.empty());
  // Not interactable panels still take the touch: the finger is over the UI.
  Frame({At(0, TouchPhase::Began, {150, 120})});
  EXPECT_TRUE(ui.IsPointerOverUI(0));
  // Becoming interactable while pressed does not click a press that began disabled.
  group.interactable = true;
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  EXPECT_TRUE(clicks.empty());

  // Disabled while the finger is down: no click either.
  Frame({At(0, TouchPhase::Began, {150, 120})});
  button.interactable = false;
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  EXPECT_TRUE(clicks.empty());

  // The closing tap clicks at the same point, which shows that the empty lists above came from the
  // flags and not from a missed rectangle.
  button.interactable = true;
  Tap({150, 120});
  EXPECT_EQ(clicks, std::vector<std::string>{"next"});
}

TEST_F(UISystemTest, HiddenPanelTakesNoTouches)
{
  Object& panel = CreateUIObject(canvas.object(), "panel");
  auto& group = panel.AddComponent<PanelGroup>();
  AddButton(panel, "play", {100, 100, 200, 80});
  // As a panel hides itself: invisible, not interactable, not blocking.
  group.SetAlpha(0.0f);
  group.interactable = false;
  group.blocksInput = false;
  scene.Step();
  Tap({150, 120});
  EXPECT_TRUE(clicks.empty());
  // The finger is only put down, not lifted, so it is still tracked when asked about. Unlike a
  // panel that is merely not interactable, this one does not count as UI under the finger.
  Frame({At(0, TouchPhase::Began, {150, 120})});
  EXPECT_FALSE(ui.IsPointerOverUI(0));
}

TEST_F(UISystemTest, PointerOverUIIsAskedPerFinger)
{
  Button& button = AddButton(canvas.object(), "tool", {0, 0, 200, 200});
  scene.Step();
  // The ids 3 and 7 are neither consecutive nor start at zero, so the lookup has to go by finger
  // id and not by position in the list.
  Frame({At(3, TouchPhase::Began, {100, 100}), At(7, TouchPhase::Began, {500, 900})});
  EXPECT_TRUE(ui.IsPointerOverUI(3));
  EXPECT_FALSE(ui.IsPointerOverUI(7));
  EXPECT_FALSE(ui.IsPointerOverUI(1)); // no such finger
  // Without an argument one finger over the UI is enough: finger 3 is on the button while finger 7
  // is not.
  EXPECT_TRUE(ui.IsPointerOverUI());
  EXPECT_EQ(ui.PressedElement(3), &button);
  EXPECT_EQ(ui.PressedElement(7), nullptr);
  // A finger that pressed nothing still has a pointer record; its pressed graphic is empty.
  EXPECT_EQ(ui.Pointer(7)->pressedGraphic.Get(), nullptr);

  Frame({At(3, TouchPhase::Moved, {600, 100}), At(7, TouchPhase::Moved, {100, 150})});
  EXPECT_FALSE(ui.IsPointerOverUI(3));
  EXPECT_TRUE(ui.IsPointerOverUI(7)); // over the button, though it pressed nothing

  // The ended finger is still known in its last frame, then forgotten.
  Frame({At(3, TouchPhase::Ended, {600, 100}), At(7, TouchPhase::Moved, {100, 150})});
  ASSERT_NE(ui.Pointer(3), nullptr);
  EXPECT_EQ(ui.Pointer(3)->phase, TouchPhase::Ended);
  // Finger 3 is no longer in the batch, and its record from the Ended frame is gone after this
  // step.
  Frame({At(7, TouchPhase::Ended, {100, 150})});
  EXPECT_EQ(ui.Pointer(3), nullptr);
  EXPECT_TRUE(clicks.empty()); // finger 7 began off the button
  Frame({});
  EXPECT_TRUE(ui.pointers().empty());
  EXPECT_FALSE(ui.IsPointerOverUI());
}

TEST_F(UISystemTest, TwoFingersPressTwoButtons)
{
  AddButton(canvas.object(), "left", {0, 0, 100, 100});
  AddButton(canvas.object(), "right", {200, 0, 100, 100});
  scene.Step();
  Frame({At(0, TouchPhase::Began, {50, 50}), At(1, TouchPhase::Began, {250, 50})});
  // Finger 1 lifts while finger 0 is still held. The click of one must neither wait for the other
  // nor release it.
  Frame({At(0, TouchPhase::Moved, {50, 50}), At(1, TouchPhase::Ended, {250, 50})});
  EXPECT_EQ(clicks, std::vector<std::string>{"right"});
  Frame({At(0, TouchPhase::Ended, {250, 50})}); // lifted over the other button
  EXPECT_EQ(clicks, std::vector<std::string>{"right"});
}

TEST_F(UISystemTest, ToggleFlipsOnATap)
{
  Image& image = AddGraphic(canvas.object(), "tool", {0, 0, 100, 100});
  auto& toggle = image.object().AddComponent<Toggle>();
  std::vector<bool> values;
  connections += toggle.OnValueChanged.Subscribe([&](bool on) { values.push_back(on); });
  scene.Step();
  Tap({50, 50});
  Tap({50, 50});
  // The toggle starts off, so the first tap reports true and the second false.
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  toggle.interactable = false;
  Tap({50, 50});
  EXPECT_EQ(values.size(), 2u);
}

TEST_F(UISystemTest, PressTintsTheTargetGraphic)
{
  Button& button = AddButton(canvas.object(), "play", {100, 100, 200, 80});
  Image& image = *button.object().GetComponent<Image>();
  image.color = {1, 0, 0, 1};
  scene.Step();
  // The test never assigns a target graphic; after the first step the button refers to the image
  // on its own object.
  EXPECT_EQ(button.targetGraphic.Get(), &image);
  EXPECT_EQ(image.tint, button.colors.normalColor);
  Frame({At(0, TouchPhase::Began, {150, 120})});
  EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
  EXPECT_EQ(image.tint, button.colors.pressedColor);
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  EXPECT_EQ(image.tint, button.colors.normalColor);
  button.interactable = false;
  // The flag is changed outside a step, so the disabled tint is read after the next one.
  scene.Step();
  EXPECT_EQ(image.tint, button.colors.disabledColor);
  // The rendered colour is the image's colour multiplied by the tint, channel by channel. The red
  // image gives 1 x 0.784 for red and 1 x 0.5 for alpha, while green and blue stay 0.
  EXPECT_EQ(image.RenderColor(), Color(0.784f, 0, 0, 0.5f));
}

TEST_F(UISystemTest, SpriteSwapShowsTheStateSprite)
{
  Button& button = AddButton(canvas.object(), "upgrade", {100, 100, 200, 80});
  Image& image = *button.object().GetComponent<Image>();
  image.sprite = {"ui/upgrade"};
  button.transition = Transition::SpriteSwap;
  button.spriteState = {{"ui/upgrade_pressed"}, {"ui/upgrade_disabled"}};
  scene.Step();
  EXPECT_EQ(image.activeSprite().name, "ui/upgrade");
  // With sprite swapping the tint stays white, so the state shows through the sprite alone.
  EXPECT_EQ(image.tint, Color::White());
  Frame({At(0, TouchPhase::Began, {150, 120})});
  EXPECT_EQ(image.activeSprite().name, "ui/upgrade_pressed");
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  button.interactable = false;
  scene.Step();
  EXPECT_EQ(image.activeSprite().name, "ui/upgrade_disabled");
  button.interactable = true;
  scene.Step();
  // `image.sprite` is not reassigned in between, so the normal sprite returns once the state does.
  EXPECT_EQ(image.activeSprite().name, "ui/upgrade");
}

TEST_F(UISystemTest, DrawListIsBottomFirstWithGroupAlpha)
{
  Object& panel = CreateUIObject(canvas.object(), "panel");
  panel.AddComponent<PanelGroup>().SetAlpha(0.5f);
  Image& back = AddGraphic(panel, "back", {0, 0, 100, 100});
  Image& front = AddGraphic(panel, "front", {50, 50, 100, 100});
  Canvas& top = CreateCanvas(scene, "Top");
  top.sortOrder = 5;
  Image& popup = AddGraphic(top.object(), "popup", {10, 20, 30, 40});
  // The disabled image is left out of the list, which is why two items remain from three graphics.
  front.SetEnabled(false);
  scene.Step();
  const auto items = ui.DrawList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].graphic, &back);
  // The image's own alpha is 1, so the group's 0.5 comes through unchanged.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_EQ(items[1].graphic, &popup);
  EXPECT_EQ(items[1].canvas, &top);
  // Corner 0 is the lower left and corner 2 the opposite one: (10 + 30, 20 + 40) is (40, 60).
  EXPECT_EQ(items[1].screenCorners[0], Vec2(10, 20));
  EXPECT_EQ(items[1].screenCorners[2], Vec2(40, 60));
}

TEST_F(UISystemTest, ClickHandlersMayChangeTheSceneAndStartSystems)
{
  struct LateSystem : FrameSystem
  {
    explicit LateSystem(Scene&) {}
    void OnInput() override { ++inputs; }
    int inputs = 0;
  };
  Button& button = AddButton(canvas.object(), "play", {100, 100, 200, 80});
  // This handler destroys the button whose click is being delivered and adds a system while the
  // scene is running its systems. The step must survive both.
  connections += button.OnClick.Subscribe(
      [&]
      {
        scene.System<LateSystem>(); // first use, from inside the input pass
        button.object().Destroy();
      });
  scene.Step();
  Frame({At(0, TouchPhase::Began, {150, 120})});
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  EXPECT_EQ(clicks, std::vector<std::string>{"play"});
  ASSERT_NE(scene.FindSystem<LateSystem>(), nullptr);
  // One more frame runs before the checks that the button can no longer be found or hit.
  Frame({});
  EXPECT_EQ(scene.Find("play"), nullptr);
  EXPECT_EQ(ui.Raycast({150, 120}), nullptr);
}

TEST_F(UISystemTest, ButtonDestroyedUnderTheFingerIsForgotten)
{
  Button& button = AddButton(canvas.object(), "play", {100, 100, 200, 80});
  scene.Step();
  Frame({At(0, TouchPhase::Began, {150, 120})});
  button.object().Destroy();
  // The finger stays where the button was; the pointer must drop the destroyed element instead of
  // handing it out.
  Frame({At(0, TouchPhase::Moved, {150, 120})});
  EXPECT_EQ(ui.PressedElement(0), nullptr);
  Frame({At(0, TouchPhase::Ended, {150, 120})});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UISystemTest, ButtonOnACameraCanvasIsPressedThroughTheCamera)
{
  Canvas& world = CreateCanvas(scene, "CameraCanvas", CanvasRenderMode::ScreenSpaceCamera);
  world.SetPlaneDistance(8.0f);
  // The camera is off centre and turned by 20 degrees, yet the button must answer to the same
  // screen pixels as on an overlay canvas. (305, 205) is 5 inside its lower left corner at (300,
  // 200) and clicks; (290, 205) is 10 to the left of it and must not, hence a single entry.
  world.SetUICamera(std::make_shared<MatrixScreenProjector>(
      MatrixScreenProjector::ViewMatrix({2, 0, -3}, math::Euler(0, -20, 0)),
      MatrixScreenProjector::Perspective(50, 720.0f / 1280.0f, 0.3f, 1000), Vec2(720, 1280)));
  AddButton(world.object(), "claim", {300, 200, 120, 60});
  scene.Step();
  Tap({305, 205});
  Tap({290, 205});
  EXPECT_EQ(clicks, std::vector<std::string>{"claim"});
}

TEST_F(UISystemTest, AChangeAfterQuietFramesIsStillTinted)
{
  // Frames in which nothing the UI reads changed skip its layout and tint work; each change
  // below, made after such frames, must show at the next frame.
  struct Case
  {
    const char* change;
    bool startDisabled; // the inner panel group starts not interactable
    std::function<void(Button&, PanelGroup& inner, PanelGroup& outer)> make;
    bool disabled; // the button reads as disabled afterwards
  };
  // The first three cases turn the button disabled, the last two turn it back. The outer group
  // sits on the canvas and the inner one on the panel, so a button is usable only when its own
  // flag and both groups allow it.
  const std::vector<Case> cases{
      {"button made not interactable", false,
       [](Button& b, PanelGroup&, PanelGroup&) { b.interactable = false; }, true},
      {"panel made not interactable", false,
       [](Button&, PanelGroup& inner, PanelGroup&) { inner.interactable = false; }, true},
      {"outer panel made not interactable", false,
       [](Button&, PanelGroup&, PanelGroup& outer) { outer.interactable = false; }, true},
      {"disabling panel group switched off", true,
       [](Button&, PanelGroup& inner, PanelGroup&) { inner.SetEnabled(false); }, false},
      {"disabling panel made interactable", true,
       [](Button&, PanelGroup& inner, PanelGroup&) { inner.interactable = true; }, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.change);
    // Each case gets its own scene, so no tint or flag carries over from the case before.
    Scene local;
    Canvas& root = CreateCanvas(local, "Canvas");
    auto& outer = root.object().AddComponent<PanelGroup>();
    Object& panel = CreateUIObject(root.object(), "panel");
    auto& inner = panel.AddComponent<PanelGroup>();
    inner.interactable = !c.startDisabled;
    Image& image = CreateUIObject(panel, "button").AddComponent<Image>();
    Button& button = image.object().AddComponent<Button>();
    local.StepFrames(5);
    // Confirms the starting tint after the quiet frames; without it a case could pass although its
    // change had no effect.
    ASSERT_EQ(image.tint,
              c.startDisabled ? button.colors.disabledColor : button.colors.normalColor);
    c.make(button, inner, outer);
    local.Step();
    EXPECT_EQ(image.tint, c.disabled ? button.colors.disabledColor : button.colors.normalColor);
  }
}

TEST_F(UISystemTest, AChangeAfterQuietFramesIsStillPlacedAndHit)
{
  Button& button = AddButton(canvas.object(), "play", {100, 100, 200, 80});
  scene.StepFrames(5);
  // Moved and resized after quiet frames: the next tap hits it where it is now.
  auto& rect = *button.object().GetComponent<RectTransform>();
  // The button now covers x 400 to 450 and y 500 to 550. The tap at its old place must miss and
  // the one at (420, 520) must hit.
  rect.SetAnchoredPosition({400, 500});
  rect.SetSizeDelta({50, 50});
  scene.StepFrames(2);
  Tap({150, 120});
  EXPECT_TRUE(clicks.empty());
  Tap({420, 520});
  EXPECT_EQ(clicks, std::vector<std::string>{"play"});

  // A new screen after quiet frames: the overlay canvas takes its size at once.
  ui.SetScreenSize({300, 200});
  scene.Step();
  EXPECT_EQ(canvas.size(), Vec2(300, 200));
  // A second size directly after the first shows that the canvas follows every change and not just
  // the one after the quiet frames.
  ui.SetScreenSize({640, 960});
  scene.Step();
  EXPECT_EQ(canvas.size(), Vec2(640, 960));
}

TEST_F(UISystemTest, WhileAFingerIsHeldTintsAndHitsFollowEveryChange)
{
  // Frames with a finger held and nothing new pressed skip the tint work and share the hit
  // test's walk; each change below, made while the finger is held, must show at the next frame.
  Button& button = AddButton(canvas.object(), "play", {100, 100, 200, 80});
  Image& image = *button.object().GetComponent<Image>();
  scene.Step();
  // A drag over the scene, away from the button.
  Frame({At(0, TouchPhase::Began, {500, 600})});
  for (int i = 0; i < 3; ++i)
    Frame({At(0, TouchPhase::Moved, {500, 600.0f + static_cast<float>(i)})});
  EXPECT_FALSE(ui.IsPointerOverUI(0));
  // From here the finger rests at (500, 602), where the drag ended, so the flag is the one thing
  // that differs between these frames.
  button.interactable = false;
  Frame({At(0, TouchPhase::Moved, {500, 602})});
  EXPECT_EQ(image.tint, button.colors.disabledColor);
  button.interactable = true;
  Frame({At(0, TouchPhase::Moved, {500, 602})});
  EXPECT_EQ(image.tint, button.colors.normalColor);
  // The button moved under the held finger: the finger is over it at once.
  button.object().GetComponent<RectTransform>()->SetAnchoredPosition({450, 560});
  // The button now covers x 450 to 650 and y 560 to 640, which takes in the resting finger.
  Frame({At(0, TouchPhase::Moved, {500, 602})});
  EXPECT_TRUE(ui.IsPointerOverUI(0));
  EXPECT_TRUE(ui.IsPointOverUI({500, 602}));
  Frame({At(0, TouchPhase::Ended, {500, 602})});
  EXPECT_TRUE(clicks.empty()); // the finger went down elsewhere

  // Pressed, slid off and back on while held: the tint follows each move.
  Frame({At(0, TouchPhase::Began, {460, 570})});
  EXPECT_EQ(image.tint, button.colors.pressedColor);
  Frame({At(0, TouchPhase::Moved, {100, 100})});
  EXPECT_EQ(image.tint, button.colors.normalColor);
  // A second frame off the button: the tint must stay normal while the press is still remembered.
  Frame({At(0, TouchPhase::Moved, {100, 101})});
  EXPECT_EQ(image.tint, button.colors.normalColor);
  Frame({At(0, TouchPhase::Moved, {470, 570})});
  EXPECT_EQ(image.tint, button.colors.pressedColor);
  Frame({At(0, TouchPhase::Ended, {470, 570})});
  EXPECT_EQ(image.tint, button.colors.normalColor);
  // One entry for the whole test: the first touch ended over the button without having pressed it,
  // the second pressed it and came back.
  EXPECT_EQ(clicks, std::vector<std::string>{"play"});
}
