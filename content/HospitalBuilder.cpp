/*
 * Builds the hospital scene graph from content definitions: a building object whose child floors
 * are stacked upwards, plus a separate camera and a screen canvas. BuildHospital sets up the
 * manager, camera, scrolling and canvas first, then makes one pass per floor that draws its shell,
 * beds with patients, furniture and label. Primitives go through a Shapes helper bound to one
 * parent, which asks the floor's FloorMaterials for a material per colour. That table registers
 * each new material with its grey twin on the Floor, so geometry drawn this way takes part in the
 * locked look without further work.
 */
#include "content/HospitalBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/core/Character.h"
#include "game/core/ProjectionSwitcher.h"
#include "game/hospital/Floor.h"
#include "game/hospital/FloorLabels.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/HospitalManager.h"
#include "game/hospital/ScrollController.h"

#include <map>

namespace content
{
namespace
{
using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The hospital camera's rest pose in front of the building, relative to the building's root.
constexpr Vec3 kCameraRest{0.0f, 4.6f, -15.0f};
// How far the building scrolls down from its rest height (to bring the top floor into view) and
// up from it.
constexpr float kScrollDown = 3.2f;
// Both scroll limits are offsets from the building's world height at build time, not absolute
// heights.
constexpr float kScrollUp = 1.0f;
// The wall's centre is placed at half this height, so its foot stands on the floor's own origin.
constexpr float kWallHeight = 3.0f;
constexpr float kWallThickness = 0.2f;
// Floor slabs reach from in front of the patients to the wall.
constexpr float kSlabFront = -1.5f;
// With the front at -1.5 the slab is 5 deep and centred at z = 1. The wall is centred on this back
// edge, so half its thickness lies over the slab.
constexpr float kSlabBack = 3.5f;

// Every material of one floor, each with its grey twin for the locked look.
class FloorMaterials
{
public:
  // Holds the floor by reference and writes to it from Get, so the Floor component must outlive
  // this object.
  explicit FloorMaterials(Floor& floor) : _floor(floor) {}

  // The first request for a colour creates and registers a pair; later requests return the same
  // material, so the floor's table holds one entry per distinct colour. The key compares exact
  // floats, so colours that differ even slightly get separate materials.
  std::shared_ptr<engine::Material> Get(const Color& color)
  {
    const auto key = std::make_tuple(color.r, color.g, color.b, color.a);
    if (auto found = _materials.find(key); found != _materials.end())
      return found->second;
    // The map's size before the insertion serves as the running number, so a floor's materials end
    // in 0, 1, 2 and so on without a separate counter.
    auto material = std::make_shared<engine::Material>(
        _floor.object().name() + "Material" + std::to_string(_materials.size()), color);
    // Rec. 709 luminance weights keep the relative brightness of colours when the hue goes, and
    // the 0.8 below darkens the result. kWood (0.62, 0.44, 0.28) gives about 0.467, so its twin is
    // about 0.373 in each channel. Alpha is carried over, so water stays translucent.
    const float grey = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    auto greyMaterial = std::make_shared<engine::Material>(
        material->name + "Grey", Color{grey * 0.8f, grey * 0.8f, grey * 0.8f, color.a});
    // The order inside the pair matters: the normal material first, its grey twin second.
    _floor.lockStateMaterialTableDatas.push_back({material, greyMaterial});
    _materials.emplace(key, material);
    return material;
  }

private:
  Floor& _floor;
  std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> _materials;
};

// Draws primitives under one parent with one material source.
class Shapes
{
public:
  // The material source is a callback, so several Shapes with different parents can draw from one
  // table. Scene and parent are kept by reference and must outlive the helper.
  Shapes(engine::Scene& scene, engine::Object& parent,
         std::function<std::shared_ptr<engine::Material>(const Color&)> material)
      : _scene(scene), _parent(parent), _material(std::move(material))
  {
  }

