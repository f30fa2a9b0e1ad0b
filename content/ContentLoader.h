#pragma once

#include "content/ContentError.h"
#include "content/GameDataDefinition.h"
#include "content/HospitalDefinition.h"
#include "content/LevelDefinition.h"
#include "content/PatientDefinition.h"
#include "content/RoomDefinition.h"
#include "content/StageSettings.h"
#include "content/UIBuilder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content
{

// Everything under a content dir. `errors` lists every problem found; content with errors must
// not be started.
struct Content
{
  std::filesystem::path dir;
  GameDataDefinition gameData;
  GameManagerDefinition gameManager;
  CameraDefinition camera;
  MaterialsDefinition materials;
  HospitalDefinition hospital;
  PatientDefinition patient;
  RoomsDefinition rooms;
  UISettings ui;
  // The stage tuning under stages/ (layers included), read by the stages' own loader.
  StageSettings stageSettings;
  std::vector<LevelDefinition> levels; // the catalogue, in file-name order
  std::optional<LevelDefinition> testLevel;
  std::vector<ContentError> errors;
  // Problems that do not stop the game: levels naming stages the game does not have.
  std::vector<ContentError> warnings;

  bool ok() const { return errors.empty(); }
};

// Reads and checks the content dir:
//   game.json         game data, game manager, camera poses and lens, material colours
//   hospital.json     floors and their patient slots
//   patient.json      the patient models, heads, skins, garments and animations
//   room.json         the operating room (table, lights) and the hospital room
//   ui/ui.json        the UI's designer values (texts, the disclaimer's address, layout)
//   stages/           the stage tuning and the object layers (see StageSettings)
//   levels/*.json     the level catalogue, one level per file
//   test_level.json   the level played in test mode (optional)
// Never throws; every problem is reported in Content::errors.
Content LoadContent(const std::filesystem::path& dir);

// The stage type names a level gives that are not in the stage registry, in level order.
std::vector<std::string> UnregisteredStages(const LevelDefinition& level);

// The content shipped with the build.
std::filesystem::path DefaultContentDir();

} // namespace content
