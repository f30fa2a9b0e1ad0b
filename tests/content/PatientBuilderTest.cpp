/*
 * Builds the shipped patient on its own, in a character slot and as part of a level on the
 * operating table, then measures the result against the definitions it was built from. The content
 * is loaded once and shared read-only, while the scene and the patient assets are new for every
 * test. Tests build, step the scene, and only then read world bounds or cast rays. The level tests
 * extend the same fixture with a room and a build context, because a level takes its pose and its
 * layers from those.
 */
#include "content/PatientBuilder.h"

#include "content/GameSceneBuilder.h"
#include "content/RoomBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/Character.h"
#include "game/core/Level.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
using engine::Vec3;

// A function-local static: the first call loads the content and later calls return the same
// object, so references and pointers into it stay valid between tests. A failed load is not
// reported here; SetUp checks ok() for that.
const content::Content& Shipped()
{
  static const content::Content c = content::LoadContent(content::DefaultContentDir());
  return c;
}

// World bounds of a part drawn under `root` (a descendant by name).
engine::Bounds PartBounds(const engine::Object& root, const char* name)
{
  // Uses EXPECT and an early return because ASSERT cannot be used in a function that returns a
  // value. A missing part is recorded as a failure and yields default bounds, so the checks on the
  // other parts still run.
  const engine::Object* part = root.FindDeep(name);
  EXPECT_NE(part, nullptr) << name;
  if (!part)
    return {};
  const auto* renderer = part->GetComponent<engine::MeshRenderer>();
  EXPECT_NE(renderer, nullptr) << name;
  return renderer ? renderer->bounds() : engine::Bounds{};
}

// Holds the scene and the assets that the models of one test share; the level tests derive from
// it.
class PatientBuilderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp makes the framework skip the test body, so no test works with
    // content that did not load.
    ASSERT_TRUE(Shipped().ok());
    assets = content::MakePatientAssets(Shipped().patient);
  }
  // The scene owns the model and the reference lasts until the object is destroyed. Needs the
  // assets made in SetUp. Without a parent the model stands free in the scene, as the proportion
  // test needs it.
  Character& Build(Gender gender, int colliderLayer = -1, engine::Object* parent = nullptr)
  {
    content::PatientModelOptions options;
    options.colliderLayer = colliderLayer;
    return content::BuildPatientModel(scene, parent, Shipped().patient, gender, *assets, options);
  }
  engine::Scene scene{5};
  std::shared_ptr<content::PatientAssets> assets;
};
} // namespace

TEST_F(PatientBuilderTest, AStandingModelHasAPersonsProportions)
{
  for (Gender gender : {Gender::Male, Gender::Female})
  {
    Character& model = Build(gender);
    // The new model gets one step before its bounds are read.
    scene.Step();
    const engine::Object& o = model.object();
    // Taken from the definition of this gender, so the checks below scale with the body and need
    // no change when a height is edited.
    const float height = Shipped().patient.Model(gender).body.height;
    const engine::Bounds head = PartBounds(o, "Face");
    const engine::Bounds chest = PartBounds(o, "Chest");
    const engine::Bounds hips = PartBounds(o, "Hips");
    const engine::Bounds thigh = PartBounds(o, "RightThigh");
    const engine::Bounds shin = PartBounds(o, "RightShin");
    const engine::Bounds foot = PartBounds(o, "RightFoot");
    // The tolerance grows with the body: for a height of 1.8 the top of the head may be off by
    // 0.054.
    EXPECT_NEAR(head.max().y, height, 0.03f * height) << "the head's top is the body's height";
    EXPECT_NEAR(foot.min().y, 0.0f, 0.01f) << "standing on the ground";
    // Head over chest over hips over thigh over shin, each roughly where a person has it.
    EXPECT_GT(head.center.y, chest.max().y);
    // The trunk parts are compared centre against top edge, which permits some overlap at the
    // joints; the leg parts are compared centre against centre.
    EXPECT_GT(chest.center.y, hips.max().y);
    EXPECT_GT(hips.center.y, thigh.center.y);
    EXPECT_GT(thigh.center.y, shin.center.y);
    // 1 / 7.5 is about 0.133, so the head may take between 0.103 and 0.163 of the height. A body
    // of 1.8 has a head of about 0.24.
    EXPECT_NEAR(head.size().y / height, 1.0f / 7.5f, 0.03f);
    EXPECT_NEAR((thigh.max().y) / height, 0.5f, 0.06f) << "legs are about half the height";
    // Arms hang at the sides, the right one on +x, hands about at the hips.
    const engine::Bounds rightHand = PartBounds(o, "RightHand");
    const engine::Bounds leftHand = PartBounds(o, "LeftHand");
    // The hand's centre must lie outside the chest's side edge, so an arm that runs through the
    // trunk fails.
    EXPECT_GT(rightHand.center.x, chest.max().x);
    EXPECT_LT(leftHand.center.x, chest.min().x);
    EXPECT_NEAR(rightHand.center.y, hips.center.y, 0.08f * height);
    // Removed and stepped before the next gender is built, because both models would stand on the
    // same spot in the same scene.
    model.object().Destroy();
    scene.Step();
  }
}

