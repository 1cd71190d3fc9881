#pragma once
// Text compared the way a person sorts names, not by character codes: case matters only when nothing else
// differs (and then lower case comes first), and blanks, then punctuation and symbols, sort before digits,
// which sort before letters. "alpha" < "Beta" < "beta" would be "Beta" < "alpha" < "beta" by codes.
//
// Digits are compared one by one, as characters, so "cam10" sorts before "cam2". Characters beyond ASCII sort
// after every ASCII letter, by code point.

#include <string_view>

namespace game {

// Below 0 when `a` sorts first, 0 when both are the same text, above 0 when `b` sorts first.
int CultureCompare(std::string_view a, std::string_view b);

}  // namespace game
