#include "game/stages/AutoSewWithSpline.h"

#include "engine/input/Input.h"
#include "game/stages/StageTestScene.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineUpdater.h"
#include "platform/spline/TubeGenerator.h"

#include <gtest/gtest.h>

namespace
{
using engine::Vec2;
using engine::Vec3;

class AutoSewWithSplineTest : public ::testing::Test
{
protected:
  void Build(stage_test::StageSceneOptions options = {})
  {
    options.wound.isOpenStart = true;
    options.sewWoundType = 0;
    world.reset(); // one scene at a time: the input layer answers for the newest
    world = std::make_unique<stage_test::StageScene>(std::move(options));
    stage = world->sewWound;
    sew = stage->autoSewWithSpline.Get();
    connections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { ++finished; });
    connections += stage->OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
  }
  // Prepares and starts the stage, then waits until the yarn lies along the wound and the
  // needle has arrived, as a player would before touching.
  void StartAndWaitForYarn(bool isCorrect = true)
  {
    world->Prepare(*stage);
    world->Start(*stage, isCorrect);
    for (int i = 0; i < 200 && !(YarnLaid() && stage->IsPlaced()); ++i)
      world->Step();
  }
  bool YarnLaid() const
  {
    const platform::TubeGenerator* yarn = sew->Yarn();
    return yarn && yarn->clipFrom() == 0.0 && yarn->clipTo() == 1.0;
  }
  Vec3 Needle() const { return sew->needleParent->transform().position(); }
  // The way to drag: away from the wound's far end, past the needle (which waits at the near end).
  Vec3 DragDirection() const
  {
    const Vec3 top = world->wound->topReferencePoint->transform().position();
    const Vec3 bottom = world->wound->bottomReferencePoint->transform().position();
    const Vec3 far =
        engine::math::Distance(Needle(), top) > engine::math::Distance(Needle(), bottom) ? top
                                                                                         : bottom;
    Vec3 d = Needle() - far;
    d.y = 0.0f;
    return glm::normalize(d);
  }
  float WoundLength() const { return glm::length(world->wound->Direction2D()); }
  // A finger on the skin at the ground position of `base` (the needle now) plus `offset`.
  Vec2 Screen(const Vec3& offset) const { return Screen(offset, Needle()); }
  Vec2 Screen(const Vec3& offset, Vec3 base) const
  {
    base.y = world->options.woundPosition.y;
    return world->ScreenOf(base + offset);
  }
  void Drag(const Vec3& from, const Vec3& to, int frames = 60, int hold = 20)
  {
    world->DragAndHold(Screen(from), Screen(to), frames, hold);
    world->PlayTouches();
  }

  std::unique_ptr<stage_test::StageScene> world;
  SewWoundGameplayStage* stage = nullptr;
  AutoSewWithSpline* sew = nullptr;
  engine::Connections connections;
  int finished = 0;
  std::vector<float> progress;
};

TEST_F(AutoSewWithSplineTest, DraggingTheNeedleOnClosesTheWoundAndFinishesOnce)
{
  for (uint64_t seed : {1u, 2u, 5u})
  {
    SCOPED_TRACE("seed " + std::to_string(seed));
    stage_test::StageSceneOptions options;
    options.seed = seed;
    options.woundYaw = -40.0f;
    Build(options);
    finished = 0;
    progress.clear();
    StartAndWaitForYarn();
    ASSERT_TRUE(YarnLaid());
    ASSERT_TRUE(sew->IsActiveInput());
    EXPECT_TRUE(sew->tutorial->activeSelf());

    Drag(Vec3(0.0f), DragDirection() * WoundLength() * 0.8f);
    world->Step(30);

    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    Wound& wound = *world->wound;
    EXPECT_FLOAT_EQ(wound.GetPercentageBlendShapeWeight(), 1.0f);
    EXPECT_FLOAT_EQ(wound.GeneralBlendShapePercentage(), 0.0f);
    EXPECT_FALSE(sew->tutorial->activeSelf()); // hidden at the first touch
    // The stretch from the wound to the needle is cut off the yarn.
    const platform::TubeGenerator& yarn = *sew->Yarn();
    EXPECT_LT(yarn.clipTo() - yarn.clipFrom(), 1.0);
  }
}

TEST_F(AutoSewWithSplineTest, ADragOverTheUserInterfaceAddsNothing)
{
  Build();
  StartAndWaitForYarn();
  const Vec3 needle = Needle();
  const Vec3 forward = DragDirection() * WoundLength() * 0.8f;
  // A button lying under the whole drag, asked by finger id as the input layer does.
  const Vec2 a = Screen(Vec3(0.0f)), b = Screen(forward);
  const Vec2 low = glm::min(a, b) - Vec2(30.0f), high = glm::max(a, b) + Vec2(30.0f);
  engine::Scene& scene = *world->scene;
  world->inputHandler->isPointerOverUi = [&scene, low, high](int fingerId)
  {
    for (const engine::Touch& t : scene.System<engine::Input>().touches())
      if (t.fingerId == fingerId)
        return glm::all(glm::greaterThan(t.position, low)) &&
               glm::all(glm::lessThan(t.position, high));
    return false;
  };
  Drag(Vec3(0.0f), forward);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(Needle(), needle);
  EXPECT_FLOAT_EQ(world->wound->GetPercentageBlendShapeWeight(), 0.0f);

  // Off the button the same drag sews.
  world->inputHandler->isPointerOverUi = nullptr;
  Drag(Vec3(0.0f), forward);
  EXPECT_EQ(finished, 1);
}

