#pragma once

#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"

#include <filesystem>
#include <memory>

// The scene's preference store. Open() binds it to a data dir; a scene that never opens one
// (tests) gets an in-memory store on first use, so nothing touches the disk by accident.
class PreferenceService : public engine::FrameSystem
{
public:
  explicit PreferenceService(engine::Scene&) {}

  void Open(const std::filesystem::path& dataDir)
  {
    _store = std::make_unique<engine::PreferenceStore>(dataDir);
  }
  void Use(std::unique_ptr<engine::PreferenceStore> store) { _store = std::move(store); }
  engine::PreferenceStore& Store()
  {
    if (!_store)
      _store = std::make_unique<engine::PreferenceStore>();
    return *_store;
  }

private:
  std::unique_ptr<engine::PreferenceStore> _store;
};
