/*
 * Builds patients from the shipped content and measures the result: body proportions, a closed
 * skin that agrees with the computed layout, heads, skins and garments chosen by character data,
 * and whole levels with the patient on the table and wounds on the skin. Checks read world bounds,
 * cast physics rays or walk the mesh data, mostly after a scene step. PatientBuilderTest supplies
 * the scene and the shared assets, and LevelPatientTest adds an operating room and a level to
 * them. The last tests compare surfaces prepared ahead on threads with those made during the
 * build, and drop assets soon after such work is requested.
 */
#include "content/PatientBuilder.h"

#include "content/BodyLayout.h"
#include "content/GameSceneBuilder.h"
#include "content/RoomBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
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
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace
{
using engine::Vec3;

// Loaded on the first call and kept until the program ends, so references and pointers into it
// stay valid across tests. Whether loading worked is checked in SetUp, not here.
const content::Content& Shipped()
{
  static const content::Content c = content::LoadContent(content::DefaultContentDir());
  return c;
}

// World bounds of a part drawn under `root` (a descendant by name).
engine::Bounds PartBounds(const engine::Object& root, const char* name)
{
  // EXPECT is used because googletest's ASSERT macros need a function returning void. A missing
  // part or renderer is therefore recorded as a failure, and default bounds are returned so that
  // the caller can go on.
  const engine::Object* part = root.FindDeep(name);
  EXPECT_NE(part, nullptr) << name;
  if (!part)
    return {};
  const auto* renderer = part->GetComponent<engine::MeshRenderer>();
  EXPECT_NE(renderer, nullptr) << name;
  return renderer ? renderer->bounds() : engine::Bounds{};
}

class PatientBuilderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use Shipped()
    // and assets without checking them again.
    ASSERT_TRUE(Shipped().ok());
    assets = content::MakePatientAssets(Shipped().patient);
  }
  // Tests that cast rays at the model must pass a real layer. With a parent the model is built
  // below that object, as the slot test needs.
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
    scene.Step();
    const engine::Object& o = model.object();
    const content::BodyDefinition& definition = Shipped().patient.Model(gender).body;
    const float height = definition.height;
    const engine::Bounds head = PartBounds(o, "Face");
    const engine::Bounds body = PartBounds(o, "Body");
    EXPECT_NEAR(head.max().y, height, 0.03f * height) << "the head's top is the body's height";
    EXPECT_NEAR(body.min().y, 0.0f, 0.01f) << "standing on the ground";
    EXPECT_GT(head.center.y, body.max().y - 0.1f * height) << "the neck ends in the head";
    // The head should be about 1/7.5, or 0.133, of the height, and the tolerance admits 0.103 to
    // 0.163. At a height of 1.8 the ideal head is 0.24 tall.
    EXPECT_NEAR(head.size().y / height, 1.0f / 7.5f, 0.03f);
    // Arms hang at the sides, beyond the shoulders; the feet reach forwards.
    EXPECT_GT(body.size().x, definition.shoulderWidth);
    EXPECT_LT(body.size().x, definition.shoulderWidth * 2.0f);
    EXPECT_GT(body.max().z, definition.torsoDepth * 0.5f);
    // Both genders are built at the same place in one scene, so the first model is removed before
    // the next is made.
    model.object().Destroy();
    scene.Step();
  }
}

