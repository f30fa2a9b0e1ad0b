/*
 * Feeds scripted touches through the engine's input and checks what TouchManager and InputHandler
 * make of them. Frame queues the fingers of one frame and steps the scene, whose input polls the
 * FrameSource. The touch manager then raises began, moved and ended, which the fixture logs by
 * name together with the latest touch, while the static queries of InputHandler answer for the
 * current frame. A test must therefore read these queries between two calls of Frame. The last
 * test adds cameras and a floor to check the ray cast from the touch position.
 */
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/core/GameCamera.h"
#include "game/core/InputHandler.h"
#include "game/core/TouchManager.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Touch;
using engine::TouchPhase;
using Utilities::TouchInput;
using Utilities::TouchManager;

namespace
{
// Hands out one prepared frame of touches per poll, then none.
class FrameSource : public engine::TouchSource
{
public:
  std::deque<std::vector<Touch>> frames;
  // An empty queue means no fingers, so steps without a prepared frame are harmless. The front is
  // copied before the pop, which destroys it.
  std::vector<Touch> Poll() override
  {
    if (frames.empty())
      return {};
    auto next = frames.front();
    frames.pop_front();
    return next;
  }
};

Touch Finger(TouchPhase phase, engine::Vec2 position, int id = 0)
{
  Touch t;
  t.fingerId = id;
  t.phase = phase;
  t.position = position;
  return t;
}

class TouchInputTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The input system holds the source; the fixture keeps only a pointer for queueing frames.
    source = &scene.System<engine::Input>().UseSource<FrameSource>();
    scene.System<engine::Screen>().SetResolution(720, 1440);
    touches = &scene.CreateObject("TouchManager").AddComponent<TouchManager>();
    handler = &scene.CreateObject("InputHandler").AddComponent<InputHandler>();
    scene.AwakePending();
    connections += touches->onTouchBegan.Subscribe([this](TouchInput t) { Note("began", t); });
    connections += touches->onTouchMoved.Subscribe([this](TouchInput t) { Note("moved", t); });
    connections += touches->onTouchEnded.Subscribe([this](TouchInput t) { Note("ended", t); });
  }
  // Keeps the names of all events in order but only the latest touch, so a test must check last
  // before the next frame overwrites it.
  void Note(const char* what, const TouchInput& t)
  {
    events.emplace_back(what);
    last = t;
  }
  // One queued frame goes with one step. An empty list is still a frame, the one in which no
  // finger touches the screen.
  void Frame(std::vector<Touch> frame)
  {
    source->frames.push_back(std::move(frame));
    scene.Step();
  }
  engine::Scene scene;
  FrameSource* source = nullptr;
  TouchManager* touches = nullptr;
  InputHandler* handler = nullptr;
  std::vector<std::string> events;
  TouchInput last;
  engine::Connections connections;
};
} // namespace

TEST_F(TouchInputTest, ADragRaisesBeganMovedEveryFrameThenEnded)
{
  Frame({Finger(TouchPhase::Began, {100, 200})});
  Frame({Finger(TouchPhase::Moved, {136, 210})});
  // The delta runs from the previous frame, 136 - 100 and 210 - 200, while the first position
  // stays where the finger came down.
  EXPECT_EQ(last.DeltaScreenPosition, engine::Vec2(36, 10));
  EXPECT_EQ(last.FirstScreenPosition, engine::Vec2(100, 200));
  EXPECT_FLOAT_EQ(last.DeltaScreenPositionNormalized().x, 18.0f) << "36 px on a 1440 px screen";
  Frame({Finger(TouchPhase::Stationary, {136, 210})});
  EXPECT_EQ(last.DeltaScreenPosition, engine::Vec2(0, 0));
  // The frame of the touch-down counts as time 0, so the third frame is at 2/60 s with steps of
  // 1/60 s.
  EXPECT_NEAR(last.TouchTime, 2.0f / 60.0f, 1e-5f);
  Frame({Finger(TouchPhase::Ended, {136, 210})});
  Frame({});
  // The stationary finger raised the second moved event. The empty frame after the end raised
  // nothing; it only set the phase to NotActive.
  EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
  EXPECT_EQ(touches->Touch().Phase, Utilities::TouchPhase::NotActive);
  EXPECT_EQ(touches->Touch().ScreenPosition, engine::Vec2(136, 210)) << "positions are kept";
}

