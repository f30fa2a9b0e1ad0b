#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine
{

// Facts about the running program and the requests it makes of the desktop.
class Application
{
public:
  std::string productName = "stitchworks";
  std::string version = "0.1.0";
  std::string bundleId = "com.stitchworks.game";

  // Where persistent files (the preference store, caches) live.
  const std::filesystem::path& dataDir() const { return _dataDir; }
  void SetDataDir(std::filesystem::path dir) { _dataDir = std::move(dir); }

  // Opening an address is recorded; the desktop window hands recorded addresses to the browser.
  void OpenURL(const std::string& url) { _openedUrls.push_back(url); }
  const std::vector<std::string>& openedUrls() const { return _openedUrls; }
  // Hands the addresses not yet taken to the caller (the window), oldest first.
  std::vector<std::string> TakeOpenedUrls()
  {
    std::vector<std::string> out(_openedUrls.begin() + static_cast<long>(_taken),
                                 _openedUrls.end());
    _taken = _openedUrls.size();
    return out;
  }

private:
  // Set by the scene build (the command line's data dir, else the storage's default one).
  std::filesystem::path _dataDir;
  std::vector<std::string> _openedUrls;
  size_t _taken = 0;
};

} // namespace engine
