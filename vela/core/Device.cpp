/*
 * Keeps one process-wide record of device facts, filled from the Linux host the first time it is
 * needed. Reads and writes all go through Facts(), so a record installed with Use replaces the
 * host's for later readers, while SetReachability changes the network field alone. WifiState and
 * IsTablet work out their answers from the current record at each call.
 */
#include "vela/core/Device.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <openssl/sha.h>
#include <sys/utsname.h>

namespace vela
{
namespace
{
// Built on first use, so even a first call to Use reads the host and then overwrites the result.
// The reference is mutable, and one obtained through Current sees later changes.
DeviceFacts& Facts()
{
  static DeviceFacts facts = Device::FromHost();
  return facts;
}

std::string LanguageName(const std::string& code)
{
  static const std::pair<const char*, const char*> kNames[] = {
      {"en", "English"},   {"de", "German"},     {"fr", "French"},    {"es", "Spanish"},
      {"it", "Italian"},   {"pt", "Portuguese"}, {"nl", "Dutch"},     {"tr", "Turkish"},
      {"ru", "Russian"},   {"pl", "Polish"},     {"sv", "Swedish"},   {"ja", "Japanese"},
      {"ko", "Korean"},    {"zh", "Chinese"},    {"ar", "Arabic"},    {"cs", "Czech"},
      {"da", "Danish"},    {"fi", "Finnish"},    {"el", "Greek"},     {"he", "Hebrew"},
      {"hu", "Hungarian"}, {"id", "Indonesian"}, {"nb", "Norwegian"}, {"ro", "Romanian"},
      {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"th", "Thai"},
  };
  for (const auto& [c, name] : kNames)
    if (code == c)
      return name;
  return "Unknown";
}

std::string HashedMachineId()
{
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  // A missing file leaves the text empty as well, so both cases end here.
  if (id.empty())
    return "unknown";
  // App-specific: the machine id itself never leaves the host.
  const std::string salted = "stitchworks-device:" + id;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(salted.data()), salted.size(), digest);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  // Keeps the first 16 of the 32 digest bytes, two digits each, for a 32-character id; byte 0xa7
  // gives "a7".
  for (int i = 0; i < 16; ++i)
  {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}
} // namespace

const DeviceFacts& Device::Current()
{
  return Facts();
}

void Device::Use(DeviceFacts facts)
{
  Facts() = std::move(facts);
}

void Device::SetReachability(NetworkReachability reachability)
{
  Facts().reachability = reachability;
}

DeviceFacts Device::FromHost()
{
  DeviceFacts facts;
  utsname name{};
  if (uname(&name) == 0)
  {
    facts.operatingSystem = std::string(name.sysname) + " " + name.release;
    facts.model = std::string(name.machine) + " desktop";
  }
  else
  {
    facts.operatingSystem = "Linux";
  }
  // LANG=de_DE.UTF-8 -> language German, locale DE.
  if (const char* lang = std::getenv("LANG"); lang && *lang)
  {
    const std::string text(lang);
    const size_t underscore = text.find('_');
    // "C.UTF-8" has no underscore, so the dot ends the code and "C" keeps the default language.
    // With neither mark, the whole text is the code.
    const std::string code = text.substr(0, std::min(underscore, text.find('.')));
    if (code != "C" && code != "POSIX" && !code.empty())
      facts.language = LanguageName(code);
    // Two characters must follow the underscore: "de_DE" has it at 2 and 5 characters, so 2 + 3 <=
    // 5 passes.
    if (underscore != std::string::npos && underscore + 3 <= text.size())
    {
      const std::string country = text.substr(underscore + 1, 2);
      if (std::isupper(static_cast<unsigned char>(country[0])) &&
          std::isupper(static_cast<unsigned char>(country[1])))
        facts.locale = country;
    }
  }
  facts.deviceId = HashedMachineId();
  return facts;
}

std::string Device::WifiState()
{
  return Current().reachability == NetworkReachability::ViaLocalAreaNetwork ? "1" : "0";
}

bool Device::IsTablet()
{
  const DeviceFacts& f = Current();
  // An unset dpi of 0 would divide by zero below.
  if (!f.isMobile || f.screenDpi <= 0.0f)
    return false;
  const float w = f.screenWidthPixels / f.screenDpi;
  const float h = f.screenHeightPixels / f.screenDpi;
  // 1600 x 2560 pixels at 320 dpi is 5 x 8 inches, a diagonal of about 9.4, so a tablet.
  return std::sqrt(w * w + h * h) >= 6.5f;
}

} // namespace vela
