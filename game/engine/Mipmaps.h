#pragma once

#include <cstdint>
#include <vector>

namespace tv {

// Half-size copy of an RGBA8 picture by a 2 x 2 box filter, each channel
// rounded to nearest: (a + b + c + d + 2) / 4. An odd last column or row is
// left out; a picture one texel wide or high repeats that texel. This is the
// filter of every mipmap level the game makes, so it must not change.
void HalvePicture(const uint8_t* src, int width, int height, std::vector<uint8_t>& out);

}  // namespace tv