TEST_F(PatientBuilderTest, ASlotDressesItsModelPerCharacterData)
{
  engine::Object& slot = scene.CreateObject("Patient1");
  CharacterController& controller = slot.AddComponent<CharacterController>();
  // Both models hang under the slot from the start; choosing a gender later switches between them
  // and builds nothing.
  controller.maleCharacter = &Build(Gender::Male, -1, &slot);
  controller.femaleCharacter = &Build(Gender::Female, -1, &slot);
  scene.Step();
  const content::PatientDefinition& patient = Shipped().patient;
  // Eight combinations run through one controller without a reset, so every pass also proves that
  // the previous head, skin and gender were undone.
  for (Gender gender : {Gender::Female, Gender::Male})
    for (HeadName head : {HeadName::Head1, HeadName::Head4})
      for (const char* skin : {"SkinDark", "SkinLight"})
      {
        CharacterData data;
        data.gender = gender;
        data.headName = head;
        data.skinMaterial = assets->Skin(skin);
        controller.SetCharacter(data);
        Character* model = controller.ActiveCharacter();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model, gender == Gender::Male ? controller.maleCharacter.Get()
                                                : controller.femaleCharacter.Get());
        const Character* other = gender == Gender::Male ? controller.femaleCharacter.Get()
                                                        : controller.maleCharacter.Get();
        // The model of the other gender must be hidden, or two patients would overlap in one slot.
        EXPECT_FALSE(other->object().activeSelf());
        ASSERT_EQ(model->headDatas.size(), 5u);
        // activeInHierarchy is stricter than the object's own flag: the chosen head must really be
        // visible, with its parents on as well.
        for (const auto& h : model->headDatas)
          EXPECT_EQ(h.headObject->activeInHierarchy(), h.headName == head);
        // The lower bound keeps the loop below from passing on an empty or nearly empty list.
        EXPECT_GE(model->skinRenderers.size(), 10u);
        for (const auto& r : model->skinRenderers)
          EXPECT_EQ(r->sharedMaterial()->name, skin);
        ASSERT_EQ(model->shirts.size(), patient.shirts.size());
        ASSERT_EQ(model->pants.size(), patient.pants.size());
        // Exactly one shirt is worn, whatever the character data leaves open: none would leave the
        // chest bare and two would overlap. The trousers follow the same rule.
        EXPECT_EQ(std::count_if(model->shirts.begin(), model->shirts.end(),
                                [](const auto& s) { return s->activeSelf(); }),
                  1);
        EXPECT_EQ(std::count_if(model->pants.begin(), model->pants.end(),
                                [](const auto& p) { return p->activeSelf(); }),
                  1);
        EXPECT_TRUE(model->animator->WasStatePlayed("Empty"));
      }
}

TEST_F(PatientBuilderTest, GarmentsFollowTheirVariants)
{
  Character& model = Build(Gender::Male);
  const content::PatientDefinition& patient = Shipped().patient;
  // The model's garments are matched to the definitions by index, so the builder has to keep the
  // order of the content; the name check catches a shift.
  for (size_t i = 0; i < patient.shirts.size(); ++i)
  {
    const engine::Object& shirt = *model.shirts[i];
    EXPECT_EQ(shirt.name(), patient.shirts[i].name);
    const bool sleeves = patient.shirts[i].sleeves != content::Sleeves::None;
    // Sleeves are separate child parts. None gives neither part, Long gives sleeve and cuff, and
    // any other length gives a sleeve without a cuff.
    EXPECT_EQ(shirt.Find("RightSleeve") != nullptr, sleeves) << shirt.name();
    EXPECT_EQ(shirt.Find("RightCuff") != nullptr,
              patient.shirts[i].sleeves == content::Sleeves::Long);
    EXPECT_EQ(shirt.Find("Chest")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color,
              patient.shirts[i].color);
  }
  // Trouser length shows in the parts as well: a shin piece exists exactly when the length is
  // Long.
  for (size_t i = 0; i < patient.pants.size(); ++i)
    EXPECT_EQ(model.pants[i]->Find("RightShin") != nullptr,
              patient.pants[i].length == content::LegLength::Long);
}

