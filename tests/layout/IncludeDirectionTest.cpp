// The direction of the includes between the source folders, read from the sources themselves:
// every quoted include of a product source must point at its own folder or at one the table below
// lets it reach. A fault names the file and line of the include, and a folder without a row is a
// fault too, so a new folder gets its place in the layers when it is made.

#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A folder of the sources and the includes it may have besides those of its own folder. A
// pattern is a path from the source root where '*' stands for any run of characters ('/' too).
// A subtree row covers the folders below its own as one unit (their includes of each other are
// free); any other row covers the files directly in its folder only.
struct Row
{
  std::string folder;
  std::vector<std::string> mayInclude;
  bool subtree = false;
};

std::vector<std::string> Plus(std::vector<std::string> below, std::vector<std::string> more)
{
  below.insert(below.end(), more.begin(), more.end());
  return below;
}

// engine <- platform <- vela <- game <- content <- app, and services beside them on the store and
// the SDK's wire types and cipher.
std::vector<Row> Rows()
{
  // engine: math at the bottom, the frame loop on it, the mesh data on both, physics and render
  // side by side on those.
  const std::vector<std::string> engineBase = {"engine/math/*", "engine/core/*"};
  const std::vector<std::string> engineShapes = Plus(engineBase, {"engine/geometry/*"});
  std::vector<Row> rows = {
      {"engine/math", {}},
      {"engine/core", {"engine/math/*"}},
      {"engine/geometry", engineBase},
      {"engine/physics", engineShapes},
      {"engine/render", engineShapes},
      {"engine/input", engineBase},
      {"engine/storage", engineBase},
      {"engine/tween", engineBase},
      {"engine/ui", Plus(engineShapes, {"engine/input/*", "engine/render/*"})},
  };
  // platform: one simulator per folder, each on the engine alone.
  for (const char* folder : {"ads", "analytics", "attribution", "device", "haptics", "painting",
                             "social", "spline", "video"})
    rows.push_back({std::string("platform/") + folder, {"engine/*"}});
  // The video decoder, loaded on first use, on the video player's backend interface.
  rows.push_back({"platform/video/module", {"engine/*", "platform/video/*"}});

  // vela: core <- http <- analytics <- ads, consent, crosspromo (none of the three includes
  // another) <- the facade in vela/ itself.
  const std::vector<std::string> velaCore = {"engine/*", "platform/*"};
  const std::vector<std::string> velaHttp = Plus(velaCore, {"vela/core/*"});
  const std::vector<std::string> velaAnalytics = Plus(velaHttp, {"vela/http/*"});
  const std::vector<std::string> velaModules = Plus(velaAnalytics, {"vela/analytics/*"});
  rows.insert(rows.end(), {
                              {"vela/core", velaCore},
                              {"vela/http", velaHttp},
                              {"vela/analytics", velaAnalytics},
                              {"vela/ads", velaModules},
                              {"vela/consent", velaModules},
                              {"vela/crosspromo", velaModules},
                              {"vela", Plus(velaCore, {"vela/*"})},
                          });

  // game: core <- stages, monetisation <- hospital <- ui <- flow; the SDK only through
  // monetisation.
  const std::vector<std::string> gameCore = {"engine/*", "platform/*"};
  const std::vector<std::string> gameStages = Plus(gameCore, {"game/core/*"});
  const std::vector<std::string> gameHospital =
      Plus(gameStages, {"game/stages/*", "game/monetisation/*"});
  const std::vector<std::string> gameUi = Plus(gameHospital, {"game/hospital/*"});
  rows.insert(rows.end(), {
                              {"game/core", gameCore},
                              {"game/stages", gameStages},
                              {"game/monetisation", Plus(gameStages, {"vela/*"})},
                              {"game/hospital", gameHospital},
                              {"game/ui", gameUi},
                              {"game/flow", Plus(gameUi, {"game/ui/*"})},
                          });

  const std::vector<std::string> content = {"engine/*", "platform/*", "vela/*", "game/*"};
  rows.insert(rows.end(), {
                              {"content", content, true},
                              {"app", Plus(content, {"content/*"}), true},
                              {"services",
                               {"engine/storage/*", "vela/*Messages.h", "vela/*/RequestTypes.h",
                                "vela/*/Crpyto.h", "vela/core/VelaSettings.h"},
                               true},
                          });
  return rows;
}

