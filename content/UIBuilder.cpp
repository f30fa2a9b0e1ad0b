/*
 * Builds the game's UI in code as one canvas tree and returns pointers to the parts other code
 * needs. BuildGameUI sets up input and the canvas, then runs the panel builders in turn; each
 * stores its panel and buttons in a shared GameUI that later steps read. That order is also the
 * drawing order, and the gold panel needs the finish and gift-room panels to exist already.
 * Repeated items, such as stage cells and tool buttons, are handed to their widgets as build
 * functions. UIManager comes last and is wired to the finished panels.
 */
#include "content/UIBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "game/core/InputHandler.h"
#include "game/flow/GameManager.h"
#include "game/ui/AnimatedTextWidget.h"
#include "game/ui/DisclaimerPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/GoldParticleSystem.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/ProgressBarItem.h"
#include "game/ui/TapProgress.h"
#include "game/ui/UIManager.h"
#include "game/ui/UnitStageItem.h"
#include "game/ui/UnitStageWidget.h"

namespace content
{
namespace
{
using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace Palette
{
// Red, green, blue and alpha, each from 0 to 1. Plates, tracks and dims have an alpha below 1 so
// that what lies behind them stays visible.
constexpr Color kLoadingBackground{0.07f, 0.20f, 0.26f, 1.0f};
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.65f};
constexpr Color kPlay{0.20f, 0.74f, 0.38f, 1.0f};
constexpr Color kMultiplier{0.98f, 0.62f, 0.12f, 1.0f};
constexpr Color kPlainClaim{0.23f, 0.51f, 0.86f, 1.0f};
constexpr Color kPanel{0.96f, 0.97f, 0.98f, 1.0f};
constexpr Color kTextDark{0.12f, 0.14f, 0.18f, 1.0f};
constexpr Color kLink{0.13f, 0.42f, 0.86f, 1.0f};
constexpr Color kCounter{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color kCoin{1.0f, 0.80f, 0.16f, 1.0f};
constexpr Color kTrack{1.0f, 1.0f, 1.0f, 0.35f};
constexpr Color kFill{0.36f, 0.86f, 0.52f, 1.0f};
constexpr Color kCellNext{0.80f, 0.82f, 0.86f, 1.0f};
constexpr Color kCellCurrent{1.0f, 0.84f, 0.30f, 1.0f};
constexpr Color kCellCompleted{0.30f, 0.80f, 0.45f, 1.0f};
constexpr Color kTool{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Color kToolSelected{1.0f, 0.84f, 0.30f, 1.0f};
constexpr Color kShine{1.0f, 0.95f, 0.70f, 0.25f};
constexpr Color kLabelPlate{0.05f, 0.08f, 0.12f, 0.62f};
constexpr Color kRingPlate{0.05f, 0.08f, 0.12f, 0.55f};
} // namespace Palette

// The ad banner's strip along the bottom of the screen, in canvas units (720 wide): nothing the
// player presses goes there.
constexpr float kBannerHeight = 100.0f;

// The gameplay HUD, canvas units: the stage bar and the stage counter at the top, kept short so
// the patient shows below them; the tool row just above the banner; the ring in between.
constexpr float kHudGap = 16.0f;
constexpr float kHudTopMargin = 20.0f;
constexpr float kCellSize = 72.0f;
constexpr float kCellNameWidth = 104.0f;
// A cell and its spacing make a pitch of 72 + 56 = 128, which leaves 24 between neighbouring name
// plates of 104. Widening the names means widening this as well.
constexpr float kCellSpacing = 56.0f;
// Together with the 6 unit gap this is counted both above and below the cell in kBarHeight, which
// keeps the cells centred in the bar: 86.4 + 2 * 30 = 146.4.
constexpr float kCellNameHeight = 24.0f;
// The cell grows to 1.2 while current; its name plate hangs below it.
constexpr float kBarHeight = kCellSize * 1.2f + 2.0f * (kCellNameHeight + 6.0f);
constexpr float kStageFillHeight = 24.0f;
// Twice the fill bar's height, so a plate stands out 12 above and below it. kStageFillTop makes
// room for that: 20 + 146.4 + 8 + 12 = 186.4.
constexpr float kCounterSize = 48.0f;
// The counters' plates stand out of the fill bar above and below.
constexpr float kStageFillTop =
    kHudTopMargin + kBarHeight + 8.0f + 0.5f * (kCounterSize - kStageFillHeight);
// Leaves 6 above and below the 112 unit buttons of BuildToolButton. The ring's placement area is
// computed from it too.
constexpr float kToolRowHeight = 124.0f;
constexpr float kRingSize = 112.0f;

// A UI element placed by anchors (both at `anchor` unless `anchorMax` is given), pivot, anchored
// position and size.
Object& Element(Object& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size)
{
  Object& o = engine::ui::CreateUIObject(parent, std::move(name));
  auto& rect = *o.GetComponent<RectTransform>();
  // With both anchors on one point the size delta is the element's whole size, and the position is
  // the distance from that point to the pivot.
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return o;
}

// A UI element covering its parent.
Object& Stretched(Object& parent, std::string name)
{
  return engine::ui::CreateStretchedUIObject(parent, std::move(name));
}

Object& Centered(Object& parent, std::string name, Vec2 position, Vec2 size)
{
  return Element(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// Decorations take no touches, so the scene below them keeps its input.
using engine::ui::AddImage;
using engine::ui::AddText;

// Turns a plain image into a gauge. Bars start at 0, while the tap ring starts at
// TapProgress::kEmptyFill, because its art doesn't begin at zero.
engine::ui::Image& AddFilledImage(Object& o, Color color, engine::ui::FillMethod method, int origin,
                                  float amount)
{
  auto& image = AddImage(o, color);
  image.type = engine::ui::ImageType::Filled;
  image.fillMethod = method;
  image.fillOrigin = origin;
  image.SetFillAmount(amount);
  return image;
}

// Borrowed pointers to components that live on the button's objects; don't delete them, and don't
// use them once those objects are gone.
struct LabelledButton
{
  engine::ui::Button* button;
  engine::ui::Text* label;
};

// A coloured button with a centred label child "Label".
LabelledButton AddButton(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                         Color color, std::string text, int fontSize)
{
  Object& o = Element(parent, std::move(name), anchor, {0.5f, 0.5f}, position, size);
  // The last argument makes the image take touches, which the button needs. The label is added
  // without it, so a press on the text still reaches the button.
  AddImage(o, color, true);
  auto& button = o.AddComponent<engine::ui::Button>();
  Object& labelObject = Stretched(o, "Label");
  auto& label = AddText(labelObject, std::move(text), fontSize, Color::White());
  return {&button, &label};
}

// Every panel covers the whole canvas and has its PanelGroup on the same object, added first so
// that it is already there when the panel component arrives.
template <class Panel> Panel& AddPanel(Object& canvas, std::string name)
{
  Object& o = Stretched(canvas, std::move(name));
  o.AddComponent<engine::ui::PanelGroup>();
  return o.AddComponent<Panel>();
}

// Given to ProgressBar as its item template. Children draw in creation order, so the backgrounds
// come first, then the radial filler, the tool images and the name.
Object& BuildProgressCell(engine::Scene& scene, Object* parent)
{
  Object& root = scene.CreateObject("ProgressBarItem", parent);
  auto& rect = root.AddComponent<RectTransform>();
  rect.SetSizeDelta({kCellSize, kCellSize});
  auto& cell = root.AddComponent<ProgressBarItem>();
  cell.nextStageBackground = &AddImage(Stretched(root, "NextStageBackground"), Palette::kCellNext);
  cell.currentStageBackground =
      &AddImage(Stretched(root, "CurrentStageBackground"), Palette::kCellCurrent);
  cell.progressFiller = &AddFilledImage(Stretched(root, "ProgressFiller"), Palette::kCellCompleted,
                                        engine::ui::FillMethod::Radial360, 2, 0.0f);
  cell.toolImage =
      &AddImage(Centered(root, "ToolImage", {0.0f, 0.0f}, {48.0f, 48.0f}), Color::White());
  cell.toolActivatedImage =
      &AddImage(Centered(root, "ToolActivatedImage", {0.0f, 0.0f}, {48.0f, 48.0f}), Color::White());
  // On a dark plate, so the name reads over pale skin as well as over the dark room.
  Object& namePlate = Element(root, "ToolNamePlate", {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -6.0f},
                              {kCellNameWidth, kCellNameHeight});
  // The plate hangs by its top edge from the cell's bottom edge, covering 6 to 30 units below it;
  // this is the 30 that kBarHeight reserves.
  AddImage(namePlate, Palette::kLabelPlate);
  cell.toolName = &AddText(Stretched(namePlate, "ToolName"), "", 16, Color::White(),
                           TextAnchor::MiddleCenter, engine::ui::FontStyle::Bold);
  // Last, so the badge flies above the rest of the cell.
  cell.completedBackground = &AddImage(Stretched(root, "CompletedBackground"),
                                       Palette::kCellCompleted, false, "Checkmark");
  return root;
}

Object& BuildToolButton(engine::Scene& scene, Object* parent)
{
  Object& root = scene.CreateObject("OperationToolItem", parent);
  auto& rect = root.AddComponent<RectTransform>();
  rect.SetSizeDelta({112.0f, 112.0f});
  // The one image in this item that takes touches, so a press anywhere on the square lands on the
  // object holding the Toggle.
  AddImage(root, Palette::kTool, true);
  root.AddComponent<engine::ui::Toggle>();
  auto& item = root.AddComponent<OperationToolItem>();
  // The activated image lies behind the tool image, the same size and place.
  Object& activated = Centered(root, "ToolActivatedImage", {0.0f, 8.0f}, {72.0f, 72.0f});
  item.toolActivatedImage = &AddImage(activated, Palette::kToolSelected);
  // It is the object that is switched off, not just its image, so showing it means activating the
  // object.
  activated.SetActive(false);
  item.toolImage =
      &AddImage(Centered(root, "ToolImage", {0.0f, 8.0f}, {72.0f, 72.0f}), Color::White());
  // The label covers y 4 to 26 and the tool image, centred 8 above the middle, covers 28 to 100,
  // so they don't overlap. Moving either one needs a look at the other.
  item.toolName =
      &AddText(Element(root, "ToolName", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 4.0f}, {112.0f, 22.0f}),
               "", 14, Palette::kTextDark, TextAnchor::LowerCenter, engine::ui::FontStyle::Normal);
  return root;
}

void BuildLoadingPanel(Object& canvas, GameUI& ui, const UISettings& settings)
{
  auto& panel = AddPanel<LoadingPanel>(canvas, "LoadingPanel");
  Object& root = panel.object();
  // Takes touches over the full screen, so nothing beneath the loading panel can be pressed while
  // it shows.
  AddImage(Stretched(root, "Background"), Palette::kLoadingBackground, true);
  AddText(Centered(root, "Title", {0.0f, 160.0f}, {640.0f, 120.0f}), "STITCHWORKS", 72,
          Color::White());
  Object& loading = Centered(root, "LoadingText", {0.0f, -120.0f}, {400.0f, 60.0f});
  AddText(loading, settings.loadingText, 36, Color::White());
  auto& typewriter = loading.AddComponent<AnimatedTextWidget>();
  typewriter.timePerCharacter = settings.loadingTimePerCharacter;
  typewriter.loop = true;
  typewriter.startOnSetUp = true;
  ui.loadingPanel = &panel;
}

Object& BuildUnitStageCell(engine::Scene& scene, Object* parent)
{
  Object& root = scene.CreateObject("UnitStageItem", parent);
  root.AddComponent<RectTransform>().SetSizeDelta({44.0f, 44.0f});
  // Starts with the locked sprite. The tool icon and the check mark are children added afterwards
  // and so draw over this background.
  auto& background = AddImage(root, Palette::kCellNext, false, UnitStageItem::kLockedLook);
  auto& cell = root.AddComponent<UnitStageItem>();
  cell.background = &background;
  Object& tool = Centered(root, "ToolParent", {0.0f, 0.0f}, {36.0f, 36.0f});
  cell.toolParent = tool.GetComponent<RectTransform>();
  cell.toolIcon = &AddImage(tool, Color::White());
  cell.claimedIcon =
      &AddImage(Stretched(root, "ClaimedIcon"), Palette::kCellCompleted, false, "Checkmark");
  return root;
}

Object& BuildUnitStageSeparator(engine::Scene& scene, Object* parent)
{
  Object& root = scene.CreateObject("Separator", parent);
  // The 4 here and the 44 of the unit-stage cell are repeated as separatorWidth and itemWidth in
  // BuildUnitStageWidget; change them together.
  root.AddComponent<RectTransform>().SetSizeDelta({4.0f, 56.0f});
  AddImage(root, Palette::kCounter);
  return root;
}

// The unit-stage strip: the floor's icon, the cells over the fill bar, the next floor's (or the
// gift's) icon.
UnitStageWidget& BuildUnitStageWidget(Object& parent, GameManager& gameManager)
{
  // The icons at both ends are centred 44 outside the strip and are 72 wide, so each adds 80: 560
  // + 2 * 80 = 720, the full canvas width. A wider strip would push them off the screen.
  Object& strip = Element(parent, "UnitStageWidget", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -150.0f},
                          {560.0f, 56.0f});
  auto& widget = strip.AddComponent<UnitStageWidget>();
  // Copied when the UI is built, so gameManager must have its gameData set before then.
  widget.gameData = gameManager.gameData;
  widget.panelGroup = &strip.AddComponent<engine::ui::PanelGroup>();
  Object& bar = Stretched(strip, "FillBar");
  AddImage(Stretched(strip, "FillBarBackground"), Palette::kTrack);
  widget.fillBar =
      &AddFilledImage(bar, Palette::kFill, engine::ui::FillMethod::Horizontal, 0, 0.0f);
  Object& cells = Stretched(strip, "UnitStageParent");
  auto& cellGroup = cells.AddComponent<engine::ui::HorizontalLayoutGroup>();
  cellGroup.childAlignment = TextAnchor::MiddleLeft;
  widget.unitStageParent = cells.GetComponent<RectTransform>();
  // Separators have a layout group of their own, so the two rows are arranged independently, and
  // as a later sibling this one draws over the cells.
  Object& separators = Stretched(strip, "SeparatorParent");
  auto& separatorGroup = separators.AddComponent<engine::ui::HorizontalLayoutGroup>();
  separatorGroup.childAlignment = TextAnchor::MiddleLeft;
  widget.separatorParent = separators.GetComponent<RectTransform>();
  widget.currentUnitIcon = &AddImage(
      Element(strip, "CurrentUnitIcon", {0.0f, 0.5f}, {0.5f, 0.5f}, {-44.0f, 0.0f}, {72.0f, 72.0f}),
      Palette::kCellCurrent);
  widget.nextUnitIcon = &AddImage(
      Element(strip, "NextUnitIcon", {1.0f, 0.5f}, {0.5f, 0.5f}, {44.0f, 0.0f}, {72.0f, 72.0f}),
      Palette::kCellNext);
  // Has the same rectangle as NextUnitIcon and draws over it, so while both are active the gift
  // lies on top.
  Object& gift =
      Element(strip, "GiftIcon", {1.0f, 0.5f}, {0.5f, 0.5f}, {44.0f, 0.0f}, {72.0f, 72.0f});
  AddImage(gift, Palette::kMultiplier, false, "Gift");
  widget.giftIcon = &gift;
  widget.itemTemplate.name = "UnitStageItem";
  widget.itemTemplate.build = BuildUnitStageCell;
  widget.separatorTemplate.name = "Separator";
  widget.separatorTemplate.build = BuildUnitStageSeparator;
  widget.itemWidth = 44.0f;
  widget.separatorWidth = 4.0f;
  return widget;
}

void BuildMenuPanel(Object& canvas, GameUI& ui, GameManager& gameManager)
{
  auto& panel = AddPanel<MenuPanel>(canvas, "MenuPanel");
  Object& root = panel.object();
  panel.unitStageWidget = &BuildUnitStageWidget(root, gameManager);
  // Anchored to the bottom edge with a centred pivot, so it covers 185 to 335 units above it,
  // clear of the 100 unit banner strip.
  const auto play = AddButton(root, "PlayButton", {0.5f, 0.0f}, {0.0f, 260.0f}, {440.0f, 150.0f},
                              Palette::kPlay, "PLAY", 64);
  panel.playButton = play.button;
  // Top left, opposite the coin counter.
  const auto moreGames = AddButton(root, "MoreGamesButton", {0.0f, 1.0f}, {139.0f, -62.0f},
                                   {230.0f, 76.0f}, Palette::kPlainClaim, "MORE GAMES", 28);
  panel.moreGamesButton = moreGames.button;
  // The same buttons are kept twice: in the panel for its own use and in GameUI for the code that
  // receives the finished UI.
  ui.menuPanel = &panel;
  ui.playButton = play.button;
  ui.moreGamesButton = moreGames.button;
  ui.unitStageWidget = panel.unitStageWidget;
}

void BuildGameplayPanel(Object& canvas, GameUI& ui, const UISettings& settings)
{
  auto& panel = AddPanel<GameplayPanel>(canvas, "GameplayPanel");
  Object& root = panel.object();

  Object& barRoot = Element(root, "ProgressBarRoot", {0.5f, 1.0f}, {0.5f, 1.0f},
                            {0.0f, -kHudTopMargin}, {660.0f, kBarHeight});
  // Has no width yet. The progress bar receives it as fillerBackground, and the stretched
  // FillerBar inside follows whatever width it is given.
  Object& fillerBackground = Centered(barRoot, "FillerBackground", {0.0f, 0.0f}, {0.0f, 12.0f});
  auto& fillerBackgroundImage = AddImage(fillerBackground, Palette::kTrack);
  auto& fillerBar = AddFilledImage(Stretched(fillerBackground, "FillerBar"), Palette::kFill,
                                   engine::ui::FillMethod::Horizontal, 0, 0.0f);
  // Created after the filler, so the cells cover the line that joins them.
  Object& cells = Stretched(barRoot, "ProgressBar");
  auto& cellLayout = cells.AddComponent<engine::ui::HorizontalLayoutGroup>();
  // Five cells need 5 * 72 + 4 * 56 = 584 of the root's 660 units; six would need 712 and stick
  // out at the sides.
  cellLayout.spacing = kCellSpacing;
  cellLayout.childAlignment = TextAnchor::MiddleCenter;
  auto& progressBar = cells.AddComponent<ProgressBar>();
  progressBar.itemTemplate.name = "ProgressBarItem";
  progressBar.itemTemplate.build = BuildProgressCell;
  progressBar.fillerBar = &fillerBar;
  progressBar.fillerBackground = &fillerBackgroundImage;
  progressBar.completedBadgeScale = settings.completedBadgeScale;
  progressBar.completedBadgeOffset = settings.completedBadgeOffset;

  Object& stageFill = Element(root, "StageFill", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -kStageFillTop},
                              {360.0f, kStageFillHeight});
  AddImage(Stretched(stageFill, "FillBarBackground"), Palette::kTrack);
  auto& fillBar = AddFilledImage(Stretched(stageFill, "FillBar"), Palette::kFill,
                                 engine::ui::FillMethod::Horizontal, 0, 0.0f);
  // Adds a plate beside the fill bar and returns the text in it. The caller's pivot is the plate
  // edge facing the bar, so x = -10 or 10 is the gap between them.
  const auto counter = [&stageFill](const char* name, Vec2 anchor, Vec2 pivot, float x)
  {
    Object& plate = Element(stageFill, std::string(name) + "Plate", anchor, pivot, {x, 0.0f},
                            {kCounterSize, kCounterSize});
    AddImage(plate, Palette::kLabelPlate);
    return &AddText(Stretched(plate, name), "", 30, Color::White());
  };
  auto& currentStage = *counter("CurrentStageText", {0.0f, 0.5f}, {1.0f, 0.5f}, -10.0f);
  auto& nextStage = *counter("NextStageText", {1.0f, 0.5f}, {0.0f, 0.5f}, 10.0f);
  currentStage.text = "1";
  nextStage.text = "2";

  // Above the banner strip at the bottom of the screen (320 x 50 dp: 100 canvas units high).
  Object& tools = Element(root, "OperationToolsWidget", {0.5f, 0.0f}, {0.5f, 0.0f},
                          {0.0f, kBannerHeight + kHudGap}, {680.0f, kToolRowHeight});
  // The row's bottom edge is 100 + 16 = 116 units up and its top edge 240; the ring's area begins
  // one more gap above that.
  auto& toolLayout = tools.AddComponent<engine::ui::HorizontalLayoutGroup>();
  toolLayout.spacing = 16.0f;
  toolLayout.childAlignment = TextAnchor::MiddleCenter;
  tools.AddComponent<engine::ui::ToggleGroup>();
  auto& toolsWidget = tools.AddComponent<OperationToolsWidget>();
  toolsWidget.itemTemplate.name = "OperationToolItem";
  toolsWidget.itemTemplate.build = BuildToolButton;
  // With the setting off the row is built and wired but inactive, so the panel's pointer to the
  // widget still holds, and the ring's area keeps the same space free.
  tools.SetActive(settings.showOperationTools);

  Object& tapObject = Stretched(root, "TapProgress");
  auto& tap = tapObject.AddComponent<TapProgress>();
  // The ring stays between the stage counter and the tool row, inside the screen's sides.
  Object& area = Stretched(tapObject, "PlacementArea");
  auto& areaRect = *area.GetComponent<RectTransform>();
  // The offsets are insets from the parent's corners: 100 + 16 + 124 + 16 = 256 at the bottom and
  // 186.4 + 24 + 16 = 226.4 at the top. The upper ones are negative because they go inwards. The
  // counter plates end at 222.4, so the ring's area clears them by 4.
  areaRect.SetOffsetMin({kHudGap, kBannerHeight + kHudGap + kToolRowHeight + kHudGap});
  areaRect.SetOffsetMax({-kHudGap, -(kStageFillTop + kStageFillHeight + kHudGap)});
  tap.placementArea = &areaRect;
  // A sibling of the placement area, not its child, so its position is relative to the whole
  // screen and the area serves only as a limit.
  Object& ring = Centered(tapObject, "ProgressParent", {0.0f, 0.0f}, {kRingSize, kRingSize});
  tap.progressParent = &ring;
  tap.rectTransform = ring.GetComponent<RectTransform>();
  // The ring's art spans the fill amounts from empty to full (TapProgress's), so its arc and
  // its number always agree.
  AddImage(Stretched(ring, "RingBackground"), Palette::kRingPlate, false, "ProgressRingTrack");
  tap.fillImage = &AddFilledImage(Stretched(ring, "Ring"), Palette::kFill,
                                  engine::ui::FillMethod::Radial360, 0, TapProgress::kEmptyFill);
  // Set afterwards because AddFilledImage takes no sprite name.
  tap.fillImage->sprite.name = "ProgressRing";
  tap.percentageText = &AddText(Stretched(ring, "PercentageText"), "0%", 28, Color::White());
  tap.offset = settings.tapProgressOffset;
  // Joined here because the progress bar is built before the ring exists.
  progressBar.tapProgress = &tap;

  panel.operationToolsWidget = &toolsWidget;
  panel.progressBar = &progressBar;
  panel.tapProgress = &tap;
  panel.fillBar = &fillBar;
  panel.currentStageText = &currentStage;
  panel.nextStageText = &nextStage;
  ui.gameplayPanel = &panel;
}

void BuildFinishPanel(Object& canvas, GameUI& ui)
{
  auto& panel = AddPanel<FinishPanel>(canvas, "FinishPanel");
  Object& root = panel.object();
  // Takes touches across the screen, so while this panel is up a press beside its buttons doesn't
  // reach what lies below.
  AddImage(Stretched(root, "Dim"), Palette::kDim, true);
  AddText(Element(root, "Title", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -260.0f}, {640.0f, 110.0f}),
          "SUCCESS!", 80, Color::White());
  AddImage(Centered(root, "CoinIcon", {-120.0f, 80.0f}, {96.0f, 96.0f}), Palette::kCoin, false,
           "Coin");
  // Left-aligned, so the number starts next to the coin however many digits it has: the icon ends
  // at x = -72 and the text begins at -64.
  panel.gainedCoinText =
      &AddText(Centered(root, "GainedCoinText", {56.0f, 80.0f}, {240.0f, 110.0f}), "0", 80,
               Palette::kCoin, TextAnchor::MiddleLeft);
  // An empty object without size; its position alone matters, on the same height as the coin and
  // the amount.
  panel.goldParticleStartPoint =
      &Centered(root, "GoldParticleStartPoint", {0.0f, 80.0f}, {0.0f, 0.0f});
  // Covers 320 to 480 units above the bottom edge, and the plain claim button 150 to 270, so both
  // stay above the banner with 50 between them.
  const auto multiplier = AddButton(root, "CoinMultiplierButton", {0.5f, 0.0f}, {0.0f, 400.0f},
                                    {520.0f, 160.0f}, Palette::kMultiplier, "CLAIM x5", 56);
  // AddButton calls every label "Label"; this one gets a name of its own so that it can be told
  // apart.
  multiplier.label->object().SetName("CoinMultiplierText");
  const auto plain = AddButton(root, "NextLevelButton", {0.5f, 0.0f}, {0.0f, 210.0f},
                               {380.0f, 120.0f}, Palette::kPlainClaim, "CLAIM", 48);
  panel.coinMultiplierButton = multiplier.button;
  panel.coinMultiplierText = multiplier.label;
  panel.nextLevelButton = plain.button;
  ui.finishPanel = &panel;
  ui.coinMultiplierButton = multiplier.button;
  ui.nextLevelButton = plain.button;
}

void BuildGiftRoomPanel(Object& canvas, GameUI& ui, GameManager& gameManager)
{
  auto& panel = AddPanel<GiftRoomPanel>(canvas, "GiftRoomPanel");
  Object& root = panel.object();
  panel.gameData = gameManager.gameData;
  AddImage(Stretched(root, "Dim"), Palette::kDim, true);
  AddText(Centered(root, "Title", {0.0f, 400.0f}, {640.0f, 110.0f}), "GIFT", 80, Color::White());
  // Two long bars crossed behind the box, all three centred on (0, 80). They are created before
  // the box so that it covers their middle.
  Object& shine1 = Centered(root, "Shine1", {0.0f, 80.0f}, {900.0f, 60.0f});
  AddImage(shine1, Palette::kShine);
  Object& shine2 = Centered(root, "Shine2", {0.0f, 80.0f}, {60.0f, 900.0f});
  AddImage(shine2, Palette::kShine);
  panel.shine1 = &shine1;
  panel.shine2 = &shine2;
  Object& box = Centered(root, "GiftBox", {0.0f, 80.0f}, {240.0f, 220.0f});
  AddImage(box, Palette::kMultiplier);
  AddImage(Centered(box, "Ribbon", {0.0f, 0.0f}, {40.0f, 220.0f}), Palette::kPlainClaim);
  // A child of the box, so it moves with it, yet the panel can also move it alone through
  // giftBoxLid. It covers y 75 to 125 where the box ends at 110, and overhangs by 15 on each side.
  Object& lid = Centered(box, "Lid", {0.0f, 100.0f}, {270.0f, 50.0f});
  AddImage(lid, Palette::kCoin);
  AddImage(Centered(lid, "Bow", {0.0f, 45.0f}, {90.0f, 60.0f}), Palette::kPlainClaim, false,
           "GiftBow");
  panel.giftBoxLid = &lid;
  auto& animator = box.AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  // "Open" names both a state and a trigger. Both are added before the transition below refers to
  // them by name, and the controller is complete before the animator gets it.
  controller->AddState("Fade", 0.5f, false).AddState("Open", 0.9f, false).AddTrigger("Open");
  controller->AddTriggerTransition("", "Open", "Open");
  animator.SetController(controller);
  panel.giftBox = &box;
  panel.giftBoxAnimator = &animator;
  // Created after the box, so the amount draws over the box's lower part, which it overlaps.
  Object& gained = Centered(root, "GainedCoin", {0.0f, 0.0f}, {400.0f, 110.0f});
  panel.gainedCoin = &gained;
  panel.gainedCoinText = &AddText(gained, "0", 80, Palette::kCoin);
  panel.goldParticleStartPoint =
      &Centered(root, "GoldParticleStartPoint", {0.0f, 80.0f}, {0.0f, 0.0f});
  const auto open = AddButton(root, "OpenGiftButton", {0.5f, 0.0f}, {0.0f, 400.0f},
                              {460.0f, 150.0f}, Palette::kPlay, "OPEN", 60);
  const auto lose = AddButton(root, "LoseItButton", {0.5f, 0.0f}, {0.0f, 220.0f}, {300.0f, 90.0f},
                              Palette::kCounter, "LOSE IT", 36);
  panel.openGiftButton = open.button;
  panel.loseItButton = lose.button;
  ui.giftRoomPanel = &panel;
  ui.openGiftButton = open.button;
  ui.loseItButton = lose.button;
}

// The coin layer the coins fly over, above every panel; it blocks input only during a burst.
::GameUI::GoldParticleSystem& BuildGoldParticles(Object& canvas, const Object& coinIcon)
{
  Object& layer = Stretched(canvas, "GoldParticleSystem");
  auto& group = layer.AddComponent<engine::ui::PanelGroup>();
  // Starts invisible and lets touches through. All three values belong together: a layer left
  // blocking while transparent would make the screen seem dead.
  group.SetAlpha(0.0f);
  group.interactable = false;
  group.blocksInput = false;
  // While it blocks input, the layer takes every touch.
  AddImage(Stretched(layer, "InputBlocker"), Color::Clear(), true);
  auto& particles = layer.AddComponent<::GameUI::GoldParticleSystem>();
  // The field needs a non-const pointer; the icon BuildGoldPanel passes in isn't const itself.
  particles.destinationPosition = const_cast<Object*>(&coinIcon);
  particles.goldParticle.name = "GoldParticle";
  // Captures nothing, so it can be called long after this function has returned.
  particles.goldParticle.build = [](engine::Scene& scene, Object* parent) -> Object&
  {
    Object& coin = scene.CreateObject("GoldParticle", parent);
    coin.AddComponent<RectTransform>().SetSizeDelta({44.0f, 44.0f});
    AddImage(coin, Palette::kCoin, false, "Coin");
    return coin;
  };
  return particles;
}

void BuildGoldPanel(Object& canvas, GameUI& ui)
{
  // Covers 24 to 100 units from the top with a side margin of 24. The menu's MORE GAMES button
  // mirrors this: centred at (139, -62) with a size of 230 x 76, it has the same margins on the
  // left.
  Object& root =
      Element(canvas, "GoldPanel", {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f}, {230.0f, 76.0f});
  AddImage(root, Palette::kCounter);
  Object& coinIcon =
      Element(root, "CoinIcon", {0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {56.0f, 56.0f});
  AddImage(coinIcon, Palette::kCoin, false, "Coin");
  auto& gold = root.AddComponent<GoldPanel>();
  // Both must be in `ui` by now; built any earlier, the gold panel would keep whatever GameUI held
  // before they were set.
  gold.finishPanel = ui.finishPanel;
  gold.giftRoomPanel = ui.giftRoomPanel;
  gold.goldText = &AddText(
      Element(root, "GoldText", {1.0f, 0.5f}, {1.0f, 0.5f}, {-16.0f, 0.0f}, {150.0f, 60.0f}), "0",
      40, Color::White(), TextAnchor::MiddleRight);
  // Shown with the menu, finish and gift-room panels.
  gold.SetVisible(false);
  // Above the counter, so the coins fly over it.
  gold.goldParticleSystem = &BuildGoldParticles(canvas, coinIcon);
  ui.goldPanel = &gold;
}

void BuildDisclaimerPanel(Object& canvas, GameUI& ui, const UISettings& settings)
{
  auto& panel = AddPanel<DisclaimerPanel>(canvas, "DisclaimerPanel");
  Object& root = panel.object();
  AddImage(Stretched(root, "Dim"), Palette::kDim, true);
  Object& window = Centered(root, "Window", {0.0f, 0.0f}, {620.0f, 780.0f});
  // The window takes touches as well, so a press on its empty parts stops there instead of
  // reaching the dim layer.
  AddImage(window, Palette::kPanel, true);
  AddText(Element(window, "Title", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {560.0f, 70.0f}),
          "DISCLAIMER", 48, Palette::kTextDark);
  AddText(Element(window, "Body", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -130.0f}, {540.0f, 400.0f}),
          settings.disclaimerText, 26, Palette::kTextDark, TextAnchor::UpperLeft,
          engine::ui::FontStyle::Normal);
  Object& link = Element(window, "DisclaimerLinkButton", {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 220.0f},
                         {540.0f, 64.0f});
  // Fully transparent but touchable: it gives the link text a press area of 540 x 64, as the text
  // itself takes no touches.
  AddImage(link, Color::Clear(), true);
  auto& linkButton = link.AddComponent<engine::ui::Button>();
  panel.urlText = &AddText(Stretched(link, "UrlText"), settings.disclaimerUrl, 26, Palette::kLink,
                           TextAnchor::MiddleCenter, engine::ui::FontStyle::Normal);
  const auto close = AddButton(window, "DisclaimerCloseButton", {0.5f, 0.0f}, {0.0f, 90.0f},
                               {300.0f, 100.0f}, Palette::kPlay, "OK", 48);
  panel.closeButton = close.button;
  panel.disclaimerLinkButton = &linkButton;
  // Hidden until the game asks for it; the UI manager never switches it with the other panels.
  panel.HidePanel();
  ui.disclaimerPanel = &panel;
  ui.disclaimerCloseButton = close.button;
  ui.disclaimerLinkButton = &linkButton;
}
} // namespace

