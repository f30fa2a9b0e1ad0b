/*
 * Writes a run's input to a line-based text file, reads it back, and feeds the recorded network
 * answers to a replay. The writer appends and flushes lines as touches, ad closes and transfers
 * happen, and its destructor adds the closing length. The reader checks each line against what
 * came before it and fills an InputRecord. The journal then hands out that record's transfers
 * strictly in start order, keeping the first disagreement. Transfer numbers start at 1 and tie a
 * start line to its outcome line.
 */
#include "app/InputRecord.h"

#include "app/DataDir.h"
#include "vela/analytics/EventQueue.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>

namespace app
{
namespace
{
constexpr const char* kMagic = "stitchworks-record 1";
// The order must match engine::TouchPhase: the writer indexes this table with the enum value and
// the reader casts the position back, so "Ended" at index 3 is read as the phase with value 3.
constexpr const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

// Fills from the last digit backwards and keeps leading zeros, so 255 gives fourteen zeros and
// "ff". The reader accepts only hashes of exactly 16 characters.
std::string Hex(uint64_t value)
{
  static const char* digits = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4)
    text[static_cast<size_t>(i)] = digits[value & 0xf];
  return text;
}

// Shortest text that reads back as the same float.
std::string Number(float value)
{
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "-" for no bytes.
std::string Base64(const std::string& bytes)
{
  if (bytes.empty())
    return "-";
  std::string text;
  // Each started group of three bytes takes four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3)
  {
    // Up to three bytes are packed into 24 bits and cut into four 6-bit indexes. The single byte
    // "M" (0x4D) makes 0x4D0000, whose indexes 19 and 16 give "TQ", then "==" for the two absent
    // bytes.
    uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size())
      n |= static_cast<unsigned char>(bytes[i + 2]);
    text += kBase64[(n >> 18) & 63];
    text += kBase64[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
  }
  return text;
}

// Strict inverse of Base64. An empty word is refused because no bytes are written as "-". After a
// false return, `bytes` may hold the part decoded so far.
bool FromBase64(const std::string& text, std::string& bytes)
{
  bytes.clear();
  if (text == "-")
    return true;
  if (text.empty() || text.size() % 4 != 0)
    return false;
  for (size_t i = 0; i < text.size(); i += 4)
  {
    uint32_t n = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k)
    {
      const char c = text[i + k];
      // strchr also finds the string's terminator, so a zero character must be ruled out first or
      // it would count as index 64.
      const char* at = c ? std::strchr(kBase64, c) : nullptr;
      // Padding is accepted only in the last two places of the final group, and nothing but
      // padding may follow it: "TQ==" passes, "TQ=A" fails at the "A".
      if (c == '=' && i + 4 == text.size() && k >= 2)
        ++padding;
      else if (!at || padding > 0)
        return false;
      n = (n << 6) | static_cast<uint32_t>(at ? at - kBase64 : 0);
    }
    // Each padding character drops one output byte: "TQ==" yields one, a group with one "=" yields
    // two, and a full group three.
    bytes += static_cast<char>((n >> 16) & 0xff);
    if (padding < 2)
      bytes += static_cast<char>((n >> 8) & 0xff);
    if (padding < 1)
      bytes += static_cast<char>(n & 0xff);
  }
  return true;
}

// A URL as one word of a line: blanks and control bytes percent-escaped (a URL holding them
// raw is not one the network takes; live and recorded URLs are compared in this form).
std::string UrlWord(const std::string& url)
{
  static const char* digits = "0123456789ABCDEF";
  std::string word;
  for (const char c : url)
  {
    // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and get
    // escaped as if they were control bytes. A space becomes "%20"; a "%" already there stays as
    // it is.
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7f)
      word += std::string{'%', digits[b >> 4], digits[b & 0xf]};
    else
      word += c;
  }
  return word;
}

