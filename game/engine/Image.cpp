#include "engine/Image.h"

#include "engine/Engine.h"
#include "engine/FilePath.h"
#include "engine/JpegCheck.h"

// Only the formats the game ships are decoded (BMP, JPG, PNG); the others
// would only widen what a damaged or hostile file can reach.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_PSD
#define STBI_NO_GIF
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_NO_TGA
// Our own limit (kMaxPictureSide) is checked on the header first, with a
// clear message; the decoder's limit only stands behind it.
#define STBI_MAX_DIMENSIONS 65536
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tv {
namespace {

uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int ShiftOf(uint32_t mask) {
    if (mask == 0) return 0;
    int s = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 255;
    const uint32_t v = (pixel & mask) >> ShiftOf(mask);
    const uint32_t max = mask >> ShiftOf(mask);
    return static_cast<uint8_t>(max == 255 ? v : v * 255 / max);
}

void Rgb565(uint16_t c, uint8_t out[3]) {
    out[0] = static_cast<uint8_t>(((c >> 11) & 31) * 255 / 31);
    out[1] = static_cast<uint8_t>(((c >> 5) & 63) * 255 / 63);
    out[2] = static_cast<uint8_t>((c & 31) * 255 / 31);
}

// Colour part of a DXT block: 4x4 texels into rgba (stride = image width).
void DecodeColourBlock(const uint8_t* block, bool dxt1, uint8_t* rgba, int x0, int y0, int w,
                       int h) {
    const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
    const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
    uint8_t pal[4][4];
    Rgb565(c0, pal[0]);
    Rgb565(c1, pal[1]);
    pal[0][3] = pal[1][3] = 255;
    if (c0 > c1 || !dxt1) {
        for (int k = 0; k < 3; ++k) {
            pal[2][k] = static_cast<uint8_t>((2 * pal[0][k] + pal[1][k]) / 3);
            pal[3][k] = static_cast<uint8_t>((pal[0][k] + 2 * pal[1][k]) / 3);
        }
        pal[2][3] = pal[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) {
            pal[2][k] = static_cast<uint8_t>((pal[0][k] + pal[1][k]) / 2);
            pal[3][k] = 0;
        }
        pal[2][3] = 255;
        pal[3][3] = 0;
    }
    const uint32_t bits = Read32(block + 4);
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
            const int x = x0 + px, y = y0 + py;
            if (x >= w || y >= h) continue;
            const int idx = (bits >> (2 * (py * 4 + px))) & 3;
            std::memcpy(rgba + (size_t(y) * w + x) * 4, pal[idx], 4);
        }
}

void DecodeAlphaDxt3(const uint8_t* block, uint8_t* rgba, int x0, int y0, int w, int h) {
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
            const int x = x0 + px, y = y0 + py;
            if (x >= w || y >= h) continue;
            const int i = py * 4 + px;
            const int a4 = (block[i / 2] >> ((i & 1) * 4)) & 15;
            rgba[(size_t(y) * w + x) * 4 + 3] = static_cast<uint8_t>(a4 * 17);
        }
}

