// The store file's bytes: whatever a damaged or hostile prefs.sqlite holds, the store opens it
// (moving a bad file aside), reads every key and saves.

#include "engine/storage/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  fuzz::EmptyScratch();
  const auto dir = fuzz::Scratch();
  std::ofstream(dir / "prefs.sqlite", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::PreferenceStore store(dir);
  for (const auto& key : store.Keys())
  {
    (void)store.GetString(key);
    (void)store.GetInt(key);
    (void)store.GetFloat(key);
  }
  store.SetString("SaveData", "{}");
  store.Save();
  return 0;
}
