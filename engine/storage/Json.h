#pragma once

// JSON for plain records: compact text, members in the order the record lists them.
//
// Declare a record once, at namespace scope (the namespace of the type, or any namespace that
// encloses it), listing its public fields in declaration order:
//
//   struct SaveData
//   {
//     int currentLevelId = -999;
//     std::vector<int> playedLevelIds;
//   };
//   STITCHWORKS_JSON_RECORD(SaveData, currentLevelId, playedLevelIds)
//
// or, where the JSON names differ from the field names:
//
//   STITCHWORKS_JSON_RECORD_NAMED(UserData, (UserId, "user_id"), (AmountSession, "amount_session"))
//
// A derived record lists the base's fields it wants written as well (in the order they are to
// appear); a derived type without its own declaration has no JSON form.
//
// clang-format off
//   std::string text = engine::Json::ToJson(save);  // {"currentLevelId":-999,"playedLevelIds":[]}
//   SaveData back;                                  // construction defaults
//   std::string error;
//   if (!engine::Json::FromJson(text, back, &error))
//     Log::Warning("SaveData: " + error);           // names the field or the position
// clang-format on
//
// Forms, written and read:
//   bool                  true / false
//   integers, enums       decimal integers (enums as their underlying value); reading checks range
//   float, double         numbers; a float is written as the shortest text that reads back to the
//                         same float (0.1f -> 0.1; every finite float reads back exactly);
//                         integers read as floats; NaN and infinities are written as null,
//                         which reads back as a wrong type
//   std::string           strings (UTF-8)
//   std::vector<T>        arrays
//   std::map<string, T>   objects, in key order
//   std::optional<T>      null when empty; null reads back as empty
//   engine::Json::Value   any JSON, passed through as it stands
//   records               objects
//
// Reading: keys the record does not list are ignored; listed keys that are missing keep the value
// `out` already holds (its defaults); a value of another form (null included, except for an
// optional) fails. Failures return false with a message such as
// `playedLevelIds[2]: expected an integer, found string` or
// `not valid JSON: parse error at line 1, column 3: ...`, and leave `out` untouched. Nothing here
// throws.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::Json
{

// The document type: objects keep their members in insertion order.
using Value = nlohmann::ordered_json;

// The deepest nesting of arrays and objects that Parse accepts.
inline constexpr size_t kMaxDepth = 256;

// Parses JSON text. Empty (and `error` set, naming the position) when the text is not JSON or
// nests deeper than kMaxDepth.
std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);
// Compact text. Strings that are not valid UTF-8 have the bad bytes replaced by U+FFFD.
std::string Dump(const Value& value);
// Compact text; false (and `error` set) when a string is not valid UTF-8.
bool Dump(const Value& value, std::string& out, std::string* error);