  engine::Object& Box(const std::string& name, const Vec3& centre, const Vec3& size,
                      const Color& color)
  {
    // The size is baked into the mesh and the object's scale is left alone, so children or later
    // scaling don't inherit a stretched transform.
    return Add(name, centre, primitives::Box(size, name), color);
  }
  engine::Object& Ball(const std::string& name, const Vec3& centre, float radius,
                       const Color& color)
  {
    return Add(name, centre, primitives::Sphere(radius, 12, 8, name), color);
  }
  // A vertical rod from `bottom` up by `height`.
  engine::Object& Rod(const std::string& name, const Vec3& bottom, float radius, float height,
                      const Color& color)
  {
    // Add places objects by their centre, so the rod is lifted by half its height. The lamp's pole
    // from 0.05 with height 1.5 gets its centre at 0.8.
    return Add(name, bottom + Vec3(0.0f, height * 0.5f, 0.0f),
               primitives::Capsule(radius, height, 10, 2, name), color);
  }

private:
  // Common path of the three shapes: the position is local to the parent, and the colour is turned
  // into a shared material here, which is what registers it with the floor.
  engine::Object& Add(const std::string& name, const Vec3& centre,
                      std::shared_ptr<engine::Mesh> mesh, const Color& color)
  {
    engine::Object& o = _scene.CreateObject(name, &_parent);
    o.transform().SetLocalPosition(centre);
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(std::move(mesh));
    renderer.SetSharedMaterial(_material(color));
    return o;
  }

