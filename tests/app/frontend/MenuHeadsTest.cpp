// In the menu no piece of the HUD lies over the head of a patient the hospital camera shows, on
// the phone sizes the game is laid out for: a player sees the faces of the patients waiting.

#include "content/GameSceneBuilder.h"
#include "engine/core/Object.h"
#include "engine/geometry/Mesh.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/HospitalManager.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/UnitStageWidget.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using engine::ui::Rect;

struct ScreenSize
{
  int width;
  int height;
};

Rect Union(const Rect& a, const Rect& b)
{
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width);
  const float y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The screen rectangle of `o` and its shown children.
Rect ShownRect(const engine::Object& o)
{
  Rect out = o.GetComponent<engine::ui::RectTransform>()->ScreenRect();
  for (const auto& child : o.children())
    if (child->activeInHierarchy() && child->GetComponent<engine::ui::RectTransform>())
      out = Union(out, ShownRect(*child));
  return out;
}

// Where the faces' meshes under `o` land on the screen, one rectangle per shown head; heads
// wholly off the screen or behind the camera are left out.
void ProjectHeads(const engine::Object& o, const engine::Camera& camera, engine::Vec2 screen,
                  std::vector<Rect>& heads)
{
  if (!o.activeInHierarchy())
    return;
  // A patient's heads are "Head1" to "Head5"; only the patient's own one is shown.
  if (o.name().size() == 5 && o.name().rfind("Head", 0) == 0 && std::isdigit(o.name()[4]))
  {
    bool any = false;
    Rect r;
    for (const auto* renderer : o.GetComponentsInChildren<engine::MeshRenderer>())
    {
      const engine::Bounds& b = renderer->sharedMesh()->bounds();
      const engine::Mat4 world = renderer->transform().localToWorldMatrix();
      for (int corner = 0; corner < 8; ++corner)
      {
        const engine::Vec3 local = b.center + b.extents * engine::Vec3(corner & 1 ? 1.0f : -1.0f,
                                                                       corner & 2 ? 1.0f : -1.0f,
                                                                       corner & 4 ? 1.0f : -1.0f);
        const engine::Vec3 p =
            camera.WorldToScreenPoint(engine::Vec3(world * engine::Vec4(local, 1.0f)));
        if (p.z <= 0.0f)
          return;
        const Rect point{p.x, p.y, 0.0f, 0.0f};
        r = any ? Union(r, point) : point;
        any = true;
      }
    }
    const bool onScreen =
        any && r.x < screen.x && r.x + r.width > 0.0f && r.y < screen.y && r.y + r.height > 0.0f;
    if (onScreen)
      heads.push_back(r);
    return;
  }
  for (const auto& child : o.children())
    ProjectHeads(*child, camera, screen, heads);
}

bool Overlap(const Rect& a, const Rect& b)
{
  return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y && b.y + b.height > a.y;
}

std::string Describe(const Rect& r)
{
  std::ostringstream out;
  out << "[" << r.x << ", " << r.y << " " << r.width << " x " << r.height << "]";
  return out.str();
}

class MenuHeadsTest : public ::testing::TestWithParam<ScreenSize>
{
};
} // namespace

TEST_P(MenuHeadsTest, NoMenuPieceLiesOverAShownPatientsHead)
{
  content::GameScene game = content::BuildGameScene(content::GameSceneSettings{});
  ASSERT_TRUE(game.ok());
  game.scene->System<engine::Screen>().SetResolution(GetParam().width, GetParam().height);
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
    game.scene->Step();
  ASSERT_EQ(game.gameManager->CurrentGameState(), GameState::Menu);
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  touches.Tap(game.ui.disclaimerCloseButton->GetComponent<engine::ui::RectTransform>()
                  ->ScreenRect()
                  .center());
  game.scene->StepSeconds(1.5f); // the camera's flight to the building's rest

  const engine::Vec2 screen(static_cast<float>(GetParam().width),
                            static_cast<float>(GetParam().height));
  std::vector<Rect> heads;
  ProjectHeads(game.hospitalManager->object(), *game.hospital.camera->HospitalCamera(), screen,
               heads);
  ASSERT_GE(heads.size(), 3u) << "the first floor's patients are in view";

  // MORE GAMES shows only while a promoted game's video is ready: laid out as if it were.
  game.ui.moreGamesButton->object().SetActive(true);
  const std::vector<std::pair<std::string, Rect>> pieces{
      {"GoldPanel", ShownRect(game.ui.goldPanel->object())},
      {"UnitStageWidget", ShownRect(game.ui.unitStageWidget->object())},
      {"MoreGamesButton", ShownRect(game.ui.moreGamesButton->object())},
      {"PlayButton", ShownRect(game.ui.playButton->object())},
  };
  for (const Rect& head : heads)
    for (const auto& [name, rect] : pieces)
      EXPECT_FALSE(Overlap(head, rect))
          << name << " " << Describe(rect) << " lies over a head at " << Describe(head);
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, MenuHeadsTest,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });
