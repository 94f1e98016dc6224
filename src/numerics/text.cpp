/*
 * Implements the shared text helpers on string_view input, each returning a new string or list and
 * leaving the caller's text unchanged.
 */
#include "numerics/text.h"

namespace sorvel {

std::string Trim(std::string_view text, std::string_view chars) {
  const auto b = text.find_first_not_of(chars);
  // Empty text, or text made only of trim characters, gives an empty string; otherwise the first
  // and last kept characters bound the copy.
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(b, text.find_last_not_of(chars) - b + 1));
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    // npos as the length takes the rest, so "a,,b" yields "a", "", "b" and empty text yields one
    // empty field.
    out.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

int DisplayWidth(std::string_view text) {
  int n = 0;
  // Only lead bytes count: "s²" is the bytes 73 C2 B2, of which B2 is a continuation, so 2.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;  // continuation bytes add none
  return n;
}

}  // namespace sorvel
