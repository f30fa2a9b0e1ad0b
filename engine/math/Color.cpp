/*
 * Parses HTML colour text into a Color. A leading '#' commits ParseHtmlColor to the hexadecimal
 * path, which yields a colour or fails without trying the names; other text is compared with the
 * name table. Both paths scale 8-bit channel values to [0, 1] through Channel.
 */
#include "engine/math/Color.h"

#include <array>
#include <cstdint>

namespace engine
{
namespace
{
struct NamedColor
{
  std::string_view name;
  std::uint32_t rgb;
};

// The HTML names, with their standard HTML/CSS values.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x00008B},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
}};

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  // Marks a character that is no hexadecimal digit; callers must test for it before using the
  // value.
  return -1;
}

char Lower(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  return true;
}

float Channel(int byte)
{
  return static_cast<float>(byte) / 255.0f;
}
} // namespace

std::optional<Color> ParseHtmlColor(std::string_view text)
{
  if (!text.empty() && text.front() == '#')
  {
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
      return std::nullopt;
    // One digit per channel (RGB, RGBA) stands for that digit twice: "#F80" is "#FF8800".
    const size_t width = n <= 4 ? 1 : 2;
    // Alpha starts at 255, so the 3- and 6-digit forms come out opaque.
    int channels[4] = {0, 0, 0, 255};
    // The accepted lengths give three or four channels, which keeps the index inside the array.
    for (size_t c = 0; c < n / width; ++c)
    {
      int value = 0;
      for (size_t d = 0; d < width; ++d)
      {
        const int digit = HexDigit(digits[c * width + d]);
        if (digit < 0)
          return std::nullopt;
        value = value * 16 + digit;
      }
      // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and 15 becomes 255.
      channels[c] = width == 1 ? value * 17 : value;
    }
    return Color(Channel(channels[0]), Channel(channels[1]), Channel(channels[2]),
                 Channel(channels[3]));
  }
  for (const auto& named : kNamedColors)
    if (EqualsIgnoringCase(text, named.name))
      return Color(Channel((named.rgb >> 16) & 0xFF), Channel((named.rgb >> 8) & 0xFF),
                   Channel(named.rgb & 0xFF), 1.0f);
  return std::nullopt;
}

} // namespace engine