// The skin is one closed surface (every edge joins two triangles: no seam, no hole), and it lies
// where the layout puts each part's skin, which is where wounds, hair and blobs are placed.
TEST_F(PatientBuilderTest, TheBodyIsOneClosedSkinOnTheLayoutsParts)
{
  for (Gender gender : {Gender::Male, Gender::Female})
  {
    Character& model = Build(gender, 0);
    scene.Step();
    const engine::Object* bodyObject = model.object().Find("Body");
    ASSERT_NE(bodyObject, nullptr);
    const auto* renderer = bodyObject->GetComponent<engine::MeshRenderer>();
    const auto* collider = bodyObject->GetComponent<engine::MeshCollider>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->sharedMesh(), renderer->sharedMesh()) << "what is cast at is drawn";

    const engine::Mesh& mesh = *renderer->sharedMesh();
    // Counts the triangles on each edge. The key puts the smaller vertex index first, so two
    // neighbours that run along the edge in opposite directions add to the same entry.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    const auto& t = mesh.triangles();
    for (size_t i = 0; i < t.size(); i += 3)
      for (int e = 0; e < 3; ++e)
      {
        // The remainder applies to e + 1 alone and closes the triangle: for e = 2 the edge runs
        // from t[i + 2] back to t[i].
        const uint32_t a = t[i + static_cast<size_t>(e)], b = t[i + static_cast<size_t>(e + 1) % 3];
        ++edges[{std::min(a, b), std::max(a, b)}];
      }
    // An edge counted once borders a hole. Edges are keyed by vertex index and not by position, so
    // a seam with duplicated vertices would show up here as well, even if no gap were visible.
    const auto open =
        std::count_if(edges.begin(), edges.end(), [](const auto& e) { return e.second < 2; });
    EXPECT_EQ(open, 0) << "edges on the border of a hole";

    const content::BodyLayout layout =
        content::ComputeBodyLayout(Shipped().patient.Model(gender).body);
    using content::BodyPart;
    for (BodyPart part : {BodyPart::Chest, BodyPart::Belly, BodyPart::RightArm, BodyPart::LeftArm,
                          BodyPart::RightLeg, BodyPart::LeftLeg})
      for (float along : {0.25f, 0.5f, 0.75f})
      {
        // A limb's middle is its elbow or knee, where the upper segment's round end covers the
        // lower one's root.
        if (content::IsLimb(part) && along == 0.5f)
          continue;
        const content::SkinPoint skin = content::SkinPointOf(layout, part, along, 0.0f);
        engine::RaycastHit hit;
        // The ray starts 0.3 outside the expected skin point and runs back along the normal, so it
        // should hit after 0.3 of its length of 1.0. The mask names layer 0, the one given to
        // Build above.
        ASSERT_TRUE(scene.System<engine::Physics>().Raycast(skin.position + skin.normal * 0.3f,
                                                            -skin.normal, hit, 1.0f,
                                                            engine::LayerMask::Of({0})));
        EXPECT_EQ(hit.object(), bodyObject);
        EXPECT_NEAR(engine::math::Distance(hit.point, skin.position), 0.0f, 0.002f)
            << static_cast<int>(part) << " at " << along;
      }
    model.object().Destroy();
    scene.Step();
  }
}

TEST_F(PatientBuilderTest, ASlotDressesItsModelPerCharacterData)
{
  engine::Object& slot = scene.CreateObject("Patient1");
  CharacterController& controller = slot.AddComponent<CharacterController>();
  // Both models hang under the slot and are assigned before the first step, so the controller
  // already has them when the scene starts running.
  controller.maleCharacter = &Build(Gender::Male, -1, &slot);
  controller.femaleCharacter = &Build(Gender::Female, -1, &slot);
  scene.Step();
  const content::PatientDefinition& patient = Shipped().patient;
  // One controller goes through all eight combinations, so each pass also shows that the choice of
  // the pass before was undone: the other gender hidden, the old head switched off, the old skin
  // replaced.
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
        EXPECT_FALSE(other->object().activeSelf());
        ASSERT_EQ(model->headDatas.size(), 5u);
        for (const auto& h : model->headDatas)
          EXPECT_EQ(h.headObject->activeInHierarchy(), h.headName == head);
        // With five heads this makes six renderers. The loop below expects the chosen skin on each
        // of them, the hidden heads included, not just on the visible one.
        EXPECT_EQ(model->skinRenderers.size(), 1u + model->headDatas.size())
            << "the body and each head's face";
        for (const auto& r : model->skinRenderers)
          EXPECT_EQ(r->sharedMaterial()->name, skin);
        ASSERT_EQ(model->shirts.size(), patient.shirts.size());
        ASSERT_EQ(model->pants.size(), patient.pants.size());
        // The data above sets no garments, yet exactly one shirt and one pair of pants must be
        // active.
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
  scene.Step();
  const content::PatientDefinition& patient = Shipped().patient;
  const content::BodyLayout layout = content::ComputeBodyLayout(patient.Model(Gender::Male).body);
  const engine::Bounds body = PartBounds(model.object(), "Body");
  // Relies on the model keeping its shirts in the order of the definitions, so that index i means
  // the same garment in both. The pants loop below relies on the same.
  for (size_t i = 0; i < patient.shirts.size(); ++i)
  {
    const engine::Object& shirt = *model.shirts[i];
    EXPECT_EQ(shirt.name(), patient.shirts[i].name);
    const engine::Bounds shell = PartBounds(shirt, "Shell");
    EXPECT_EQ(shirt.Find("Shell")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color,
              patient.shirts[i].color);
    // A tank top ends at the shoulders, sleeves run down the arms, long ones to the wrists.
    const float elbow = layout.upperArm[0].b.y;
    // Width separates the first two kinds: without sleeves the shell stays within 0.05 of the
    // chest's width, with short ones it is more than 0.1 wider. Long sleeves are told by their
    // lower edge, which must pass the elbow.
    switch (patient.shirts[i].sleeves)
    {
    case content::Sleeves::None:
      EXPECT_LT(shell.size().x, layout.chest.size.x + 0.05f) << shirt.name();
      break;
    case content::Sleeves::Short:
      EXPECT_GT(shell.size().x, layout.chest.size.x + 0.1f) << shirt.name();
      break;
    case content::Sleeves::Long:
      EXPECT_LT(shell.min().y, elbow) << shirt.name();
      break;
    }
    EXPECT_GT(shell.max().z, body.max().z - 0.2f) << "stands off the chest";
  }
  const float knee = layout.thigh[0].b.y;
  for (size_t i = 0; i < patient.pants.size(); ++i)
  {
    const engine::Bounds shell = PartBounds(*model.pants[i], "Shell");
    // Comparing the two conditions tests both directions: long pants must reach below the knee,
    // and pants of another length must not.
    EXPECT_EQ(shell.min().y < knee, patient.pants[i].length == content::LegLength::Long)
        << patient.pants[i].name;
  }
}

