// Numbers typed into an option box or on the command line.
#pragma once

#include <string>

namespace sorvel {

// A number as typed into an edit or on the command line: [sign] digits [. digits]
// [(E|e) [sign] digits], blanks around allowed, no thousands separators (data files keep
// their own rules). ".5" reads as 0.5.
bool ReadPlainNumber(const std::string& text, double& value);

}  // namespace sorvel
