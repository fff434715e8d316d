// Letter-case helpers of the sound device: paths are compared ignoring ASCII
// letter case, as data made on Windows expects.
#pragma once

#include <string>

namespace grumlet::soundfiles {

// ASCII lower case, byte by byte.
std::string LowerAscii(std::string text);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace grumlet::soundfiles
