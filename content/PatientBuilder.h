#pragma once

#include "content/BodyLayout.h"
#include "content/PatientDefinition.h"
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
struct AnimatorController;
class Material;
class Mesh;
class Object;
class Scene;
} // namespace engine
class Character;

namespace content
{
struct PatientSurfaces;

// The shared assets of every patient model: materials by name and a cache of meshes (the
// polygonised bodies, heads and garments are made once per body and shared by every model).
struct PatientAssets
{
  PatientAssets();
  ~PatientAssets();
  PatientAssets(const PatientAssets&) = delete;
  PatientAssets& operator=(const PatientAssets&) = delete;

  std::map<std::string, std::shared_ptr<engine::Material>> skins;
  std::vector<std::shared_ptr<engine::Material>> shirts;
  std::vector<std::shared_ptr<engine::Material>> pants;
  std::vector<std::shared_ptr<engine::Material>> hair; // one per head of a model, in order
  std::shared_ptr<engine::Material> eyes;
  std::shared_ptr<engine::Material> eyeWhites;
  std::shared_ptr<engine::Material> lips;
  std::shared_ptr<const engine::AnimatorController> animatorController;
  std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;
  // The smooth surfaces being made ahead on other threads (see PrepareSurfaces); a build takes
  // each into `meshes` when it first needs it. Its threads stop and join when the assets go.
  std::unique_ptr<PatientSurfaces> surfaces;

  std::shared_ptr<engine::Material> Skin(const std::string& name) const;
};
// Materials and the animation controller for `patient`.
std::shared_ptr<PatientAssets> MakePatientAssets(const PatientDefinition& patient);
// Starts making, on other threads, every smooth surface (bodies, faces, garments) of both genders'
// models that `assets` does not hold yet, `first`'s model first, so that the builds after it
// find them made. A surface comes out the same bytes as when a build makes it itself, whichever
// thread makes it and whenever.
void PrepareSurfaces(const PatientDefinition& patient, PatientAssets& assets, Gender first);
// The controller with the triggers and states a Character needs.
std::shared_ptr<engine::AnimatorController>
MakePatientAnimatorController(const PatientAnimationDefinition& animations);

struct PatientModelOptions
{
  std::string name = "Patient";
  // Layer of the body's colliders; negative: no colliders (hospital models).
  int colliderLayer = -1;
  // Leaves every head and garment shown, for a caller that hides all but its choice.
  bool allVariantsShown = false;
};

// One human model under `parent`, standing in its own space (see BodyLayout):
//   <name> (Character, Animator)
//     Body       one smooth skin from the neck to the toes; with colliders when asked, a mesh
//                collider on that same surface and a head sphere (HeadCollider)
//     Heads      Head1..Head5, each a skin-coloured Face (skull, jaw, nose, ears) with eyes,
//                brows, a mouth and its hair
//     Shirts     one object per shirt variant, its Shell standing off the skin
//     Pants      one object per pants variant, its Shell standing off the skin
// Every head, shirt and pants object starts inactive but the first of each; Character.Initialize
// chooses among them. Building activates nothing (activating would set up every component the
// scene has pending, mid-build).
Character& BuildPatientModel(engine::Scene& scene, engine::Object* parent,
                             const PatientDefinition& patient, Gender gender, PatientAssets& assets,
                             const PatientModelOptions& options);

} // namespace content
