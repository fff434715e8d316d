// Picture decoding: DDS written here byte by byte, the other formats through
// stb_image_write, and the colour keys.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stb_image_write.h>

using namespace enginetest;

namespace {

// Builds the 128-byte DDS header. The "DDS " magic comes first, then 32-bit fields at fixed
// offsets in host byte order: height before width, then the pixel format's flags, FourCC, bit
// count and four channel masks from offset 80 to 104. All other bytes stay zero, and callers
// append the pixel or block data after it.
std::vector<uint8_t> DdsHeader(int w, int h, uint32_t pfFlags, uint32_t fourcc, uint32_t bits,
                               uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    std::vector<uint8_t> out(128, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    std::memcpy(out.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, static_cast<uint32_t>(h));
    put(16, static_cast<uint32_t>(w));
    put(76, 32);
    put(80, pfFlags);
    put(84, fourcc);
    put(88, bits);
    put(92, r);
    put(96, g);
    put(100, b);
    put(104, a);
    return out;
}

// Returns the first of the four RGBA bytes of pixel (x, y), with rows packed width pixels apart
// and no bounds check.
const uint8_t* Px(const tv::Image& im, int x, int y) { return &im.rgba[(size_t(y) * im.width + x) * 4]; }

// Decodes under the name "test" and drops the error text, so a failure shows only as false.
bool Decode(const std::vector<uint8_t>& bytes, tv::Image& image) {
    std::string error;
    return tv::LoadImageMemory(bytes.data(), bytes.size(), "test", image, error);
}

}  // namespace

TEST(Image, Dds32BitWithAlphaMasks) {
    // 2 x 1: BGRA order in memory, as the usual A8R8G8B8 masks say.
    auto dds = DdsHeader(2, 1, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    // Every channel of pixel 0 has a different value, so any swap of channels changes the result.
    // Pixel 1 has blue 255 and alpha 255, so it must come out as {0, 0, 255, 255}.
    const uint8_t pixels[] = {0x30, 0x20, 0x10, 0x80, 0xFF, 0x00, 0x00, 0xFF};   // B G R A
    dds.insert(dds.end(), std::begin(pixels), std::end(pixels));
    tv::Image image;
    ASSERT_TRUE(Decode(dds, image));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(std::vector<uint8_t>(Px(image, 0, 0), Px(image, 0, 0) + 4),
              (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x80}));
    EXPECT_EQ(std::vector<uint8_t>(Px(image, 1, 0), Px(image, 1, 0) + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    // The header carries an alpha mask, so the image is marked as having had alpha.
    EXPECT_TRUE(image.hadAlpha);
}

TEST(Image, Dxt1AndDxt5Blocks) {
    // DXT1, 4 x 4: colour 0 pure red, colour 1 pure blue, first row index 0,
    // second row index 1, third row index 2 (2/3 red + 1/3 blue), last row 3.
    auto dxt1 = DdsHeader(4, 4, 0x4, 0x31545844u, 0, 0, 0, 0, 0);
    // The two 16-bit endpoints come first, low byte first: 0xF800 is full red in 5:6:5 and 0x001F
    // is full blue. Each of the four index bytes is one row at 2 bits per texel, so 0x00, 0x55,
    // 0xAA and 0xFF give a whole row the index 0, 1, 2 or 3.
    const uint8_t block1[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    dxt1.insert(dxt1.end(), std::begin(block1), std::end(block1));
    tv::Image image;
    ASSERT_TRUE(Decode(dxt1, image));
    EXPECT_EQ(Px(image, 0, 0)[0], 255);
    EXPECT_EQ(Px(image, 0, 0)[2], 0);
    EXPECT_EQ(Px(image, 3, 1)[2], 255);
    // Index 2 is two thirds red and one third blue, so red is 255 * 2 / 3 = 170 and blue is 255 /
    // 3 = 85, with one step allowed for rounding.
    EXPECT_NEAR(Px(image, 1, 2)[0], 170, 1);
    EXPECT_NEAR(Px(image, 1, 2)[2], 85, 1);
    EXPECT_EQ(Px(image, 2, 3)[3], 255);   // c0 > c1: four colours, all opaque

    // DXT5, 4 x 4: alpha endpoints 255 and 0, every texel index 1 (alpha 0)
    // except texel 0 (index 0, alpha 255); colour all white.
    auto dxt5 = DdsHeader(4, 4, 0x4, 0x35545844u, 0, 0, 0, 0, 0);
    uint8_t block5[16] = {255, 0};
    uint64_t bits = 0;
    // Puts index 1 (binary 001) in the 3-bit slot of texels 1 to 15 by setting bit 3 * i, so texel
    // 0 keeps index 0. The 48 bits then go into bytes 2 to 7, low byte first.
    for (int i = 1; i < 16; ++i) bits |= uint64_t(1) << (3 * i);
    for (int i = 0; i < 6; ++i) block5[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    // Both colour endpoints are 0xFFFF and all colour indices are zero, so every texel is white.
    const uint8_t colour[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::memcpy(block5 + 8, colour, 8);
    dxt5.insert(dxt5.end(), std::begin(block5), std::end(block5));
    ASSERT_TRUE(Decode(dxt5, image));
    EXPECT_EQ(Px(image, 0, 0)[3], 255);
    EXPECT_EQ(Px(image, 1, 0)[3], 0);
    EXPECT_EQ(Px(image, 3, 3)[3], 0);
    EXPECT_EQ(Px(image, 3, 3)[0], 255);
    EXPECT_TRUE(image.hadAlpha);
}

TEST(Image, DamagedPicturesAreRefusedWithAReason) {
    tv::Image image;
    std::string error;
    auto truncated = DdsHeader(64, 64, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    // A 64 x 64 picture at 32 bits needs 16384 bytes after the header, but the file has only 72.
    truncated.resize(200);
    EXPECT_FALSE(tv::LoadImageMemory(truncated.data(), truncated.size(), "a.dds", image, error));
    EXPECT_NE(error.find("a.dds"), std::string::npos);
    // The header alone, with no block data for a 2^20 x 2^20 DXT1 picture.
    auto huge = DdsHeader(1 << 20, 1 << 20, 0x4, 0x31545844u, 0, 0, 0, 0, 0);
    EXPECT_FALSE(tv::LoadImageMemory(huge.data(), huge.size(), "b.dds", image, error));
    auto odd = DdsHeader(4, 4, 0x4, 0x12345678u, 0, 0, 0, 0, 0);
    odd.resize(odd.size() + 64);
    EXPECT_FALSE(tv::LoadImageMemory(odd.data(), odd.size(), "c.dds", image, error));
    const std::vector<uint8_t> junk = {'B', 'M', 1, 2, 3};
    EXPECT_FALSE(tv::LoadImageMemory(junk.data(), junk.size(), "d.bmp", image, error));
    EXPECT_FALSE(tv::LoadImageFile("/nonexistent/e.png", image, error));
}

TEST(Image, BmpPngJpgDecodeAndColourKeysApply) {
    TempDir dir;
    // Black left half, orange right half, alpha 128 everywhere.
    const auto pic = MakePicture(8, 4, [](int x, int) {
        return x < 4 ? Rgba8{0, 0, 0, 128} : Rgba8{250, 120, 10, 128};
    });
    // The same 8 x 4 picture is written as PNG with its alpha, as BMP from three channels, and as
    // JPEG at quality 100.
    stbi_write_png(dir.file("p.png").c_str(), 8, 4, 4, pic.data(), 8 * 4);
    std::vector<uint8_t> rgb;   // the same picture without alpha, as BMPs are
    for (size_t i = 0; i < pic.size(); i += 4) rgb.insert(rgb.end(), {pic[i], pic[i + 1], pic[i + 2]});
    stbi_write_bmp(dir.file("p.bmp").c_str(), 8, 4, 3, rgb.data());
    stbi_write_jpg(dir.file("p.jpg").c_str(), 8, 4, 4, pic.data(), 100);

    // Each row names a file, a colour key, and the alpha expected at a black pixel (1, 1) and an
    // orange one (6, 1) once the key is applied. For example, the own-alpha key keeps the PNG's
    // 128 but gives the BMP 255.
    const struct {
        const char* file;
        int32_t key;
        int alphaBlack, alphaColour;
    } cases[] = {
        {"p.png", tv::kColourKeyOwnAlpha, 128, 128},
        {"p.png", tv::kColourKeyOpaque, 255, 255},
        {"p.png", tv::kColourKeyBlack, 0, 255},
        {"p.bmp", tv::kColourKeyBlack, 0, 255},
        {"p.bmp", tv::kColourKeyOwnAlpha, 255, 255},
        {"p.jpg", tv::kColourKeyOpaque, 255, 255},
    };
    for (const auto& c : cases) {
        tv::Image image;
        std::string error;
        ASSERT_TRUE(tv::LoadImageFile(dir.file(c.file), image, error)) << error;
        tv::ApplyColourKey(image, c.key);
        EXPECT_EQ(image.width, 8) << c.file;
        EXPECT_EQ(Px(image, 1, 1)[3], c.alphaBlack) << c.file << " key " << c.key;
        EXPECT_EQ(Px(image, 6, 1)[3], c.alphaColour) << c.file << " key " << c.key;
        // Red may stray by up to 8 to allow for JPEG's loss.
        EXPECT_NEAR(Px(image, 6, 1)[0], 250, 8) << c.file;
    }
}
