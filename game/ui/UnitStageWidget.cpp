/*
 * Builds the stage strip from the saved progress and moves it on one cell at a time. Initialize
 * chooses between a floor strip and a gift strip, makes the cells and marks the widget built,
 * which NextStage requires. NextStage fills a cell, updates the saved counter and, on a full
 * strip, settles what comes next before NextFloor fades out, calls Initialize again and fades in.
 * _isFake decides which saved counter is in use. Awake has to run before Initialize, since the
 * spacing comes from the bar width and layout groups it looks up.
 */
#include "game/ui/UnitStageWidget.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/core/Prefab.h"
#include "game/ui/UnitStageItem.h"

#include <cmath>

namespace
{
// Rounded to the nearest integer, halves to the even neighbour.
int RoundHalfEven(float value)
{
  // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
  // gives 4.
  return static_cast<int>(std::nearbyint(value));
}

void SetSprite(engine::ui::Image* image, const std::string& name)
{
  if (image)
    image->sprite = {name, {}};
}
} // namespace

void UnitStageWidget::Awake()
{
  if (engine::ui::RectTransform* parent = unitStageParent.Get())
    _unitStageLayoutGroup = parent->GetComponent<engine::ui::HorizontalLayoutGroup>();
  if (engine::ui::RectTransform* parent = separatorParent.Get())
    _separatorLayoutGroup = parent->GetComponent<engine::ui::HorizontalLayoutGroup>();
  if (engine::ui::Image* bar = fillBar.Get())
    if (auto* rect = bar->GetComponent<engine::ui::RectTransform>())
      _fillBarSizeX = rect->size().x;
}

int UnitStageWidget::LastFloorSlot() const
{
  const GameData* data = gameData.Get();
  if (!data)
    return -1;
  for (int i = static_cast<int>(data->floorData.size()) - 1; i >= 0; --i)
    if (data->floorData[static_cast<size_t>(i)])
      return i;
  return -1;
}

int UnitStageWidget::NextFloorSlot(int from) const
{
  const GameData* data = gameData.Get();
  if (!data)
    return -1;
  // A negative `from` starts the search at slot 0, and one past the end finds nothing.
  for (int i = std::max(from + 1, 0); i < static_cast<int>(data->floorData.size()); ++i)
    if (data->floorData[static_cast<size_t>(i)])
      return i;
  return -1;
}

int UnitStageWidget::RequiredLevelCountForGift() const
{
  const GameData* data = gameData.Get();
  const int count = data ? data->requiredLevelCountForGift : kDefaultLevelCountForGift;
  // A strip with no cells counts as full in NextStage, so a count below 1 would ask for a gift on
  // every call.
  if (count >= 1)
    return count;
  engine::Log::Warning("UnitStageWidget: requiredLevelCountForGift " + std::to_string(count) +
                       " is below 1; a gift strip keeps " +
                       std::to_string(kDefaultLevelCountForGift) + " cells");
  return kDefaultLevelCountForGift;
}

const UnitStageItem* UnitStageWidget::Cell(int index) const
{
  return index >= 0 && index < CellCount() ? _unitStageItems[static_cast<size_t>(index)].Get()
                                           : nullptr;
}

