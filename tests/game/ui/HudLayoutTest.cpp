// No two pieces of a panel's HUD overlap, and none lies in the banner's strip at the bottom of
// the screen, on the phone sizes the game is laid out for.

#include "UIFixture.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/TapProgress.h"
#include "game/ui/UnitStageWidget.h"

#include <sstream>

using namespace ui_test;

namespace
{
using engine::ui::Rect;

// One thing on screen to compare: the rectangle is in screen pixels, and the name only serves the
// failure messages.
struct Piece
{
  std::string name;
  Rect rect;
};

// The bounds of every graphic shown under `o` (the object's own included).
bool ShownBounds(const engine::Object& o, Rect& out)
{
  // Stays false when nothing under the object is visible; `out` is then left unset, so callers
  // must test the result before using it.
  bool any = false;
  // A lambda cannot name itself, so it receives itself as `self` to walk down the tree.
  const auto visit = [&](const auto& self, const engine::Object& at) -> void
  {
    // An inactive object ends the walk for its whole branch.
    if (!at.activeInHierarchy())
      return;
    const auto* graphic = at.GetComponent<engine::ui::Graphic>();
    const auto* rect = at.GetComponent<engine::ui::RectTransform>();
    // An object without a visible graphic adds nothing itself, but its children are still visited.
    // Only the graphic's own colour is looked at, not the alpha of a panel group above it.
    if (graphic && graphic->enabled() && graphic->color.a > 0.0f && rect)
    {
      const Rect r = rect->ScreenRect();
      if (!any)
        out = r;
      else
      {
        // Grows the box to hold both rectangles: {10, 10, 20, 20} joined with {40, 0, 10, 15}
        // gives corners (10, 0) and (50, 30), so {10, 0, 40, 30}.
        const float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
        const float x1 = std::max(out.x + out.width, r.x + r.width);
        const float y1 = std::max(out.y + out.height, r.y + r.height);
        out = {x0, y0, x1 - x0, y1 - y0};
      }
      any = true;
    }
    for (const auto& child : at.children())
      self(self, *child);
  };
  visit(visit, o);
  return any;
}

bool Overlap(const Rect& a, const Rect& b)
{
  // Touching edges are not an overlap; a fraction of a pixel of rounding neither.
  constexpr float kSlack = 0.5f;
  // The rectangles must overlap on both axes. With a right edge at 100, a neighbour starting at
  // 99.6 passes, since 99.5 is not beyond it, while one starting at 99 counts as overlapping.
  return a.x + a.width - kSlack > b.x && b.x + b.width - kSlack > a.x &&
         a.y + a.height - kSlack > b.y && b.y + b.height - kSlack > a.y;
}

std::string Describe(const Piece& p)
{
  std::ostringstream out;
  out << p.name << " [" << p.rect.x << ", " << p.rect.y << " " << p.rect.width << " x "
      << p.rect.height << "]";
  return out.str();
}

struct ScreenSize
{
  int width;
  int height;
};

class HudLayoutTest : public UIFixture, public ::testing::WithParamInterface<ScreenSize>
{
protected:
  void SetUp() override
  {
    // One gameplay with three stages, which gives the stage bar its three cells.
    AddLevel(55, {{"StageA", "StageB", "StageC"}});
    Build();
    // The size is set before StartToMenu, because its tap aims at the centre of a button's screen
    // rectangle.
    scene->System<engine::Screen>().SetResolution(GetParam().width, GetParam().height);
    StartToMenu();
  }

  // The banner's strip: 50 dp, 100 canvas units of the 720-wide layout.
  float BannerTop() const { return 100.0f * static_cast<float>(GetParam().width) / 720.0f; }

  // A null or fully invisible object is dropped without a failure, so tests that rely on a piece
  // being there check the size of the list as well.
  void Add(std::vector<Piece>& pieces, const std::string& name, const engine::Object* o)
  {
    Rect r;
    if (o && ShownBounds(*o, r))
      pieces.push_back({name, r});
  }
  void Add(std::vector<Piece>& pieces, const std::string& name, const engine::Component* c)
  {
    Add(pieces, name, c ? &c->object() : nullptr);
  }

  void ExpectApartAndAboveTheBanner(const std::vector<Piece>& pieces, const std::string& what)
  {
    for (size_t i = 0; i < pieces.size(); ++i)
    {
      // The y of a rectangle is its lower edge. At 1080 pixels wide the strip is 150 high, so a
      // piece starting below 149.5 fails.
      EXPECT_GE(pieces[i].rect.y, BannerTop() - 0.5f)
          << what << ": " << Describe(pieces[i]) << " lies in the banner strip";
      const float right = pieces[i].rect.x + pieces[i].rect.width;
      const float top = pieces[i].rect.y + pieces[i].rect.height;
      // The bottom edge needs no test here, as the banner check above is stricter.
      EXPECT_TRUE(pieces[i].rect.x >= -0.5f && right <= GetParam().width + 0.5f &&
                  top <= GetParam().height + 0.5f)
          << what << ": " << Describe(pieces[i]) << " leaves the screen";
      // Starting at i + 1 compares each pair once and no piece with itself.
      for (size_t j = i + 1; j < pieces.size(); ++j)
        EXPECT_FALSE(Overlap(pieces[i].rect, pieces[j].rect))
            << what << ": " << Describe(pieces[i]) << " overlaps " << Describe(pieces[j]);
    }
  }

