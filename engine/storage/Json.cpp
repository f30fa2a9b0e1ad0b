#include "engine/storage/Json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::Json
{
namespace
{
// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest names the place.
std::string WithoutPrefix(const char* what)
{
  std::string_view text(what);
  if (!text.empty() && text.front() == '[')
  {
    const auto end = text.find("] ");
    if (end != std::string_view::npos)
      text.remove_prefix(end + 2);
  }
  return std::string(text);
}

std::string Describe(const Value& value)
{
  switch (value.type())
  {
  case Value::value_t::number_integer:
  case Value::value_t::number_unsigned:
  case Value::value_t::number_float:
    return "number " + value.dump();
  case Value::value_t::boolean:
    return value.dump();
  default:
    return value.type_name();
  }
}

// The offset of the first bracket that opens a level past kMaxDepth, outside strings.
std::optional<size_t> TooDeepAt(std::string_view text)
{
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i)
  {
    const char c = text[i];
    if (inString)
    {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    }
    else if (c == '"')
      inString = true;
    else if (c == '[' || c == '{')
    {
      if (++depth > kMaxDepth)
        return i;
    }
    else if ((c == ']' || c == '}') && depth > 0)
      --depth;
  }
  return std::nullopt;
}

std::string Where(const std::string& path)
{
  return path.empty() ? "the top-level value" : path;
}
} // namespace

std::optional<Value> Parse(std::string_view text, std::string* error)
{
  // The reader takes a NUL byte for the end of the text: whatever follows one would go unread.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
  {
    if (error)
      *error = "not valid JSON: a NUL byte at byte " + std::to_string(nul + 1);
    return std::nullopt;
  }
  // Reading and writing a document walk it recursively: a deep one would overflow the stack.
  if (const auto deep = TooDeepAt(text))
  {
    if (error)
      *error = "not valid JSON: nested deeper than " + std::to_string(kMaxDepth) +
               " levels at byte " + std::to_string(*deep + 1);
    return std::nullopt;
  }
  try
  {
    return Value::parse(text.begin(), text.end(), nullptr, true, false);
  }
  catch (const Value::exception& e)
  {
    if (error)
      *error = "not valid JSON: " + WithoutPrefix(e.what());
    return std::nullopt;
  }
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error,
                                    size_t maxBytes)
{
  const auto fail = [&](const std::string& why) -> std::optional<std::string>
  {
    if (error)
      *error = why;
    return std::nullopt;
  };
  const auto failErrno = [&]
  { return fail(std::string("cannot be read (") + std::strerror(errno) + ")"); };
  const auto tooLarge = [&]
  { return fail("is larger than " + std::to_string(maxBytes) + " bytes"); };
  // Opened without waiting (a FIFO would block the open itself), then checked for what it is.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return failErrno();
  struct Closer
  {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat info
  {
  };
  if (fstat(fd, &info) != 0)
    return failErrno();
  if (!S_ISREG(info.st_mode))
    return fail("is not a regular file");
  if (static_cast<uint64_t>(info.st_size) > maxBytes)
    return tooLarge();
  std::string text;
  char chunk[65536];
  while (true)
  {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return failErrno();
    if (n == 0)
      break;
    // A file that grows while it is read is held to the cap too.
    if (text.size() + static_cast<size_t>(n) > maxBytes)
      return tooLarge();
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

std::string Dump(const Value& value)
{
  return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

bool Dump(const Value& value, std::string& out, std::string* error)
{
  try
  {
    out = value.dump(-1, ' ', false, Value::error_handler_t::strict);
    return true;
  }
  catch (const Value::exception& e)
  {
    if (error)
      *error = "cannot write JSON: " + WithoutPrefix(e.what());
    return false;
  }
}

namespace detail
{
double ShortestFloat(float value)
{
  if (!std::isfinite(value))
    return static_cast<double>(value);
  // The shortest decimal that reads back as this float, as a double: the writer then prints
  // that decimal rather than the float's exact binary value widened to double digits.
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = 0.0;
  std::from_chars(buffer, written.ptr, shortest);
  // Reading goes text -> double -> float, and that double rounding can land on a neighbour
  // (one float in the whole range, 0x15AE43FD, does): such a float is written exactly instead.
  if (static_cast<float>(shortest) != value)
    return static_cast<double>(value);
  return shortest;
}

bool Fail(ReadContext& context, const char* expected, const Value& found)
{
  context.error = Where(context.path) + ": expected " + expected + ", found " + Describe(found);
  return false;
}

bool FailRange(ReadContext& context, const Value& found, const char* target)
{
  context.error = Where(context.path) + ": " + found.dump() + " is out of range for " + target;
  return false;
}
} // namespace detail

} // namespace engine::Json