void UnitStageWidget::Initialize()
{
  GameData* data = gameData.Get();
  if (!data)
    return;
  const int last = LastFloorSlot();
  // A saved index on an empty slot (or past the floors) reads as the next floor with data, or the
  // last one.
  int current = data->currentFloorDataIndex;
  // With three slots and data in 0 and 2 only, a saved 1 reads as 2, a saved 7 as 2 (the last) and
  // a saved -3 as 0.
  if (current < 0 || current >= static_cast<int>(data->floorData.size()) ||
      !data->floorData[static_cast<size_t>(current)])
  {
    const int next = NextFloorSlot(current);
    current = next >= 0 ? next : last;
  }
  const FloorData* floor = current >= 0 ? &*data->floorData[static_cast<size_t>(current)] : nullptr;
  // On the last floor a counter that has reached stageCount, such as 5 of 5, is what turns the
  // strip into a gift strip.
  _isFake = floor && current == last && data->currentUnitStageIndex >= floor->stageCount;
  ClearStages();

  int filled = 0;
  if (_isFake)
  {
    _currentFloorData = FloorData{};
    _currentFloorData.stageCount = RequiredLevelCountForGift();
    _currentFloorData.floorIcon = floor->floorIcon;
    filled = data->fakeUnitStageIndex;
  }
  else
  {
    _currentFloorData = floor ? *floor : FloorData{};
    filled = data->currentUnitStageIndex;
  }
  SetSprite(currentUnitIcon.Get(), _currentFloorData.floorIcon);
  // Gift and next icon exclude each other: a gift strip, like the last floor, has no next floor to
  // show.
  const int next = _isFake ? -1 : NextFloorSlot(current);
  if (engine::Object* gift = giftIcon.Get())
    gift->SetActive(next < 0);
  if (engine::ui::Image* icon = nextUnitIcon.Get())
  {
    icon->object().SetActive(next >= 0);
    if (next >= 0)
      SetSprite(icon, data->floorData[static_cast<size_t>(next)]->floorIcon);
  }

  const int count = std::max(0, _currentFloorData.stageCount);
  size_t tool = 0;
  const auto& tools = _currentFloorData.unitStageToolData;
  for (int i = 0; i < count; ++i)
  {
    engine::ui::RectTransform* parent = unitStageParent.Get();
    if (!itemTemplate.build || !parent)
      break;
    engine::Object& cellObject = itemTemplate.Instantiate(scene(), &parent->object());
    UnitStageItem* cell = cellObject.GetComponent<UnitStageItem>();
    if (!cell)
      continue;
    // One cursor walks the tools alongside the cells, so the entries must rise strictly by
    // stageIndex: 1 then 3 reaches both cells, while 3 then 1 leaves the cursor waiting on 1 and
    // cell 1 without its tool.
    if (tool < tools.size() && tools[tool].stageIndex == i)
      cell->Initialize(tools[tool++].toolIcon);
    else
      cell->Initialize({});
    // Has to follow the cell's Initialize, which hides the done mark.
    if (i < filled)
      cell->CompleteStage(false);
    _unitStageItems.emplace_back(cell);
    if (i < count - 1)
      if (engine::ui::RectTransform* separators = separatorParent.Get();
          separators && separatorTemplate.build)
        _separators.emplace_back(&separatorTemplate.Instantiate(scene(), &separators->object()));
  }
  // The sign is tested before the cast, which would turn -1 into a huge index. A full strip has no
  // current cell.
  if (filled >= 0 && static_cast<size_t>(filled) < _unitStageItems.size())
    if (UnitStageItem* cell = _unitStageItems[static_cast<size_t>(filled)].Get())
      cell->MarkCurrent();
  SetLayoutGroups(count);
  if (engine::ui::Image* bar = fillBar.Get())
    // An empty strip counts as full.
    bar->SetFillAmount(count > 0 ? std::min(1.0f, static_cast<float>(filled) / count) : 1.0f);
  _built = true;
}

void UnitStageWidget::ClearStages()
{
  for (auto& cell : _unitStageItems)
    if (UnitStageItem* item = cell.Get())
      item->object().Destroy();
  for (auto& separator : _separators)
    if (engine::Object* o = separator.Get())
      o->Destroy();
  _unitStageItems.clear();
  _separators.clear();
}

void UnitStageWidget::SetLayoutGroups(int n)
{
  if (n <= 0)
    return;
  const float count = static_cast<float>(n);
  if (engine::ui::HorizontalLayoutGroup* group = _separatorLayoutGroup.Get())
  {
    // n cells have n - 1 separators, centred on the cell borders. For a bar of 600, width 10 and 5
    // cells the gap is 110 and the inset 115, so 115 + 4 * 10 + 3 * 110 + 115 = 600.
    const float gap = (_fillBarSizeX - separatorWidth * count) / count;
    const int inset = RoundHalfEven(separatorWidth * 0.5f + gap);
    group->padding.left = group->padding.right = inset;
    group->spacing = gap;
    group->MarkDirty();
  }
  if (engine::ui::HorizontalLayoutGroup* group = _unitStageLayoutGroup.Get())
  {
    // Half a gap at each end centres the items in their shares of the bar: 600 with 5 items of 80
    // gives gap 40 and inset 20.
    const float gap = (_fillBarSizeX - itemWidth * count) / count;
    const int inset = RoundHalfEven(gap * 0.5f);
    group->padding.left = group->padding.right = inset;
    group->spacing = gap;
    group->MarkDirty();
  }
}

