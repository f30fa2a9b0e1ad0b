// The store file's bytes: whatever a damaged or hostile prefs.sqlite holds, the store opens it,
// reads every key and saves. A file it moves aside keeps the original bytes exactly; the save
// succeeds, and a fresh open of the data dir reads back the saved record and every other key as
// the store held it.

#include "engine/storage/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

#include <fstream>
#include <iterator>
#include <map>

namespace
{
using fuzz::Check;

std::string Bytes(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  fuzz::EmptyScratch();
  const auto dir = fuzz::Scratch();
  const auto file = dir / "prefs.sqlite";
  const std::string input(fuzz::Text(data, size));
  std::ofstream(file, std::ios::binary).write(input.data(), static_cast<std::streamsize>(size));

  const std::string save = R"({"playedLevelCount":3})";
  std::map<std::string, engine::PreferenceStore::Value> held;
  {
    engine::PreferenceStore store(dir);
    Check(store.IsPersistent(), "the store did not open a file");
    const auto aside = dir / "prefs.sqlite.corrupt-1";
    if (std::filesystem::exists(aside))
      Check(Bytes(aside) == input, "the file moved aside is not the original bytes");
    for (const auto& key : store.Keys())
    {
      (void)store.GetString(key);
      (void)store.GetInt(key);
      (void)store.GetFloat(key);
    }
    store.SetString("SaveData", save);
    Check(store.Save(), "the save failed");
    for (const auto& key : store.Keys())
      held.emplace(key, *store.Get(key));
  }

  engine::PreferenceStore again(dir);
  Check(again.GetString("SaveData") == save, "the save does not read back");
  Check(again.Keys().size() == held.size(), "the keys changed between save and open");
  for (const auto& [key, value] : held)
  {
    const auto back = again.Get(key);
    Check(back.has_value(), "a key was lost between save and open");
    // NaN is stored and read back as NaN, which compares unequal to itself.
    const auto* f = std::get_if<float>(&value);
    const auto* g = back ? std::get_if<float>(&*back) : nullptr;
    if (f && g && *f != *f)
      Check(*g != *g, "a NaN changed between save and open");
    else
      Check(*back == value, "a value changed between save and open");
  }
  return 0;
}
