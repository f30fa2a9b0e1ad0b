#pragma once

#include <string>

namespace vela
{

// How the device reaches the network.
enum class NetworkReachability
{
  NotReachable,
  ViaCarrierDataNetwork,
  ViaLocalAreaNetwork,
};

// What the SDK asks of the device's native services. The platform layer (or a test) installs the
// real facts with Device::Use; until then they describe this desktop host.
struct DeviceFacts
{
  std::string model = "desktop";
  std::string operatingSystem;      // the platform's full OS text
  std::string language = "English"; // the system language's name
  std::string deviceId;             // the unique device identifier
  std::string carrier = "unknown";  // SIM operator name; "unknown" when none
  std::string locale = "unknown";   // the default locale's country code
  NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
  bool isMobile = false; // Android or iOS: the tablet test applies
  float screenWidthPixels = 0.0f;
  float screenHeightPixels = 0.0f;
  float screenDpi = 0.0f;
};

class Device
{
public:
  static const DeviceFacts& Current();
  static void Use(DeviceFacts facts);
  // This host: uname for the OS text, LANG for language and locale, a device id derived from the
  // machine id (never the machine id itself).
  static DeviceFacts FromHost();

  static bool IsConnected() { return Current().reachability != NetworkReachability::NotReachable; }
  static void SetReachability(NetworkReachability reachability);
  // "1" over a local network or Wi-Fi, else "0".
  static std::string WifiState();
  // A screen diagonal of at least 6.5 inches on a phone OS.
  static bool IsTablet();
};

} // namespace vela
