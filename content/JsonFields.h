#pragma once

// Typed, path-aware reads of designer JSON for the content loaders: every problem becomes a
// ContentError naming the file and the field path.

#include "content/ContentError.h"
#include "engine/math/Color.h"
#include "engine/storage/Json.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace content::detail
{
using Value = engine::Json::Value;

// Gives the type only, for the "found ..." part of messages. Floats and integers are told apart so
// that 2.5 in an integer field reads "expected an integer, found a number".
inline std::string Describe(const Value& v)
{
  switch (v.type())
  {
  case Value::value_t::null:
    return "null";
  case Value::value_t::object:
    return "an object";
  case Value::value_t::array:
    return "an array";
  case Value::value_t::string:
    return "a string";
  case Value::value_t::boolean:
    return "a boolean";
  case Value::value_t::number_integer:
  case Value::value_t::number_unsigned:
    return "an integer";
  case Value::value_t::number_float:
    return "a number";
  default:
    return "something else";
  }
}

// Error collection for one file.
struct FileContext
{
  std::string file;
  // Owned by the caller and must outlive the context; several files can add to the same list.
  std::vector<ContentError>& errors;
  void Error(const std::string& field, const std::string& message)
  {
    errors.push_back({file, field, message});
  }
};

// "wound" and "size" give "wound.size"; at the root of a file the path is empty and the key stands
// alone.
inline std::string Join(const std::string& path, const std::string& key)
{
  return path.empty() ? key : path + "." + key;
}

// The members of one JSON object: typed reads by key, and at the end a report of keys nobody
// asked for (a misspelt field name would otherwise be silently ignored).
class Fields
{
public:
  // The value and the context are kept by reference and used again in the destructor, so both must
  // outlive this object. A value that is not an object gives one error here; Find then returns
  // null without adding more.
  Fields(const Value& value, std::string path, FileContext& context)
      : _value(value), _path(std::move(path)), _context(context)
  {
    _valid = value.is_object();
    if (!_valid)
      _context.Error(_path, "expected an object, found " + Describe(value));
  }
  // Every read must be done by now, since a key not yet asked for is reported. Only this object's
  // own keys are checked: a nested object needs a Fields of its own.
  ~Fields()
  {
    if (!_valid)
      return;
    for (const auto& item : _value.items())
      if (!_used.count(item.key()))
        _context.Error(Join(_path, item.key()), "unknown field");
  }
  // A copy would report the unknown keys a second time from its own destructor.
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  bool valid() const { return _valid; }
  std::string Path(const char* key) const { return Join(_path, key); }
  void Error(const char* key, const std::string& message) { _context.Error(Path(key), message); }
  FileContext& context() { return _context; }

  // The member, or null (with an error when required).
  const Value* Find(const char* key, bool required)
  {
    if (!_valid)
      return nullptr;
    // Marked whether or not the key exists or has the right type, so a badly typed member is not
    // also called unknown.
    _used.insert(key);
    // A member holding JSON null counts as present, so the typed reads refuse it as a wrong type
    // even when it is optional.
    const auto it = _value.find(key);
    if (it == _value.end())
    {
      if (required)
        Error(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  // False covers both an absent optional member, which adds no error, and a bad one, which does.
  bool Int(const char* key, int& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    // 2.0 is refused too, because the parser stores it as a float.
    if (!v->is_number_integer())
      return Wrong(key, "an integer", *v);
    // Read in 64 bits so that a value such as 3000000000 can be compared with the limits before it
    // is narrowed.
    const auto n = v->get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    {
      Error(key, "out of the 32-bit integer range");
      return false;
    }
    out = static_cast<int>(n);
    return true;
  }
  bool Float(const char* key, float& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    // Integers pass as well, so designers may write 3 for 3.0.
    if (!v->is_number())
      return Wrong(key, "a number", *v);
    out = v->get<float>();
    return true;
  }
  bool Bool(const char* key, bool& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_boolean())
      return Wrong(key, "true or false", *v);
    out = v->get<bool>();
    return true;
  }
  bool String(const char* key, std::string& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_string())
      return Wrong(key, "a string", *v);
    out = v->get<std::string>();
    return true;
  }
  bool Strings(const char* key, std::vector<std::string>& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    if (!v->is_array())
      return Wrong(key, "an array of strings", *v);
    // Collected aside so that a bad element halfway leaves `out` as it was.
    std::vector<std::string> items;
    for (size_t i = 0; i < v->size(); ++i)
    {
      if (!(*v)[i].is_string())
      {
        _context.Error(Path(key) + "[" + std::to_string(i) + "]",
                       "expected a string, found " + Describe((*v)[i]));
        return false;
      }
      items.push_back((*v)[i].get<std::string>());
    }
    out = std::move(items);
    return true;
  }
  template <int N> bool Vector(const char* key, glm::vec<N, float>& out, bool required = true)
  {
    const Value* v = Find(key, required);
    if (!v)
      return false;
    // The length and all elements are checked before anything is written, so `out` is never half
    // filled.
    const bool shaped =
        v->is_array() && v->size() == static_cast<size_t>(N) &&
        std::all_of(v->begin(), v->end(), [](const Value& e) { return e.is_number(); });
    // The temporary message text lives until the call to Wrong has returned, so passing its
    // c_str() is fine.
    if (!shaped)
      return Wrong(key, ("an array of " + std::to_string(N) + " numbers").c_str(), *v);
    for (int i = 0; i < N; ++i)
      out[i] = (*v)[static_cast<size_t>(i)].get<float>();
    return true;
  }
  bool Colour(const char* key, engine::Color& out, bool required = true)
  {
    std::string text;
    if (!String(key, text, required))
      return false;
    const auto colour = engine::ParseHtmlColor(text);
    if (!colour)
    {
      Error(key, "\"" + text + "\" is not an HTML colour (\"#RRGGBB\" or a colour name)");
      return false;
    }
    out = *colour;
    return true;
  }
  // A number in [lo, hi].
  bool FloatIn(const char* key, float& out, float lo, float hi, bool required = true)
  {
    // Read into a copy so that an out-of-range number never reaches `out`. The caller's default is
    // not checked when the member is absent.
    float value = out;
    if (!Float(key, value, required))
      return false;
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(value >= lo && value <= hi))
    {
      Error(key,
            "must lie between " + Number(lo) + " and " + Number(hi) + ", found " + Number(value));
      return false;
    }
    out = value;
    return true;
  }
  // A number above `lo`.
  bool FloatAbove(const char* key, float& out, float lo, bool required = true)
  {
    float value = out;
    if (!Float(key, value, required))
      return false;
    // `lo` itself is refused: with a limit of 0, a value of 0 is an error.
    if (!(value > lo))
    {
      Error(key, "must be above " + Number(lo) + ", found " + Number(value));
      return false;
    }
    out = value;
    return true;
  }
  // An integer in [lo, hi].
  bool IntIn(const char* key, int& out, int lo, int hi, bool required = true)
  {
    int value = out;
    if (!Int(key, value, required))
      return false;
    if (value < lo || value > hi)
    {
      Error(key, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi) +
                     ", found " + std::to_string(value));
      return false;
    }
    out = value;
    return true;
  }
  // Shortens the six decimals of std::to_string for messages: "0.500000" becomes "0.5" and
  // "3.000000" becomes "3". Anything below the sixth decimal is lost, so 0.0000001 shows as "0".
  static std::string Number(float value)
  {
    std::string text = std::to_string(value);
    // Without this test, zeros that belong to a whole number could be cut off.
    if (text.find('.') != std::string::npos)
    {
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.')
        text.pop_back();
    }
    return text;
  }
  // A string naming one of `names`; the result is its index.
  template <size_t N>
  bool Name(const char* key, const std::array<const char*, N>& names, int& out,
            bool required = true)
  {
    std::string text;
    if (!String(key, text, required))
      return false;
    // The match is exact, including case, and the index follows the order of `names`, so
    // reordering that array changes what callers receive.
    for (size_t i = 0; i < N; ++i)
      if (text == names[i])
      {
        out = static_cast<int>(i);
        return true;
      }
    std::string list;
    for (const char* name : names)
      list += (list.empty() ? "" : ", ") + std::string(name);
    Error(key, "\"" + text + "\" is not one of " + list);
    return false;
  }

private:
  // Always returns false, so a read can record the error and leave in one statement.
  bool Wrong(const char* key, const char* expected, const Value& found)
  {
    Error(key, std::string("expected ") + expected + ", found " + Describe(found));
    return false;
  }

  const Value& _value;
  std::string _path;
  FileContext& _context;
  // Keys asked for so far, compared with the object's keys in the destructor.
  std::set<std::string> _used;
  bool _valid = false;
};

