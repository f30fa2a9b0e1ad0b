#include "app/InputRecord.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace app
{
namespace
{
constexpr const char* kMagic = "stitchworks-record 1";
constexpr const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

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
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
      for (std::streamsize i = 0; i < in.gcount(); ++i)
        hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    files.push_back({it->path().lexically_relative(dir).generic_string(), Hex(hash)});
  }
  std::sort(files.begin(), files.end(),
            [](const ContentFileHash& a, const ContentFileHash& b) { return a.file < b.file; });
  return files;
}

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
    auto frameAt = [&](size_t i, long& frame)
    {
      if (!Read(w[i], frame) || frame < 0)
        return false;
      if (frame < lastFrame)
        return false;
      lastFrame = frame;
      return true;
    };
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
    if (key == "end")
    {
      long frames = 0;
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
  if (!ended)
    record.frames = lastFrame + 1;
  return true;
}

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

InputRecordWriter::~InputRecordWriter()
{
  if (_out.is_open())
    _out << "end " << _frames << "\n" << std::flush;
}

} // namespace app