namespace detail
{
template <class T> struct IsVector : std::false_type
{
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
{
};
template <class T> struct IsStringMap : std::false_type
{
};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type
{
};
template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};
template <class> inline constexpr bool kAlwaysFalse = false;

struct NullVisitor
{
  template <class M> void operator()(const char*, M&) const {}
};

template <class T>
concept Record = requires(T& record, NullVisitor visit)
{
  StitchworksJsonVisit(record, visit);
};

// Where a read is, for messages ("geo.city", "levels[3]"), and what went wrong.
struct ReadContext
{
  std::string path;
  std::string error;
};

double ShortestFloat(float value);
bool Fail(ReadContext& context, const char* expected, const Value& found);
bool FailRange(ReadContext& context, const Value& found, const char* target);

template <class T> void Write(const T& value, Value& out)
{
  if constexpr (std::is_same_v<T, bool>)
    out = value;
  else if constexpr (std::is_enum_v<T>)
    out = static_cast<std::underlying_type_t<T>>(value);
  else if constexpr (std::is_integral_v<T>)
    out = value;
  else if constexpr (std::is_same_v<T, float>)
    out = ShortestFloat(value);
  else if constexpr (std::is_floating_point_v<T>)
    out = static_cast<double>(value);
  else if constexpr (std::is_same_v<T, std::string>)
    out = value;
  else if constexpr (std::is_same_v<T, Value>)
    out = value;
  else if constexpr (IsOptional<T>::value)
  {
    if (value)
      Write(*value, out);
    else
      out = nullptr;
  }
  else if constexpr (IsVector<T>::value)
  {
    out = Value::array();
    for (const auto& item : value) // a const std::vector<bool> hands out plain bools
      Write(item, out.emplace_back());
  }
  else if constexpr (IsStringMap<T>::value)
  {
    out = Value::object();
    for (const auto& [key, item] : value)
      Write(item, out[key]);
  }
  else if constexpr (Record<T>)
  {
    out = Value::object();
    StitchworksJsonVisit(value, [&out](const char* name, const auto& member)
                         { Write(member, out[name]); });
  }
  else
    static_assert(kAlwaysFalse<T>, "no JSON form for this type: declare it with "
                                   "STITCHWORKS_JSON_RECORD or STITCHWORKS_JSON_RECORD_NAMED");
}

template <class T> bool ReadInteger(const Value& in, T& out, ReadContext& context)
{
  if (!in.is_number_integer())
    return Fail(context, "an integer", in);
  if (in.is_number_unsigned())
  {
    const auto n = in.get<std::uint64_t>();
    if (!std::in_range<T>(n))
      return FailRange(context, in, sizeof(T) == 8 ? "a 64-bit integer" : "a 32-bit integer");
    out = static_cast<T>(n);
    return true;
  }
  const auto n = in.get<std::int64_t>();
  if (!std::in_range<T>(n))
    return FailRange(context, in, sizeof(T) == 8 ? "a 64-bit integer" : "a 32-bit integer");
  out = static_cast<T>(n);
  return true;
}

template <class T> bool Read(const Value& in, T& out, ReadContext& context)
{
  if constexpr (std::is_same_v<T, bool>)
  {
    if (!in.is_boolean())
      return Fail(context, "true or false", in);
    out = in.get<bool>();
    return true;
  }
  else if constexpr (std::is_enum_v<T>)
  {
    std::underlying_type_t<T> n{};
    if (!ReadInteger(in, n, context))
      return false;
    out = static_cast<T>(n);
    return true;
  }
  else if constexpr (std::is_integral_v<T>)
    return ReadInteger(in, out, context);
  else if constexpr (std::is_floating_point_v<T>)
  {
    if (!in.is_number())
      return Fail(context, "a number", in);
    const double d = in.get<double>();
    if constexpr (std::is_same_v<T, float>)
    {
      // Text a little above FLT_MAX (its own shortest form 3.4028235e+38 among it) still rounds
      // to FLT_MAX; only what would round to infinity is out of range.
      constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
      if (!(std::fabs(d) < kRoundsToInfinity))
        return FailRange(context, in, "a float");
      constexpr float kMax = std::numeric_limits<float>::max();
      if (std::fabs(d) > static_cast<double>(kMax))
        out = d > 0 ? kMax : -kMax;
      else
        out = static_cast<float>(d);
    }
    else
    {
      if (!std::isfinite(d))
        return FailRange(context, in, "a double");
      out = static_cast<T>(d);
    }
    return true;
  }
  else if constexpr (std::is_same_v<T, std::string>)
  {
    if (!in.is_string())
      return Fail(context, "a string", in);
    out = in.get_ref<const std::string&>();
    return true;
  }
  else if constexpr (std::is_same_v<T, Value>)
  {
    out = in;
    return true;
  }
  else if constexpr (IsOptional<T>::value)
  {
    if (in.is_null())
    {
      out.reset();
      return true;
    }
    if (!out)
      out.emplace();
    return Read(in, *out, context);
  }
  else if constexpr (IsVector<T>::value)
  {
    if (!in.is_array())
      return Fail(context, "an array", in);
    out.clear();
    out.reserve(in.size());
    const size_t mark = context.path.size();
    for (size_t i = 0; i < in.size(); ++i)
    {
      typename T::value_type item{};
      // Appended piece by piece: GCC 12 at -O3 flags `"[" + std::string` with a false -Wrestrict.
      context.path += '[';
      context.path += std::to_string(i);
      context.path += ']';
      if (!Read(in[i], item, context))
        return false;
      context.path.resize(mark);
      out.push_back(std::move(item));
    }
    return true;
  }
  else if constexpr (IsStringMap<T>::value)
  {
    if (!in.is_object())
      return Fail(context, "an object", in);
    out.clear();
    const size_t mark = context.path.size();
    for (const auto& [key, item] : in.items())
    {
      typename T::mapped_type value{};
      context.path += '[';
      context.path += Value(key).dump();
      context.path += ']';
      if (!Read(item, value, context))
        return false;
      context.path.resize(mark);
      out.insert_or_assign(key, std::move(value));
    }
    return true;
  }
  else if constexpr (Record<T>)
  {
    if (!in.is_object())
      return Fail(context, "an object", in);
    bool ok = true;
    StitchworksJsonVisit(out,
                         [&](const char* name, auto& member)
                         {
                           if (!ok)
                             return;
                           const auto it = in.find(name);
                           if (it == in.end())
                             return;
                           const size_t mark = context.path.size();
                           if (mark > 0)
                             context.path += '.';
                           context.path += name;
                           ok = Read(*it, member, context);
                           if (ok)
                             context.path.resize(mark);
                         });
    return ok;
  }
  else
    static_assert(kAlwaysFalse<T>, "no JSON form for this type: declare it with "
                                   "STITCHWORKS_JSON_RECORD or STITCHWORKS_JSON_RECORD_NAMED");
}
} // namespace detail

