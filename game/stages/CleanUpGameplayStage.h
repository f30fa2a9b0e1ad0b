#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/CleanUpSettings.h"

#include <cstdint>
#include <memory>
#include <span>

namespace engine
{
class Object;
class Renderer;
class Texture2D;
} // namespace engine
namespace platform
{
class DecalPainter;
class PaintableTexture;
class ReadbackRequest;
} // namespace platform

// Wiping dirt off the patient with a piece of cotton. The dirt is the gameplay's dirt renderer,
// showing a paintable texture; rubbing (a finger moving more than 5 pixels a frame) paints a
// decal where the cotton's ray meets the dirt's collider, and every rubbing frame starts a
// measurement of the painted share (one at a time: the texture is read back and every 4th
// texel in both directions is sampled; blue above 128 counts as clean). Progress is the share
// gained since the gameplay began; the stage finishes when 99 % of the samples are clean.
class CleanUpGameplayStage : public BaseGameplayStage
{
public:
  // Designer-set (stages/*.json, read by the content).
  CleanUpSettings settings;
  engine::Ref<engine::Object> cottonTransform;
  engine::Ref<platform::DecalPainter> decalPainter;

  // The finger must move more than this many pixels in a frame to rub.
  static constexpr float kRubThreshold = 5.0f;
  // A measurement still running after this long (scaled seconds) is abandoned.
  static constexpr float kReadbackTimeout = 0.5f;
  static constexpr float kFullyPainted = 0.99f;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  bool IsFullyPainted() const { return _paintPercentage >= kFullyPainted; }
  // The share painted since the gameplay began, 0 to 1. Dirt that was already fully painted
  // at the start counts as done (1).
  float GetNormalizedPercentage() const;
  float PaintPercentage() const { return _paintPercentage; }
  float FirstPaintPercentage() const { return _firstPaintPercentage; }
  bool IsMeasuring() const { return _waitingPixelDataCallback; }
  // The dirt's paintable texture of this gameplay (null without dirt).
  platform::PaintableTexture* GetPaintableTexture() const { return _paintableTexture.Get(); }
  engine::Renderer* GetDirtRenderer() const { return _dirtRenderer.Get(); }

  // The share of painted samples in `buffer`: width x width pixels of 4 bytes (r, g, b, a),
  // row after row; the pixels at every 4th x and y are sampled and count as painted when their
  // blue byte is above 128. A buffer shorter than that counts its missing samples unpainted.
  static float CheckPixelDataForFullPaint(std::span<const uint8_t> buffer, int width);

protected:
  void Awake() override;
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

private:
  void InitializeClean(engine::Renderer& dirtRenderer);
  void PaintableTexture_OnModified(bool isPreview);
  void MoveCotton();
  void CheckIfFullyPainted(bool isFirst);
  engine::Routine CheckFullPaintAsync(bool isFirst);
  engine::Routine CheckFullPaintLegacy(bool isFirst);
  void OnAsyncGPUReadbackFinished(const platform::ReadbackRequest& request, bool isFirst);
  void SetMeasured(float share, bool isFirst);

  engine::Vec3 _dirtPosition{0.0f};
  engine::Vec3 _initialPosition{0.0f};
  engine::Ref<engine::Renderer> _dirtRenderer;
  engine::Ref<platform::PaintableTexture> _paintableTexture;
  bool _asyncGPUReadbackSupported = true;
  bool _waitingPixelDataCallback = false;
  engine::RoutineHandle _measurement;
  std::shared_ptr<engine::Texture2D> _legacyCheckTexture;
  float _paintPercentage = 0.0f;
  float _previousPaintPercentage = 0.0f;
  float _firstPaintPercentage = 0.0f;
  float _lastHapticTime = 0.0f;
  bool _isFinished = false;
  engine::Connection _modifiedConnection;
};
