/*
 * Byte-wise ASCII letter-case helpers: only 'A' to 'Z' change, so bytes outside that range, UTF-8
 * included, compare exactly.
 */
#include "sound/SoundFiles.h"

namespace grumlet::soundfiles {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    // Strings of different length never match, even when one is a case variant.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace grumlet::soundfiles
