/*
 * Builds two patient models in code under one slot and checks how they are dressed, animated and
 * turned. A shared fixture sets up a male and a female model under a CharacterController, and most
 * tests drive them through that controller, then read the result from the objects, renderers and
 * animators. Random choices are tested by repeating the call and looking at the spread of
 * outcomes. The facing tests set rotations by hand and step the scene, because the models turn
 * during a frame and not at the call.
 */
#include "game/core/Character.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace
{
std::shared_ptr<engine::AnimatorController> PatientController()
{
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState("Empty", 0.1f, false).AddState("Idle").AddState("Breathing");
  // Idle and Breathing already have states from the line above, so the loop gives them only a
  // trigger and a transition. The other seven names get their state here, before the transition
  // that names it.
  for (const char* name : {"RightArm", "LeftArm", "RightLeg", "LeftLeg", "Chest", "Extra",
                           "ThumbsUp", "Idle", "Breathing"})
  {
    c->AddTrigger(name);
    if (std::string(name) != "Idle" && std::string(name) != "Breathing")
      c->AddState(name);
    c->AddTriggerTransition("", name, name);
  }
  return c;
}

// A model built in code: five heads, two skin renderers, `shirts` and `pants` garments.
Character& MakeModel(engine::Scene& scene, engine::Object& parent, const char* name, int shirts,
                     int pants)
{
  // The scene owns everything created here, so the returned reference is good only while the scene
  // and the object live.
  engine::Object& o = scene.CreateObject(name, &parent);
  Character& c = o.AddComponent<Character>();
  auto& animator = o.AddComponent<engine::Animator>();
  animator.SetController(PatientController());
  c.animator = &animator;
  // Index and name differ by one: h = 2 makes the object "Head3", so headDatas[4] is Head5 in the
  // tests below.
  for (int h = 0; h < 5; ++h)
    c.headDatas.push_back(
        {static_cast<HeadName>(h), &scene.CreateObject("Head" + std::to_string(h + 1), &o)});
  for (const char* part : {"Body", "Face"})
    c.skinRenderers.emplace_back(
        &scene.CreateObject(part, &o).AddComponent<engine::MeshRenderer>());
  for (int s = 0; s < shirts; ++s)
    c.shirts.emplace_back(&scene.CreateObject("Shirt" + std::to_string(s), &o));
  for (int p = 0; p < pants; ++p)
    c.pants.emplace_back(&scene.CreateObject("Pants" + std::to_string(p), &o));
  return c;
}

// Reads each garment's own active flag, so the count says which garments were chosen even if the
// model wearing them is hidden.
int ShownCount(const std::vector<engine::Ref<engine::Object>>& set)
{
  int shown = 0;
  for (const auto& o : set)
    shown += o->activeSelf() ? 1 : 0;
  return shown;
}

// Each test gets a fresh fixture, so trigger counts and active flags start clean. The raw pointers
// refer to objects of the scene member and need no cleanup. The male has several garments to draw
// from, the female just one of each.
class CharacterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    engine::Object& slot = scene.CreateObject("Patient1");
    controller = &slot.AddComponent<CharacterController>();
    male = &MakeModel(scene, slot, "Male", 3, 2);
    female = &MakeModel(scene, slot, "Female", 1, 1);
    controller->maleCharacter = male;
    controller->femaleCharacter = female;
    scene.Step();
  }
  // Every call makes a new material, even for the same skin name. A test that compares materials
  // must therefore keep the record it passed in and compare against that one.
  CharacterData Data(Gender gender, HeadName head, const char* skin)
  {
    CharacterData d;
    d.gender = gender;
    d.headName = head;
    d.skinMaterial = std::make_shared<engine::Material>(skin);
    return d;
  }
  static const engine::Animator& AnimatorOf(const Character& c) { return *c.animator; }

  engine::Scene scene{11};
  CharacterController* controller = nullptr;
  Character* male = nullptr;
  Character* female = nullptr;
};
} // namespace