// The parsed file `dir`/`file`, or nothing with an error recorded (a missing file only when
// `required`).
std::optional<Value> ReadJsonFile(const std::filesystem::path& dir, const std::string& file,
                                  std::vector<ContentError>& errors, bool required = true);

// One content file read as one object. When the file is missing, cannot be parsed or is not an
// object, the error is recorded and valid() is false. The root's unknown-field report goes to the
// file's errors when this goes.
class ObjectFile
{
public:
  ObjectFile(const std::filesystem::path& dir, const std::string& file,
             std::vector<ContentError>& errors)
      : _context{file, errors}, _value(ReadJsonFile(dir, file, errors))
  {
    if (_value)
      _root.emplace(*_value, "", _context);
  }

  bool valid() const { return _root && _root->valid(); }
  // Only while valid().
  Fields& root() { return *_root; }
  FileContext& context() { return _context; }

private:
  FileContext _context;
  std::optional<Value> _value;
  std::optional<Fields> _root;
};

// "path[i]", the path of one item of an array.
inline std::string Indexed(const std::string& path, size_t i)
{
  return path + "[" + std::to_string(i) + "]";
}

// A required non-empty array member; null (with an error, naming what the items are when `of` is
// given) otherwise.
inline const Value* Items(Fields& f, const char* key, const char* of = nullptr)
{
  const Value* v = f.Find(key, true);
  if (!v)
    return nullptr;
  if (!v->is_array() || v->empty())
  {
    f.Error(key, of ? std::string("expected a non-empty array of ") + of
                    : std::string("expected a non-empty array"));
    return nullptr;
  }
  return v;
}

} // namespace content::detail
