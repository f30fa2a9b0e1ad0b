/*
 * Shaves a field of hair with a scripted finger and checks what is cut, what is reported and when
 * the stage finishes. The stage moves the shaver and the HairController decides which strands
 * fall: those in the shave ellipse count towards progress, those outside are cut without counting.
 * Most tests add the hair first, then start the stage and wait for the shaver to be placed, and
 * only then play touches. The last test calls the controller directly, without a stage, to pin
 * down its borders.
 */
#include "game/stages/ShaveGameplayStage.h"

#include "engine/render/ParticleSystem.h"
#include "game/stages/SkinStageFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
using engine::Vec2;
using engine::Vec3;

// 20 x 10 strands, 0.01 apart, over the middle of the wound; the shave ellipse takes the inner
// part of the field only.
content::HairDefinition TestHair()
{
  content::HairDefinition hair;
  // Half the field is 0.1 by 0.05, more than the ellipse's 0.06 by 0.03, so there are strands on
  // both sides of its border.
  hair.size = {0.2f, 0.1f};
  hair.density = 30;
  hair.shaveAreaRadiuses = {0.06f, 0.03f};
  return hair;
}

// Adds the finger path and the strand counts to the shared skin scene. The offsets of the path are
// taken along the world's axes, not turned with the wound.
class ShaveGameplayStageTest : public stage_test::SkinStageFixture
{
protected:
  // Finger path over the skin in rows across the whole field, world points turned to screen.
  std::vector<Vec2> SweepOverField(const content::HairDefinition& hair) const
  {
    std::vector<Vec2> points;
    const Vec3 centre = world->wound->transform().position();
    bool forward = true;
    // With a depth of 0.1 the rows lie at -0.05, -0.035 and so on up to 0.04: seven rows, 14
    // points. The strands past the last row are left to the shaver's radius. The 1e-4 keeps
    // rounding in the summed z from dropping a row that falls on the edge.
    for (float z = -hair.size.y * 0.5f; z <= hair.size.y * 0.5f + 1e-4f; z += 0.015f)
    {
      // Each row overshoots the field by 0.01 at both ends, and every second row runs backwards so
      // that the finger goes straight on to the next row.
      for (float x : {-hair.size.x * 0.5f - 0.01f, hair.size.x * 0.5f + 0.01f})
        points.push_back(world->ScreenOf(centre + Vec3(forward ? x : -x, 0.0f, z)));
      forward = !forward;
    }
    return points;
  }
  Vec2 ShaverOnScreen() const
  {
    return world->ScreenOf(shave->shaverTransform->transform().position());
  }
  static int Count(const HairController& hair, bool required, bool cut)
  {
    return static_cast<int>(std::count_if(hair.HairParts().begin(), hair.HairParts().end(),
                                          [&](const engine::Ref<HairPart>& p) {
                                            // A strand is active until it is cut, so "active
                                            // differs from cut" selects the cut strands when `cut`
                                            // is true and the standing ones when it is false.
                                            return p->IsCutRequired() == required &&
                                                   p->IsActive() != cut;
                                          }));
  }
};
} // namespace

