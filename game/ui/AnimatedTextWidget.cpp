/*
 * Works out from the time elapsed since StartAnimation how many code points to show, so a slow
 * frame catches up instead of delaying the text. Update does the timing and Prefix cuts the
 * string.
 */
#include "game/ui/AnimatedTextWidget.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace
{
// UTF-8 bytes of the form 10xxxxxx continue a code point, so counting the other bytes counts code
// points.
bool IsContinuationByte(char c)
{
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CodePointCount(const std::string& text)
{
  size_t count = 0;
  for (char c : text)
    count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

// The first `count` code points of `text`.
std::string Prefix(const std::string& text, size_t count)
{
  // For "aéb" and count 2, the third lead byte is at offset 3, so the first three bytes are
  // returned.
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsContinuationByte(text[i]) && seen++ == count)
      return text.substr(0, i);
  return text;
}
} // namespace

void AnimatedTextWidget::Awake()
{
  textMesh = GetComponent<engine::ui::Text>();
  fullText = textMesh ? textMesh->text : std::string();
  SetLabel("");
  if (startOnSetUp)
    StartAnimation();
}

void AnimatedTextWidget::StartAnimation()
{
  animationStartTime = time().time();
  currentCharacterIndex = -1;
  SetLabel("");
  if (!(timePerCharacter > 0.0f))
    engine::Log::Warning("AnimatedTextWidget on '" + object().name() +
                         "': timePerCharacter must be positive; the whole text is shown at once");
}

void AnimatedTextWidget::Update()
{
  if (animationStartTime < 0.0f)
    return;
  const long length = static_cast<long>(CodePointCount(fullText));
  long n = length + 1;
  if (timePerCharacter > 0.0f)
    n = static_cast<long>(std::floor((time().time() - animationStartTime) / timePerCharacter));
  // With 3 characters, n = 3 shows the last one and n = 4 ends the run, which gives the full text
  // its own period.
  if (n - 1 < length)
  {
    if (n - 1 != currentCharacterIndex)
    {
      currentCharacterIndex = static_cast<int>(n - 1);
      SetLabel(Prefix(fullText, static_cast<size_t>(std::max<long>(n, 0))));
    }
    return;
  }
  // A non-positive period never loops, since it would finish again on every update.
  if (loop && timePerCharacter > 0.0f)
  {
    animationStartTime = time().time();
    currentCharacterIndex = -1;
    SetLabel("");
  }
  else
  {
    SetLabel(fullText);
    currentCharacterIndex = -1;
    animationStartTime = -1.0f;
  }
  // Raised last, so a listener may call StartAnimation without its state being overwritten here.
  OnAnimationFinished.Invoke();
}

void AnimatedTextWidget::SetLabel(std::string text)
{
  if (engine::ui::Text* label = textMesh.Get())
    label->text = std::move(text);
}
