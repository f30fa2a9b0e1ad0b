#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/ui/BaseUIPanel.h"

namespace engine::ui
{
class Button;
}

class HospitalManager;
class UnitStageWidget;

// The panel over the hospital view: the unit-stage strip and the Play button. Play is accepted
// only while the hospital view is idle (MenuState Default); it then hides itself and raises
// OnPlayClicked. Once the camera has reached the patient (PatientReady), the panel waits 1.5 s
// of scaled game time and raises OnGameStartRequested. The More games button shows another of
// the publisher's games (AdManager's cross promotion); it is there only while one is ready.
class MenuPanel : public BaseUIPanel
{
public:
  static constexpr float kPatientReadyDelay = 1.5f;

  engine::Ref<UnitStageWidget> unitStageWidget;
  engine::Ref<engine::ui::Button> playButton;
  engine::Ref<engine::ui::Button> moreGamesButton;
  // The hospital whose view the panel lies over (set by the scene build).
  engine::Ref<HospitalManager> hospitalManager;

  engine::Event<> OnPlayClicked;
  engine::Event<> OnGameStartRequested;

  // Starts the wait before the level; a second call during the wait restarts it, so one focus
  // on the patient starts one level.
  void PatientReady();
  bool IsWaitingForStart() const { return static_cast<bool>(_startWait); }
  void SetPlayButtonVisible(bool visible);
  bool IsPlayButtonVisible() const;
  bool IsMoreGamesButtonVisible() const;

protected:
  void Awake() override;
  void Update() override;

private:
  void PlayButton_OnClick();
  void StopStartWait();

  engine::RoutineHandle _startWait;
  engine::Connections _connections;
};
