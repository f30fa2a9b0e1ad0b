#pragma once

#include "content/SdkSettings.h"

#include <memory>

namespace engine
{
class PreferenceStore;
class Scene;
} // namespace engine

namespace content
{

// Starts the publisher SDK in `scene`, before the game's own components are made: the SDK works
// on the game's preference store (`store`, owned by the scene), uses `settings`, and the
// simulated phone, ad networks and remote configuration behave as they say; then the SDK's
// start-up objects are created and its chain begins. The SDK lets go of the store when the scene
// goes, after every component (the event queue's last write included) has finished with it.
//
// A full-screen ad waits for its close button (the player's or the bot's).
void StartSdk(engine::Scene& scene, engine::PreferenceStore& store, const SdkSettings& settings);

// Steps `scene` (at most `maxFrames` frames, waiting up to 20 ms of real time for the network
// between them) until the SDK has no request in flight: a run that ends lets its last requests
// get their answers. Events that still wait for a retry are stored when the scene goes.
void FinishSdkRequests(engine::Scene& scene, int maxFrames);

} // namespace content