TEST_F(ShaveGameplayStageTest, SweepingTheShaverOverTheFieldFinishesOnceCountingTheShaveAreaOnly)
{
  const content::HairDefinition definition = TestHair();
  HairController& hair = AddHair(definition);
  const int required = hair.CutRequiredHairCount();
  ASSERT_EQ(hair.HairParts().size(), 200u);
  ASSERT_GT(required, 0);
  ASSERT_LT(required, 200) << "the field reaches out of the shave area";
  stage_test::OneLastingParticlePerPlay(*shave->hairParticle);
  StartAndPlace(*shave);
  EXPECT_EQ(progress.size(), 0u) << "nothing is cut before the shaver touches the skin";

  // This only writes the script: 14 legs of 30 moves, then a hold. Nothing moves until
  // PlayTouches. The press is on the shaver itself.
  DragThrough(ShaverOnScreen(), SweepOverField(definition), 30, 20);
  world->PlayTouches();

  EXPECT_EQ(finished, 1);
  // ActiveHairCount covers only the required strands, so the ones outside the area are checked
  // separately through Count.
  EXPECT_EQ(hair.ActiveHairCount(), 0);
  EXPECT_GT(Count(hair, false, true), 0) << "strands outside the area go too";
  EXPECT_EQ(Count(hair, false, false), 0) << "a strand outside the area is left standing";
  ASSERT_EQ(static_cast<int>(progress.size()), required) << "one report per required strand";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Progress is the share of required strands cut so far, so even strands that fall in the same
  // frame report one by one, and the last report is 1.
  for (size_t i = 0; i < progress.size(); ++i)
    EXPECT_FLOAT_EQ(progress[i], static_cast<float>(i + 1) / static_cast<float>(required));
  // Light vibrations while cutting, never two within the haptic interval.
  ASSERT_GT(vibrationFrames.size(), 1u);
  // The interval is in seconds and the recorded times are frame numbers at 60 a second; an
  // interval of 0.1 would give a gap of 6 frames.
  const long minGap = std::lround(shave->settings.hapticInterval * 60.0f);
  for (size_t i = 1; i < vibrationFrames.size(); ++i)
    EXPECT_GE(vibrationFrames[i] - vibrationFrames[i - 1], minGap);
  EXPECT_GT(shave->hairParticle->particleCount(), 0) << "cut hair flies";
}

TEST_F(ShaveGameplayStageTest, AFieldWithNothingInsideTheShaveAreaFinishesOnTheFirstUpdate)
{
  content::HairDefinition definition = TestHair();
  // The ellipse is moved far off the field, which leaves 200 strands but none that is required.
  definition.shaveAreaOffset = {1.0f, 1.0f};
  HairController& hair = AddHair(definition);
  ASSERT_EQ(hair.ActiveHairCount(), 0);
  // The helper also checks that the stage does not finish while the shaver is still on its way,
  // although there is nothing to cut from the start.
  StartAndStepPastPlacement(*shave);
  EXPECT_EQ(finished, 1);
  ASSERT_FALSE(progress.empty());
  // With no required strand there is no share to work out, yet listeners must still see the
  // progress reach 1.
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(Count(hair, false, false), 0) << "the field stays on the skin of a finished stage";
}

TEST_F(ShaveGameplayStageTest, StrandsWithinReachOfThePlacementPointGoWhenTheShaverArrives)
{
  // A field floating where the shaver is placed: just above the wound's bottom end.
  content::HairDefinition definition = TestHair();
  HairController& hair = AddHair(definition);
  const Vec3 placement =
      world->wound->bottomReferencePoint->transform().position() + Vec3(0.0f, 0.1f, 0.0f);
  hair.transform().SetPosition(placement);
  hair.object().SetActive(false);
  hair.object().SetActive(true); // the strands take their new positions
  StartAndPlace(*shave);
  // The cut comes in an update after the arrival, without any touch.
  world->Step();
  for (const auto& part : hair.HairParts())
    EXPECT_EQ(part->IsActive(),
              engine::math::Distance(part->Position(), placement) >= shave->settings.shaveRadius)
        << "strand at " << part->Position().x << ", " << part->Position().z;
  // Guards the loop above, which would also pass if no strand were within reach.
  EXPECT_LT(Count(hair, true, false) + Count(hair, false, false), 200);
}