// Whether `text` matches `pattern`, '*' matching any run of characters.
bool Matches(const std::string& pattern, const std::string& text)
{
  size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size())
  {
    if (p < pattern.size() && pattern[p] == '*')
    {
      star = p++;
      resume = t;
    }
    else if (p < pattern.size() && pattern[p] == text[t])
    {
      ++p;
      ++t;
    }
    else if (star != std::string::npos)
    {
      p = star + 1;
      t = ++resume;
    }
    else
      return false;
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

bool IsInside(const std::string& path, const std::string& folder)
{
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

// The row that covers a file: the one of its own folder, else the nearest subtree row above it.
const Row* RowOf(const std::vector<Row>& rows, const std::string& file)
{
  const std::string folder = fs::path(file).parent_path().generic_string();
  const Row* best = nullptr;
  for (const Row& row : rows)
    if ((row.folder == folder || (row.subtree && IsInside(file, row.folder))) &&
        (!best || row.folder.size() > best->folder.size()))
      best = &row;
  return best;
}

bool MayInclude(const Row& row, const std::string& included)
{
  const std::string folder = fs::path(included).parent_path().generic_string();
  if (row.subtree ? IsInside(included, row.folder) : folder == row.folder)
    return true;
  return std::any_of(row.mayInclude.begin(), row.mayInclude.end(),
                     [&](const std::string& pattern) { return Matches(pattern, included); });
}

bool IsSource(const fs::path& file)
{
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl";
}

// The path of a quoted include on the line (`#  include "a/b.h"`, spaces allowed), if any.
std::optional<std::string> QuotedInclude(const std::string& line)
{
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#')
    return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  constexpr std::string_view kInclude = "include";
  if (i == std::string::npos || line.compare(i, kInclude.size(), kInclude) != 0)
    return std::nullopt;
  i = line.find_first_not_of(" \t", i + kInclude.size());
  if (i == std::string::npos || line[i] != '"')
    return std::nullopt;
  const size_t end = line.find('"', i + 1);
  if (end == std::string::npos)
    return std::nullopt;
  return line.substr(i + 1, end - i - 1);
}

struct Checked
{
  int files = 0;
  std::vector<std::string> faults;
};

// Reads every source under root/top and names each include that runs against the table, as
// "file:line: ...". Includes outside the source folders (libraries) are not the table's concern.
Checked CheckIncludes(const fs::path& root, const std::string& top)
{
  static const std::vector<std::string> tops = {"engine",  "platform", "vela",    "game",
                                                "content", "app",      "services"};
  const std::vector<Row> rows = Rows();
  Checked checked;
  std::vector<fs::path> files;
  if (fs::is_directory(root / top))
    for (const auto& entry : fs::recursive_directory_iterator(root / top))
      if (entry.is_regular_file() && IsSource(entry.path()))
        files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files)
  {
    ++checked.files;
    const std::string file = fs::relative(path, root).generic_string();
    const Row* row = RowOf(rows, file);
    if (!row)
    {
      checked.faults.push_back(file + ": its folder has no row in the include table");
      continue;
    }
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
      const std::optional<std::string> found = QuotedInclude(line);
      if (!found)
        continue;
      const std::string& included = *found;
      const std::string first = included.substr(0, included.find('/'));
      if (std::find(tops.begin(), tops.end(), first) == tops.end() || MayInclude(*row, included))
        continue;
      checked.faults.push_back(file + ":" + std::to_string(number) + ": includes \"" + included +
                               "\", which " + row->folder + " may not include");
    }
  }
  return checked;
}

std::string Lines(const std::vector<std::string>& lines)
{
  std::string out;
  for (const std::string& line : lines)
    out += line + "\n";
  return out;
}

class IncludeDirectionTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(IncludeDirectionTest, EveryIncludeRunsDownTheLayers)
{
  const Checked checked = CheckIncludes(STITCHWORKS_SOURCE_DIR, GetParam());
  ASSERT_GT(checked.files, 0) << "no sources under " << STITCHWORKS_SOURCE_DIR << "/" << GetParam();
  EXPECT_TRUE(checked.faults.empty()) << Lines(checked.faults);
}

INSTANTIATE_TEST_SUITE_P(Sources, IncludeDirectionTest,
                         ::testing::Values("engine", "platform", "vela", "game", "content", "app",
                                           "services"),
                         [](const auto& info) { return info.param; });

// The checker itself, on a small tree of its own: what it must name and what it must let pass.
TEST(IncludeCheckTest, NamesTheFileAndLineOfEachIncludeAgainstTheTable)
{
  struct Case
  {
    std::string file;
    std::string included;
    bool allowed;
  };
  const Case cases[] = {
      {"game/ui/Panel.cpp", "game/flow/GameManager.h", false},
      {"game/ui/Panel.cpp", "game/hospital/HospitalManager.h", true},
      {"game/ui/Panel.cpp", "vela/ads/VelaAds.h", false},
      {"game/core/Light.cpp", "game/core/GameFlow.h", true},
      {"game/core/Light.cpp", "game/stages/Wound.h", false},
      {"game/flow/Manager.cpp", "game/ui/UIManager.h", true},
      {"game/hospital/Floor.cpp", "game/monetisation/AdManager.h", true},
      {"engine/physics/Collider.cpp", "engine/render/Camera.h", false},
      {"engine/render/Mesh.cpp", "engine/math/Bounds.h", true},
      {"vela/ads/Ads.cpp", "vela/consent/GDPR.h", false},
      {"vela/consent/GDPR.cpp", "vela/core/ConsentMessages.h", true},
      {"vela/Vela.cpp", "vela/consent/GDPR.h", true},
      {"services/Store.cpp", "vela/consent/ConsentMessages.h", true},
      {"services/Command.cpp", "engine/core/Application.h", false},
      {"content/stages/Entry.cpp", "content/StageEntry.h", true},
      {"app/bot/Bot.cpp", "game/flow/GameplayController.h", true},
      {"engine/core/Scene.cpp", "glm/glm.hpp", true},
  };
  const testsupport::TempDir rootTemp{"include-direction"};
  const fs::path root = rootTemp.path() / "d";
  for (const Case& c : cases)
  {
    fs::remove_all(root);
    fs::create_directories((root / c.file).parent_path());
    std::ofstream(root / c.file) << "#pragma once\n\n  #  include \"" << c.included << "\"\n";
    const std::string top = c.file.substr(0, c.file.find('/'));
    const std::vector<std::string> faults = CheckIncludes(root, top).faults;
    const std::string expected = c.file + ":3: includes \"" + c.included + "\"";
    const bool named =
        std::any_of(faults.begin(), faults.end(),
                    [&](const std::string& fault) { return fault.rfind(expected, 0) == 0; });
    EXPECT_EQ(named, !c.allowed) << c.file << " -> " << c.included << "\n" << Lines(faults);
  }
  fs::remove_all(root);
}

TEST(IncludeCheckTest, AFolderWithoutARowIsNamed)
{
  const testsupport::TempDir rootTemp{"include-direction"};
  const fs::path root = rootTemp.path() / "d";
  fs::remove_all(root);
  fs::create_directories(root / "game/newpart");
  std::ofstream(root / "game/newpart/Thing.h") << "#pragma once\n";
  const std::vector<std::string> faults = CheckIncludes(root, "game").faults;
  ASSERT_EQ(faults.size(), 1u) << Lines(faults);
  EXPECT_EQ(faults[0], "game/newpart/Thing.h: its folder has no row in the include table");
  fs::remove_all(root);
}
} // namespace
