#pragma once

#include "app/CommandLine.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace app
{

// One content file's identity: its path relative to the content dir and a hash of its bytes.
struct ContentFileHash
{
  std::string file;
  std::string hash; // 16 hex digits
  bool operator==(const ContentFileHash&) const = default;
};

// The identity of a content dir: every file under it, in path order.
std::vector<ContentFileHash> HashContent(const std::filesystem::path& dir);
// Empty when both are the same content; else the files that differ, are missing or are new,
// e.g. "levels/level_055.json differs; levels/level_099.json is not in the recorded content".
std::string ContentDifference(const std::vector<ContentFileHash>& recorded,
                              const std::vector<ContentFileHash>& current);

// A run's input as a text file, one line each (frame = the number of frames stepped before it):
//   stitchworks-record 1
//   seed N | levels N | sdk on|off | ad KIND:SWITCH | content-file PATH HASH
//   touch FRAME FINGER PHASE X Y DX DY     a touch as the game read it in that frame
//   ad-close FRAME                         the full-screen ad's close button, before that frame
//   end FRAMES                             the run's length (absent after a crash: the last input)
struct InputRecord
{
  uint64_t seed = 1;
  int levels = 0;
  bool withoutSdk = false;
  std::vector<std::string> adSwitches;
  std::vector<ContentFileHash> content;
  std::map<long, std::vector<engine::Touch>> touches;
  std::vector<long> adCloses;
  long frames = 0;
};

// Reads a record file; false with "FILE:LINE: what" (or "FILE: what") in `error`.
bool ReadInputRecord(const std::filesystem::path& file, InputRecord& record, std::string& error);

// Writes a record as the run goes, each line as it happens, so a run cut short keeps its input.
// Its end comes when the writer goes: the frames seen (every frame's touches come through it).
class InputRecordWriter
{
public:
  InputRecordWriter() = default;
  InputRecordWriter(const InputRecordWriter&) = delete;
  InputRecordWriter& operator=(const InputRecordWriter&) = delete;
  ~InputRecordWriter();

  // Writes the header: the run's seed, levels, SDK (on or off) and ad switches and the
  // content's identity.
  bool Open(const std::filesystem::path& file, const Options& options,
            const std::filesystem::path& contentDir, std::string& error);
  void Touches(long frame, const std::vector<engine::Touch>& touches);
  void AdClose(long frame);

private:
  std::ofstream _out;
  long _frames = 0;
};

} // namespace app
