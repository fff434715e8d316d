// Small helpers shared by the facade's units.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tv {

// Registry key of a texture or material name: the case of the letters A to Z
// is ignored (whatever the locale: the names are ASCII file and picture names,
// and the HUD looks several up in every frame).
inline std::string NameKey(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// byte / 255 for every byte: read from the table, as every mesh's draw
// unpacks its colour.
inline constexpr std::array<float, 256> kByteFractions = [] {
    std::array<float, 256> t{};
    for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
}();

// Red, green, blue and alpha (0..1) of a packed colour.
inline std::array<float, 4> UnpackColour(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return {kByteFractions[(c >> 16) & 255], kByteFractions[(c >> 8) & 255], kByteFractions[c & 255],
            kByteFractions[(c >> 24) & 255]};
}

// Decodes one UTF-8 code point starting at i; advances i past it.
inline uint32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    uint32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace tv
