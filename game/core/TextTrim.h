#pragma once

#include <string_view>

// `text` without the white space at its ends (space, tab, line breaks, form and vertical feed):
// how the game reads the words and numbers of remote values and designer names.
std::string_view Trim(std::string_view text);