TEST_F(CharacterTest, DressesTheModelOfTheLevelsGenderWithItsHeadSkinAndOneOfEachGarment)
{
  const CharacterData data = Data(Gender::Male, HeadName::Head3, "SkinDark");
  controller->SetCharacter(data);
  EXPECT_EQ(controller->ActiveCharacter(), male);
  EXPECT_TRUE(male->object().activeSelf());
  EXPECT_FALSE(female->object().activeSelf());
  // Checks all five heads, so a second head left on fails as surely as the right one left off.
  for (const auto& head : male->headDatas)
    EXPECT_EQ(head.headObject->activeSelf(), head.headName == HeadName::Head3);
  for (const auto& renderer : male->skinRenderers)
    EXPECT_EQ(renderer->sharedMaterial(), data.skinMaterial) << "shared, not a copy";
  EXPECT_EQ(ShownCount(male->shirts), 1);
  EXPECT_EQ(ShownCount(male->pants), 1);
}

TEST_F(CharacterTest, AFemaleLevelAfterAMaleOneSwitchesModelHeadAndSkin)
{
  // The male goes first so that the second call has a shown model to hide.
  controller->SetCharacter(Data(Gender::Male, HeadName::Head1, "SkinLight"));
  const CharacterData data = Data(Gender::Female, HeadName::Head5, "SkinMedium");
  controller->SetCharacter(data);
  EXPECT_EQ(controller->ActiveCharacter(), female);
  EXPECT_FALSE(male->object().activeSelf());
  EXPECT_TRUE(female->object().activeSelf());
  EXPECT_TRUE(female->headDatas[4].headObject->activeSelf());
  EXPECT_FALSE(female->headDatas[0].headObject->activeSelf());
  EXPECT_EQ(female->skinRenderers[0]->sharedMaterial(), data.skinMaterial);
  EXPECT_EQ(female->SkinMaterial(), data.skinMaterial);
}

TEST_F(CharacterTest, WithOneVariantThatGarmentIsAlwaysWorn)
{
  for (int i = 0; i < 8; ++i)
  {
    controller->SetCharacter(Data(Gender::Female, HeadName::Head2, "SkinLight"));
    EXPECT_TRUE(female->shirts[0]->activeSelf());
    EXPECT_TRUE(female->pants[0]->activeSelf());
  }
}

TEST_F(CharacterTest, GarmentsAreDrawnFromEveryVariant)
{
  // Collects the indexes of the shirts seen. With three equally likely shirts, 40 draws miss one
  // of them about three times in ten million.
  std::set<int> worn;
  for (int i = 0; i < 40; ++i)
  {
    controller->SetCharacter(Data(Gender::Male, HeadName::Head1, "SkinLight"));
    for (size_t s = 0; s < male->shirts.size(); ++s)
      if (male->shirts[s]->activeSelf())
        worn.insert(static_cast<int>(s));
  }
  EXPECT_EQ(worn.size(), 3u);
}

TEST_F(CharacterTest, AnActiveModelRestartsItsAnimation)
{
  controller->SetCharacter(Data(Gender::Male, HeadName::Head1, "SkinLight"));
  const engine::Animator& a = AnimatorOf(*male);
  EXPECT_TRUE(a.WasStatePlayed("Empty"));
  // The idle is picked at random, so either trigger is accepted.
  EXPECT_TRUE(a.WasTriggerFired("Idle") || a.WasTriggerFired("Breathing"));
}

TEST_F(CharacterTest, AnInactiveModelDoesNotRestartItsAnimation)
{
  // Initialize is called directly because SetCharacter would switch the model on again. No earlier
  // call has fired a trigger on this animator.
  male->object().SetActive(false);
  male->Initialize(Data(Gender::Male, HeadName::Head2, "SkinLight"));
  const engine::Animator& a = AnimatorOf(*male);
  EXPECT_FALSE(a.WasStatePlayed("Empty"));
  EXPECT_FALSE(a.WasTriggerFired("Idle"));
  EXPECT_FALSE(a.WasTriggerFired("Breathing"));
  EXPECT_TRUE(male->headDatas[1].headObject->activeSelf()) << "the head is still set";
}