TEST_F(ShaveGameplayStageTest, AsTheWrongStageTheShaverCutsAndReportsButNeverFinishes)
{
  const content::HairDefinition definition = TestHair();
  HairController& hair = AddHair(definition);
  // False starts it as the wrong stage; progress still climbs to 1, but the finish is held back.
  StartAndPlace(*shave, false);
  DragThrough(ShaverOnScreen(), SweepOverField(definition), 30, 20);
  world->PlayTouches();
  EXPECT_EQ(hair.ActiveHairCount(), 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(finished, 0);
}

TEST_F(ShaveGameplayStageTest, StopPutsTheShaverBackHidden)
{
  AddHair(TestHair());
  // Read before the start, because placing the shaver moves it.
  const Vec3 before = shave->shaverTransform->transform().position();
  StartAndPlace(*shave);
  // Without this, a shaver that never came out would pass the hidden check below.
  ASSERT_TRUE(shave->shaverTransform->activeSelf());
  shave->StopGameplayStage();
  EXPECT_FALSE(shave->shaverTransform->activeSelf());
  EXPECT_EQ(shave->shaverTransform->transform().position(), before);
}

// The controller's own rules on a hand-made field at the origin: the ellipse test includes its
// border, and a strand exactly the radius away is not cut.
TEST(HairControllerTest, TheEllipseIncludesItsBorderAndTheCutRadiusExcludesIt)
{
  engine::Scene scene;
  engine::Object& field = scene.CreateObject("Hair");
  HairController& hair = field.AddComponent<HairController>();
  // The ellipse spans x from 0 to 1 and y from -0.25 to 0.25. The strand at the origin gives (-0.5
  // / 0.5) squared = 1, exactly on the border, while y = 0.26 gives 1.04 squared, about 1.08, and
  // is out.
  hair.shaveAreaOffset = {0.5f, 0.0f};
  hair.shaveAreaRadiuses = {0.5f, 0.25f};
  struct Strand
  {
    Vec3 local;
    bool inside;
  };
  const std::vector<Strand> strands{
      {{0.0f, 0.0f, 0.0f}, true},   // on the border along x
      {{0.5f, 0.25f, 0.0f}, true},  // on the border along y
      {{0.5f, 0.26f, 0.0f}, false}, // just out
      {{1.5f, 0.0f, 0.3f}, false},  // out; its z does not count
  };
  for (const Strand& s : strands)
  {
    engine::Object& o = scene.CreateObject("HairPart", &field);
    o.transform().SetLocalPosition(s.local);
    o.AddComponent<HairPart>();
  }
  // The strands are already children of the field when the controller wakes. The checks below
  // match them by index, so HairParts has to keep the order of creation.
  scene.AwakePending();
  ASSERT_EQ(hair.HairParts().size(), strands.size());
  for (size_t i = 0; i < strands.size(); ++i)
    EXPECT_EQ(hair.HairParts()[i]->IsCutRequired(), strands[i].inside) << "strand " << i;
  EXPECT_EQ(hair.CutRequiredHairCount(), 2);

  std::vector<float> reports;
  int particles = 0;
  const auto report = [&](float p) { reports.push_back(p); };
  const auto particle = [&] { ++particles; };
  // The first strand is at the origin: 0.25 away is not closer than 0.25.
  hair.CutHair({0.25f, 0.0f, 0.0f}, 0.25f, report, particle);
  EXPECT_TRUE(hair.HairParts()[0]->IsActive());
  EXPECT_EQ(particles, 0);
  // The strand at (0.5, 0.25) is about 0.354 away, so the slightly larger radius takes the first
  // strand alone.
  hair.CutHair({0.25f, 0.0f, 0.0f}, 0.2501f, report, particle);
  EXPECT_FALSE(hair.HairParts()[0]->IsActive());
  EXPECT_FALSE(hair.HairParts()[0]->object().activeSelf()) << "a cut strand is hidden";
  // An outside strand is cut too, with its particle but without progress.
  hair.CutHair({1.5f, 0.0f, 0.3f}, 0.01f, report, particle);
  EXPECT_FALSE(hair.HairParts()[3]->IsActive());
  EXPECT_EQ(particles, 2);
  // One of two required strands is cut, hence a single report of 0.5; the outside strand adds
  // none.
  EXPECT_EQ(reports, std::vector<float>{0.5f});
  // Two strands still stand, but only the one on the upper border is required and counted.
  EXPECT_EQ(hair.ActiveHairCount(), 1);
}
