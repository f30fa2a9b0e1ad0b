/*
 * Rubbing paints decals onto the dirt's texture, and the painted share read back from that texture
 * drives the stage's progress. Starting a gameplay prepares the dirt first and then requests a
 * baseline measurement. Update moves the cotton, paints and requests further measurements, which
 * run as routines and deliver their share through SetMeasured, possibly frames later. LateUpdate
 * turns the latest share into haptics, progress and the finish, so it may act on a value older
 * than the paint on screen.
 */
#include "game/stages/CleanUpGameplayStage.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "platform/painting/DecalPainter.h"
#include "platform/painting/Paintable.h"
#include "platform/painting/PaintableTexture.h"
#include "platform/painting/Readback.h"

#include <algorithm>

namespace
{
// The cotton turns and moves this many times the frame time of the way to the hit per frame.
constexpr float kCottonFollow = 20.0f;
// Applied in both directions, this reads one texel in 16: a 1024 x 1024 texture gives 256 x 256 =
// 65,536 samples.
constexpr int kSampleStep = 4;
constexpr uint8_t kPaintedBlue = 128;
} // namespace

void CleanUpGameplayStage::Awake()
{
  // The answer decides both which routine measures and whether InitializeClean allocates the CPU
  // texture that the legacy routine reads into.
  _asyncGPUReadbackSupported = scene().System<platform::Readback>().SupportsAsyncGPUReadback();
}

void CleanUpGameplayStage::OnDestroy()
{
  // The subscribed lambda captures this stage, so it must not outlive it.
  _modifiedConnection.Disconnect();
  BaseGameplayStage::OnDestroy();
}

float CleanUpGameplayStage::GetNormalizedPercentage() const
{
  // Already clean at the start: nothing is left to do.
  if (_firstPaintPercentage >= 1.0f)
    return 1.0f;
  // With a baseline of 0.2 and a current share of 0.6 this gives 0.4 / 0.8 = 0.5. The early return
  // above also keeps the divisor from being zero.
  return (_paintPercentage - _firstPaintPercentage) / (1.0f - _firstPaintPercentage);
}

void CleanUpGameplayStage::InitializeForLevelStart(Level&) {}

void CleanUpGameplayStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  engine::Object* dirt = gameplay.dirtRenderer.Get();
  engine::Renderer* renderer = dirt ? dirt->GetComponent<engine::Renderer>() : nullptr;
  if (!renderer)
    return;
  _dirtPosition = renderer->transform().position();
  // OnStopGameplayStage puts the cotton back here.
  if (engine::Object* cotton = cottonTransform.Get())
    _initialPosition = cotton->transform().position();
  _paintPercentage = _previousPaintPercentage = 0.0f;
  _firstPaintPercentage = 0.0f;
  _isFinished = false;
  // A measurement of the previous gameplay's dirt must not stand in for this one's baseline.
  StopRoutine(_measurement);
  _measurement = {};
  // A stopped routine does not get to clear this flag itself, and the baseline request below would
  // be dropped if the flag and handle still showed a running measurement.
  _waitingPixelDataCallback = false;
  InitializeClean(*renderer);
  // Must follow InitializeClean, which sets and activates the texture to be measured. The result
  // becomes the baseline that later progress is counted from.
  CheckIfFullyPainted(true);
}

void CleanUpGameplayStage::InitializeClean(engine::Renderer& dirtRenderer)
{
  _dirtRenderer = &dirtRenderer;
  // The renderer's own copy, so that the level's shared material never shows the paint.
  if (auto shared = dirtRenderer.sharedMaterial())
    dirtRenderer.SetMaterial(shared->Clone());
  // Drops the previous dirt's subscription, which would otherwise stay connected if the new dirt
  // has no paintable texture.
  _modifiedConnection.Disconnect();
  _paintableTexture = dirtRenderer.object().GetComponent<platform::PaintableTexture>();
  if (platform::PaintableTexture* texture = _paintableTexture.Get())
    _modifiedConnection = texture->OnModified.Subscribe(
        [this](bool isPreview) { PaintableTexture_OnModified(isPreview); });
  // Only the width is used because the sampling treats the texture as square.
  const int width = _paintableTexture ? _paintableTexture->Width() : 0;
  if (!_asyncGPUReadbackSupported)
    _legacyCheckTexture = std::make_shared<engine::Texture2D>(width, width, engine::Color::Clear());
  if (auto* paintable = dirtRenderer.object().GetComponent<platform::Paintable>())
  {
    // Dirt that is played again is still activated, so it is reset to make Activate run afresh.
    if (paintable->IsActivated())
      paintable->ResetActivation();
    paintable->Activate();
  }
  // The fresh texture is what the dirt shows from now on (activation hands it to the material,
  // as the painting library does on a device).
  if (platform::PaintableTexture* texture = _paintableTexture.Get())
    if (auto material = dirtRenderer.sharedMaterial())
      material->mainTexture = texture->Current();
  // CPU textures keep their contents from frame to frame: no restore hint is needed.
}