void UnitStageWidget::NextStage()
{
  GameData* data = gameData.Get();
  if (!_built || !data)
    return;
  int& counter = _isFake ? data->fakeUnitStageIndex : data->currentUnitStageIndex;
  const int count = _currentFloorData.stageCount;
  const int i = counter;
  const bool emptyStrip = count <= 0;
  if (!emptyStrip && (i < 0 || i >= count))
    return;
  if (!emptyStrip)
  {
    if (UnitStageItem* cell = _unitStageItems[static_cast<size_t>(i)].Get())
      cell->CompleteStage(true);
    if (static_cast<size_t>(i) + 1 < _unitStageItems.size())
      if (UnitStageItem* next = _unitStageItems[static_cast<size_t>(i) + 1].Get())
        next->MarkCurrent();
    // `i` keeps the value from before the increment, so the test below asks whether the cell just
    // filled was the last.
    Coins::Increment(counter);
    if (engine::ui::Image* bar = fillBar.Get())
    {
      _fillTween.Kill();
      _fillTween = engine::Tween::Fill(*bar, bar->fillAmount() + 1.0f / static_cast<float>(count),
                                       kFillDuration)
                       .SetEase(engine::Ease::Linear);
    }
    if (i + 1 < count)
      return;
  }

  // The strip is full.
  const int current = data->currentFloorDataIndex;
  const int next = NextFloorSlot(current);
  if (_isFake)
  {
    data->fakeUnitStageIndex = 0;
    RequestGift();
  }
  else if (next >= 0)
  {
    // Saved before the animation starts, because Initialize reads both fields halfway through it.
    data->currentFloorDataIndex = next;
    data->currentUnitStageIndex = 0;
  }
  else
  {
    // The last floor: its counter stays full, so the next build is a gift strip.
    _isFake = true;
    RequestGift();
  }
  engine::Ref<UnitStageWidget> self(this);
  auto swap = [self]
  {
    if (UnitStageWidget* widget = self.Get())
      widget->NextFloor();
  };
  // While a fill tween exists the swap waits until the bar has finished growing; without one it
  // starts at once.
  if (_fillTween)
    _fillTween.OnComplete(swap);
  else
    swap();
}

void UnitStageWidget::RequestGift()
{
  _giftCall = engine::Tween::DelayedCall(*this, kGiftRequestDelay,
                                         [this]
                                         {
                                           // Cleared before the event, so a handler already sees
                                           // IsGiftRequestPending as false.
                                           _giftCall.Reset();
                                           OnGiftRequested.Invoke();
                                         });
}

void UnitStageWidget::NextFloor()
{
  _swapSequence.Kill();
  engine::ui::PanelGroup* group = panelGroup.Get();
  engine::Ref<engine::ui::PanelGroup> groupRef(group);
  auto fade = [this, groupRef](float to)
  {
    return engine::Tween::To(
        scene(), [groupRef] { return groupRef ? groupRef->alpha() : 1.0f; },
        [groupRef](const float& a)
        {
          if (groupRef)
            groupRef->SetAlpha(a);
        },
        to, 0.5f);
  };
  // The rebuild sits between the two halves, while the panel is faded out, so the exchange of
  // cells is not seen.
  _swapSequence = engine::Sequence::Create(*this)
                      .Append(fade(0.0f))
                      .Join(engine::Tween::Scale(transform(), 2.0f, 0.5f))
                      .AppendCallback([this] { Initialize(); })
                      .Append(fade(1.0f))
                      .Join(engine::Tween::Scale(transform(), 1.0f, 0.5f))
                      .SetEase(engine::Ease::InQuad);
}
