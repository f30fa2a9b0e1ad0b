#pragma once

namespace engine
{
class Scene;
}

namespace vela
{

class GDPRUI;

// The consent dialog as the publisher ships it: the overlay canvas "GDPRCanvas", drawn and hit
// above the game's own UI, holding GDPRUI and its screens, every screen hidden. Each screen
// covers the game with a dimmed backdrop that takes the touches; the support banner is a strip at
// the top left. The labels carry the designer texts (English) that the consent service's texts
// replace. The dialog is set up at once, so GDPRUI::Instance() is the new dialog on return.
//
// Touches reach the dialog through the scene's UISystem, like the game's own buttons: the touch
// input must be connected to it before this runs (the UISystem is created here otherwise).
GDPRUI& BuildGDPRCanvas(engine::Scene& scene);

} // namespace vela
