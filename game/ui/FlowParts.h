#pragma once

class GameCamera;
class GameData;
class GameFlow;
class GameplayFlow;

// The parts of the game's flow the UI reads. The scene build wires the flow with its game data,
// camera and gameplay controller before any panel runs, so a missing one is a wiring fault: each
// call asserts, naming what is missing and for what, and gives null (the caller's fallback) then.
GameData* FlowGameData(const GameFlow* flow, const char* user);
GameCamera* FlowCamera(const GameFlow* flow, const char* user);
GameplayFlow* FlowGameplay(const GameFlow* flow, const char* user);
