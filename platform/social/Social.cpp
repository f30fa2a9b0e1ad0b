/*
 * Init only records a callback and a due answer; the next OnInput settles _initialized, then runs
 * the callback.
 */
#include "platform/social/Social.h"

namespace platform
{

void Social::Init(std::function<void()> onInitComplete)
{
  ++_initCalls;
  _pending = std::move(onInitComplete);
  _answerDue = true;
}

void Social::ActivateApp()
{
  if (_initialized)
    ++_activations;
}

void Social::OnInput()
{
  if (!_answerDue)
    return;
  // Cleared first, so an Init made inside the callback gets its own answer later.
  _answerDue = false;
  _initialized = !failInit;
  if (auto done = std::move(_pending))
    done();
}

} // namespace platform