// The whole word must be the number: "12x", an empty word and a value out of the type's range are
// all refused. `value` can already be changed when a word with trailing characters fails.
template <class T> bool Read(const std::string& word, T& value)
{
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && ptr == end;
}
} // namespace

std::vector<ContentFileHash> HashContent(const std::filesystem::path& dir)
{
  std::vector<ContentFileHash> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
  {
    if (!it->is_regular_file())
      continue;
    std::ifstream in(it->path(), std::ios::binary);
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    char buffer[8192];
    // The last, short read sets the fail state but still delivers bytes, so gcount() is tested
    // too; without it the tail of a file, or all of one under 8192 bytes, would not be hashed.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
      for (std::streamsize i = 0; i < in.gcount(); ++i)
        hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    // Relative paths with forward slashes keep the name independent of where the content dir lies.
    files.push_back({it->path().lexically_relative(dir).generic_string(), Hex(hash)});
  }
  // Directory iteration has no set order; sorting makes the header and the difference text
  // repeatable.
  std::sort(files.begin(), files.end(),
            [](const ContentFileHash& a, const ContentFileHash& b) { return a.file < b.file; });
  return files;
}

// Matches by path, not by position. The first pass finds missing and changed files, the second
// those only the current content has.
std::string ContentDifference(const std::vector<ContentFileHash>& recorded,
                              const std::vector<ContentFileHash>& current)
{
  std::string text;
  auto add = [&](const std::string& line) { text += (text.empty() ? "" : "; ") + line; };
  for (const ContentFileHash& file : recorded)
  {
    auto found = std::find_if(current.begin(), current.end(),
                              [&](const ContentFileHash& c) { return c.file == file.file; });
    if (found == current.end())
      add(file.file + " is missing");
    else if (found->hash != file.hash)
      add(file.file + " differs");
  }
  for (const ContentFileHash& file : current)
    if (std::none_of(recorded.begin(), recorded.end(),
                     [&](const ContentFileHash& r) { return r.file == file.file; }))
      add(file.file + " is not in the recorded content");
  return text;
}