// Points the material at the texture's current image after a real change; previews and changes
// made while the stage is inactive are ignored.
void CleanUpGameplayStage::PaintableTexture_OnModified(bool isPreview)
{
  engine::Renderer* renderer = _dirtRenderer.Get();
  platform::PaintableTexture* texture = _paintableTexture.Get();
  if (isPreview || !IsActive() || !renderer || !texture)
    return;
  if (auto material = renderer->sharedMaterial())
    material->mainTexture = texture->Current();
}

void CleanUpGameplayStage::OnStartGameplayStage()
{
  _isFinished = false;
  // A cotton that is already in place is not flown in a second time.
  if (IsPlaced())
    return;
  if (engine::Object* cotton = cottonTransform.Get())
    PlaceTool(*cotton, _dirtPosition + engine::Vec3(0.0f, 0.1f, 0.0f), 1.0f);
}

void CleanUpGameplayStage::OnStopGameplayStage()
{
  engine::Object* cotton = cottonTransform.Get();
  if (!cotton)
    return;
  // Hidden and returned to its recorded position, so that the next start brings it in from there.
  cotton->SetActive(false);
  cotton->transform().SetPosition(_initialPosition);
}

void CleanUpGameplayStage::Update()
{
  if (!IsActive())
    return;
  // Comes before the check for the required stage, so the cotton follows the pointer even when its
  // rubbing would have no effect.
  MoveCotton();
  if (!IsCorrectRequriedStage() || glm::length(InputHandler::DeltaMousePosition()) <= kRubThreshold)
    return;
  engine::RaycastHit hit;
  // This ray tests the dirt layer alone, whereas the cotton itself follows the character and
  // move-area layers. A miss paints nothing, yet a measurement is still requested below.
  if (InputHandler::RaycastWithMousePosition(settings.cleanerOffset, hit, kStageRayDistance,
                                             settings.dirtLayer))
  {
    platform::DecalPainter* painter = decalPainter.Get();
    engine::Collider* collider = hit.collider.Get();
    if (painter && collider)
      painter->HandleHitPoint(false, 0, *collider, hit.point,
                              engine::math::LookRotation(-hit.normal, engine::math::kUp), 1.0f);
  }
  CheckIfFullyPainted(false);
}

void CleanUpGameplayStage::LateUpdate()
{
  if (!IsActive() || !IsCorrectRequriedStage() || _isFinished)
    return;
  const float now = time().time();
  // The share changes only when a measurement lands, so a rise from 0.300 to 0.305 gives at most
  // one pulse. A rise that falls inside the haptic interval is lost, not delayed, because the
  // previous share is updated below regardless.
  if (_paintPercentage - _previousPaintPercentage > 0.001f &&
      now - _lastHapticTime >= settings.hapticInterval)
  {
    Vibrate(HapticPattern::LightImpact);
    _lastHapticTime = now;
  }
  _previousPaintPercentage = _paintPercentage;
  IncreaseProgress(GetNormalizedPercentage());
  // The finish tests the raw share, not the normalized progress: with a baseline of 0.5, a share
  // of 0.99 finishes the stage at a progress of 0.98.
  if (!IsFullyPainted())
    return;
  _isFinished = true;
  // Hiding the whole object also removes the few spots that may remain unpainted at the 99 %
  // threshold.
  if (engine::Renderer* renderer = _dirtRenderer.Get())
    renderer->object().SetActive(false);
  FinishGameplayStage();
}

void CleanUpGameplayStage::MoveCotton()
{
  engine::Object* cotton = cottonTransform.Get();
  if (!cotton || !InputHandler::IsPointerOverScene())
    return;
  engine::RaycastHit hit;
  // The character is tried first and the move area is the fallback; when both rays miss, the
  // cotton stays where it is.
  if (!InputHandler::RaycastWithMousePosition(settings.cleanerOffset, hit, kStageRayDistance,
                                              settings.characterLayer) &&
      !InputHandler::RaycastWithMousePosition(settings.cleanerOffset, hit, kStageRayDistance,
                                              settings.moveAreaLayer))
    return;
  engine::Transform& t = cotton->transform();
  // At 60 frames a second this is about 0.33, so the cotton covers a third of the remaining way
  // and turn in a frame and eases into the hit.
  const float step = time().deltaTime() * kCottonFollow;
  t.SetRotation(engine::math::Slerp(
      t.rotation(), engine::math::FromToRotation(engine::math::kUp, hit.normal), step));
  t.SetPosition(engine::math::Lerp(t.position(), hit.point, step));
}