  std::vector<Piece> GoldAnd(std::vector<Piece> pieces)
  {
    // The list was passed by value, so the caller's own list stays without the counter.
    Add(pieces, "GoldPanel", ui.goldPanel.Get());
    return pieces;
  }

  // The stage bar's cells, the stage counter and the tool buttons.
  std::vector<Piece> GameplayPieces()
  {
    std::vector<Piece> pieces;
    const GameplayPanel& panel = *ui.gameplayPanel;
    const engine::Object& bar = panel.progressBar->object();
    for (size_t i = 0; i < bar.childCount(); ++i)
      Add(pieces, "ProgressBarItem " + std::to_string(i), &bar.child(i));
    Add(pieces, "StageFill", panel.object().Find("StageFill"));
    // Items() also holds the buttons this level hides; Add leaves those out.
    const auto items = panel.operationToolsWidget->Items();
    for (size_t i = 0; i < items.size(); ++i)
      Add(pieces, "OperationToolItem " + std::to_string(i), items[i]);
    return pieces;
  }
};
} // namespace

TEST_P(HudLayoutTest, MenuPiecesStayApart)
{
  std::vector<Piece> pieces;
  Add(pieces, "UnitStageWidget", ui.menuPanel->unitStageWidget.Get());
  Add(pieces, "PlayButton", ui.playButton.Get());
  // MORE GAMES shows only while a promoted game's video is ready: laid out as if it were.
  ui.moreGamesButton->object().SetActive(true);
  Add(pieces, "MoreGamesButton", ui.moreGamesButton.Get());
  ExpectApartAndAboveTheBanner(GoldAnd(pieces), "menu");
}

TEST_P(HudLayoutTest, GameplayPiecesAndTheRingStayApartWhereverTheFingerIs)
{
  Tap(*ui.playButton);
  ASSERT_TRUE(StepUntil(GameState::Gameplay));
  scene->StepSeconds(1.5f);
  // Measured once and reused for all 30 finger positions; only the ring is measured again at each.
  const std::vector<Piece> pieces = GameplayPieces();
  ASSERT_GE(pieces.size(), 5u) << "three cells, the counter and the shown tool buttons";
  ExpectApartAndAboveTheBanner(pieces, "gameplay");

  // The ring follows the finger over the whole screen, the HUD's own places included.
  const engine::Vec2 screen(static_cast<float>(GetParam().width),
                            static_cast<float>(GetParam().height));
  const TapProgress& tap = *ui.gameplayPanel->tapProgress;
  for (float fx : {0.02f, 0.3f, 0.5f, 0.8f, 0.98f})
    for (float fy : {0.02f, 0.12f, 0.4f, 0.7f, 0.9f, 0.98f})
    {
      // The first point on a 720 x 1280 screen is (14.4, 25.6), inside the 100-pixel banner strip,
      // so the ring passes only if it keeps out of the strip even when the finger is in it.
      const engine::Vec2 p(fx * screen.x, fy * screen.y);
      nextTouches = {engine::Touch{0, engine::TouchPhase::Began, p, {}}};
      scene->Step();
      // The finger is held at the same point for a second frame before the ring is measured.
      nextTouches = {engine::Touch{0, engine::TouchPhase::Moved, p, {}}};
      scene->Step();
      std::vector<Piece> withRing = pieces;
      Add(withRing, "ring", tap.progressParent.Get());
      ASSERT_EQ(withRing.size(), pieces.size() + 1) << "the ring shows while the finger is down";
      std::ostringstream where;
      where << "finger at " << p.x << ", " << p.y;
      ExpectApartAndAboveTheBanner(withRing, where.str());
      // Lifting the finger lets the next point begin as a new touch.
      nextTouches = {engine::Touch{0, engine::TouchPhase::Ended, p, {}}};
      scene->Step();
    }
}

TEST_P(HudLayoutTest, FinishAndGiftRoomPiecesStayApart)
{
  PlayToFinishPanel();
  std::vector<Piece> finish;
  const engine::Object& panel = ui.finishPanel->object();
  for (const char* name : {"Title", "CoinIcon", "GainedCoinText"})
    Add(finish, name, panel.Find(name));
  Add(finish, "CoinMultiplierButton", ui.coinMultiplierButton.Get());
  Add(finish, "NextLevelButton", ui.nextLevelButton.Get());
  // Guards against a piece that was not found or not visible, which would otherwise escape the
  // overlap check unnoticed.
  ASSERT_EQ(finish.size(), 5u);
  ExpectApartAndAboveTheBanner(GoldAnd(finish), "finish");

  // The room opens over the finish panel, so its pieces are compared with each other and the coin
  // counter, not with the finish pieces.
  ui.giftRoomPanel->ShowPanel();
  std::vector<Piece> gift;
  const engine::Object& room = ui.giftRoomPanel->object();
  // The dimmed backdrop and the two light rays turning behind the box are decoration: they cover
  // the screen and the box by design.
  for (size_t i = 0; i < room.childCount(); ++i)
    if (const std::string& name = room.child(i).name();
        name != "Dim" && name != "Shine1" && name != "Shine2")
      Add(gift, name, &room.child(i));
  ExpectApartAndAboveTheBanner(GoldAnd(gift), "gift room");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, HudLayoutTest,
                         ::testing::Values(ScreenSize{720, 1280}, ScreenSize{1080, 1920}),
                         [](const auto& info) {
                           // Gives each size a readable test name suffix, such as 720x1280.
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });
