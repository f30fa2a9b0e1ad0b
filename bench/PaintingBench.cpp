// Texture painting and the clean-up stage:
//   - the clean-up's coverage scan (every 4th texel of every 4th row) of a 1024 x 1024 RGBA
//     texture, beside memcpy of the same sampled rows (256 rows of 4 KiB) as the peer;
//   - decal stamps per second: the decal painter's stamp at a mesh hit, painted in the frame's
//     painting pass, on 256 and 1024 texture sides;
//   - one headless frame of a scene rubbing the dirt with the clean-up stage, and the same scene
//     with the finger resting (no painting, no measurement) as its baseline.

#include "content/DirtBuilder.h"
#include "content/StageRegistry.h"
#include "content/StageSettingsLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screen.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/InputHandler.h"
#include "game/core/Level.h"
#include "game/stages/CleanUpGameplayStage.h"
#include "platform/painting/DecalPainter.h"
#include "platform/painting/Paintable.h"
#include "platform/painting/PaintableTexture.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using engine::Vec2;
using engine::Vec3;

constexpr int kSide = 1024;
constexpr int kStep = 4;

// A texture's pixels, about half of them painted (blue above 128), at random.
std::vector<uint8_t> HalfPainted(int side)
{
  engine::Random random(7);
  std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < pixels.size(); i += 4)
    pixels[i + 2] = random.Value() < 0.5f ? 40 : 220;
  return pixels;
}

void BM_CoverageScan(benchmark::State& state)
{
  const std::vector<uint8_t> pixels = HalfPainted(kSide);
  for (auto _ : state)
    benchmark::DoNotOptimize(CleanUpGameplayStage::CheckPixelDataForFullPaint(pixels, kSide));
  state.SetItemsProcessed(state.iterations() * (kSide / kStep) * (kSide / kStep));
  state.SetBytesProcessed(state.iterations() * (kSide / kStep) * kSide * 4);
}
BENCHMARK(BM_CoverageScan);

// The peer: copying the rows the scan reads (every 4th row, whole).
void BM_MemcpySampledRows(benchmark::State& state)
{
  const std::vector<uint8_t> pixels = HalfPainted(kSide);
  const size_t row = static_cast<size_t>(kSide) * 4;
  std::vector<uint8_t> target(row * (kSide / kStep));
  for (auto _ : state)
  {
    for (int y = 0, r = 0; y < kSide; y += kStep, ++r)
      std::memcpy(target.data() + row * r, pixels.data() + row * y, row);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kSide / kStep) * (kSide / kStep));
  state.SetBytesProcessed(state.iterations() * (kSide / kStep) * kSide * 4);
}
BENCHMARK(BM_MemcpySampledRows);

// A paintable 0.3 x 0.3 square (the size of a dirt patch) facing up at the origin.
struct Square
{
  engine::Scene scene;
  engine::MeshCollider* collider = nullptr;
  platform::PaintableTexture* texture = nullptr;
  platform::DecalPainter* painter = nullptr;

  explicit Square(int side)
  {
    auto mesh = std::make_shared<engine::Mesh>("Square");
    const Vec3 corners[] = {
        {-0.15f, 0, -0.15f}, {-0.15f, 0, 0.15f}, {0.15f, 0, 0.15f}, {0.15f, 0, -0.15f}};
    const Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const uint32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(corners);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(tris);
    engine::Object& o = scene.CreateObject("Dirt");
    collider = &o.AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(mesh);
    texture = &o.AddComponent<platform::PaintableTexture>();
    texture->width = side;
    texture->unpaintedColor = engine::Color::Black();
    o.AddComponent<platform::Paintable>().activateOnAwake = true;
    painter = &scene.CreateObject("Painter").AddComponent<platform::DecalPainter>();
    painter->radius = 0.02f;
    scene.AwakePending();
  }
};

