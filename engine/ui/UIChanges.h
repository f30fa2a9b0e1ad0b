#pragma once

#include <cstdint>

namespace engine::ui
{

// A count bumped by every change of a UI setting that the UI's frame passes read (rectangle
// sizes, pivots and anchors; whether controls and panel groups are interactable or take
// touches). Together with the scene's structure count it tells the UI whether a frame changed
// anything it lays out or tints. Process wide: a change in any scene makes every UI look again.
uint64_t UIChanges();
void NoteUIChange();

// A setting that notes its changes, read and written as the plain value it holds:
// `group.interactable = false;`, `if (button.interactable)`.
template <class T> class Watched
{
public:
  Watched(T value = T()) : _value(value) {}
  Watched& operator=(T value)
  {
    if (!(value == _value))
    {
      _value = value;
      NoteUIChange();
    }
    return *this;
  }
  operator T() const { return _value; }

private:
  T _value;
};

} // namespace engine::ui