namespace
{
// A level built as the game builds it, in the operating room of the shipped content.
class LevelPatientTest : public PatientBuilderTest
{
protected:
  // The order matters: the room comes first because its reference point gives the context its
  // rotation, and the context must be filled before the level is built from it. The level is then
  // moved to the reference point before the first step, so the scene starts running with it in
  // place. The id must belong to a shipped level, since the entry found is dereferenced.
  Level& BuildLevel(int id)
  {
    const content::Content& c = Shipped();
    room = content::BuildOperatingRoom(scene, c.rooms.operatingRoom);
    context.patient = c.patient;
    context.assets = assets;
    context.referenceRotation = room.levelReferencePoint->transform().rotation();
    context.characterLayer = c.stageSettings.Layer("Character");
    context.moveAreaLayer = c.stageSettings.Layer("MoveArea");
    context.woundLayer = c.stageSettings.Layer("Wound");
    const auto it =
        std::find_if(c.levels.begin(), c.levels.end(), [id](const auto& l) { return l.ID == id; });
    EXPECT_NE(it, c.levels.end());
    // Points into the content held by Shipped(), so it remains valid after this method returns.
    definition = &*it;
    Level& level = content::BuildLevelObject(scene, it->levelTemplate, nullptr, context);
    level.transform().SetPositionAndRotation(room.levelReferencePoint->transform().position(),
                                             room.levelReferencePoint->transform().rotation());
    scene.Step();
    return level;
  }
  // Meaningful only after BuildLevel has filled the room.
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
  for (const char* part : {"Body", "Face"})
  {
    const engine::Bounds b = PartBounds(*patient, part);
    EXPECT_GT(b.min().y, TableTop() - 0.005f) << part << " sinks into the table";
    EXPECT_LT(b.min().y, TableTop() + 0.15f) << part << " floats above the table";
    EXPECT_LT(std::abs(b.center.x), table.topSize.x * 0.5f) << part;
    EXPECT_LT(std::abs(b.center.z), table.topSize.z * 0.5f) << part;
  }
  // Head towards +z, face up, the patient's right arm on -x (seen from above with the head up,
  // on the screen's left, as a surgeon facing the patient sees it).
  EXPECT_GT(PartBounds(*patient, "Face").center.z, PartBounds(*patient, "Body").center.z);
  // On a patient lying face up, the mouth is on the upper side of the head and so higher than the
  // middle of the face.
  EXPECT_GT(PartBounds(*patient, "Mouth").center.y, PartBounds(*patient, "Face").center.y);
  EXPECT_LT(PartBounds(*patient, "RightEye").center.x, 0.0f);
  const CharacterData& data = level.characterData;
  EXPECT_EQ(data.gender, Gender::Male);
  ASSERT_NE(data.skinMaterial, nullptr);
  EXPECT_EQ(data.skinMaterial->name, "SkinLight");
}

TEST_F(LevelPatientTest, EachWoundLiesOnTheSkinOfItsPartAndIsBare)
{
  Level& level = BuildLevel(57); // chest, then left leg
  ASSERT_EQ(level.gameplays.size(), 2u);
  for (size_t g = 0; g < 2; ++g)
  {
    Wound* wound = level.gameplays[g].wound.Get();
    ASSERT_NE(wound, nullptr);
    // The definition's gameplays are matched to the built ones by index, so g selects the same
    // wound on both sides.
    const content::WoundDefinition& w = *definition->levelTemplate.gameplays[g].wound;
    // Structure: one blend shape per fragment plus the general one, a joint per fragment.
    ASSERT_NE(wound->woundMesh.Get(), nullptr);
    EXPECT_EQ(wound->woundMesh->blendShapeCount(), w.fragmentCount + 1);
    EXPECT_EQ(wound->WoundFragmentCount(), w.fragmentCount);
    EXPECT_EQ(wound->BlendShapeJoints().size(), static_cast<size_t>(w.fragmentCount));
    EXPECT_EQ(wound->meshCollider->object().layer, context.woundLayer);
    EXPECT_FLOAT_EQ(wound->blendShapeOpenedOffset, w.openedOffset);
    EXPECT_EQ(wound->isOpenStart, w.isOpenStart);
    // The weight runs opposite to the opening: a wound that starts open reports 0, one that starts
    // closed reports 1.
    EXPECT_FLOAT_EQ(wound->GetPercentageBlendShapeWeight(), w.isOpenStart ? 0.0f : 1.0f);
    EXPECT_NEAR(engine::math::Distance(wound->topReferencePoint->transform().position(),
                                       wound->bottomReferencePoint->transform().position()),
                w.length, 1e-4f);
    // The wound faces up and its skin is right below it: a ray down through each joint hits
    // the drawn skin on the Character layer at the wound's height.
    EXPECT_GT(wound->transform().up().y, 0.99f);
    for (const auto& joint : wound->BlendShapeJoints())
    {
      const Vec3 p = joint->transform().position();
      engine::RaycastHit hit;
      // Starts 0.5 above the joint and looks for the Character layer alone, so the wound's own
      // collider, which is on another layer, can't stop the ray before the body does.
      ASSERT_TRUE(scene.System<engine::Physics>().Raycast(
          p + Vec3(0.0f, 0.5f, 0.0f), engine::math::kDown, hit, 1.0f,
          engine::LayerMask::Of({context.characterLayer})));
      EXPECT_NEAR(hit.point.y, p.y, 0.003f) << g;
      EXPECT_EQ(hit.object()->name(), "Body");
    }
    // The drag surface is level with the skin.
    const engine::Object* moveArea = wound->object().parent()->Find("MoveArea");
    ASSERT_NE(moveArea, nullptr);
    engine::RaycastHit hit;
    // Cast 0.05 to the side in x and z, so the surface is tested away from the wound's origin. Its
    // height must still match the wound's to 0.0001, which it would not if the surface were
    // noticeably tilted or offset.
    ASSERT_TRUE(scene.System<engine::Physics>().Raycast(
        wound->transform().position() + Vec3(0.05f, 0.5f, 0.05f), engine::math::kDown, hit, 1.0f,
        engine::LayerMask::Of({context.moveAreaLayer})));
    EXPECT_NEAR(hit.point.y, wound->transform().position().y, 1e-4f);
  }
  // Wounds on the chest and the shin: no shirt, and only pants that leave the shin bare.
  const engine::Object* patient = level.object().FindDeep("Patient");
  for (const auto& shirt : patient->FindDeep("Shirts")->children())
    EXPECT_FALSE(shirt->activeSelf()) << shirt->name();
  // The head lies towards +z, so the legs run towards -z. Pants whose smallest z is greater than
  // the wound's end before they reach it.
  const Vec3 shinWound = level.gameplays[1].wound->transform().position();
  for (const auto& pants : patient->FindDeep("Pants")->children())
  {
    if (pants->activeSelf())
    {
      EXPECT_GT(PartBounds(*pants, "Shell").min().z, shinWound.z) << pants->name();
    }
  }
}

namespace
{
// Every mesh a model draws, by the path of its object under the model.
std::map<std::string, std::shared_ptr<const engine::Mesh>> MeshesOf(const engine::Object& o,
                                                                    const std::string& path = "")
{
  // The model itself gets the empty path and a child something like "/Body". Should two siblings
  // share a name, merge keeps the entry already there and leaves the other out.
  std::map<std::string, std::shared_ptr<const engine::Mesh>> out;
  if (const auto* renderer = o.GetComponent<engine::MeshRenderer>())
    out[path] = renderer->sharedMesh();
  for (const auto& child : o.children())
    out.merge(MeshesOf(*child, path + "/" + child->name()));
  return out;
}

// Compares bytes, which is stricter than comparing values: 0.0f and -0.0f count as different. It
// suits plain element types without padding. Empty arrays are handled first because their data()
// may be null, which memcmp does not allow.
template <class T> bool SameArray(const std::vector<T>& a, const std::vector<T>& b)
{
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
} // namespace

TEST_F(PatientBuilderTest, SurfacesMadeAheadOnOtherThreadsAreTheSameBytes)
{
  // Made ahead (the first gender's model being built while the workers still run), and made by
  // the build itself: the same meshes, to the byte, on every object of both models.
  auto ahead = content::MakePatientAssets(Shipped().patient);
  // Female is named as the first gender because the loop below builds her first, while surfaces
  // may still be in the making.
  content::PrepareSurfaces(Shipped().patient, *ahead, Gender::Female);
  for (Gender gender : {Gender::Female, Gender::Male})
  {
    content::PatientModelOptions options;
    options.allVariantsShown = true;
    const auto mine = MeshesOf(
        content::BuildPatientModel(scene, nullptr, Shipped().patient, gender, *ahead, options)
            .object());
    const auto theirs = MeshesOf(
        content::BuildPatientModel(scene, nullptr, Shipped().patient, gender, *assets, options)
            .object());
    // Equal sizes, together with each path of one map being found in the other, prove that both
    // models have the same set of paths.
    ASSERT_EQ(mine.size(), theirs.size());
    size_t checked = 0;
    for (const auto& [path, mesh] : mine)
    {
      ASSERT_TRUE(theirs.count(path)) << path;
      const engine::Mesh& other = *theirs.at(path);
      EXPECT_TRUE(SameArray(mesh->vertices(), other.vertices())) << path;
      EXPECT_TRUE(SameArray(mesh->normals(), other.normals())) << path;
      EXPECT_TRUE(SameArray(mesh->triangles(), other.triangles())) << path;
      EXPECT_EQ(mesh->name, other.name) << path;
      // Counts meshes of more than 1000 vertices, so that the test can't pass by comparing nothing
      // but small, simple parts. The body and five faces give six, which leaves at least six to
      // come from the garments.
      checked += mesh->vertexCount() > 1000 ? 1 : 0;
    }
    // The body, five faces, the shirts and the pants are all polygonised.
    EXPECT_GE(checked, 12u);
  }
}

TEST_F(PatientBuilderTest, AssetsDroppedWhileSurfacesAreMadeStopTheirThreads)
{
  // Repeated because the moment at which the assets are dropped, relative to the progress of the
  // threads, can differ from run to run.
  for (int i = 0; i < 3; ++i)
  {
    auto early = content::MakePatientAssets(Shipped().patient);
    content::PrepareSurfaces(Shipped().patient, *early, Gender::Male);
    // Asked again: nothing is started twice.
    content::PrepareSurfaces(Shipped().patient, *early, Gender::Male);
    // Follows the requests at once, without building a model or waiting, so that the assets can go
    // while work is still under way.
    early.reset();
  }
  SUCCEED() << "joined without a hang or a crash";
}