namespace
{
// A level built as the game builds it, in the operating room of the shipped content.
class LevelPatientTest : public PatientBuilderTest
{
protected:
  // Builds the room, fills the context from it and places the level on the table. It overwrites
  // room, context and definition, so those members describe the latest level and hold nothing
  // useful before the first call.
  Level& BuildLevel(int id)
  {
    const content::Content& c = Shipped();
    // Comes first because both the context's rotation and the level's final pose are read from the
    // room's reference point.
    room = content::BuildOperatingRoom(scene, c.rooms.operatingRoom);
    context.patient = c.patient;
    context.assets = assets;
    context.referenceRotation = room.levelReferencePoint->transform().rotation();
    context.characterLayer = c.stageSettings.Layer("Character");
    context.moveAreaLayer = c.stageSettings.Layer("MoveArea");
    context.woundLayer = c.stageSettings.Layer("Wound");
    // The id must belong to a shipped level, since the entry found is used right below.
    const auto it =
        std::find_if(c.levels.begin(), c.levels.end(), [id](const auto& l) { return l.ID == id; });
    EXPECT_NE(it, c.levels.end());
    // Points into the shared content, not into a copy, so the tests can compare the built level
    // with its source for as long as they run.
    definition = &*it;
    Level& level = content::BuildLevelObject(scene, it->levelTemplate, nullptr, context);
    // The level is created without a parent and then moved onto the reference point. The step that
    // follows comes before any bounds or rays are read, so they see the patient on the table and
    // not where it was created.
    level.transform().SetPositionAndRotation(room.levelReferencePoint->transform().position(),
                                             room.levelReferencePoint->transform().rotation());
    scene.Step();
    return level;
  }
  // The reference point marks the height of the table top, so this is valid once BuildLevel has
  // set the room.
  float TableTop() const { return room.levelReferencePoint->transform().position().y; }

  content::OperatingRoom room;
  content::LevelBuildContext context;
  const content::LevelDefinition* definition = nullptr;
};
} // namespace

TEST_F(LevelPatientTest, ThePatientLiesOnItsBackOnTheTable)
{
  Level& level = BuildLevel(55);
  const engine::Object* patient = level.object().FindDeep("Patient");
  ASSERT_NE(patient, nullptr);
  const auto& table = Shipped().rooms.operatingRoom.table;
  for (const char* part : {"Chest", "Hips", "RightThigh", "LeftForearm", "Face", "RightFoot"})
  {
    // The lowest point of the part must lie between 0.005 below and 0.15 above the table top. The
    // upper limit is loose because limbs and head do not all rest at the same height.
    const engine::Bounds b = PartBounds(*patient, part);
    EXPECT_GT(b.min().y, TableTop() - 0.005f) << part << " sinks into the table";
    EXPECT_LT(b.min().y, TableTop() + 0.15f) << part << " floats above the table";
    // Half the table size is compared with the plain coordinate, which takes the table to be
    // centred on x = 0 and z = 0.
    EXPECT_LT(std::abs(b.center.x), table.topSize.x * 0.5f) << part;
    EXPECT_LT(std::abs(b.center.z), table.topSize.z * 0.5f) << part;
  }
  // Head towards +z, face up, the patient's right arm on -x (seen from above with the head up,
  // on the screen's left, as a surgeon facing the patient sees it).
  EXPECT_GT(PartBounds(*patient, "Face").center.z, PartBounds(*patient, "Hips").center.z);
  // The nose sticks out of the face, so a nose higher than the face means the patient looks up;
  // lying face down would reverse it.
  EXPECT_GT(PartBounds(*patient, "Nose").center.y, PartBounds(*patient, "Face").center.y);
  EXPECT_LT(PartBounds(*patient, "RightHand").center.x, 0.0f);
  const CharacterData& data = level.characterData;
  EXPECT_EQ(data.gender, Gender::Male);
  ASSERT_NE(data.skinMaterial, nullptr);
  EXPECT_EQ(data.skinMaterial->name, "SkinLight");
}

