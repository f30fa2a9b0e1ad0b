#pragma once

#include "app/CommandLine.h"
#include "engine/input/Touch.h"
#include "vela/http/RequestRunner.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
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
//   network recorded                       the SDK's transfers are in the record (below)
//   net-start SEQ FRAME METHOD URL         a transfer started in that (engine) frame
//   net-done SEQ FRAME STATUS now|later whole|too-large|omitted BODY ERROR
//                                          its outcome, handed over in that frame: the HTTP
//                                          status, whether it was over as it started, the answer
//                                          (base64, "-" when empty; omitted past kMaxJournalBody)
//                                          and the transport's error (base64, "-" when none)
//   end FRAMES                             the run's length (absent after a crash: the last input)
// A transfer of the SDK as the record holds it.
struct RecordedTransfer
{
  vela::TransferOutcome outcome; // method, url and sequence from its start
  long startFrame = 0;
  bool handedOver = false; // false: still in flight when the run ended
  bool omitted = false;    // its answer was too large to keep
};

// Answers past this size are not kept in a record (a replay that needs one stops, naming it).
constexpr size_t kMaxJournalBody = size_t{8} << 20;

struct InputRecord
{
  uint64_t seed = 1;
  int levels = 0;
  bool withoutSdk = false;
  std::vector<std::string> adSwitches;
  std::vector<ContentFileHash> content;
  std::map<long, std::vector<engine::Touch>> touches;
  std::vector<long> adCloses;
  bool networkRecorded = false;
  std::vector<RecordedTransfer> transfers; // in start order
  long frames = 0;
};

// Reads a record file; false with "FILE:LINE: what" (or "FILE: what") in `error`.
bool ReadInputRecord(const std::filesystem::path& file, InputRecord& record, std::string& error);

// Writes a record as the run goes, each line as it happens, so a run cut short keeps its input.
// Its end comes when the writer goes: the frames seen (every frame's touches come through it).
class InputRecordWriter : public vela::TransferTap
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
  // The run's own frames are over: its end says this many, whatever frames follow for the SDK's
  // last answers (a replay gives them the same frames after its end).
  void EndRun(long frames)
  {
    _frames = frames;
    _runEnded = true;
  }
  // Says that the SDK's transfers follow in the record (this writer is the runner's tap).
  void RecordNetwork();

  bool Replays() const override { return false; }
  uint64_t Started(vela::HttpMethod method, const std::string& url, long frame) override;
  void HandedOver(const vela::TransferOutcome& outcome) override;
  Replayed Replay(vela::HttpMethod, const std::string&, long) override { return {}; }

private:
  std::ofstream _out;
  long _frames = 0;
  bool _runEnded = false;
  uint64_t _started = 0;
};

// The SDK's retries of failed analytics events wait a random phase first; a recorded or replayed
// run draws it from the run's seed, so the retries come in the same frames. True when the SDK's
// event queue was there to take it.
bool SeedSdkRetries(uint64_t seed);

// Sets the runner's tap for as long as it lives.
class NetworkTapScope
{
public:
  NetworkTapScope() = default;
  NetworkTapScope(const NetworkTapScope&) = delete;
  NetworkTapScope& operator=(const NetworkTapScope&) = delete;
  ~NetworkTapScope() { vela::RequestRunner::SetTap(nullptr); }
  void Set(std::shared_ptr<vela::TransferTap> tap) { vela::RequestRunner::SetTap(std::move(tap)); }
};

// Opens the record of a run that is about to be built, when `options` ask for one: before the
// game is built, so the SDK's first transfers go into it (the tap, which `tap` holds, when the
// SDK runs). `ok` is false, with the reason on `err` under `command`'s name, when it cannot be
// written; the record is empty when none is asked for.
struct OpenedRecord
{
  bool ok = true;
  std::shared_ptr<InputRecordWriter> record;
};
OpenedRecord OpenRunRecord(const Options& options, const char* command, NetworkTapScope& tap,
                           std::ostream& err);

// The runner's tap on a replay: each transfer started takes the next recorded one's outcome.
// The first transfer that is not the record's next (method and url) is named in Mismatch().
class ReplayJournal : public vela::TransferTap
{
public:
  explicit ReplayJournal(std::vector<RecordedTransfer> transfers) : _transfers(std::move(transfers))
  {
  }
  bool Replays() const override { return true; }
  uint64_t Started(vela::HttpMethod, const std::string&, long) override { return 0; }
  void HandedOver(const vela::TransferOutcome&) override {}
  Replayed Replay(vela::HttpMethod method, const std::string& url, long frame) override;

  // Empty while the replay follows the record.
  const std::string& Mismatch() const { return _mismatch; }
  // Names the first recorded transfer the replay never started (empty when none is left).
  std::string Unstarted() const;

private:
  std::vector<RecordedTransfer> _transfers;
  size_t _next = 0;
  std::string _mismatch;
};

} // namespace app