TEST_F(AutoSewWithSplineTest, DraggingBackwardsOrShortOfTheFurthestPointAddsNothing)
{
  Build();
  StartAndWaitForYarn();
  const Vec3 needle = Needle();
  const Vec3 forward = DragDirection() * WoundLength();
  Drag(Vec3(0.0f), -forward * 0.8f);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(Needle(), needle);

  // Forward a little, then back over the same stretch within one touch: nothing after the turn.
  const Vec3 base = Needle();
  auto at = [&](const Vec3& offset) { return Screen(offset, base); };
  world->touches->Press(at(Vec3(0.0f)));
  for (int i = 1; i <= 20; ++i)
  {
    world->touches->Wait(1);
    world->touches->Move(at(forward * (0.1f * static_cast<float>(i) / 20.0f)));
  }
  world->touches->Wait(20);
  world->PlayTouches(25);
  ASSERT_FALSE(progress.empty());
  const float reached = progress.back();
  const size_t reports = progress.size();
  const Vec3 held = Needle();
  for (int i = 1; i <= 20; ++i)
  {
    world->touches->Wait(1);
    world->touches->Move(at(forward * (0.1f - 0.15f * static_cast<float>(i) / 20.0f)));
  }
  world->touches->Wait(5);
  world->touches->Release(0);
  world->PlayTouches();
  EXPECT_EQ(progress.size(), reports);
  EXPECT_FLOAT_EQ(progress.back(), reached);
  EXPECT_LT(engine::math::Distance(Needle(), held), 1e-5f);
  EXPECT_GT(world->wound->GetPercentageBlendShapeWeight(), 0.0f); // the little forward part sewed
}

TEST_F(AutoSewWithSplineTest, LiftingAndTouchingAgainGoesOnFromTheNeedle)
{
  Build();
  StartAndWaitForYarn();
  const Vec3 step = DragDirection() * WoundLength() * 0.3f;
  Drag(Vec3(0.0f), step);
  ASSERT_FALSE(progress.empty());
  const float first = progress.back();
  EXPECT_GT(first, 0.2f);
  EXPECT_LT(first, 1.0f);
  EXPECT_FALSE(sew->Yarn() == nullptr);
  // The pulse stopped at the first touch and stays stopped.
  const Vec3 scale = sew->needleParent->transform().localScale();
  world->Step(40);
  EXPECT_EQ(sew->needleParent->transform().localScale(), scale);
  // A new drag from anywhere goes on from where the needle is.
  Drag(Vec3(0.0f), step);
  Drag(Vec3(0.0f), step);
  EXPECT_EQ(finished, 1);
}

TEST_F(AutoSewWithSplineTest, TheYarnFollowsTheWoundEdgesAndTheNeedle)
{
  Build();
  StartAndWaitForYarn();
  const platform::Spline& spline = *sew->SewSpline();
  const int joints = static_cast<int>(world->wound->BlendShapeJoints().size());
  ASSERT_EQ(spline.pointCount(), 2 * joints + 1);
  const int needlePoint = sew->GetSewDirection() == SewDirection::BottomToTop ? 0 : 2 * joints;
  const int extra = sew->GetSewDirection() == SewDirection::BottomToTop ? 1 : 0;
  // Surface points sit beside their joint, the fragment's offset away across the wound.
  const Vec3 joint = world->wound->BlendShapeJoints()[1]->transform().position();
  const float open = engine::math::Distance(spline.GetPointPosition(2 + extra), joint);
  EXPECT_NEAR(open, world->wound->GetOffset(1), 1e-4f);
  Drag(Vec3(0.0f), DragDirection() * WoundLength() * 0.8f);
  world->scene->System<platform::SplineUpdater>().UpdateNow();
  EXPECT_LT(engine::math::Distance(spline.GetPointPosition(needlePoint),
                                   sew->needleNode->transform().position()),
            1e-5f);
  const float closed = engine::math::Distance(spline.GetPointPosition(2 + extra), joint);
  EXPECT_LT(closed, open);
}

TEST_F(AutoSewWithSplineTest, AsTheWrongStageTheNeedleIsPlacedButNothingElseFollows)
{
  Build();
  StartAndWaitForYarn(false);
  EXPECT_TRUE(stage->IsPlaced());
  EXPECT_TRUE(sew->needleParent->activeSelf());
  EXPECT_FALSE(sew->tutorial->activeSelf());
  EXPECT_FALSE(sew->IsActiveInput());
  EXPECT_FALSE(YarnLaid());
  Drag(Vec3(0.0f), DragDirection() * WoundLength());
  EXPECT_TRUE(progress.empty());
  EXPECT_FLOAT_EQ(world->wound->GetPercentageBlendShapeWeight(), 0.0f);
}

TEST_F(AutoSewWithSplineTest, OneJointMakesABudgetOf150)
{
  stage_test::StageSceneOptions options;
  options.wound.fragmentCount = 1;
  Build(options);
  StartAndWaitForYarn();
  EXPECT_FLOAT_EQ(sew->TotalInputPoint(), 150.0f);
  Drag(Vec3(0.0f), DragDirection() * WoundLength() * 0.8f);
  EXPECT_EQ(finished, 1);
}

TEST_F(AutoSewWithSplineTest, StoppingPutsTheNeedleBackAndHidesIt)
{
  Build();
  const Vec3 initial = sew->needleParent->transform().position();
  StartAndWaitForYarn();
  stage->StopGameplayStage();
  EXPECT_FALSE(sew->needleParent->activeSelf());
  EXPECT_FALSE(sew->tutorial->activeSelf());
  EXPECT_EQ(sew->needleParent->transform().position(), initial);
  // A restart in the same gameplay keeps the laid yarn and the input.
  world->Start(*stage);
  world->Step(70);
  EXPECT_TRUE(sew->IsActiveInput());
  Drag(Vec3(0.0f), DragDirection() * WoundLength() * 0.8f);
  EXPECT_EQ(finished, 1);
}

} // namespace