GameUI BuildGameUI(engine::Scene& scene, GameManager& gameManager, const UISettings& settings)
{
  // Holds pointers into the scene and owns none of the objects, so the caller may use it only as
  // long as the scene keeps them.
  GameUI ui;
  // Frame systems run in creation order: the input must be read before the UI's touch pass.
  engine::Input& input = scene.System<engine::Input>();
  // The lambda refers to the Input object itself, not to the local name, so it still works after
  // this function returns, provided the Input lives as long as the provider is in use.
  scene.System<engine::ui::UISystem>().SetTouchProvider([&input] { return input.touches(); });
  engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "UICanvas");
  // Scaled by the width: phones are at least as tall as the reference, so nothing is cut off.
  canvas.SetReferenceResolution(kUIReferenceResolution, 0.0f);
  Object& root = canvas.object();
  ui.canvas = &canvas;

  // Sibling order is drawing order: later panels lie above earlier ones.
  BuildLoadingPanel(root, ui, settings);
  // gameManager must be fully set up before this call: the builders and the lines below copy its
  // gameData and hospitalManager as they are now, and a later change there wouldn't reach the UI.
  BuildMenuPanel(root, ui, gameManager);
  BuildGameplayPanel(root, ui, settings);
  BuildFinishPanel(root, ui);
  // Along with the finish panel this has to come before BuildGoldPanel, which takes both from
  // `ui`.
  BuildGiftRoomPanel(root, ui, gameManager);
  BuildGoldPanel(root, ui);
  BuildDisclaimerPanel(root, ui, settings);
  // The last sibling, so a fade covers every panel. The image takes touches even while
  // transparent, so it starts disabled; otherwise it would swallow the presses meant for the
  // panels.
  Object& fade = Stretched(root, "FadeImage");
  auto& fadeImage = AddImage(fade, Color{0.0f, 0.0f, 0.0f, 0.0f}, true);
  fadeImage.SetEnabled(false);

  // Set here because BuildGameplayPanel receives only the canvas's object, not the Canvas
  // component.
  ui.gameplayPanel->tapProgress->uiCamera = &canvas;

  // Sits on the canvas root rather than on a panel, so switching panels off never switches off the
  // manager that controls them.
  auto& manager = root.AddComponent<UIManager>();
  manager.gameManager = &gameManager;
  manager.hospitalManager = gameManager.hospitalManager;
  ui.menuPanel->hospitalManager = gameManager.hospitalManager;
  manager.loadingPanel = ui.loadingPanel;
  manager.menuPanel = ui.menuPanel;
  manager.gameplayPanel = ui.gameplayPanel;
  manager.finishPanel = ui.finishPanel;
  manager.goldPanel = ui.goldPanel;
  manager.giftRoomPanel = ui.giftRoomPanel;
  manager.disclaimerPanel = ui.disclaimerPanel;
  manager.fadeImage = &fadeImage;
  ui.uiManager = &manager;
  return ui;
}

void ConnectPointerOverUI(InputHandler& inputHandler)
{
  // The callback keeps the scene, not the input handler, so the scene has to outlive every call to
  // it.
  engine::Scene* scene = &inputHandler.scene();
  inputHandler.isPointerOverUi = [scene](int fingerId)
  {
    // Looked up on each call instead of being stored, so this may be connected before the UI
    // exists; until a UISystem is found, no finger counts as over the UI.
    const auto* ui = scene->FindSystem<engine::ui::UISystem>();
    return ui && ui->IsPointerOverUI(fingerId);
  };
}

} // namespace content
