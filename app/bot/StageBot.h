#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Camera;
class Scene;
class ScriptedTouchSource;
} // namespace engine
class BaseGameplayStage;
class Wound;

// What a bot sees and has in hand while one stage runs: the scene through the game camera, the
// running stage (its tool on screen, its progress), the wound the camera looks at, and a finger.
struct StageBotContext
{
  engine::Scene& scene;
  const engine::Camera& camera;
  engine::ScriptedTouchSource& touches;
  BaseGameplayStage& stage;
  Wound* wound = nullptr; // the active gameplay's wound; null when it has none
};

// Plays one stage as a player would, through touches only. The caller calls Begin once when the
// stage starts (or when the bot takes over a running stage), then Frame once per frame before
// stepping the scene; Frame gives the touch commands for the next frame's input (one finger,
// id 0). A bot never calls the stage itself.
class StageBot
{
public:
  virtual ~StageBot() = default;

  virtual void Begin(const StageBotContext& context);
  virtual void Frame(const StageBotContext& context) = 0;

  // Frames since Begin.
  int Frames() const { return _frames; }
  // A finger cannot leave the glass: a touch the bot aims off the screen is held at its edge.
  // The first such touch of this bot, described, once; empty otherwise.
  std::string TakeOffTheGlassNote();

protected:
  // Screen position of a world point as the camera shows it.
  static engine::Vec2 ScreenOf(const StageBotContext& context, const engine::Vec3& world);

  // The screen offset that brings a stroke from `a` to `b` (screen points) onto the screen, a
  // little in from its edges; zero when it is on it. For a gesture that counts how far the finger
  // moves, not where: a person starts such a stroke where the screen has room for it.
  static engine::Vec2 ShiftOntoTheScreen(const StageBotContext& context, const engine::Vec2& a,
                                         const engine::Vec2& b);

  // One finger: at most one command per frame, so each Frame says where the finger is next.
  void Press(const StageBotContext& context, const engine::Vec2& position);
  void MoveTo(const StageBotContext& context, const engine::Vec2& position);
  void Release(const StageBotContext& context);
  bool IsDown() const { return _isDown; }
  void CountFrame() { ++_frames; }

  // A drag in world space, one frame at a time: press at `from`, move over `steps` frames in
  // equal steps to `to`, keep the finger there `holdFrames` frames, lift, and rest
  // `settleFrames` frames. While IsDragging, DragFrame gives the frame's command.
  void StartDrag(const StageBotContext& context, const engine::Vec3& from, const engine::Vec3& to,
                 int steps, int holdFrames, int settleFrames);
  // Gives this frame's command and returns true while the drag runs; false once it is over (from
  // the frame after its rest ended). Calls `onLift` in the frame the finger lifts.
  bool DragFrame(const StageBotContext& context, const std::function<void()>& onLift = {});
  bool IsDragging() const { return _drag.phase != DragPhase::None; }

private:
  enum class DragPhase
  {
    None,
    Move,
    Hold,
    Settle,
  };
  struct Drag
  {
    DragPhase phase = DragPhase::None;
    engine::Vec3 from{0.0f};
    engine::Vec3 to{0.0f};
    int step = 0;
    int steps = 1;
    int hold = 0;
    int settle = 0;
  };
  // `position` held on the screen, counted and described when it was off it.
  engine::Vec2 OnTheGlass(const StageBotContext& context, const engine::Vec2& position);

  bool _isDown = false;
  int _frames = 0;
  bool _offTheGlassNoted = false;
  std::string _offTheGlassNote;
  Drag _drag;
};

// The bot of one stage type: its type name in the stage registry and its factory.
struct StageBotType
{
  std::string_view typeName;
  std::unique_ptr<StageBot> (*make)();
};
// Every stage type's bot (see the list at the top of StageBot.cpp).
const std::vector<StageBotType>& StageBotTypes();

// The bot for a stage type name ("LanceCutGameplayStage", "SewWoundGameplayStage"); null for a
// stage without one.
std::unique_ptr<StageBot> MakeStageBot(std::string_view stageTypeName);