TEST_F(CharacterTest, OperationAnimationsThumbsUpAndIdlesFireOnTheActiveModel)
{
  controller->SetCharacter(Data(Gender::Female, HeadName::Head1, "SkinLight"));
  const engine::Animator& a = AnimatorOf(*female);
  // The order must match the values of OperationPosition, since p is both the cast value and the
  // index here.
  const char* names[] = {"RightArm", "LeftArm", "RightLeg", "LeftLeg", "Chest", "Extra"};
  for (int p = 0; p < 6; ++p)
  {
    controller->SetOperationAnim(static_cast<OperationPosition>(p));
    EXPECT_EQ(a.TriggerCount(names[p]), 1) << names[p];
    EXPECT_EQ(female->LastTrigger(), names[p]);
  }
  controller->FinishLevel();
  EXPECT_EQ(a.TriggerCount("ThumbsUp"), 1);
  EXPECT_FALSE(AnimatorOf(*male).WasTriggerFired("ThumbsUp"));
  // Counts by the last trigger, as SetCharacter has already fired an idle of its own. With even
  // draws, all 20 come out alike about twice in a million runs.
  int idles = 0;
  for (int i = 0; i < 20; ++i)
  {
    controller->SetRandomIdleAnim();
    idles += female->LastTrigger() == "Idle" ? 1 : 0;
  }
  EXPECT_GT(idles, 0);
  EXPECT_LT(idles, 20) << "both idles are drawn";
}

TEST_F(CharacterTest, FacesTheTargetAboutTheVerticalAxisOnly)
{
  engine::Object& target = scene.CreateObject("HospitalCamera");
  // The pitch of 20 must not reach the model and its own roll of 5 must survive. Only the yaw is
  // taken over, turned by half a circle: 30 + 180 = 210.
  target.transform().SetRotation(engine::math::Euler(20.0f, 30.0f, 0.0f));
  male->transform().SetRotation(engine::math::Euler(0.0f, 0.0f, 5.0f));
  controller->SetTargetTransform(&target);
  EXPECT_TRUE(male->IsFacingTarget());
  EXPECT_TRUE(female->IsFacingTarget());
  scene.Step();
  const engine::Vec3 angles = male->transform().eulerAngles();
  EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
  EXPECT_NEAR(angles.z, 5.0f, 1e-3f);
  EXPECT_NEAR(angles.y, 210.0f, 1e-3f) << "the opposite of the target's yaw";
  target.Destroy();
  scene.Step();
  // A destroyed target is no longer faced: a turn given now stays.
  male->transform().SetRotation(engine::math::Euler(0.0f, 45.0f, 0.0f));
  // If the target were still followed, these frames would bring the yaw back to 210.
  scene.Step();
  scene.Step();
  EXPECT_NEAR(male->transform().eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(CharacterTest, KeepsFacingATargetThatTurnsOrAModelTurnedAfterStillFrames)
{
  // Brings any yaw into 0 to 360, so that -120 and 240 compare as the same direction.
  const auto Yaw = [](const Character& c)
  {
    const float y = std::fmod(c.transform().eulerAngles().y, 360.0f);
    return y < 0.0f ? y + 360.0f : y;
  };
  // After frames with a still target the model stops turning; a turn of the target, of the
  // model's parent or of the model itself after such frames is followed at the next frame.
  engine::Object& target = scene.CreateObject("HospitalCamera");
  target.transform().SetRotation(engine::math::Euler(20.0f, 30.0f, 0.0f));
  controller->SetTargetTransform(&target);
  scene.StepFrames(5);
  EXPECT_NEAR(male->transform().eulerAngles().y, 210.0f, 1e-3f);
  struct Case
  {
    const char* turned;
    std::function<void()> turn;
    float yaw; // the model's yaw afterwards
  };
  // The cases run in order on the same scene. The first leaves the target at 60, so all three
  // expect 60 + 180 = 240, and the parent's turn of 90 must not show in the model's yaw.
  const std::vector<Case> cases{
      {"the target",
       [&] { target.transform().SetRotation(engine::math::Euler(20.0f, 60.0f, 0.0f)); }, 240.0f},
      {"the model", [&] { male->transform().SetRotation(engine::math::Euler(0.0f, 10.0f, 0.0f)); },
       240.0f},
      {"the model's parent",
       [&] { controller->transform().SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f)); },
       240.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.turned);
    c.turn();
    scene.Step();
    const float yaw = Yaw(*male);
    EXPECT_NEAR(yaw, c.yaw, 1e-2f);
    // Shows that the yaw holds, and gives the next case its still frames before the turn.
    scene.StepFrames(3);
    EXPECT_NEAR(Yaw(*male), c.yaw, 1e-2f);
  }
}