  engine::Scene& _scene;
  engine::Object& _parent;
  std::function<std::shared_ptr<engine::Material>(const Color&)> _material;
};

namespace palette
{
const Color kWood{0.62f, 0.44f, 0.28f, 1.0f};
const Color kDarkWood{0.42f, 0.29f, 0.18f, 1.0f};
const Color kWhite{0.93f, 0.93f, 0.91f, 1.0f};
const Color kSteel{0.70f, 0.73f, 0.76f, 1.0f};
const Color kDark{0.16f, 0.17f, 0.20f, 1.0f};
const Color kLeaf{0.24f, 0.58f, 0.30f, 1.0f};
const Color kLeafLight{0.38f, 0.70f, 0.36f, 1.0f};
const Color kPot{0.78f, 0.42f, 0.30f, 1.0f};
const Color kTeal{0.25f, 0.62f, 0.64f, 1.0f};
const Color kBlue{0.35f, 0.55f, 0.85f, 1.0f};
const Color kWater{0.55f, 0.78f, 0.95f, 0.8f};
const Color kScreen{0.20f, 0.45f, 0.60f, 1.0f};
const Color kWarmLight{1.0f, 0.92f, 0.65f, 1.0f};
const Color kCanvas{0.95f, 0.85f, 0.55f, 1.0f};
const Color kSky{0.55f, 0.75f, 0.90f, 1.0f};
const Color kSheet{0.96f, 0.97f, 1.0f, 1.0f};
const Color kButton{0.22f, 0.70f, 0.38f, 1.0f};
const Color kCoin{1.0f, 0.80f, 0.20f, 1.0f};
} // namespace palette

// Draws the furniture named by `kind` around the item's origin. Most kinds stand on y = 0, while
// the painting is centred on its origin, so its item position has to carry the hanging height.
// Front details take negative z, the side the camera is on. The names are matched exactly, and a
// kind that matches none of them is drawn as a shelf.
void BuildItemShape(Shapes& s, const std::string& kind)
{
  using namespace palette;
  if (kind == "ReceptionDesk")
  {
    s.Box("Counter", {0.0f, 0.55f, 0.0f}, {1.8f, 1.1f, 0.6f}, kWood);
    s.Box("CounterTop", {0.0f, 1.12f, -0.05f}, {1.95f, 0.06f, 0.75f}, kWhite);
    s.Box("SideWing", {0.95f, 0.55f, 0.55f}, {0.3f, 1.1f, 1.2f}, kWood);
    // The counter's front face is at z = -0.3; centred at -0.31 and 0.02 thick, the stripe lies on
    // that face rather than inside it.
    s.Box("Stripe", {0.0f, 0.55f, -0.31f}, {1.8f, 0.12f, 0.02f}, kTeal);
    s.Box("Screen", {-0.4f, 1.4f, 0.1f}, {0.5f, 0.34f, 0.04f}, kDark);
    s.Box("ScreenStand", {-0.4f, 1.2f, 0.12f}, {0.06f, 0.14f, 0.06f}, kSteel);
  }
  else if (kind == "Cabinet")
  {
    s.Box("Body", {0.0f, 0.8f, 0.0f}, {0.8f, 1.6f, 0.5f}, kWhite);
    for (int i = 0; i < 3; ++i)
    {
      // Drawer centres come out at 0.3, 0.8 and 1.3. At 0.42 high they leave gaps of 0.08 and stay
      // within the 1.6 high body.
      const float y = 0.3f + 0.5f * static_cast<float>(i);
      s.Box("Drawer" + std::to_string(i + 1), {0.0f, y, -0.26f}, {0.7f, 0.42f, 0.02f}, kSteel);
      s.Box("Handle" + std::to_string(i + 1), {0.0f, y + 0.1f, -0.28f}, {0.24f, 0.04f, 0.03f},
            kDark);
    }
    s.Box("RedCross", {0.0f, 1.75f, -0.1f}, {0.3f, 0.08f, 0.02f}, Color{0.85f, 0.2f, 0.2f, 1});
  }
  else if (kind == "Plant")
  {
    s.Box("Pot", {0.0f, 0.22f, 0.0f}, {0.42f, 0.44f, 0.42f}, kPot);
    s.Rod("Stem", {0.0f, 0.4f, 0.0f}, 0.04f, 0.6f, kDarkWood);
    s.Ball("Leaves", {0.0f, 1.15f, 0.0f}, 0.38f, kLeaf);
    s.Ball("LeavesLeft", {-0.22f, 0.95f, 0.05f}, 0.24f, kLeafLight);
    s.Ball("LeavesRight", {0.22f, 1.0f, -0.05f}, 0.26f, kLeafLight);
  }
  else if (kind == "Lamp")
  {
    s.Box("Foot", {0.0f, 0.03f, 0.0f}, {0.4f, 0.06f, 0.4f}, kDark);
    s.Rod("Pole", {0.0f, 0.05f, 0.0f}, 0.03f, 1.5f, kSteel);
    s.Box("Shade", {0.0f, 1.65f, 0.0f}, {0.45f, 0.32f, 0.45f}, kWarmLight);
    s.Ball("Bulb", {0.0f, 1.5f, 0.0f}, 0.08f, Color{1.0f, 1.0f, 0.9f, 1.0f});
  }
  else if (kind == "Chair")
  {
    s.Box("Seat", {0.0f, 0.45f, 0.0f}, {0.5f, 0.08f, 0.5f}, kBlue);
    s.Box("Back", {0.0f, 0.78f, 0.22f}, {0.5f, 0.6f, 0.06f}, kBlue);
    // The low bit of i picks the side in x and the high bit the side in z, so 0 to 3 visit all
    // four corners.
    for (int i = 0; i < 4; ++i)
      s.Box("Leg" + std::to_string(i + 1), {(i % 2 ? 0.2f : -0.2f), 0.21f, (i / 2 ? 0.2f : -0.2f)},
            {0.05f, 0.42f, 0.05f}, kSteel);
  }
  else if (kind == "Sofa")
  {
    s.Box("Base", {0.0f, 0.25f, 0.0f}, {1.6f, 0.5f, 0.7f}, kTeal);
    s.Box("Back", {0.0f, 0.65f, 0.3f}, {1.6f, 0.6f, 0.18f}, kTeal);
    s.Box("ArmLeft", {-0.8f, 0.45f, 0.0f}, {0.16f, 0.5f, 0.7f}, kTeal);
    s.Box("ArmRight", {0.8f, 0.45f, 0.0f}, {0.16f, 0.5f, 0.7f}, kTeal);
    s.Box("CushionLeft", {-0.37f, 0.54f, -0.05f}, {0.7f, 0.1f, 0.55f}, kSheet);
    s.Box("CushionRight", {0.37f, 0.54f, -0.05f}, {0.7f, 0.1f, 0.55f}, kSheet);
  }
  else if (kind == "WaterCooler")
  {
    s.Box("Stand", {0.0f, 0.5f, 0.0f}, {0.4f, 1.0f, 0.4f}, kWhite);
    s.Rod("Bottle", {0.0f, 1.0f, 0.0f}, 0.16f, 0.5f, kWater);
    s.Box("Tap", {0.0f, 0.8f, -0.22f}, {0.08f, 0.06f, 0.06f}, kBlue);
  }
  else if (kind == "Painting")
  {
    s.Box("Frame", {0.0f, 0.0f, 0.0f}, {1.1f, 0.8f, 0.05f}, kDarkWood);
    // Each layer of the painting sits a little nearer the viewer than the one behind it; equal
    // depths would make the surfaces flicker through each other.
    s.Box("Picture", {0.0f, 0.0f, -0.03f}, {0.95f, 0.65f, 0.02f}, kSky);
    s.Box("Hill", {-0.15f, -0.18f, -0.045f}, {0.6f, 0.25f, 0.01f}, kLeafLight);
    s.Ball("Sun", {0.28f, 0.15f, -0.05f}, 0.08f, kCanvas);
  }
  else if (kind == "Monitor")
  {
    s.Rod("Pole", {0.0f, 0.0f, 0.0f}, 0.03f, 1.2f, kSteel);
    s.Box("Foot", {0.0f, 0.03f, 0.0f}, {0.45f, 0.06f, 0.45f}, kDark);
    s.Box("Screen", {0.0f, 1.35f, -0.05f}, {0.55f, 0.4f, 0.12f}, kDark);
    s.Box("Display", {0.0f, 1.35f, -0.115f}, {0.48f, 0.32f, 0.01f}, kScreen);
    // The display's front is at z = -0.12 and the trace reaches -0.1235, so only a thin strip
    // stands proud of the screen.
    s.Box("Trace", {0.0f, 1.35f, -0.121f}, {0.4f, 0.03f, 0.005f}, kLeafLight);
  }
  else if (kind == "IVStand")
  {
    s.Box("Foot", {0.0f, 0.03f, 0.0f}, {0.5f, 0.06f, 0.5f}, kSteel);
    s.Rod("Pole", {0.0f, 0.05f, 0.0f}, 0.025f, 1.8f, kSteel);
    s.Box("Hook", {0.0f, 1.85f, 0.0f}, {0.4f, 0.03f, 0.03f}, kSteel);
    s.Box("Bag", {0.15f, 1.65f, 0.0f}, {0.16f, 0.26f, 0.06f}, kWater);
  }
  else if (kind == "Bench")
  {
    s.Box("Seat", {0.0f, 0.45f, 0.0f}, {1.6f, 0.08f, 0.45f}, kWood);
    s.Box("Back", {0.0f, 0.75f, 0.2f}, {1.6f, 0.4f, 0.05f}, kWood);
    s.Box("LegLeft", {-0.7f, 0.21f, 0.0f}, {0.06f, 0.42f, 0.4f}, kDark);
    s.Box("LegRight", {0.7f, 0.21f, 0.0f}, {0.06f, 0.42f, 0.4f}, kDark);
  }
  else // Shelf
  {
    s.Box("SideLeft", {-0.55f, 0.9f, 0.0f}, {0.05f, 1.8f, 0.35f}, kWood);
    s.Box("SideRight", {0.55f, 0.9f, 0.0f}, {0.05f, 1.8f, 0.35f}, kWood);
    for (int i = 0; i < 4; ++i)
    {
      // Boards land at 0.1, 0.65, 1.2 and 1.75, just under the 1.8 high sides. Books are centred
      // 0.15 above a board and are 0.26 high, so they start 0.02 above its centre, exactly on its
      // top face. The top board gets none.
      const float y = 0.1f + 0.55f * static_cast<float>(i);
      s.Box("Board" + std::to_string(i + 1), {0.0f, y, 0.0f}, {1.1f, 0.04f, 0.35f}, kWood);
      if (i < 3)
        s.Box("Books" + std::to_string(i + 1),
              {-0.15f + 0.1f * static_cast<float>(i), y + 0.15f, 0.0f}, {0.5f, 0.26f, 0.25f},
              i % 2 ? kBlue : Color{0.8f, 0.3f, 0.3f, 1.0f});
    }
  }
}

// The sparkle an item plays when an upgrade reveals it.
void AddRevealEffect(engine::Scene& scene, engine::Object& item)
{
  // A child of the item, so it follows the item's place. Its colour is set directly and not
  // through the floor's materials, so it has no grey twin.
  engine::Object& o = scene.CreateObject("RevealEffect", &item);
  o.transform().SetLocalPosition(Vec3(0.0f, 0.8f, 0.0f));
  auto& effect = o.AddComponent<engine::ParticleSystem>();
  effect.duration = 0.6f;
  effect.startLifetime = 0.8f;
  effect.startSpeed = 1.6f;
  effect.startSize = 0.08f;
  effect.startColor = palette::kCoin;
  effect.burstCount = 30;
  effect.shapeRadius = 0.3f;
  effect.gravityModifier = 0.3f;
}

// Parts are fractions of the bed's size, so another size keeps the proportions and the stacking:
// legs end at 0.4 of the height where the frame begins, and the frame ends at 0.7 where the
// mattress begins, whose top is at 1.0.
void BuildBed(Shapes& s, const HospitalRoomDefinition& room)
{
  const Vec3 b = room.bedSize;
  // The near end stays 0.4 behind the slot's origin whatever the length, which leaves the origin
  // clear. A bed 2 long is centred at z = 1.4 and spans 0.4 to 2.4.
  const float z = b.z * 0.5f + 0.4f;
  s.Box("BedFrame", {0.0f, b.y * 0.55f, z}, {b.x, b.y * 0.3f, b.z}, palette::kSteel);
  s.Box("Mattress", {0.0f, b.y * 0.85f, z}, {b.x * 0.95f, b.y * 0.3f, b.z * 0.97f}, room.bedColor);
  // Shifted towards the near end, the blanket stops at 0.15 of the length past the middle; the
  // pillow starts at 0.30, so the two don't overlap.
  s.Box("Blanket", {0.0f, b.y * 1.02f, z - b.z * 0.15f}, {b.x * 0.97f, b.y * 0.06f, b.z * 0.6f},
        palette::kBlue);
  s.Box("Pillow", {0.0f, b.y * 1.08f, z + b.z * 0.38f}, {b.x * 0.6f, b.y * 0.18f, b.z * 0.16f},
        palette::kSheet);
  s.Box("Headboard", {0.0f, b.y * 1.1f, z + b.z * 0.5f}, {b.x, b.y * 1.2f, 0.06f}, palette::kSteel);
  for (int i = 0; i < 4; ++i)
    s.Box("Leg" + std::to_string(i + 1),
          {(i % 2 ? 0.45f : -0.45f) * b.x, b.y * 0.2f, z + (i / 2 ? 0.45f : -0.45f) * b.z},
          {0.06f, b.y * 0.4f, 0.06f}, palette::kDark);
}

// Creates the button with its coin and price text, and also stores the button and its sprite names
// on the floor. The caller still has to collect the returned button.
engine::ui::Button& BuildUpgradeButton(engine::Object& parent, Floor& floor)
{
  using engine::ui::AddImage;
  engine::Object& o = engine::ui::CreateStretchedUIObject(parent, "UpgradeButton");
  auto& rect = *o.GetComponent<engine::ui::RectTransform>();
  // Both anchors on one point stop the rect from stretching with its parent, so the size delta
  // below becomes the actual size.
  rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
  rect.SetSizeDelta(Vec2(150.0f, 64.0f));
  rect.SetAnchoredPosition(Vec2(0.0f));
  AddImage(o, palette::kButton, true, "UpgradeCoin");
  auto& button = o.AddComponent<engine::ui::Button>();
  button.transition = engine::ui::Transition::SpriteSwap;
  engine::Object& coin = engine::ui::CreateStretchedUIObject(o, "CoinIcon");
  auto& coinRect = *coin.GetComponent<engine::ui::RectTransform>();
  coinRect.SetAnchors(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f));
  coinRect.SetSizeDelta(Vec2(40.0f, 40.0f));
  coinRect.SetAnchoredPosition(Vec2(30.0f, 0.0f));
  AddImage(coin, palette::kCoin, false, "Coin");
  engine::Object& label = engine::ui::CreateStretchedUIObject(o, "PriceText");
  // The label stays stretched over the button, with its left 50 units kept free for the coin.
  label.GetComponent<engine::ui::RectTransform>()->SetOffsetMin(Vec2(50.0f, 0.0f));
  engine::ui::AddText(label, "0", 32, Color::White());
  // Matches the sprite the image starts with; the other three cover the disabled state and the
  // video variant.
  floor.upgradeSprite = {"UpgradeCoin", {}};
  floor.upgradeDisabledSprite = {"UpgradeCoinDisabled", {}};
  floor.upgradeWithVideoSprite = {"UpgradeVideo", {}};
  floor.upgradeWithVideoDisabledSprite = {"UpgradeVideoDisabled", {}};
  floor.upgradeButton = &button;
  return button;
}
} // namespace

