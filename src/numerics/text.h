// Small text helpers every layer shares: trimming, ASCII case, splitting a list, and the
// width of UTF-8 text in characters (what a fixed-pitch report shows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

// Without leading and trailing characters of `chars` (blanks and tabs unless told;
// WhiteSpace for line ends too).
inline constexpr std::string_view WhiteSpace = " \t\r\n\v\f";
std::string Trim(std::string_view text, std::string_view chars = " \t");

// ASCII letters only: option values, codes and file extensions, never user data in
// another script.
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);

// Every field between the separators, empty ones included ("a,,b" gives three).
std::vector<std::string> Split(std::string_view text, char sep);

// Characters of a UTF-8 text: "s²" is two wide, not the three bytes it takes.
int DisplayWidth(std::string_view text);

}  // namespace sorvel