// The document form of a value.
template <class T> Value ToValue(const T& value)
{
  Value out;
  detail::Write(value, out);
  return out;
}

// Compact JSON text. Strings that are not valid UTF-8 have the bad bytes replaced by U+FFFD; use
// the overload below where that must be reported instead.
template <class T> std::string ToJson(const T& value)
{
  return Dump(ToValue(value));
}

// Compact JSON text into `out`; false (and `error` set) when a string is not valid UTF-8.
template <class T> bool ToJson(const T& value, std::string& out, std::string* error)
{
  return Dump(ToValue(value), out, error);
}

// Reads a document into `out`. Missing members keep what `out` holds; on failure `out` is left
// untouched and `error` (when given) names the field.
template <class T> bool FromValue(const Value& in, T& out, std::string* error = nullptr)
{
  detail::ReadContext context;
  T result = out;
  if (!detail::Read(in, result, context))
  {
    if (error)
      *error = std::move(context.error);
    return false;
  }
  out = std::move(result);
  return true;
}

// Reads JSON text into `out`, as FromValue; text that is not JSON fails naming the position.
template <class T> bool FromJson(std::string_view text, T& out, std::string* error = nullptr)
{
  auto value = Parse(text, error);
  return value && FromValue(*value, out, error);
}

// The largest file ReadFile reads: far above any settings or content file.
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;

// The whole of a regular file of at most `maxBytes`, or empty with `error` saying why ("cannot
// be read (...)", "is not a regular file", "is larger than N bytes"). A FIFO, a device or a
// folder given in the place of a file is refused without reading from it, so it can neither
// hang the reader nor fill its memory.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    size_t maxBytes = kMaxFileBytes);

// Reads a JSON file into `out` as FromJson does; `error` starts with the file's path
// ("<path>: cannot be read", "<path>: is not a regular file", "<path>: levels[2]: expected ...").
template <class T>
bool FromJsonFile(const std::filesystem::path& path, T& out, std::string* error = nullptr)
{
  std::string problem;
  const std::optional<std::string> text = ReadFile(path, &problem);
  if (text && FromJson(*text, out, &problem))
    return true;
  if (error)
    *error = path.string() + ": " + problem;
  return false;
}

} // namespace engine::Json

// --- Record declarations ------------------------------------------------------------------------

