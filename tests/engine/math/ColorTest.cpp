/*
 * Runs tables of texts through ParseHtmlColor and compares the optional colour it returns with one
 * built from byte values. Accepted texts are hex forms of 3, 4, 6 or 8 digits after a '#', and
 * colour names in any mix of case. Everything else has to give an empty optional, not a default
 * colour.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::ParseHtmlColor;

namespace
{
// Channels as bytes (0..255), so expected values read as the hex digits they come from.
Color Bytes(int r, int g, int b, int a = 255)
{
  return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}
} // namespace

TEST(ColorTest, ParsesHexForms)
{
  struct Case
  {
    const char* text;
    Color expected;
  };
  // In the short forms a digit stands for itself twice, so #F80 is FF 88 00 and #F808 adds alpha
  // 88. Without alpha digits the colour is opaque.
  const Case cases[] = {
      {"#811F1F", Bytes(0x81, 0x1F, 0x1F)},
      {"#811f1f", Bytes(0x81, 0x1F, 0x1F)},
      {"#000000", Bytes(0, 0, 0)},
      {"#FFFFFF", Bytes(255, 255, 255)},
      {"#F80", Bytes(0xFF, 0x88, 0x00)},
      {"#abc", Bytes(0xAA, 0xBB, 0xCC)},
      {"#F808", Bytes(0xFF, 0x88, 0x00, 0x88)},
      {"#12345678", Bytes(0x12, 0x34, 0x56, 0x78)},
      {"#FF000000", Bytes(255, 0, 0, 0)},
      {"#0000", Bytes(0, 0, 0, 0)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseHtmlColor(c.text);
    // Must end the test here on failure, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.expected);
  }
  // Checks single channels against plain numbers, apart from the Bytes helper: 0x81 is 8 * 16 + 1
  // = 129 and 0x1F is 31.
  EXPECT_FLOAT_EQ(ParseHtmlColor("#811F1F")->r, 129.0f / 255.0f);
  EXPECT_FLOAT_EQ(ParseHtmlColor("#811F1F")->g, 31.0f / 255.0f);
}

TEST(ColorTest, ParsesNamesIgnoringCase)
{
  struct Case
  {
    const char* text;
    Color expected;
  };
  // Some names share a colour (aqua and cyan, fuchsia and magenta, grey and gray), while lime is
  // full green and green only 0x80.
  const Case cases[] = {
      {"red", Bytes(255, 0, 0)},          {"RED", Bytes(255, 0, 0)},
      {"Cyan", Bytes(0, 255, 255)},       {"blue", Bytes(0, 0, 255)},
      {"darkblue", Bytes(0, 0, 0x8B)},    {"LightBlue", Bytes(0xAD, 0xD8, 0xE6)},
      {"purple", Bytes(0x80, 0, 0x80)},   {"yellow", Bytes(255, 255, 0)},
      {"lime", Bytes(0, 255, 0)},         {"fuchsia", Bytes(255, 0, 255)},
      {"white", Bytes(255, 255, 255)},    {"silver", Bytes(0xC0, 0xC0, 0xC0)},
      {"grey", Bytes(0x80, 0x80, 0x80)},  {"GRAY", Bytes(0x80, 0x80, 0x80)},
      {"black", Bytes(0, 0, 0)},          {"orange", Bytes(255, 0xA5, 0)},
      {"brown", Bytes(0xA5, 0x2A, 0x2A)}, {"maroon", Bytes(0x80, 0, 0)},
      {"green", Bytes(0, 0x80, 0)},       {"olive", Bytes(0x80, 0x80, 0)},
      {"navy", Bytes(0, 0, 0x80)},        {"teal", Bytes(0, 0x80, 0x80)},
      {"aqua", Bytes(0, 255, 255)},       {"magenta", Bytes(255, 0, 255)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseHtmlColor(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.expected);
  }
}

TEST(ColorTest, RejectsEverythingElse)
{
  // Signs and the 0x prefix are listed because common number parsers accept them: "#-1F" and
  // "#0x1F1F" even have a permitted length.
  const char* cases[] = {
      "811F1F", // no '#'
      "",           "#",         "#1",         "#12",      "#12345",   "#1234567",
      "#123456789", "#GGGGGG",   "#12345G",    "#811F1F ", " #811F1F", "#811F1Fx",
      "#+11F1F",    "#-1F",      "#0x1F1F",    "red ",     " red",     "redd",
      "#red",       "dark blue", "light-blue", "pink",
  };
  for (const char* text : cases)
  {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseHtmlColor(text), std::nullopt);
  }
  // Text with an embedded NUL is not a name that happens to be followed by nothing.
  EXPECT_EQ(ParseHtmlColor(std::string_view("red\0", 4)), std::nullopt);
  // The length is passed explicitly, since a view made from the bare literal would stop at the NUL
  // and see the valid "#FFF".
  EXPECT_EQ(ParseHtmlColor(std::string_view("#FFF\0", 5)), std::nullopt);
}