// Stops at the first bad line, leaving `record` filled up to there. Lists are appended to, so the
// caller passes a fresh record.
bool ReadInputRecord(const std::filesystem::path& file, InputRecord& record, std::string& error)
{
  std::ifstream in(file);
  if (!in)
  {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::string line;
  long number = 0;
  bool ended = false;
  // Starting at -1 lets frame 0 pass the order check and gives a record without inputs or an end
  // line a length of 0.
  long lastFrame = -1;
  auto fail = [&](const std::string& what)
  {
    error = file.string() + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line))
  {
    ++number;
    if (number == 1)
    {
      if (line != kMagic)
        return fail("not a stitchworks record (wants \"" + std::string(kMagic) + "\")");
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
      w.push_back(word);
    if (w.empty())
      continue;
    const std::string& key = w[0];
    if (ended)
      return fail("'" + key + "' after the end");
    // Shared by touches and ad closes, so the two kinds form one non-decreasing sequence: after a
    // touch in frame 7, an ad close in 7 is fine and one in 6 is refused. Transfer lines stay out
    // of it, since the SDK's answers may come after the run's own last frame.
    auto frameAt = [&](size_t i, long& frame)
    {
      if (!Read(w[i], frame) || frame < 0)
        return false;
      if (frame < lastFrame)
        return false;
      lastFrame = frame;
      return true;
    };
    // The short keys test their form in the condition itself, so a malformed one such as "seed x"
    // falls through to the error at the bottom of the loop.
    if (key == "seed" && w.size() == 2 && Read(w[1], record.seed))
      continue;
    if (key == "levels" && w.size() == 2 && Read(w[1], record.levels) && record.levels >= 0)
      continue;
    if (key == "sdk" && w.size() == 2 && (w[1] == "on" || w[1] == "off"))
    {
      record.withoutSdk = w[1] == "off";
      continue;
    }
    if (key == "ad" && w.size() == 2)
    {
      record.adSwitches.push_back(w[1]);
      continue;
    }
    if (key == "content-file" && w.size() == 3 && w[2].size() == 16)
    {
      record.content.push_back({w[1], w[2]});
      continue;
    }
    if (key == "touch")
    {
      long frame = 0;
      engine::Touch touch;
      const auto phase = w.size() == 8 ? std::find(std::begin(kPhases), std::end(kPhases), w[3])
                                       : std::end(kPhases);
      if (!frameAt(1, frame) || !Read(w[2], touch.fingerId) || phase == std::end(kPhases) ||
          !Read(w[4], touch.position.x) || !Read(w[5], touch.position.y) ||
          !Read(w[6], touch.deltaPosition.x) || !Read(w[7], touch.deltaPosition.y))
        return fail("a touch wants FRAME FINGER PHASE X Y DX DY (frames in order), got '" + line +
                    "'");
      touch.phase = static_cast<engine::TouchPhase>(phase - std::begin(kPhases));
      // Several touches in one frame keep their file order, which is the order the game read them
      // in.
      record.touches[frame].push_back(touch);
      continue;
    }
    if (key == "ad-close")
    {
      long frame = 0;
      if (w.size() != 2 || !frameAt(1, frame))
        return fail("ad-close wants a frame, not before the last one, got '" + line + "'");
      record.adCloses.push_back(frame);
      continue;
    }
    if (key == "network" && w.size() == 2 && w[1] == "recorded")
    {
      record.networkRecorded = true;
      continue;
    }
    if (key == "net-start")
    {
      RecordedTransfer t;
      uint64_t sequence = 0;
      // Numbers must run 1, 2, 3 without gaps, which is what lets an outcome line find its
      // transfer at index sequence - 1.
      if (w.size() != 5 || !Read(w[1], sequence) || sequence != record.transfers.size() + 1 ||
          !Read(w[2], t.startFrame) || t.startFrame < 0 || (w[3] != "Get" && w[3] != "Post"))
        return fail("net-start wants SEQ (the next number) FRAME Get|Post URL, got '" + line + "'");
      t.outcome.sequence = sequence;
      t.outcome.method = w[3] == "Get" ? vela::HttpMethod::Get : vela::HttpMethod::Post;
      t.outcome.url = w[4];
      record.transfers.push_back(std::move(t));
      continue;
    }
    if (key == "net-done")
    {
      uint64_t sequence = 0;
      long frame = 0;
      long status = 0;
      std::string body;
      std::string errorText;
      // The order of these tests matters: the word count comes before the words are used, and the
      // sequence is checked against 1 and the number of started transfers before it serves as an
      // index below.
      const bool read = w.size() == 8 && Read(w[1], sequence) && sequence >= 1 &&
                        sequence <= record.transfers.size() && Read(w[2], frame) && frame >= 0 &&
                        Read(w[3], status) && (w[4] == "now" || w[4] == "later") &&
                        (w[5] == "whole" || w[5] == "too-large" || w[5] == "omitted") &&
                        FromBase64(w[6], body) && FromBase64(w[7], errorText);
      if (!read || record.transfers[sequence - 1].handedOver ||
          frame < record.transfers[sequence - 1].startFrame)
        return fail("net-done wants SEQ (of a started transfer, once) FRAME (not before its "
                    "start) STATUS now|later whole|too-large|omitted BODY ERROR, got '" +
                    line.substr(0, 200) + "'");
      RecordedTransfer& t = record.transfers[sequence - 1];
      // A transfer with no outcome line keeps this false, and the replay then treats it as one
      // that never finishes.
      t.handedOver = true;
      t.omitted = w[5] == "omitted";
      t.outcome.frame = frame;
      t.outcome.status = status;
      t.outcome.atStart = w[4] == "now";
      t.outcome.tooLarge = w[5] == "too-large";
      t.outcome.body = std::move(body);
      t.outcome.errorText = std::move(errorText);
      continue;
    }
    if (key == "end")
    {
      long frames = 0;
      // Frames count from 0, so a last input in frame 9 needs an end of at least 10.
      if (w.size() != 2 || !Read(w[1], frames) || frames <= lastFrame)
        return fail("end wants the run's frame count, past its last input, got '" + line + "'");
      record.frames = frames;
      ended = true;
      continue;
    }
    return fail("unknown or malformed line '" + line + "'");
  }
  if (number == 0)
  {
    error = file.string() + ": empty file, not a stitchworks record";
    return false;
  }
  // Without an end line the run is taken to stop just after its last touch or ad close; transfer
  // lines do not lengthen it.
  if (!ended)
    record.frames = lastFrame + 1;
  return true;
}

// Replaces any file already there. The header is flushed at once, so even a run that dies while
// starting leaves its seed, switches and content hashes.
bool InputRecordWriter::Open(const std::filesystem::path& file, const Options& options,
                             const std::filesystem::path& contentDir, std::string& error)
{
  _out.open(file, std::ios::trunc);
  if (!_out)
  {
    error = file.string() + ": cannot be written";
    return false;
  }
  _out << kMagic << "\nseed " << options.seed << "\nlevels " << options.levels << "\nsdk "
       << (options.withoutSdk ? "off" : "on") << "\n";
  for (const std::string& ad : options.adSwitches)
    _out << "ad " << ad << "\n";
  for (const ContentFileHash& f : HashContent(contentDir))
    _out << "content-file " << f.file << " " << f.hash << "\n";
  _out.flush();
  return static_cast<bool>(_out);
}

void InputRecordWriter::Touches(long frame, const std::vector<engine::Touch>& touches)
{
  // Called with an empty list too, since this is how frames without input are counted: frame 0
  // makes a length of 1. Once EndRun has fixed the length, later frames leave it alone.
  if (!_runEnded)
    _frames = frame + 1;
  for (const engine::Touch& t : touches)
    _out << "touch " << frame << " " << t.fingerId << " " << kPhases[static_cast<size_t>(t.phase)]
         << " " << Number(t.position.x) << " " << Number(t.position.y) << " "
         << Number(t.deltaPosition.x) << " " << Number(t.deltaPosition.y) << "\n";
  if (!touches.empty())
    _out.flush();
}

void InputRecordWriter::AdClose(long frame)
{
  _out << "ad-close " << frame << "\n" << std::flush;
}

void InputRecordWriter::RecordNetwork()
{
  _out << "network recorded\n" << std::flush;
}

// The returned number is the one the outcome line must carry for the reader to accept it. The URL
// is escaped because the reader splits lines at blanks and wants exactly five words.
uint64_t InputRecordWriter::Started(vela::HttpMethod method, const std::string& url, long frame)
{
  _out << "net-start " << ++_started << " " << frame << " " << vela::HttpMethodName(method) << " "
       << UrlWord(url) << "\n"
       << std::flush;
  return _started;
}

void InputRecordWriter::HandedOver(const vela::TransferOutcome& o)
{
  // A body of exactly kMaxJournalBody (8 << 20 = 8388608 bytes) is still kept. Omitted wins over
  // too-large in the line, and the body is then written as "-".
  const bool omitted = o.body.size() > kMaxJournalBody;
  _out << "net-done " << o.sequence << " " << o.frame << " " << o.status << " "
       << (o.atStart ? "now" : "later") << " "
       << (omitted      ? "omitted"
           : o.tooLarge ? "too-large"
                        : "whole")
       << " " << (omitted ? "-" : Base64(o.body)) << " " << Base64(o.errorText) << "\n"
       << std::flush;
}

// Answers are matched by start order alone, so the replay must start its transfers in the recorded
// order. On a disagreement the reason is kept for Mismatch() and a Replayed with nothing filled in
// is returned.
vela::TransferTap::Replayed ReplayJournal::Replay(vela::HttpMethod method, const std::string& url,
                                                  long frame)
{
  Replayed replayed;
  const size_t index = _next++;
  const std::string asked = std::string(vela::HttpMethodName(method)) + " " + UrlWord(url);
  auto mismatch = [&](const std::string& what)
  {
    if (_mismatch.empty())
      _mismatch = "transfer #" + std::to_string(index + 1) + " (" + asked + ", frame " +
                  std::to_string(frame) + ") " + what;
    return replayed;
  };
  // After one disagreement the positions no longer line up, so later transfers are not compared
  // and the first message stands.
  if (!_mismatch.empty())
    return replayed;
  if (index >= _transfers.size())
    return mismatch("is not in the record, which holds " + std::to_string(_transfers.size()) +
                    " transfer(s)");
  const RecordedTransfer& t = _transfers[index];
  // The recorded URL was escaped when it was written, so only the live one goes through UrlWord
  // before the comparison.
  const std::string recorded =
      std::string(vela::HttpMethodName(t.outcome.method)) + " " + t.outcome.url;
  if (recorded != asked)
    return mismatch("does not match the record's, " + recorded + " started in frame " +
                    std::to_string(t.startFrame));
  if (t.omitted)
    return mismatch("had an answer larger than a record keeps (" + std::to_string(kMaxJournalBody) +
                    " bytes)");
  // The recorded run ended with this transfer in flight, so the replay must not invent an answer
  // for it.
  if (!t.handedOver)
  {
    replayed.kind = Replayed::Kind::Never;
    return replayed;
  }
  replayed.kind = Replayed::Kind::Outcome;
  replayed.outcome = t.outcome;
  return replayed;
}

// Meant for after the replay's last frame: `_next` counts the starts so far, so during the run it
// simply names the next one expected.
std::string ReplayJournal::Unstarted() const
{
  if (_next >= _transfers.size())
    return {};
  const RecordedTransfer& t = _transfers[_next];
  return "transfer #" + std::to_string(_next + 1) + " of the record (" +
         vela::HttpMethodName(t.outcome.method) + " " + t.outcome.url + ", frame " +
         std::to_string(t.startFrame) + ") was never started";
}

// Acts only on a queue that is already registered; RunReplay calls it after building the scene.
// Without one the seed is dropped and the result is false.
bool SeedSdkRetries(uint64_t seed)
{
  vela::EventQueue* queue = vela::EventQueue::Registered();
  if (queue)
    queue->SetRetrySeed(seed);
  return queue != nullptr;
}

// A writer that did not open a file writes nothing here. A crash skips this line, which is why the
// reader can work out a length without it.
InputRecordWriter::~InputRecordWriter()
{
  if (_out.is_open())
    _out << "end " << _frames << "\n" << std::flush;
}

// Three results are possible: no record asked for (ok, empty pointer), a failed open (not ok), or
// an open writer.
OpenedRecord OpenRunRecord(const Options& options, const char* command, NetworkTapScope& tap,
                           std::ostream& err)
{
  OpenedRecord opened;
  if (options.recordFile.empty())
    return opened;
  std::string error;
  auto record = std::make_shared<InputRecordWriter>();
  if (!record->Open(options.recordFile, options, ResolveContentDir(options), error))
  {
    err << "stitchworks " << command << ": --record: " << error << "\n";
    opened.ok = false;
    return opened;
  }
  if (!options.withoutSdk)
  {
    // Written before the tap is set, so this line comes ahead of the first transfer. A replay uses
    // the recorded answers only when it finds it.
    record->RecordNetwork();
    // The tap shares ownership with the caller, so the writer, and with it the end line, lasts
    // until the last owner lets go.
    tap.Set(record);
  }
  opened.record = std::move(record);
  return opened;
}

} // namespace app
