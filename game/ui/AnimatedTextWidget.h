#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine::ui
{
class Text;
}

// Typewriter text: shows the label's text one character (UTF-8 code point) more every
// `timePerCharacter` seconds of scaled game time. Once every character has been shown for one
// period it starts again (`loop`) or stops, and raises OnAnimationFinished either way.
class AnimatedTextWidget : public engine::Component
{
public:
  float timePerCharacter = 0.1f;
  bool loop = false;
  bool startOnSetUp = false;

  // Taken from the label on the widget's object at set-up.
  engine::Ref<engine::ui::Text> textMesh;
  std::string fullText;
  int currentCharacterIndex = -1;
  // Negative while idle.
  float animationStartTime = -1.0f;

  engine::Event<> OnAnimationFinished;

  void StartAnimation();
  bool IsAnimating() const { return animationStartTime >= 0.0f; }

protected:
  void Awake() override;
  void Update() override;

private:
  void SetLabel(std::string text);
};
