#include "content/stages/StageEntry.h"

#include "content/Primitives.h"
#include "content/ToolLook.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/GameCamera.h"
#include "game/stages/Wound.h"

#include <string_view>

namespace content
{
using namespace detail;

bool LayerMaskField(Fields& f, const char* key, const std::map<std::string, int>& layers,
                    engine::LayerMask& out)
{
  const Value* v = f.Find(key, true);
  if (!v)
    return false;
  if (!v->is_array())
  {
    f.Error(key, "expected an array of layer names, found " + Describe(*v));
    return false;
  }
  uint32_t bits = 0;
  bool ok = true;
  for (size_t i = 0; i < v->size(); ++i)
  {
    const std::string path = Indexed(f.Path(key), i);
    const Value& item = (*v)[i];
    if (!item.is_string())
    {
      f.context().Error(path, "expected a layer name, found " + Describe(item));
      ok = false;
      continue;
    }
    const auto it = layers.find(item.get<std::string>());
    if (it == layers.end())
    {
      f.context().Error(path, "\"" + item.get<std::string>() + "\" is not a layer of layers.json");
      ok = false;
      continue;
    }
    bits |= 1u << it->second;
  }
  if (ok)
    out = engine::LayerMask(bits);
  return ok;
}

void MaskMustInclude(Fields& f, const char* key, const engine::LayerMask& mask,
                     const StageSettings& shared, const char* layer, const char* what)
{
  const int number = shared.Layer(layer);
  if (number >= 0 && !mask.Contains(number))
    f.Error(key, std::string("must include the layer \"") + layer + "\", where " + what +
                     " lie: the stage finds nothing to work on");
}

void TrayMaskMustBeTheTray(Fields& f, const char* key, const engine::LayerMask& mask,
                           const StageSettings& shared)
{
  MaskMustInclude(f, key, mask, shared, "Tray", "the tray's board is");
  for (const char* layer : kObjectLayers)
  {
    const int number = shared.Layer(layer);
    if (std::string_view(layer) != "Tray" && number >= 0 && mask.Contains(number))
      f.Error(key, std::string("must leave out the layer \"") + layer +
                       "\": a drop on what lies there would count as on the tray");
  }
}

void ReadToolData(Fields& f, GameplayStageToolData& out, bool required)
{
  if (const Value* tool = f.Find("toolData", required))
  {
    Fields t(*tool, f.Path("toolData"), f.context());
    t.String("toolName", out.toolName);
    t.String("toolIcon", out.toolIcon);
    t.String("toolActivatedIcon", out.toolActivatedIcon);
  }
}

void ReadStageIdentity(Fields& f, StageIdentity& out)
{
  f.Int("stageId", out.stageId);
  ReadToolData(f, out.toolData, true);
}

engine::Object& AddHintHand(engine::Scene& scene, engine::Object& parent, const HintLook& look)
{
  engine::Object& root = scene.CreateObject("Hand", &parent);
  // A pointing hand leans back about its fingertip, the wrist towards the screen's bottom, so
  // that in the view from above the fingertip shows beyond the palm.
  engine::Object& hand = look.pointing ? scene.CreateObject("Lean", &root) : root;
  if (look.pointing)
    hand.transform().SetLocalRotation(engine::math::Euler(-50.0f, 0.0f, 0.0f));
  const engine::Color glove = look.glove;
  const engine::Color cuff{glove.r * 0.75f, glove.g * 0.75f, glove.b * 0.75f, 1.0f};
  // The palm lies above the fingertip, the wrist towards the screen's bottom (-z).
  const float palmY = look.pointing ? 0.05f : 0.012f;
  const float fingerTipZ = look.pointing ? 0.0f : 0.045f;
  AddToolPart(scene, hand, "Palm", primitives::Box({0.032f, 0.012f, 0.036f}, "HintPalm"), glove,
              {0.0f, palmY, -0.02f});
  AddToolPart(scene, hand, "Cuff", primitives::Capsule(0.013f, 0.03f, 10, 2, "HintCuff"), cuff,
              {0.0f, palmY + 0.004f, -0.05f},
              engine::math::FromToRotation(engine::math::kUp, {0.0f, 0.0f, 1.0f}));
  const float fingerX[4] = {-0.012f, -0.004f, 0.004f, 0.012f};
  for (int i = 0; i < 4; ++i)
  {
    const bool index = i == 1;
    const bool extended = !look.pointing || index;
    const std::string name = "Finger" + std::to_string(i);
    engine::Vec3 position{fingerX[i], palmY, 0.012f};
    engine::Quat rotation = engine::math::FromToRotation(engine::math::kUp, {0.0f, 0.0f, 1.0f});
    float length = 0.012f;
    if (extended && look.pointing)
    {
      // The index finger points down to the touch at the origin.
      position = {fingerX[i] * 0.5f, palmY * 0.5f, 0.0f};
      rotation = engine::math::FromToRotation(engine::math::kUp,
                                              glm::normalize(engine::Vec3(0.0f, 1.0f, -0.4f)));
      length = palmY * 0.8f;
    }
    else if (extended)
    {
      position = {fingerX[i], palmY, fingerTipZ * 0.5f};
      length = fingerTipZ * 0.6f;
    }
    AddToolPart(scene, hand, name.c_str(), primitives::Capsule(0.0035f, length, 8, 2, name), glove,
                position, rotation);
  }
  AddToolPart(scene, hand, "Thumb", primitives::Capsule(0.004f, 0.018f, 8, 2, "HintThumb"), glove,
              {-0.02f, palmY, -0.008f},
              engine::math::FromToRotation(engine::math::kUp,
                                           glm::normalize(engine::Vec3(-0.6f, 0.0f, 1.0f))));
  return root;
}

HintFrame HintFrameAlong(const engine::Vec3& position, const engine::Vec3& axis)
{
  engine::Vec3 x(axis.x, 0.0f, axis.z);
  x = glm::length(x) > 1e-6f ? glm::normalize(x) : engine::math::kRight;
  return {position, engine::math::LookRotation(glm::cross(x, engine::math::kUp))};
}

std::optional<HintFrame> WoundHintFrame(const Gameplay& gameplay)
{
  const Wound* wound = gameplay.wound.Get();
  if (!wound)
    return std::nullopt;
  const engine::Vec3 centre = wound->transform().position();
  if (!wound->topReferencePoint || !wound->bottomReferencePoint)
    return HintFrameAlong(centre, wound->transform().right());
  return HintFrameAlong(centre, wound->bottomReferencePoint->transform().position() -
                                    wound->topReferencePoint->transform().position());
}

engine::Vec3 TowardsScreenLeft(const BaseGameplayStage& stage)
{
  const GameCamera* camera = stage.GetGameCamera();
  engine::Vec3 left = camera ? -camera->transform().right() : -engine::math::kRight;
  left.y = 0.0f;
  return glm::length(left) > 1e-6f ? glm::normalize(left) : -engine::math::kRight;
}

GestureHint& BuildGestureHint(engine::Scene& scene, const HintLook& look, std::string name)
{
  engine::Object& object = scene.CreateObject(std::move(name));
  GestureHint& hint = object.AddComponent<GestureHint>();
  hint.hand = &AddHintHand(scene, object, look);
  hint.path = look.path;
  hint.loopSeconds = look.loopSeconds;
  object.SetActive(false);
  return hint;
}

StageType WithHint(StageType type, HintLook look)
{
  type.build = [build = std::move(type.build), look = std::move(look),
                name = type.typeName](engine::Scene& scene, engine::Object* parent,
                                      const StageSettings& settings) -> BaseGameplayStage&
  {
    BaseGameplayStage& stage = build(scene, parent, settings);
    stage.hint = &BuildGestureHint(scene, look, name + "Hint").object();
    stage.hintFrame = look.frame;
    return stage;
  };
  return type;
}

} // namespace content