TEST_F(LevelPatientTest, EachWoundLiesOnTheSkinOfItsPartAndIsBare)
{
  Level& level = BuildLevel(57); // chest, then left leg
  ASSERT_EQ(level.gameplays.size(), 2u);
  // In the order of the level's gameplays, so index g names the body part that wound g must lie
  // on.
  const char* parts[] = {"Chest", "LeftShin"};
  for (size_t g = 0; g < 2; ++g)
  {
    Wound* wound = level.gameplays[g].wound.Get();
    ASSERT_NE(wound, nullptr);
    const content::WoundDefinition& w = *definition->levelTemplate.gameplays[g].wound;
    // Structure: one blend shape per fragment plus the general one, a joint per fragment.
    ASSERT_NE(wound->woundMesh.Get(), nullptr);
    // A wound of 5 fragments therefore has 6 blend shapes but 5 joints.
    EXPECT_EQ(wound->woundMesh->blendShapeCount(), w.fragmentCount + 1);
    EXPECT_EQ(wound->WoundFragmentCount(), w.fragmentCount);
    EXPECT_EQ(wound->BlendShapeJoints().size(), static_cast<size_t>(w.fragmentCount));
    EXPECT_EQ(wound->meshCollider->object().layer, context.woundLayer);
    EXPECT_FLOAT_EQ(wound->blendShapeOpenedOffset, w.openedOffset);
    EXPECT_EQ(wound->isOpenStart, w.isOpenStart);
    // The weight counts how far the wound is closed: 0 is open and 1 is shut, so a wound that
    // starts open must report 0.
    EXPECT_FLOAT_EQ(wound->GetPercentageBlendShapeWeight(), w.isOpenStart ? 0.0f : 1.0f);
    // The two reference points mark the ends of the wound, and stages measure along them, so their
    // distance has to equal the defined length.
    EXPECT_NEAR(engine::math::Distance(wound->topReferencePoint->transform().position(),
                                       wound->bottomReferencePoint->transform().position()),
                w.length, 1e-4f);
    // The wound faces up and its skin is right below it: a ray down through each joint hits
    // the part on the Character layer at the wound's height.
    EXPECT_GT(wound->transform().up().y, 0.99f);
    for (const auto& joint : wound->BlendShapeJoints())
    {
      const Vec3 p = joint->transform().position();
      engine::RaycastHit hit;
      // The ray starts 0.5 above the joint and is 1.0 long, so it also reaches 0.5 below and would
      // find skin that lies too deep. The mask admits the Character layer alone, which keeps the
      // wound's own collider and the drag surface from being hit first.
      ASSERT_TRUE(scene.System<engine::Physics>().Raycast(
          p + Vec3(0.0f, 0.5f, 0.0f), engine::math::kDown, hit, 1.0f,
          engine::LayerMask::Of({context.characterLayer})));
      // The allowed gap of 0.006 is small enough to keep the wound from visibly floating or
      // sinking, yet leaves room for the curve of the body.
      EXPECT_NEAR(hit.point.y, p.y, 0.006f) << parts[g];
      EXPECT_EQ(hit.object()->name(), parts[g]);
    }
    // The drag surface is level with the skin.
    const engine::Object* moveArea = wound->object().parent()->Find("MoveArea");
    ASSERT_NE(moveArea, nullptr);
    engine::RaycastHit hit;
    // Cast 0.05 to the side in x and z, so the surface is tested beside the wound's centre too. It
    // is flat, which is why the tolerance can be far tighter than for the skin.
    ASSERT_TRUE(scene.System<engine::Physics>().Raycast(
        wound->transform().position() + Vec3(0.05f, 0.5f, 0.05f), engine::math::kDown, hit, 1.0f,
        engine::LayerMask::Of({context.moveAreaLayer})));
    EXPECT_NEAR(hit.point.y, wound->transform().position().y, 1e-4f);
  }
  // Wounds on the chest and the shin: no shirt, and only pants that leave the shin bare.
  const engine::Object* patient = level.object().FindDeep("Patient");
  // Every shirt variant is checked, since a single visible one would cover the chest wound.
  for (const auto& shirt : patient->FindDeep("Shirts")->children())
    EXPECT_FALSE(shirt->activeSelf()) << shirt->name();
  for (const auto& pants : patient->FindDeep("Pants")->children())
  {
    // Hidden variants may well have a shin piece; what counts is the pair that is worn. Having no
    // pair on at all passes too.
    if (pants->activeSelf())
    {
      EXPECT_EQ(pants->Find("LeftShin"), nullptr) << pants->name();
    }
  }
}