void DecodeAlphaDxt5(const uint8_t* block, uint8_t* rgba, int x0, int y0, int w, int h) {
    uint8_t a[8];
    a[0] = block[0];
    a[1] = block[1];
    if (a[0] > a[1]) {
        for (int i = 1; i < 7; ++i) a[i + 1] = static_cast<uint8_t>(((7 - i) * a[0] + i * a[1]) / 7);
    } else {
        for (int i = 1; i < 5; ++i) a[i + 1] = static_cast<uint8_t>(((5 - i) * a[0] + i * a[1]) / 5);
        a[6] = 0;
        a[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
            const int x = x0 + px, y = y0 + py;
            if (x >= w || y >= h) continue;
            const int idx = static_cast<int>((bits >> (3 * (py * 4 + px))) & 7);
            rgba[(size_t(y) * w + x) * 4 + 3] = a[idx];
        }
}

bool SizeFits(int width, int height, std::string& error) {
    if (width <= kMaxPictureSide && height <= kMaxPictureSide) return true;
    error = "picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " is larger than " + std::to_string(kMaxPictureSide) + " on a side";
    return false;
}

// The decoder reads missing BMP pixels as black; a file cut short is damaged
// and is refused instead (uncompressed BMPs, the only kind the game ships).
bool BmpPixelsPresent(const uint8_t* data, size_t size, std::string& error) {
    if (size < 34 || data[0] != 'B' || data[1] != 'M') return true;
    const uint32_t offset = Read32(data + 10);
    const int64_t width = static_cast<int32_t>(Read32(data + 18));
    const int64_t height = static_cast<int32_t>(Read32(data + 22));
    const uint32_t bits = uint32_t(data[28]) | uint32_t(data[29]) << 8;
    const uint32_t compression = Read32(data + 30);
    if (compression != 0 && compression != 3) return true;   // the decoder judges the rest
    // Sizes the header check refuses anyway are left to it.
    if (width <= 0 || height == 0 || bits == 0 || bits > 32 || width > kMaxPictureSide ||
        height > kMaxPictureSide || height < -kMaxPictureSide)
        return true;
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    if (uint64_t{offset} + rowBytes * rows <= size) return true;
    error = "BMP file is truncated";
    return false;
}

uint32_t ReadBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A PNG may hold IDAT chunks of no bytes. The decoder copies each chunk into
// its buffer, and before the first chunk with data there is no buffer yet: it
// would copy nothing to a null pointer, which is undefined behaviour. The
// empty chunks add nothing to the picture, so a copy of the file without
// them is decoded instead. False (and nothing copied) when the file is no
// PNG or has no such chunk. The first chunk stays whatever it is: the
// decoder refuses a file that does not start with its header chunk.
bool PngWithoutEmptyData(const uint8_t* data, size_t size, std::vector<uint8_t>& mended) {
    static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    // The chunks to drop: [offset, offset + 12) each (length, type, CRC).
    std::vector<size_t> dropped;
    size_t pos = 8;
    while (size - pos >= 8) {
        const uint32_t length = ReadBe32(data + pos);
        const bool idat = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
        const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        if (idat && length == 0 && pos > 8) dropped.push_back(pos);
        // The decoder stops at the end chunk, or where a chunk runs past the data.
        if (end || length > size - pos - 8 || size - pos - 8 - length < 4) break;
        pos += 12 + size_t{length};
    }
    if (dropped.empty()) return false;
    mended.clear();
    mended.reserve(size);
    size_t from = 0;
    for (const size_t chunk : dropped) {
        mended.insert(mended.end(), data + from, data + chunk);
        from = std::min(chunk + 12, size);
    }
    mended.insert(mended.end(), data + from, data + size);
    return true;
}

bool DecodeDds(const uint8_t* data, size_t size, Image& out, std::string& error) {
    if (size < 128 || std::memcmp(data, "DDS ", 4) != 0) {
        error = "not a DDS file";
        return false;
    }
    const uint8_t* hdr = data + 4;
    const int height = static_cast<int>(Read32(hdr + 8));
    const int width = static_cast<int>(Read32(hdr + 12));
    const uint8_t* pf = hdr + 72;
    const uint32_t pfFlags = Read32(pf + 4);
    const uint32_t fourcc = Read32(pf + 8);
    const uint32_t bitCount = Read32(pf + 12);
    const uint32_t rMask = Read32(pf + 16), gMask = Read32(pf + 20), bMask = Read32(pf + 24),
                   aMask = Read32(pf + 28);
    if (width <= 0 || height <= 0) {
        error = "bad DDS size";
        return false;
    }
    if (!SizeFits(width, height, error)) return false;
    const uint8_t* px = data + 128;
    const size_t avail = size - 128;
    // Every size check comes before the pixels are allocated.
    if (pfFlags & 0x4) {  // four-cc: block compressed
        int kind = 0;
        if (fourcc == 0x31545844u) kind = 1;       // DXT1
        else if (fourcc == 0x33545844u) kind = 3;  // DXT3
        else if (fourcc == 0x35545844u) kind = 5;  // DXT5
        if (!kind) {
            error = "unsupported DDS compression";
            return false;
        }
        const size_t blockBytes = kind == 1 ? 8 : 16;
        const int bw = (width + 3) / 4, bh = (height + 3) / 4;
        if (avail < size_t(bw) * bh * blockBytes) {
            error = "DDS file is truncated";
            return false;
        }
        out.width = width;
        out.height = height;
        out.rgba.assign(size_t(width) * height * 4, 255);
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                const uint8_t* block = px + (size_t(by) * bw + bx) * blockBytes;
                if (kind == 1) {
                    DecodeColourBlock(block, true, out.rgba.data(), bx * 4, by * 4, width, height);
                } else {
                    DecodeColourBlock(block + 8, false, out.rgba.data(), bx * 4, by * 4, width,
                                      height);
                    if (kind == 3)
                        DecodeAlphaDxt3(block, out.rgba.data(), bx * 4, by * 4, width, height);
                    else
                        DecodeAlphaDxt5(block, out.rgba.data(), bx * 4, by * 4, width, height);
                }
            }
        out.hadAlpha = kind != 1;
        return true;
    }
    if (bitCount != 32 && bitCount != 24) {
        error = "unsupported DDS pixel format";
        return false;
    }
    const size_t bpp = bitCount / 8;
    if (avail < size_t(width) * height * bpp) {
        error = "DDS file is truncated";
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(size_t(width) * height * 4, 255);
    const bool hasAlpha = (pfFlags & 0x1) && aMask != 0 && bpp == 4;
    if (bpp == 4 && rMask == 0x00FF0000u && gMask == 0x0000FF00u && bMask == 0x000000FFu &&
        (!hasAlpha || aMask == 0xFF000000u)) {
        // The usual layout (BGRA bytes): a plain swizzle.
        // On whole texels, without a branch, so that the compiler can
        // vectorise it: most of a level's load is this loop.
        const size_t n = size_t(width) * height;
        const uint32_t alpha = hasAlpha ? 0u : 0xFF000000u;
        uint8_t* o = out.rgba.data();
        if constexpr (std::endian::native == std::endian::little) {
            for (size_t i = 0; i < n; ++i) {
                uint32_t t;
                std::memcpy(&t, px + i * 4, 4);
                t = (t & 0xFF00FF00u) | ((t >> 16) & 0xFFu) | ((t & 0xFFu) << 16) | alpha;
                std::memcpy(o + i * 4, &t, 4);
            }
        } else {
            for (size_t i = 0; i < n; ++i, px += 4, o += 4) {
                o[0] = px[2];
                o[1] = px[1];
                o[2] = px[0];
                o[3] = hasAlpha ? px[3] : 255;
            }
        }
        out.hadAlpha = hasAlpha;
        return true;
    }
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const uint8_t* p = px + i * bpp;
        const uint32_t pixel = bpp == 4 ? Read32(p) : (uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                                                       uint32_t(p[2]) << 16);
        uint8_t* o = &out.rgba[i * 4];
        o[0] = Channel(pixel, rMask ? rMask : 0x00FF0000u);
        o[1] = Channel(pixel, gMask ? gMask : 0x0000FF00u);
        o[2] = Channel(pixel, bMask ? bMask : 0x000000FFu);
        o[3] = hasAlpha ? Channel(pixel, aMask) : 255;
    }
    out.hadAlpha = hasAlpha;
    return true;
}

}  // namespace