#define STITCHWORKS_JSON_DETAIL_PARENS ()
// Nested rescans, enough to walk a list of 256 record fields.
#define STITCHWORKS_JSON_DETAIL_EXPAND(...)                                                        \
  STITCHWORKS_JSON_DETAIL_EXPAND4(STITCHWORKS_JSON_DETAIL_EXPAND4(                                 \
      STITCHWORKS_JSON_DETAIL_EXPAND4(STITCHWORKS_JSON_DETAIL_EXPAND4(__VA_ARGS__))))
#define STITCHWORKS_JSON_DETAIL_EXPAND4(...)                                                       \
  STITCHWORKS_JSON_DETAIL_EXPAND3(STITCHWORKS_JSON_DETAIL_EXPAND3(                                 \
      STITCHWORKS_JSON_DETAIL_EXPAND3(STITCHWORKS_JSON_DETAIL_EXPAND3(__VA_ARGS__))))
#define STITCHWORKS_JSON_DETAIL_EXPAND3(...)                                                       \
  STITCHWORKS_JSON_DETAIL_EXPAND2(STITCHWORKS_JSON_DETAIL_EXPAND2(                                 \
      STITCHWORKS_JSON_DETAIL_EXPAND2(STITCHWORKS_JSON_DETAIL_EXPAND2(__VA_ARGS__))))
#define STITCHWORKS_JSON_DETAIL_EXPAND2(...)                                                       \
  STITCHWORKS_JSON_DETAIL_EXPAND1(STITCHWORKS_JSON_DETAIL_EXPAND1(                                 \
      STITCHWORKS_JSON_DETAIL_EXPAND1(STITCHWORKS_JSON_DETAIL_EXPAND1(__VA_ARGS__))))
#define STITCHWORKS_JSON_DETAIL_EXPAND1(...) __VA_ARGS__

// Applies `macro` to every argument (256 of them at least).
#define STITCHWORKS_JSON_DETAIL_FOR_EACH(macro, ...)                                               \
  __VA_OPT__(                                                                                      \
      STITCHWORKS_JSON_DETAIL_EXPAND(STITCHWORKS_JSON_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define STITCHWORKS_JSON_DETAIL_FOR_EACH_STEP(macro, first, ...)                                   \
  macro(first) __VA_OPT__(                                                                         \
      STITCHWORKS_JSON_DETAIL_FOR_EACH_AGAIN STITCHWORKS_JSON_DETAIL_PARENS(macro, __VA_ARGS__))
#define STITCHWORKS_JSON_DETAIL_FOR_EACH_AGAIN() STITCHWORKS_JSON_DETAIL_FOR_EACH_STEP

#define STITCHWORKS_JSON_DETAIL_FIELD(member) visit(#member, record.member);
#define STITCHWORKS_JSON_DETAIL_NAMED_FIELD(pair) STITCHWORKS_JSON_DETAIL_NAMED_FIELD_OF pair
#define STITCHWORKS_JSON_DETAIL_NAMED_FIELD_OF(member, name) visit(name, record.member);

#define STITCHWORKS_JSON_DETAIL_VISIT(Type)                                                        \
  template <class StitchworksRecord, class StitchworksVisit>                                       \
  requires std::is_same_v<std::remove_const_t<StitchworksRecord>, Type>                            \
  [[maybe_unused]] void StitchworksJsonVisit(StitchworksRecord& record, StitchworksVisit&& visit)

// Declares the JSON form of `Type`: its listed public fields, named as the fields are.
#define STITCHWORKS_JSON_RECORD(Type, ...)                                                         \
  STITCHWORKS_JSON_DETAIL_VISIT(Type)                                                              \
  {                                                                                                \
    STITCHWORKS_JSON_DETAIL_FOR_EACH(STITCHWORKS_JSON_DETAIL_FIELD, __VA_ARGS__)                   \
  }

// Declares the JSON form of `Type` from (field, "json name") pairs.
#define STITCHWORKS_JSON_RECORD_NAMED(Type, ...)                                                   \
  STITCHWORKS_JSON_DETAIL_VISIT(Type)                                                              \
  {                                                                                                \
    STITCHWORKS_JSON_DETAIL_FOR_EACH(STITCHWORKS_JSON_DETAIL_NAMED_FIELD, __VA_ARGS__)             \
  }
