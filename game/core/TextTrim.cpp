/*
 * Returns a view into the caller's text, which must outlive it; all-blank text gives an empty
 * view.
 */
#include "game/core/TextTrim.h"

std::string_view Trim(std::string_view text)
{
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos)
    return {};
  const size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}