// Works in one pass and returns references to what it created. With no floors the manager, camera,
// scrolling and canvas are still built, and the button list stays empty.
Hospital BuildHospital(engine::Scene& scene, engine::Object& root,
                       const HospitalDefinition& hospital, const HospitalRoomDefinition& room,
                       const PatientDefinition& patient, PatientAssets& assets,
                       LevelManager* levels)
{
  Hospital out;
  engine::Object& building = scene.CreateObject("Hospital", &root);
  auto& manager = building.AddComponent<HospitalManager>();
  manager.levelManager = levels;
  out.manager = &manager;

  // The camera of the hospital view, drawn over the game camera while it runs.
  engine::Object& cameraObject = scene.CreateObject("HospitalCamera");
  // The camera is a scene root, not a child of the building, so scrolling the building moves it
  // past a camera that stays put. The root's position is read once, here.
  cameraObject.transform().SetPosition(root.transform().position() + kCameraRest);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.depth = 1.0f;
  camera.fieldOfView = 60.0f;
  camera.backgroundColor = Color{0.72f, 0.84f, 0.93f, 1.0f};
  // Takes its values from the camera, so it has to come after the camera's settings above.
  cameraObject.AddComponent<ProjectionSwitcher>().TakeValuesFromCamera(camera);
  auto& controller = cameraObject.AddComponent<HospitalCameraController>();
  manager.hospitalCameraController = &controller;
  out.camera = &controller;

  auto& scroll = building.AddComponent<ScrollController>();
  scroll.scrollItem = &building;
  scroll.scrollSpeed = 0.01f;
  scroll.inertia = 0.9f;
  scroll.elastic = 0.3f;
  // World height before any scrolling. At rest height 0 the building may move between -3.2 and 1;
  // moving it down is what brings upper floors into view.
  const float restY = building.transform().position().y;
  scroll.minY = restY - kScrollDown;
  scroll.maxY = restY + kScrollUp;
  manager.hospitalScrollController = &scroll;
  out.scroll = &scroll;

  engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "HospitalCanvas");
  canvas.sortOrder = -1; // under the game's panels
  out.canvas = &canvas;
  auto& labels = building.AddComponent<FloorLabels>();
  labels.hospitalCamera = &controller;
  labels.canvas = &canvas.object();

  for (size_t f = 0; f < hospital.floors.size(); ++f)
  {
    const FloorDefinition& d = hospital.floors[f];
    engine::Object& floorObject = scene.CreateObject(d.name, &building);
    floorObject.transform().SetLocalPosition(
        Vec3(0.0f, room.floorHeight * static_cast<float>(f), 0.0f));
    Floor& floor = floorObject.AddComponent<Floor>();
    // One table per floor, so floors never share a material and one can turn grey while its
    // neighbours keep their colours. The lambdas below capture this local by reference, so the
    // Shapes that hold them must not outlive the iteration.
    FloorMaterials materials(floor);
    Shapes shapes(scene, floorObject, [&materials](const Color& c) { return materials.Get(c); });
    // Room for the slots plus a fixed margin, but at least 9 wide. With a spacing of 2.5, three
    // slots give 11.1, while one slot gives 6.1 and is raised to 9.
    const float width =
        std::max(room.slotSpacing * static_cast<float>(d.patientSlots) + 3.6f, 9.0f);
    // Centred 0.1 below the origin and 0.2 thick, so the walking surface is at the floor's y = 0,
    // where beds and furniture stand.
    shapes.Box("FloorSlab", {0.0f, -0.1f, (kSlabFront + kSlabBack) * 0.5f},
               {width, 0.2f, kSlabBack - kSlabFront}, d.floorColor);
    floor.wall = &shapes.Box("Wall", {0.0f, kWallHeight * 0.5f, kSlabBack},
                             {width, kWallHeight, kWallThickness}, d.wallColor);
    // The wall's front face is at z = 3.4; stepping back half the skirting's 0.04 depth puts it
    // flush against that face.
    shapes.Box("Skirting", {0.0f, 0.08f, kSlabBack - kWallThickness * 0.5f - 0.02f},
               {width, 0.16f, 0.04f}, palette::kWhite);

    for (int s = 0; s < d.patientSlots; ++s)
    {
      // Centres the row on the floor: with a spacing of 2, three slots stand at -2, 0 and 2, and
      // two slots at -1 and 1.
      const float x = (static_cast<float>(s) - static_cast<float>(d.patientSlots - 1) * 0.5f) *
                      room.slotSpacing;
      engine::Object& slot = scene.CreateObject("Patient" + std::to_string(s + 1), &floorObject);
      slot.transform().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
      // Same materials as the floor but parented to the slot, so the bed moves with the slot and
      // still greys with the floor.
      Shapes bed(scene, slot, [&materials](const Color& c) { return materials.Get(c); });
      BuildBed(bed, room);
      CharacterController& patientSlot = slot.AddComponent<CharacterController>();
      // Both models are built up front for each slot; the female one is switched off, so a slot
      // starts out showing the male.
      for (Gender gender : {Gender::Male, Gender::Female})
      {
        PatientModelOptions options;
        options.name = gender == Gender::Male ? "Male" : "Female";
        Character& model = BuildPatientModel(scene, &slot, patient, gender, assets, options);
        model.transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
        if (gender == Gender::Male)
          patientSlot.maleCharacter = &model;
        else
        {
          patientSlot.femaleCharacter = &model;
          model.object().SetActive(false);
        }
      }
      floor.patientPositions.emplace_back(&patientSlot);
    }

    // The furniture under "Items", in authoring order, each with its unlock level.
    engine::Object& items = scene.CreateObject("Items", &floorObject);
    for (const HospitalItemDefinition& item : d.items)
    {
      engine::Object& o = scene.CreateObject(item.name, &items);
      o.transform().SetLocalPosition(item.position);
      o.transform().SetLocalEulerAngles(Vec3(0.0f, item.angle, 0.0f));
      Shapes itemShapes(scene, o, [&materials](const Color& c) { return materials.Get(c); });
      BuildItemShape(itemShapes, item.kind);
      AddRevealEffect(scene, o);
      // Entries keep the order of the definition, each pairing the furniture's object with its
      // unlock level.
      floor.upgradeData.floorItems.emplace_back(&o, item.unlockLevel);
    }
    floor.upgradeData.priceList = d.prices;

    // On screen beside the floor: the upgrade button while unlocked, a lock label while locked.
    engine::Object& anchor = scene.CreateObject("LabelAnchor", &floorObject);
    // The anchor is a child of the floor and so scrolls with it, marking the world point for the
    // label. On a floor 9 wide it is at (3.3, 2.65, -1.5), near the right end at the front edge.
    anchor.transform().SetLocalPosition(Vec3(width * 0.5f - 1.2f, kWallHeight - 0.35f, kSlabFront));
    engine::Object& label = engine::ui::CreateStretchedUIObject(canvas.object(), d.name + "Label");
    auto& labelRect = *label.GetComponent<engine::ui::RectTransform>();
    // Anchored to the canvas's bottom left corner, so the label's position is measured from there
    // and its size is fixed.
    labelRect.SetAnchors(Vec2(0.0f), Vec2(0.0f));
    labelRect.SetSizeDelta(Vec2(160.0f, 70.0f));
    // The unlocked and locked looks fill the same rect; the floor receives both objects below.
    engine::Object& unlocked = engine::ui::CreateStretchedUIObject(label, "UnlockedCanvas");
    out.upgradeButtons.emplace_back(&BuildUpgradeButton(unlocked, floor));
    engine::Object& locked = engine::ui::CreateStretchedUIObject(label, "LockedCanvas");
    engine::ui::AddImage(locked, Color{0.2f, 0.22f, 0.26f, 0.85f});
    engine::ui::AddText(locked, "LOCKED", 28, Color::White());
    floor.lockedCanvas = &locked;
    floor.unlockedCanvas = &unlocked;
    labels.labels.push_back({&anchor, &label});

    // Manager, button list and label list each gain one entry per pass, so the same index means
    // the same floor in all three.
    manager.floors.emplace_back(&floor);
  }
  return out;
}

} // namespace content
