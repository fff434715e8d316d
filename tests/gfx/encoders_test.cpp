// The picture writers and the repeatability of the picture build.
#include "builders.h"
#include "canvas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads a little-endian 32-bit field starting at byte `at`. The top byte is widened to uint32_t
// before the 24-bit shift because a promoted int would overflow once that byte is 128 or more. For
// example, bytes 124, 0, 0, 0 give 124. The caller must keep at + 3 inside the vector.
uint32_t U32(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}

// The expected pixel bytes are the input turned from RGBA to BGRA with alpha left as it was:
// {255,128,0,128} becomes {0,128,255,128}, and {0,0,255,255} becomes {255,0,0,255}.
TEST(GfxEncoders, DdsIsUncompressedBgraWithAlpha) {
    // 2 x 1: a half-transparent orange pixel and an opaque blue one.
    const std::vector<uint8_t> rgba = {255, 128, 0, 128, 0, 0, 255, 255};
    const std::vector<uint8_t> dds = gfx::EncodeDds(2, 1, rgba);
    // Total size: a 4-byte magic plus a 124-byte header give 128 bytes, then 4 bytes for each of
    // the 2 pixels, 136 bytes in all.
    ASSERT_EQ(dds.size(), 128u + 2 * 4);
    EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
    EXPECT_EQ(U32(dds, 4), 124u);     // header size
    EXPECT_EQ(U32(dds, 12), 1u);      // height
    EXPECT_EQ(U32(dds, 16), 2u);      // width
    EXPECT_EQ(U32(dds, 76), 32u);     // pixel format size
    EXPECT_EQ(U32(dds, 80), 0x41u);   // ALPHAPIXELS | RGB
    EXPECT_EQ(U32(dds, 88), 32u);     // bits per pixel
    // The channel masks are red, green, blue, then alpha. Read as little-endian words, they place
    // each pixel's bytes in the order B, G, R, A, which matches the pixel bytes checked below.
    EXPECT_EQ(U32(dds, 92), 0x00FF0000u);
    EXPECT_EQ(U32(dds, 96), 0x0000FF00u);
    EXPECT_EQ(U32(dds, 100), 0x000000FFu);
    EXPECT_EQ(U32(dds, 104), 0xFF000000u);
    const std::vector<uint8_t> pixels(dds.begin() + 128, dds.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 128, 255, 128, 255, 0, 0, 255}));
}

// The total is a 54-byte header plus two rows of 12 bytes each. Each row holds 3 pixels of 3 bytes
// (9 bytes), rounded up to a multiple of 4 (12 bytes).
TEST(GfxEncoders, Bmp24IsBottomUpPaddedAndOnBlack) {
    // 3 x 2: rows need one byte of padding each (9 -> 12 bytes).
    std::vector<uint8_t> rgba(3 * 2 * 4, 0);
    const uint8_t topLeft[] = {10, 20, 30, 255};
    const uint8_t bottomRight[] = {200, 100, 50, 0};  // fully transparent: must come out black
    const uint8_t bottomLeft[] = {255, 255, 255, 255};
    std::memcpy(&rgba[0], topLeft, 4);
    // Offset (1 * 3 + 2) * 4 = 20 is row 1, column 2, the bottom-right pixel in the top-down RGBA
    // input.
    std::memcpy(&rgba[(1 * 3 + 2) * 4], bottomRight, 4);
    std::memcpy(&rgba[(1 * 3 + 0) * 4], bottomLeft, 4);
    const std::vector<uint8_t> bmp = gfx::EncodeBmp24(3, 2, rgba);
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Offset 2 holds the file size, offset 10 where the pixels start, and byte 28 the bits per
    // pixel.
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    EXPECT_EQ(U32(bmp, 10), 54u);
    EXPECT_EQ(bmp[28], 24);
    // First stored row is the bottom row of the picture, in BGR order.
    EXPECT_EQ(bmp[54 + 0], 255);
    // Bytes 6 to 8 are the third pixel of the bottom row, the transparent one, so they are all
    // zero. Byte 9 is that row's padding.
    EXPECT_EQ(bmp[54 + 6], 0);
    EXPECT_EQ(bmp[54 + 7], 0);
    EXPECT_EQ(bmp[54 + 8], 0);
    EXPECT_EQ(bmp[54 + 9], 0);  // padding
    // Second stored row is the top row.
    EXPECT_EQ(bmp[66 + 0], 30);
    EXPECT_EQ(bmp[66 + 1], 20);
    EXPECT_EQ(bmp[66 + 2], 10);
}

// Orange is painted at half alpha. If the canvas handed back cairo's premultiplied values, green
// would be about 64; straight alpha gives about 128. The tolerances cover rounding in the
// un-premultiply step.
TEST(GfxEncoders, CanvasGivesStraightAlpha) {
    gfx::Canvas c(4, 4, 4);
    cairo_set_source_rgba(c.cr(), 1.0, 0.5, 0.0, 0.5);
    cairo_paint(c.cr());
    const std::vector<uint8_t> px = c.rgba();
    EXPECT_EQ(px[0], 255);
    EXPECT_NEAR(px[1], 128, 2);
    EXPECT_EQ(px[2], 0);
    EXPECT_NEAR(px[3], 128, 1);
}

// A file that cannot be opened yields an empty vector. The caller rejects that through
// ASSERT_FALSE(a.empty()).
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GfxBuild, SameBytesOnEveryRun) {
    // The process id in the folder name keeps concurrent test processes from writing into the same
    // folders.
    const auto base = std::filesystem::temp_directory_path() / ("gfxbuild_repeat_" + std::to_string(::getpid()));
    std::vector<std::string> names;
    for (const char* run : {"a", "b"}) {
        gfx::Output out(base / run);
        const gfx::Fonts fonts;
        gfx::Context ctx{out, fonts};
        gfx::BuildHero(ctx);
        gfx::BuildSheets(ctx);
        gfx::BuildLevels(ctx);
        // After the loop, names is the list written by the second run. Each name is then read from
        // both the "a" and "b" folders.
        names = out.written();
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) {
        const auto a = ReadAll(base / "a" / n), b = ReadAll(base / "b" / n);
        ASSERT_FALSE(a.empty()) << n;
        EXPECT_TRUE(a == b) << n << " differs between two runs";
    }
    std::filesystem::remove_all(base);
}

}  // namespace
