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
  if (!CipherKeyVariable.empty())
    if (const char* value = std::getenv(CipherKeyVariable.c_str()); value && *value)
      return value;
  return CipherKey;
}

const VelaSettings& VelaSettings::Current()
{
  return Slot();
}

void VelaSettings::Use(VelaSettings settings)
{
  std::string key = settings.ResolveCipherKey();
  Crpyto::SetKey(key);
  const size_t keySize = key.size();
  if (!key.empty())
    OPENSSL_cleanse(key.data(), key.size());
  if (!settings.CipherKey.empty())
  {
    OPENSSL_cleanse(settings.CipherKey.data(), settings.CipherKey.size());
    settings.CipherKey.clear(); // held by Crpyto only
  }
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
  VelaSettings loaded = out;
  if (!engine::Json::FromJsonFile(path, loaded, error))
    return false;
  const auto outOfRange = [&](const std::string& member, const std::string& expected, long found)
  {
    if (error)
      *error = path.string() + ": " + member + ": expected " + expected + ", found " +
               std::to_string(found);
    return false;
  };
  const int level = static_cast<int>(loaded.LogLevel);
  if (level < 0 || level > 3)
    return outOfRange("LogLevel", "0 (Error) to 3 (Debug)", level);
  if (loaded.HTTPRequestTimeout < 1 || loaded.HTTPRequestTimeout > kMaxRequestTimeoutSeconds)
    return outOfRange("HTTPRequestTimeout",
                      "1 to " + std::to_string(kMaxRequestTimeoutSeconds) + " seconds",
                      loaded.HTTPRequestTimeout);
  for (const auto& [member, port] : {std::pair{"LocalPorts.Consent", loaded.LocalPorts.Consent},
                                     {"LocalPorts.GameConfig", loaded.LocalPorts.GameConfig},
                                     {"LocalPorts.CrossPromo", loaded.LocalPorts.CrossPromo}})
    if (port < 1 || port > 65535)
      return outOfRange(member, "a port from 1 to 65535", port);
  out = std::move(loaded);
  return true;
}

} // namespace vela
