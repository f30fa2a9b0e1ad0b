/*
 * Checks that Trim takes all six ASCII white-space characters off both ends and leaves inner runs,
 * as in "Femur  left", as they are.
 */
#include "game/core/TextTrim.h"

#include <gtest/gtest.h>

TEST(TextTrimTest, TakesTheWhiteSpaceOffBothEndsOnly)
{
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},        {" \t\r\n\f\v", ""},      {"12", "12"},
      {"  12 ", "12"}, {"\t1.2.3\r\n", "1.2.3"}, {" Femur  left ", "Femur  left"},
      {"\v\fx", "x"},
  };
  for (const auto& [text, trimmed] : cases)
    EXPECT_EQ(Trim(text), trimmed) << '"' << text << '"';
}
