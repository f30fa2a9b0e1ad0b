/*
 * Loads the SDK's settings from JSON, checks their ranges and holds the one set in force. LoadFile
 * only fills the caller's object; nothing takes effect until Use hands the cipher key to Crpyto
 * and stores the rest for Current to return.
 */
#include "vela/core/VelaSettings.h"

#include "vela/core/Crpyto.h"
#include "vela/core/Log.h"

#include <cstdlib>
#include <openssl/crypto.h>

namespace vela
{
namespace
{
VelaSettings& Slot()
{
  static VelaSettings settings;
  return settings;
}
} // namespace

std::string VelaSettings::ResolveCipherKey() const
{
  // A variable that is unset or empty falls back to CipherKey; otherwise the environment wins.
  if (!CipherKeyVariable.empty())
    if (const char* value = std::getenv(CipherKeyVariable.c_str()); value && *value)
      return value;
  return CipherKey;
}

const VelaSettings& VelaSettings::Current()
{
  // The reference is to the shared slot, so a kept one shows the values of a later Use.
  return Slot();
}

void VelaSettings::Use(VelaSettings settings)
{
  // The key must be resolved before CipherKey is wiped below.
  std::string key = settings.ResolveCipherKey();
  Crpyto::SetKey(key);
  const size_t keySize = key.size();
  if (!key.empty())
    OPENSSL_cleanse(key.data(), key.size());
  if (!settings.CipherKey.empty())
  {
    // Wiped before clear(), which would only drop the length and leave the characters in memory.
    OPENSSL_cleanse(settings.CipherKey.data(), settings.CipherKey.size());
    settings.CipherKey.clear(); // held by Crpyto only
  }
  // A wrong key size is only logged: the settings are still installed.
  if (settings.EncryptionEnabled() && keySize != 32)
  {
    const std::string where = settings.CipherKeyVariable.empty()
                                  ? std::string("the settings' CipherKey")
                                  : "the environment variable " + settings.CipherKeyVariable;
    Log::Instance().Error(keySize == 0 ? "No cipher key: set " + where +
                                             " to the 32-character key shared with the services"
                                       : "The cipher key in " + where + " has " +
                                             std::to_string(keySize) + " characters; it needs 32",
                          "Settings");
  }
  Slot() = std::move(settings);
}

bool VelaSettings::LoadFile(const std::filesystem::path& path, VelaSettings& out,
                            std::string* error)
{
  // Work on a copy, so a failed parse or range check leaves `out` unchanged.
  VelaSettings loaded = out;
  if (!engine::Json::FromJsonFile(path, loaded, error))
    return false;
  // Every bounded member, with the range it must lie in and how the range reads in a message.
  struct Bounded
  {
    const char* member;
    long value, low, high;
    std::string expected;
  };
  const std::string port = "a port from 1 to 65535";
  const Bounded bounded[] = {
      {"LogLevel", static_cast<int>(loaded.LogLevel), 0, 3, "0 (Error) to 3 (Debug)"},
      {"HTTPRequestTimeout", loaded.HTTPRequestTimeout, 1, kMaxRequestTimeoutSeconds,
       "1 to " + std::to_string(kMaxRequestTimeoutSeconds) + " seconds"},
      {"LocalPorts.Consent", loaded.LocalPorts.Consent, 1, 65535, port},
      {"LocalPorts.GameConfig", loaded.LocalPorts.GameConfig, 1, 65535, port},
      {"LocalPorts.CrossPromo", loaded.LocalPorts.CrossPromo, 1, 65535, port},
  };
  // Both limits are inclusive and the first failure ends the check: port 65535 passes, while 0
  // gives "expected a port from 1 to 65535, found 0".
  for (const Bounded& b : bounded)
    if (b.value < b.low || b.value > b.high)
    {
      if (error)
        *error = path.string() + ": " + b.member + ": expected " + b.expected + ", found " +
                 std::to_string(b.value);
      return false;
    }
  out = std::move(loaded);
  return true;
}

} // namespace vela
