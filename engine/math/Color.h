#pragma once

#include <optional>
#include <string_view>

namespace engine
{

// Linear RGBA colour, each channel nominally in [0, 1].
struct Color
{
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha)
  {
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// HTML colour strings: a leading '#' followed by RGB, RRGGBB, RGBA or RRGGBBAA hexadecimal digits
// (the '#' is required: "811F1F" does not parse), or a colour name ("red", "cyan", "blue",
// "darkblue", "lightblue", "purple", "yellow", "lime", "fuchsia", "white", "silver", "grey",
// "gray", "black", "orange", "brown", "maroon", "green", "olive", "navy", "teal", "aqua",
// "magenta"). Empty when the text does not parse.
std::optional<Color> ParseHtmlColor(std::string_view text);

} // namespace engine