bool LoadImageMemory(const uint8_t* data, size_t size, const std::string& name, Image& out,
                     std::string& error) {
    // The pixel buffer keeps its capacity for the next picture.
    out.width = out.height = 0;
    out.hadAlpha = false;
    out.rgba.clear();
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        if (!DecodeDds(data, size, out, error)) {
            error = name + ": " + error;
            return false;
        }
        return true;
    }
    if (size > static_cast<size_t>(INT_MAX)) {
        error = name + ": file too large for a picture";
        return false;
    }
    // The decoder's own faults are kept away first: Huffman tables it would
    // overflow, empty PNG data chunks it would copy to nowhere, and sizes
    // read from the header before any pixel is decoded.
    std::vector<uint8_t> mendedPng;
    if (PngWithoutEmptyData(data, size, mendedPng)) {
        data = mendedPng.data();
        size = mendedPng.size();
    }
    if (LooksLikeJpeg(data, size) && !JpegHuffmanTablesFit(data, size, error)) {
        error = name + ": " + error;
        return false;
    }
    if (!BmpPixelsPresent(data, size, error)) {
        error = name + ": " + error;
        return false;
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) {
        const char* why = stbi_failure_reason();
        error = name + ": " + (why ? why : "cannot decode");
        return false;
    }
    if (!SizeFits(w, h, error)) {
        error = name + ": " + error;
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
    if (!pixels) {
        error = name + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
        return false;
    }
    out.width = w;
    out.height = h;
    out.hadAlpha = comp == 4 || comp == 2;
    out.rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::string& path, ImageScratch& scratch, std::string& error) {
    Image& out = scratch.image;
    out.width = out.height = 0;
    out.hadAlpha = false;
    out.rgba.clear();
    // Only a regular file is opened: a folder opens too, and "seeking to its
    // end" reports an absurd size; a pipe would never end.
    if (FileExists(path) && !IsRegularFile(path)) {
        error = path + ": not a picture file";
        return false;
    }
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = path + ": file not found";
        return false;
    }
    // The size comes from the open file, never from seeking.
    struct stat st {};
    if (::fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": not a picture file";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxPictureFileBytes) {
        error = path + ": file too large for a picture";
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    if (scratch.file.size() < size) scratch.file.resize(size);
    if (size > 0 && std::fread(scratch.file.data(), 1, size, file.get()) != size) {
        error = path + ": cannot read the file";
        return false;
    }
    return LoadImageMemory(scratch.file.data(), size, path, out, error);
}

bool LoadImageFile(const std::string& path, Image& out, std::string& error) {
    ImageScratch scratch;
    const bool ok = LoadImageFile(path, scratch, error);
    out = std::move(scratch.image);
    return ok;
}

void ApplyColourKey(Image& image, int32_t colourKey) {
    const size_t n = size_t(image.width) * image.height;
    if (colourKey == kColourKeyOpaque) {
        for (size_t i = 0; i < n; ++i) image.rgba[i * 4 + 3] = 255;
    } else if (colourKey == kColourKeyBlack) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t* p = &image.rgba[i * 4];
            p[3] = (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 0 : 255;
        }
    }
    // kColourKeyOwnAlpha (and any other value) keeps the picture's alpha.
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace tv