TEST_F(TouchInputTest, ATapRaisesBeganThenEnded)
{
  Frame({Finger(TouchPhase::Began, {10, 10})});
  Frame({Finger(TouchPhase::Ended, {10, 10})});
  EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
}

// The system can take a touch away without a regular end. Listeners still get ended, so a drag
// they began does not stay open.
TEST_F(TouchInputTest, ACancelledTouchEnds)
{
  Frame({Finger(TouchPhase::Began, {10, 10})});
  Frame({Finger(TouchPhase::Canceled, {10, 10})});
  EXPECT_EQ(events.back(), "ended");
}

TEST_F(TouchInputTest, ResetPositionDataRestartsTheDrag)
{
  Frame({Finger(TouchPhase::Began, {10, 10})});
  Frame({Finger(TouchPhase::Moved, {50, 10})});
  // No frame is stepped after the reset: the first position becomes the current one, (50, 10), and
  // the time restarts at once.
  touches->ResetPositionData();
  EXPECT_EQ(touches->Touch().FirstScreenPosition, engine::Vec2(50, 10));
  EXPECT_EQ(touches->Touch().TouchTime, 0.0f);
}

TEST_F(TouchInputTest, QueriesFollowTheFirstTouch)
{
  // Before any touch the queries answer false and zero, so callers need not ask first whether a
  // touch exists.
  EXPECT_FALSE(InputHandler::GetMouseButton());
  EXPECT_EQ(InputHandler::GetMousePosition(), engine::Vec3(0.0f));
  Frame({Finger(TouchPhase::Began, {30, 40})});
  EXPECT_TRUE(InputHandler::GetMouseButtonDown());
  EXPECT_TRUE(InputHandler::GetMouseButton());
  // In the frame of the touch-down the pointer does not count as over the scene yet. It does from
  // the next frame until the finger lifts.
  EXPECT_FALSE(InputHandler::IsPointerOverScene());
  EXPECT_EQ(InputHandler::GetMousePosition(), engine::Vec3(30, 40, 0));
  // The first frame has no earlier position to compare with, so the delta is zero and not the
  // distance from the origin.
  EXPECT_EQ(InputHandler::DeltaMousePosition(), engine::Vec2(0.0f));
  Frame({Finger(TouchPhase::Moved, {35, 42})});
  EXPECT_FALSE(InputHandler::GetMouseButtonDown());
  EXPECT_TRUE(InputHandler::IsPointerOverScene());
  // 35 - 30 and 42 - 40.
  EXPECT_EQ(InputHandler::DeltaMousePosition(), engine::Vec2(5, 2));
  Frame({Finger(TouchPhase::Stationary, {35, 42})});
  EXPECT_EQ(InputHandler::DeltaMousePosition(), engine::Vec2(0.0f));
  Frame({Finger(TouchPhase::Ended, {35, 42})});
  EXPECT_TRUE(InputHandler::GetMouseButtonUp());
  EXPECT_FALSE(InputHandler::IsPointerOverScene());
  Frame({});
  EXPECT_FALSE(InputHandler::GetMouseButton());
  EXPECT_EQ(InputHandler::DeltaMousePosition(), engine::Vec2(0.0f));
}

// The two interfaces differ here: the touch manager reports the end of the first finger, but the
// mouse-style query does not report a button release while two touches are in the frame.
TEST_F(TouchInputTest, TwoFingersNeverReportTheFirstOneUp)
{
  Frame({Finger(TouchPhase::Began, {10, 10}, 0), Finger(TouchPhase::Began, {90, 90}, 1)});
  Frame({Finger(TouchPhase::Ended, {10, 10}, 0), Finger(TouchPhase::Moved, {95, 90}, 1)});
  EXPECT_FALSE(InputHandler::GetMouseButtonUp());
  EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}))
      << "the second finger changes nothing";
}

TEST_F(TouchInputTest, ATouchOverTheUserInterfaceIsNotOverTheScene)
{
  // The handler asks this function with the finger's ID, and 0 is the ID that Finger gives by
  // default.
  handler->isPointerOverUi = [](int fingerId) { return fingerId == 0; };
  Frame({Finger(TouchPhase::Began, {10, 10})});
  // The second frame is needed: the pointer is not over the scene in the touch-down frame anyway,
  // so checking there would prove nothing about the user interface.
  Frame({Finger(TouchPhase::Moved, {12, 10})});
  EXPECT_FALSE(InputHandler::IsPointerOverScene());
}