void BM_DecalStamp(benchmark::State& state)
{
  Square square(static_cast<int>(state.range(0)));
  const engine::Quat down = engine::math::LookRotation(engine::math::kDown, engine::math::kForward);
  engine::Random random(3);
  std::vector<Vec3> points(256);
  for (Vec3& p : points)
    p = Vec3(random.Range(-0.13f, 0.13f), 0.0f, random.Range(-0.13f, 0.13f));
  size_t i = 0;
  for (auto _ : state)
  {
    square.painter->HandleHitPoint(false, 0, *square.collider, points[i++ % points.size()], down,
                                   1.0f);
    square.texture->ApplyPending();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecalStamp)->Arg(256)->Arg(1024);

// The clean-up stage in a small operating scene: a body, the dirt over it, the game camera
// straight above, the shipped stage tuning, and a finger rubbing back and forth along the dirt
// (or resting on it). When the dirt is clean the gameplay starts again, off the clock.
class RubbingScene
{
public:
  RubbingScene()
  {
    content::StageSettings settings;
    std::vector<content::ContentError> errors;
    content::ReadStageSettings(content::DefaultContentDir(), settings, errors);
    ok = errors.empty();
    touches = &scene.System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    scene.CreateObject("InputHandler").AddComponent<InputHandler>();
    engine::Object& body = scene.CreateObject("Body");
    body.layer = settings.Layer("Character");
    body.transform().SetPosition(Vec3(0.0f, 0.9f, 0.0f));
    body.AddComponent<engine::BoxCollider>().size = {2.0f, 0.2f, 2.0f};
    engine::Object& levelObject = scene.CreateObject("Level");
    level = &levelObject.AddComponent<Level>();
    content::DirtDefinition dirtDefinition;
    dirt = &content::BuildDirt(scene, &levelObject, dirtDefinition, {}, settings.Layer("Dirt"));
    dirt->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    Gameplay gameplay;
    gameplay.dirtRenderer = dirt;
    level->gameplays.push_back(gameplay);
    engine::Object& cameraObject = scene.CreateObject("GameCamera");
    cameraObject.tag = "MainCamera";
    camera = &cameraObject.AddComponent<engine::Camera>();
    auto& gameCamera = cameraObject.AddComponent<GameCamera>();
    gameCamera.positionAtHospitalRoom = gameCamera.positionAtOperationRoom = Vec3(0, 1.55f, 0);
    gameCamera.anglesAtHospitalRoom = gameCamera.anglesAtOperationRoom = Vec3(90, 0, 0);
    gameCamera.ResetCameraForOperationRoom();
    stage = content::BuildStage<CleanUpGameplayStage>(scene, nullptr, settings);
    ok = ok && stage;
    scene.AwakePending();
    if (!ok)
      return;
    stage->Initialize(&gameCamera, &gameData);
    const float h = static_cast<float>(scene.System<engine::Screen>().height());
    const Vec2 offset = Vec2(stage->settings.cleanerOffset) * h;
    for (float x : {-0.1f, 0.1f})
    {
      const Vec3 p = camera->WorldToScreenPoint(Vec3(x, 1.002f, 0.0f));
      ends.push_back(Vec2(p.x, p.y) - offset);
    }
  }
  void Restart()
  {
    stage->StopGameplayStage();
    dirt->SetActive(true);
    stage->InitializeForLevelStart(*level);
    stage->InitializeForGameplayStart(level->gameplays.front());
    stage->StartGameplayStage(true);
    for (int i = 0; i < 90 && !stage->IsPlaced(); ++i)
      scene.Step();
    if (touches->IsDown())
    {
      touches->Release();
      scene.Step();
    }
    _t = 0.0f;
    _direction = 1.0f;
    touches->Press(ends[0]);
    scene.Step();
  }
  // One frame with the finger `rubbing` (a tenth of the way along the dirt) or resting.
  void Frame(bool rubbing)
  {
    if (rubbing)
    {
      _t += _direction * 0.1f;
      if (_t >= 1.0f || _t <= 0.0f)
        _direction = -_direction;
      touches->Move(ends[0] + (ends[1] - ends[0]) * _t);
    }
    scene.Step();
  }
  bool Finished() const { return !stage->IsActive(); }

  engine::Scene scene{5};
  engine::ScriptedTouchSource* touches = nullptr;
  engine::Camera* camera = nullptr;
  Level* level = nullptr;
  engine::Object* dirt = nullptr;
  CleanUpGameplayStage* stage = nullptr;
  GameData gameData;
  std::vector<Vec2> ends;
  bool ok = false;

private:
  float _t = 0.0f;
  float _direction = 1.0f;
};

void BM_CleanUpFrame(benchmark::State& state)
{
  engine::Log::SetSink([](engine::LogSeverity, std::string_view) {});
  const bool rubbing = state.range(0) != 0;
  RubbingScene world;
  if (!world.ok || world.ends.size() != 2)
  {
    state.SkipWithError("the clean-up scene could not be built");
    return;
  }
  world.Restart();
  for (auto _ : state)
  {
    world.Frame(rubbing);
    if (world.Finished())
    {
      state.PauseTiming();
      world.Restart();
      state.ResumeTiming();
    }
  }
  state.SetLabel(rubbing ? "rubbing" : "finger resting");
  engine::Log::SetSink({});
}
BENCHMARK(BM_CleanUpFrame)->Arg(1)->Arg(0);
} // namespace

BENCHMARK_MAIN();
