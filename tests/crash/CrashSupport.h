#pragma once

// Running the game as a separate process and reading what it left in its data dir.

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/PreferenceStore.h"
#include "support/ServicesProcess.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace crashtest
{
using testsupport::ChildProcess;
using testsupport::TempDir;
namespace fs = std::filesystem;

struct ProgramRun
{
  int code = -1;
  std::vector<std::string> lines;
  size_t Count(const std::string& text) const
  {
    size_t n = 0;
    for (const auto& line : lines)
      n += line.find(text) != std::string::npos;
    return n;
  }
};

inline ProgramRun Start(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, const fs::path& errFile)
{
  ChildProcess child;
  ProgramRun run;
  if (!child.Start(argv, env, errFile))
    return run;
  while (auto line = child.ReadLine(600000))
    run.lines.push_back(*line);
  run.code = child.Stop(SIGKILL, 60000); // already gone: its own exit status
  return run;
}

// The SDK settings of every game run here: the SDK talks to a services stand-in of this test
// program's own on free ports (started at the first run, stopped when the program ends), never to
// the shipped ports. Empty when the stand-in did not start.
inline const fs::path& StandInSettings()
{
  struct StandIn
  {
    TempDir dir{"stitchworks-crash-services"};
    testsupport::ServicesProcess services;
    fs::path settings;
    StandIn()
    {
      if (!services.Start(dir.path(), ""))
        return;
      settings = dir.path() / "settings.json";
      testsupport::WriteSdkSettings(settings, services.ports());
    }
  };
  static StandIn standIn;
  return standIn.settings;
}

inline ProgramRun Stitchworks(std::vector<std::string> args, const fs::path& dataDir)
{
  const fs::path& settings = StandInSettings();
  if (settings.empty())
  {
    ADD_FAILURE() << "the services stand-in did not start";
    return {};
  }
  args.insert(args.begin(), std::string(STITCHWORKS_BIN_DIR) + "/stitchworks");
  args.push_back("--settings");
  args.push_back(settings.string());
  args.push_back("--data-dir");
  args.push_back(dataDir.string());
  return Start(args, {}, dataDir.parent_path() / "stderr.log");
}

inline std::string ReadTail(const fs::path& file)
{
  std::ifstream in(file);
  std::string text(std::istreambuf_iterator<char>(in), {});
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

inline std::string Bytes(const fs::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The regular files of `dir` by name, with their bytes.
inline std::map<std::string, std::string> Files(const fs::path& dir)
{
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = Bytes(entry.path());
  return files;
}

// The files of `dataDir` the store moved aside as damaged ("<name>.corrupt-<n>", journals with
// their file); each must hold exactly the bytes `before` (the data dir's files before that start)
// had under its original name. Returns how many there are (journals left out).
inline int CheckMovedAsideFiles(const fs::path& dataDir,
                                const std::map<std::string, std::string>& before)
{
  int moved = 0;
  for (const auto& [name, bytes] : Files(dataDir))
  {
    const size_t mark = name.find(".corrupt-");
    if (mark == std::string::npos)
      continue;
    std::string original = name.substr(0, mark);
    const size_t suffix = name.find_first_not_of("0123456789", mark + 9);
    if (suffix != std::string::npos)
      original += name.substr(suffix); // "prefs.sqlite.corrupt-1-wal" was "prefs.sqlite-wal"
    // The shared-memory index is no data (it is rebuilt from the journal), and a journal the
    // start itself opened beside the damaged file holds nothing.
    if (original.ends_with("-shm"))
      continue;
    auto it = before.find(original);
    if (it == before.end())
    {
      EXPECT_TRUE(original.ends_with("-wal") && bytes.empty())
          << name << " was moved aside but " << original << " was not in the data dir";
      continue;
    }
    ++moved;
    EXPECT_TRUE(it->second == bytes)
        << name << " is not byte for byte the " << original << " it was moved from ("
        << bytes.size() << " bytes, the original " << it->second.size() << ")";
  }
  return moved;
}

// The stored progress as the next start reads it: its played-level count, or -1 (and a test
// failure) when the store or the record does not read, or (unless `damageExpected`) when anything
// was kept aside as damaged.
inline int PlayedLevels(const fs::path& dataDir, bool damageExpected = false)
{
  if (!fs::exists(dataDir / "prefs.sqlite"))
    return 0;
  engine::LogCapture log;
  engine::PreferenceStore store(dataDir);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  if (!damageExpected)
  {
    for (const auto& key : store.Keys())
      EXPECT_EQ(key.find(".corrupt"), std::string::npos) << key;
    for (const auto& entry : fs::directory_iterator(dataDir))
      EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
  }
  if (!store.HasKey("SaveData"))
    return 0;
  std::string error;
  auto record = engine::Json::Parse(store.GetString("SaveData"), &error);
  EXPECT_TRUE(record && record->contains("playedLevelCount")) << error;
  if (!record || !record->contains("playedLevelCount"))
    return -1;
  return (*record)["playedLevelCount"].get<int>();
}
} // namespace crashtest
