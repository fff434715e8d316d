// Decoding of the picture formats the game ships: DDS (uncompressed 32-bit,
// 24-bit and DXT1/3/5), BMP, JPG and PNG.
#pragma once

#include "engine/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// The largest picture the engine takes, on either side. Bigger pictures are
// refused from their header, before anything is allocated for their pixels.
constexpr int kMaxPictureSide = 8192;
// Largest picture file read: an uncompressed 32-bit DDS of the largest size
// with its mipmaps fits.
constexpr uint64_t kMaxPictureFileBytes = uint64_t{384} << 20;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // RGBA8, rows top to bottom (always filled)
    bool hadAlpha = false;       // the file carries an alpha channel
};

// Decodes the file into RGBA8 (DXT blocks are decompressed). On failure
// returns false and a one-line reason: a missing or unreadable file, a folder,
// a damaged picture, or one larger than kMaxPictureSide.
bool LoadImageFile(const std::string& path, Image& out, std::string& error);

// The buffers of a run of picture loads (a level's pictures): each load reuses
// the file and pixel buffers of the one before instead of having fresh memory
// faulted in, which was most of a level load's CPU.
struct ImageScratch {
    std::vector<uint8_t> file;   // the file's bytes; only the front is valid
    Image image;                 // the last picture decoded
};
// As above, the picture decoded into scratch.image.
bool LoadImageFile(const std::string& path, ImageScratch& scratch, std::string& error);
bool LoadImageMemory(const uint8_t* data, size_t size, const std::string& nameForErrors,
                     Image& out, std::string& error);

// Applies a colour key: kColourKeyOwnAlpha keeps alpha, kColourKeyOpaque forces
// alpha 255, kColourKeyBlack makes pure black transparent (and keeps the rest
// opaque).
void ApplyColourKey(Image& image, int32_t colourKey);

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace tv
