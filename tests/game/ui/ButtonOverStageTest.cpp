// A real surgical stage with a UI button over part of the screen: a finger that presses the
// button must not move the stage's tool, and the same drag beside the button must.

#include "content/UIBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/StageTestScene.h"
#include "platform/spline/TubeGenerator.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace
{
using engine::Vec2;
using engine::Vec3;

// One stage as a player meets it: how to get it ready for a drag, its tool, and the drag that
// moves the tool (world points on the skin).
struct StageCase
{
  const char* name;
  bool openWound;
  std::function<BaseGameplayStage&(stage_test::StageScene&)> stage;
  std::function<bool(stage_test::StageScene&)> ready;
  std::function<engine::Object&(stage_test::StageScene&)> tool;
  std::function<std::pair<Vec3, Vec3>(stage_test::StageScene&)> drag;
};

void PrintTo(const StageCase& c, std::ostream* os)
{
  *os << c.name;
}

Vec3 FarReferencePoint(const stage_test::StageScene& world, const Vec3& from)
{
  const Vec3 top = world.wound->topReferencePoint->transform().position();
  const Vec3 bottom = world.wound->bottomReferencePoint->transform().position();
  return engine::math::Distance(from, top) > engine::math::Distance(from, bottom) ? top : bottom;
}

Vec3 OnSkin(const stage_test::StageScene& world, Vec3 p)
{
  p.y = world.options.woundPosition.y;
  return p;
}

const StageCase kLanceCut{
    "LanceCut",
    false,
    [](stage_test::StageScene& w) -> BaseGameplayStage& { return *w.lanceCut; },
    [](stage_test::StageScene& w) { return w.lanceCut->IsPlaced(); },
    [](stage_test::StageScene& w) -> engine::Object& { return *w.lanceCut->lanceTransform; },
    [](stage_test::StageScene& w)
    {
      const Vec3 lance = w.lanceCut->lanceTransform->transform().position();
      const Vec3 far = FarReferencePoint(w, lance);
      return std::pair{OnSkin(w, lance), OnSkin(w, lance + (far - lance) * 0.6f)};
    }};

const StageCase kSewWithNeedle{
    "SewWithNeedle",
    true,
    [](stage_test::StageScene& w) -> BaseGameplayStage& { return *w.sewWound; },
    [](stage_test::StageScene& w)
    {
      const AutoSewWithSpline& sew = *w.sewWound->autoSewWithSpline;
      const platform::TubeGenerator* yarn = sew.Yarn();
      return w.sewWound->IsPlaced() && yarn && yarn->clipFrom() == 0.0 && yarn->clipTo() == 1.0;
    },
    [](stage_test::StageScene& w) -> engine::Object&
    { return *w.sewWound->autoSewWithSpline->needleParent; },
    [](stage_test::StageScene& w)
    {
      // The needle waits at the near end; a player drags away from the far one.
      const Vec3 needle = w.sewWound->autoSewWithSpline->needleParent->transform().position();
      Vec3 away = needle - FarReferencePoint(w, needle);
      away.y = 0.0f;
      const float length = glm::length(w.wound->Direction2D());
      return std::pair{OnSkin(w, needle), OnSkin(w, needle + glm::normalize(away) * length * 0.8f)};
    }};

class ButtonOverStageTest : public ::testing::TestWithParam<StageCase>
{
protected:
  void SetUp() override
  {
    stage_test::StageSceneOptions options;
    options.wound.isOpenStart = GetParam().openWound;
    options.sewWoundType = 0;
    world = std::make_unique<stage_test::StageScene>(options);
    engine::Scene& scene = *world->scene;

    // The UI reads the same touches as the stages, after them in the frame's input pass, and the
    // input layer asks it whether a finger is over an element, as in the game scene.
    engine::Input& input = scene.System<engine::Input>();
    scene.System<engine::ui::UISystem>().SetTouchProvider([&input] { return input.touches(); });
    content::ConnectPointerOverUI(*world->inputHandler);

    stage = &GetParam().stage(*world);
    progress = stage->OnProgressChanged.Subscribe([this](float) { ++progressReports; });
    world->Prepare(*stage);
    world->Start(*stage);
    for (int i = 0; i < 300 && !GetParam().ready(*world); ++i)
      world->Step();
    ASSERT_TRUE(GetParam().ready(*world));

    const auto [from, to] = GetParam().drag(*world);
    dragFrom = world->ScreenOf(from);
    dragTo = world->ScreenOf(to);
    ASSERT_GT(glm::length(dragTo - dragFrom), 40.0f) << "a drag a player would make";

    // A button lying under the whole drag (overlay canvas: canvas units are pixels).
    engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "Canvas");
    engine::Object& o = engine::ui::CreateUIObject(canvas.object(), "Button");
    auto& rect = *o.GetComponent<engine::ui::RectTransform>();
    const Vec2 low = glm::min(dragFrom, dragTo) - Vec2(40.0f);
    const Vec2 high = glm::max(dragFrom, dragTo) + Vec2(40.0f);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetAnchoredPosition(low);
    rect.SetSizeDelta(high - low);
    o.AddComponent<engine::ui::Image>();
    button = &o.AddComponent<engine::ui::Button>();
    click = button->OnClick.Subscribe([this] { ++clicks; });
    scene.AwakePending();
  }

  Vec3 Tool() const { return GetParam().tool(*world).transform().position(); }
  void DragAcross()
  {
    world->DragAndHold(dragFrom, dragTo, 40, 20);
    world->PlayTouches();
    world->Step(10);
  }

  std::unique_ptr<stage_test::StageScene> world;
  BaseGameplayStage* stage = nullptr;
  engine::ui::Button* button = nullptr;
  Vec2 dragFrom{0.0f};
  Vec2 dragTo{0.0f};
  int clicks = 0;
  int progressReports = 0;
  engine::Connection progress;
  engine::Connection click;
};

} // namespace

TEST_P(ButtonOverStageTest, AFingerPressingTheButtonLeavesTheToolWhereItIs)
{
  const Vec3 tool = Tool();
  DragAcross();
  EXPECT_EQ(clicks, 1) << "the touch pressed and released the button";
  EXPECT_EQ(Tool(), tool) << "and the stage did not take it for a finger on the patient";
  EXPECT_EQ(progressReports, 0);
  EXPECT_TRUE(stage->IsActive());

  // The same drag with the button gone moves the tool.
  button->object().SetActive(false);
  DragAcross();
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(engine::math::Distance(Tool(), tool), 0.01f);
  EXPECT_GT(progressReports, 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, ButtonOverStageTest, ::testing::Values(kLanceCut, kSewWithNeedle),
                         [](const ::testing::TestParamInfo<StageCase>& info)
                         { return std::string(info.param.name); });