// Both the flag and a live handle are needed to block a request, so a flag left behind by a
// routine that no longer runs cannot stop measuring for good.
void CleanUpGameplayStage::CheckIfFullyPainted(bool isFirst)
{
  // One measurement at a time; a request made meanwhile is dropped, not queued.
  if (_waitingPixelDataCallback && _measurement)
    return;
  if (!_paintableTexture || !_paintableTexture->Current())
    return;
  // Set before the routine starts: if the routine ended within StartRoutine, setting the flag
  // afterwards would undo its clearing.
  _waitingPixelDataCallback = true;
  _measurement = StartRoutine(_asyncGPUReadbackSupported ? CheckFullPaintAsync(isFirst)
                                                         : CheckFullPaintLegacy(isFirst));
  // A routine that could not start (inactive object) leaves no measurement running.
  if (!_measurement)
    _waitingPixelDataCallback = false;
}

// Polls the request at the end of each frame until it is done, fails or times out. The local
// shared pointer keeps the request alive across those waits.
engine::Routine CleanUpGameplayStage::CheckFullPaintAsync(bool isFirst)
{
  std::shared_ptr<platform::ReadbackRequest> request =
      scene().System<platform::Readback>().Request(_paintableTexture->Current());
  const float start = time().time();
  while (!request->done() && !request->hasError())
  {
    if (time().time() - start >= kReadbackTimeout)
    {
      // Giving up leaves the measured shares as they were and lets the next rubbing frame start a
      // new measurement.
      _waitingPixelDataCallback = false;
      co_return;
    }
    co_await engine::EndOfFrame{};
  }
  OnAsyncGPUReadbackFinished(*request, isFirst);
}

// A failed request is logged and keeps the old share; the flag is cleared either way so that
// measuring can go on.
void CleanUpGameplayStage::OnAsyncGPUReadbackFinished(const platform::ReadbackRequest& request,
                                                      bool isFirst)
{
  if (request.hasError())
    engine::Log::Error("GPU Readback error!");
  else if (request.done())
    SetMeasured(CheckPixelDataForFullPaint(request.data(), request.width()), isFirst);
  _waitingPixelDataCallback = false;
}

engine::Routine CleanUpGameplayStage::CheckFullPaintLegacy(bool isFirst)
{
  co_await engine::EndOfFrame{};
  // Looked up after the wait, since the dirt may have been destroyed in the meantime.
  platform::PaintableTexture* texture = _paintableTexture.Get();
  if (texture && texture->Current() && _legacyCheckTexture)
  {
    const int w = texture->Width();
    platform::Readback::ReadPixels(*texture->Current(), 0, 0, w, w, *_legacyCheckTexture, 0, 0);
    SetMeasured(
        CheckPixelDataForFullPaint(_legacyCheckTexture->pixels(), _legacyCheckTexture->width()),
        isFirst);
  }
  _waitingPixelDataCallback = false;
}

// The first measurement sets both shares to the same value, so progress starts at 0 unless the
// dirt was already clean.
void CleanUpGameplayStage::SetMeasured(float share, bool isFirst)
{
  _paintPercentage = share;
  if (isFirst)
    _firstPaintPercentage = share;
}

float CleanUpGameplayStage::CheckPixelDataForFullPaint(std::span<const uint8_t> buffer, int width)
{
  if (width <= 0)
    return 0.0f;
  const size_t w = static_cast<size_t>(width);
  // Rounds up to match the loops: a width of 10 samples x = 0, 4 and 8, and (10 + 3) / 4 = 3.
  const size_t perSide = (w + kSampleStep - 1) / kSampleStep;
  int painted = 0;
  for (size_t y = 0; y < w; y += kSampleStep)
  {
    const size_t row = y * w;
    for (size_t x = 0; x < w; x += kSampleStep)
    {
      // Four bytes a pixel, with blue third: at width 8, the sample x = 4, y = 4 has row = 32 and
      // reads byte 36 * 4 + 2 = 146.
      const size_t blue = (x + row) * 4 + 2;
      if (blue < buffer.size() && buffer[blue] > kPaintedBlue)
        ++painted;
    }
  }
  return static_cast<float>(painted) / static_cast<float>(perSide * perSide);
}
