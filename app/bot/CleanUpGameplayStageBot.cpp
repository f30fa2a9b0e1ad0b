/*
 * Turns the dirt's bounds into a list of surface points and plays them back through the finger,
 * one point a frame. Frame waits until the stage is placed, presses at the first point and drags
 * through the rest; when the list is used up it lifts the finger, pauses and has PlanPass build
 * the next one. The points stay in world space and are projected to the screen as they are used.
 */
#include "app/bot/CleanUpGameplayStageBot.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/stages/CleanUpGameplayStage.h"
#include "platform/painting/DecalPainter.h"

#include <algorithm>
#include <cmath>

void CleanUpGameplayStageBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _path.clear();
  _next = 0;
  _pass = 0;
  _wait = 0;
}

// Leaves _path empty and _pass unchanged when the dirt has no mesh or is inactive; Frame then has
// nothing to play and asks again on the next frame.
void CleanUpGameplayStageBot::PlanPass(const StageBotContext& context)
{
  _path.clear();
  _next = 0;
  auto* stage = dynamic_cast<CleanUpGameplayStage*>(&context.stage);
  auto* renderer = stage ? dynamic_cast<engine::MeshRenderer*>(stage->GetDirtRenderer()) : nullptr;
  if (!renderer || !renderer->sharedMesh() || !renderer->object().activeInHierarchy())
    return;
  // The dirt's extent in its own frame (x along, z across), and its top.
  const engine::Bounds& local = renderer->sharedMesh()->bounds();
  const engine::Vec3 lo = local.min();
  const engine::Vec3 hi = local.max();
  const platform::DecalPainter* painter = stage->decalPainter.Get();
  const float radius = painter ? painter->radius : 0.02f;
  const float rowGap = radius * 0.9f;
  const float inset = radius * 0.4f;
  const engine::Mat4 toWorld = renderer->transform().localToWorldMatrix();
  const engine::Collider* collider = renderer->object().GetComponent<engine::Collider>();
  const engine::Vec3 up = renderer->transform().up();
  // The point of the dirt's surface at (x, z) of its frame, as the eye finds it.
  auto world = [&](float x, float z)
  {
    const engine::Vec3 above(toWorld * engine::Vec4(x, hi.y, z, 1.0f));
    engine::RaycastHit hit;
    if (collider && collider->Raycast(engine::Ray(above + up * 0.05f, -up), hit, 0.2f))
      return hit.point;
    return above;
  };

  // Fast enough that every frame counts as rubbing.
  const float length = hi.x - lo.x - 2.0f * inset;
  // One row is measured on screen to turn the pixel minimum into a length: a row 0.3 long showing
  // as 300 pixels gives 0.001 per pixel, so 8 pixels need 0.008, which beats fingerStep's 0.005.
  const float pixels = glm::length(ScreenOf(context, world(hi.x - inset, 0.0f)) -
                                   ScreenOf(context, world(lo.x + inset, 0.0f)));
  const float perPixel = pixels > 0.0f ? length / pixels : fingerStep;
  const float step = std::max(fingerStep, perPixel * minPixelsPerFrame);
  // Rounded up so that the points land on both ends of the row: 0.3 / 0.008 = 37.5 becomes 38
  // steps, 39 points.
  const int stepsPerRow = std::max(1, static_cast<int>(std::ceil(length / step)));

  // Odd passes rub between the rows of the pass before.
  const float shift = (_pass % 2 == 1) ? rowGap * 0.5f : 0.0f;
  bool forward = true;
  // With radius 0.02 and z from 0 to 0.1, rows lie at 0.008, 0.026 and on to 0.08, or on an odd
  // pass from 0.017 to 0.089. Both stop short of the last usable line, 0.092.
  for (float z = lo.z + inset + shift; z <= hi.z - inset + 1e-5f; z += rowGap)
  {
    for (int i = 0; i <= stepsPerRow; ++i)
    {
      const float t = static_cast<float>(i) / static_cast<float>(stepsPerRow);
      const float x = forward ? lo.x + inset + t * length : hi.x - inset - t * length;
      _path.push_back(world(x, z));
    }
    forward = !forward;
  }
  // The far edge gets its own row.
  for (int i = 0; i <= stepsPerRow; ++i)
  {
    const float t = static_cast<float>(i) / static_cast<float>(stepsPerRow);
    const float x = forward ? lo.x + inset + t * length : hi.x - inset - t * length;
    _path.push_back(world(x, hi.z - inset));
  }
  ++_pass;
}

void CleanUpGameplayStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  auto* stage = dynamic_cast<CleanUpGameplayStage*>(&context.stage);
  if (!stage || !stage->IsPlaced())
    return;
  if (_wait > 0)
  {
    --_wait;
    return;
  }
  if (_next >= _path.size())
  {
    // The lift takes a frame of its own. After the pause the path is still used up, so this branch
    // runs again with the finger up and plans.
    if (IsDown())
    {
      Release(context);
      _wait = pauseFrames;
      return;
    }
    PlanPass(context);
    if (_path.empty())
      return;
  }
  // Held off the point by the cleaner offset, in screen heights.
  const float height = static_cast<float>(context.scene.System<engine::Screen>().height());
  const engine::Vec2 offset = engine::Vec2(stage->settings.cleanerOffset) * height;
  const engine::Vec2 finger = ScreenOf(context, _path[_next++]) - offset;
  if (!IsDown())
    Press(context, finger);
  else
    MoveTo(context, finger);
}

std::unique_ptr<StageBot> MakeCleanUpGameplayStageBot()
{
  return std::make_unique<CleanUpGameplayStageBot>();
}
