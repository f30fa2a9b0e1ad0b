#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/storage/Json.h"

#include <optional>
#include <string>

namespace engine
{
class Object;
class Scene;
} // namespace engine

namespace Brisk
{

// Axis-aligned box in world space.
struct Bounds
{
  engine::Vec3 center{0.0f};
  engine::Vec3 size{0.0f};

  engine::Vec3 extents() const { return size * 0.5f; }
  engine::Vec3 min() const { return center - extents(); }
  engine::Vec3 max() const { return center + extents(); }
  void Encapsulate(const Bounds& other);
};

class Helper
{
public:
  // Compact JSON of a record declared with STITCHWORKS_JSON_RECORD, fields in declaration order.
  template <class T> static std::string Serialize(const T& toSerialize)
  {
    return engine::Json::ToJson(toSerialize);
  }
  // The record read back; empty (and `error` set) when the text is not such a record.
  template <class T>
  static std::optional<T> Deserialize(const std::string& toDeserialize,
                                      std::string* error = nullptr)
  {
    T out{};
    if (!engine::Json::FromJson(toDeserialize, out, error))
      return std::nullopt;
    return out;
  }

  // World bounds enclosing every mesh renderer on the object and its active descendants, from
  // the first one found; the empty box at the origin when there is none.
  static Bounds CalculateCumulativeBounds(const engine::Object& object);
  // The same over every mesh renderer below the object, inactive ones included when asked;
  // empty when there is none.
  static std::optional<Bounds> RendererBounds(const engine::Object& object, bool includeInactive);
  // The box's edges among the scene's drawing aids (DebugShapes) for `duration` seconds; the
  // window shows them with F3.
  static void DrawDebugBounds(engine::Scene& scene, const Bounds& bounds,
                              const engine::Color& color, float duration);
};

} // namespace Brisk