TEST_F(TouchInputTest, ASecondTouchManagerDestroysItself)
{
  // A Ref turns false once its object is destroyed, where a plain pointer would dangle after the
  // step.
  engine::Ref<engine::Object> second = &scene.CreateObject("Second");
  second->AddComponent<TouchManager>();
  scene.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(TouchManager::Instance(), touches);
}

// The touch ray goes out from the game camera (not merely a camera tagged as main), through the
// touch position raised by the offset in screen heights, and is limited by layer and distance.
TEST_F(TouchInputTest, TheTouchRayIsCastFromTheGameCamera)
{
  engine::Object& floor = scene.CreateObject("Floor");
  floor.layer = 8;
  floor.AddComponent<engine::BoxCollider>().SetSize({100.0f, 1.0f, 100.0f});
  floor.transform().SetPosition({0.0f, -0.5f, 0.0f}); // top face at y = 0
  // This camera also looks down from above, but at x = 50. Were the ray cast from it, the hits
  // would lie far from the expected x = 3.
  engine::Object& tagged = scene.CreateObject("TaggedCamera");
  tagged.tag = "MainCamera";
  tagged.AddComponent<engine::Camera>();
  tagged.transform().SetPosition({50.0f, 10.0f, 0.0f});
  tagged.transform().SetRotation(engine::math::Euler(90.0f, 0.0f, 0.0f));
  scene.System<engine::Screen>().SetResolution(720, 1440);
  scene.AwakePending();

  engine::RaycastHit hit;
  // The centre of the 720 by 1440 screen, so without an offset the ray runs along the camera's
  // axis.
  Frame({Finger(TouchPhase::Began, {360, 720})});
  EXPECT_FALSE(InputHandler::RaycastWithMousePosition(engine::Vec3(0.0f), hit, 100.0f,
                                                      engine::LayerMask(1u << 8)))
      << "no game camera in the scene yet";

  engine::Object& cameraObject = scene.CreateObject("GameCamera");
  cameraObject.AddComponent<engine::Camera>().orthographic = true;
  cameraObject.GetComponent<engine::Camera>()->orthographicSize = 10.0f;
  GameCamera& gameCamera = cameraObject.AddComponent<GameCamera>();
  // The expected points follow from this position: straight down from a height of 20 the ray meets
  // the floor at (3, 0, 4).
  gameCamera.positionAtHospitalRoom = {3.0f, 20.0f, 4.0f};
  gameCamera.anglesAtHospitalRoom = {90.0f, 0.0f, 0.0f}; // looking down, +z up on the screen
  scene.AwakePending();
  Frame({Finger(TouchPhase::Moved, {360, 720})});

  // An offset of 0.1 is 144 of 1440 pixels, or 2 of the 20 units the view is high, which moves z
  // from 4 to 6. The x offset is measured in screen heights too: 0.05 gives 1 unit, whereas screen
  // widths would give 0.5. A distance of 19 ends above the floor, 20 below the camera, and a mask
  // for layer 9 leaves out the floor on layer 8.
  struct Case
  {
    engine::Vec3 offset;
    float distance;
    int layer;
    bool hits;
    engine::Vec3 point;
  };
  // Orthographic, 10 units half height on a 1440-pixel screen: 0.1 screen heights is 2 units.
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f}, 100.0f, 8, true, {3.0f, 0.0f, 4.0f}},
      {{0.0f, 0.1f, 0.0f}, 100.0f, 8, true, {3.0f, 0.0f, 6.0f}},
      {{0.05f, 0.0f, 0.0f}, 100.0f, 8, true, {4.0f, 0.0f, 4.0f}},
      {{0.0f, 0.0f, 0.0f}, 19.0f, 8, false, {}},
      {{0.0f, 0.0f, 0.0f}, 100.0f, 9, false, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y << " distance "
                                    << c.distance << " layer " << c.layer);
    const bool got = InputHandler::RaycastWithMousePosition(c.offset, hit, c.distance,
                                                            engine::LayerMask(1u << c.layer));
    // Stops the test at the first wrong answer, because hit may still hold the point of an earlier
    // case.
    ASSERT_EQ(got, c.hits);
    if (got)
    {
      EXPECT_NEAR(hit.point.x, c.point.x, 1e-3f);
      EXPECT_NEAR(hit.point.y, c.point.y, 1e-3f);
      EXPECT_NEAR(hit.point.z, c.point.z, 1e-3f);
    }
  }
}
