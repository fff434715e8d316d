// The readers of outside data refuse what would hurt them, before decoding or
// allocating: the inputs of the outside sanitizer run (tests/robust/data) and
// the checks behind them.
#include "GameCopy.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/JpegCheck.h"
#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using namespace robust_test;

namespace {

// Runs the in-memory loader under the name "picture" and keeps only its verdict. The decoded image
// is thrown away; on refusal, error carries the reason the tests search for.
bool Decode(const std::string& bytes, std::string& error) {
    tv::Image image;
    return tv::LoadImageMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               "picture", image, error);
}

// A JPEG stream from its segments: SOI, the given bytes, EOI.
std::string Jpeg(const std::string& body) { return std::string("\xFF\xD8", 2) + body + "\xFF\xD9"; }

// A DHT segment with one table whose 16 code counts are `counts` (values
// follow as zeros).
std::string Dht(const std::vector<int>& counts, char classAndId = '\x00') {
    // n totals the code counts, which is also how many symbol values the table carries after its
    // 17 header bytes.
    int n = 0;
    std::string table(1, classAndId);   // high nibble: 0 DC, 1 AC; low nibble: table
    // Counts past the sixteenth are ignored and missing ones become zero, so Dht({}) is a table
    // with no codes.
    for (int i = 0; i < 16; ++i) {
        const int c = i < static_cast<int>(counts.size()) ? counts[i] : 0;
        table += static_cast<char>(c);
        n += c;
    }
    table += std::string(static_cast<size_t>(n), '\0');
    // The length field counts its own 2 bytes but not the marker. For Dht(full), 1 + 16 + 256 =
    // 273 table bytes give length 275, written high byte first as 0x01, 0x13.
    const size_t length = table.size() + 2;
    return std::string("\xFF\xC4", 2) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + table;
}

// Wraps a payload as a marker segment with the same high-byte-first length that includes its own
// two bytes, e.g. 6 payload bytes give 0x00, 0x08.
std::string Segment(uint8_t marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return std::string(1, '\xFF') + static_cast<char>(marker) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + payload;
}

}  // namespace

// Each fixture must fail with the named reason and within 2 s, which holds only if the header is
// judged before any pixel buffer is made.
TEST(Readers, HugeOrDamagedPicturesAreRefusedFromTheirHeaders) {
    const struct {
        const char* fixture;
        const char* reason;
    } cases[] = {{"sky_stb_dht_overflow.jpg", "Huffman table announces"},
                 {"jpeg_ff_prefix_dht_overflow.jpg", "Huffman table announces"},
                 {"jpeg_scan_undefined_table.jpg", "Huffman table that was never defined"},
                 {"sky_20000x20000_header_only.jpg", "20000 x 20000 is larger than 8192 on a side"},
                 {"detail_land_16384_header_only.dds", "16384 x 16384 is larger than 8192 on a side"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Decode(Fixture(c.fixture), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Refused from the header: no decode of hundreds of megapixels.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

TEST(Readers, HuffmanTableCheckFollowsTheDecodersReading) {
    std::string error;
    const std::vector<int> full(16, 16);                          // 256 codes: fits
    std::vector<int> over = full;
    over[15] = 17;                                                 // 257 codes
    // One component on DC table 0 and AC table 1, full spectrum.
    const std::string scan("\x01\x01\x01\x00\x3F\x00", 6);
    // A lone full table is the baseline that every overflowing case exceeds by one code.
    const std::string fits = Jpeg(Dht(full));
    EXPECT_TRUE(tv::JpegHuffmanTablesFit(reinterpret_cast<const uint8_t*>(fits.data()), fits.size(),
                                         error));
    // fits is what the check must answer. Streams it does not take for JPEG, and overflowing
    // tables placed where no marker is read (inside an APP segment, after EOI), pass because there
    // is nothing to refuse.
    const struct {
        const char* what;
        // substr(4) drops a segment's marker and length, so the second-table case packs two table
        // bodies into one DHT segment; the check must walk past the first table to reach the
        // 257-code one.
        std::string stream;
        // The scan case hides FF 00 (a stuffed byte) and FF D3 (a restart marker) in the entropy
        // data; neither ends the scan, so the check must skip both to reach the DHT that follows.
        bool fits;
    } cases[] = {
        {"table of 257 codes", Jpeg(Dht(over)), false},
        {"second table of a segment", Jpeg(Segment(0xC4, Dht(full).substr(4) + Dht(over).substr(4))), false},
        {"after fill bytes", Jpeg(std::string(3, '\xFF') + Dht(over)), false},
        {"fill bytes before the start marker", std::string(2, '\xFF') + Jpeg(Dht(over)), false},
        {"a zero before the start marker is no JPEG", std::string(1, '\0') + Jpeg(Dht(over)), true},
        {"after a scan whose data holds stuffed and restart bytes",
         Jpeg(Dht(full) + Dht(full, '\x11') + Segment(0xDA, scan) +
              std::string("\x12\xFF\x00\x34\xFF\xD3\x56", 7) + Dht(over)),
         false},
        {"a scan with its tables", Jpeg(Dht(full) + Dht(full, '\x11') + Segment(0xDA, scan)), true},
        {"a scan whose AC table was never defined", Jpeg(Dht(full) + Segment(0xDA, scan)), false},
        {"a progressive DC refinement needs no table",
         Jpeg(Segment(0xC2, std::string(6, '\1')) + Segment(0xDA, std::string("\1\1\0\0\0\x10", 6))),
         true},
        {"bytes of an APP segment are not markers", Jpeg(Segment(0xE1, Dht(over))), true},
        {"nothing after the end of the image", Jpeg("") + Dht(over), true},
        {"not a JPEG at all", Dht(over), true},
    };
    // error is cleared before each case so a message printed on a mismatch belongs to that stream.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        EXPECT_EQ(tv::JpegHuffmanTablesFit(reinterpret_cast<const uint8_t*>(c.stream.data()),
                                           c.stream.size(), error),
                  c.fits)
            << error;
    }
}

// Empty data chunks are legal in a PNG; the decoder must never see one
// before the first chunk with data (it would copy to a null pointer).
TEST(Readers, PngWithEmptyDataChunksDecodes) {
    std::string error;
    tv::Image image;
    // The fixture is a 2 x 2 picture that holds an empty data chunk.
    const std::string repro = Fixture("png_empty_idat.png");
    ASSERT_TRUE(tv::LoadImageMemory(reinterpret_cast<const uint8_t*>(repro.data()), repro.size(),
                                    "picture", image, error))
        << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);

    // The same picture without the empty chunk decodes to the same pixels;
    // with only empty chunks there is no picture.
    const std::string emptyChunk("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
    // An empty chunk is 12 bytes (zero length, type, four check bytes), so erasing exactly those
    // leaves a valid PNG with one chunk fewer.
    const size_t at = repro.find(emptyChunk);
    ASSERT_NE(at, std::string::npos);
    std::string plain = repro;
    plain.erase(at, 12);
    tv::Image expected;
    ASSERT_TRUE(tv::LoadImageMemory(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                                    "picture", expected, error));
    EXPECT_EQ(image.rgba, expected.rgba);
    // find returns the position of the chunk type, so stepping back 4 bytes lands on the chunk's
    // length field; data marks the first data chunk and end marks IEND.
    const size_t data = plain.find("IDAT") - 4;
    const size_t end = plain.find("IEND") - 4;
    // Everything from the first data chunk up to IEND is replaced by two empty chunks, so no data
    // chunk carries any bytes and the picture must be refused.
    const std::string onlyEmpty = plain.substr(0, data) + emptyChunk + emptyChunk + plain.substr(end);
    EXPECT_FALSE(tv::LoadImageMemory(reinterpret_cast<const uint8_t*>(onlyEmpty.data()),
                                     onlyEmpty.size(), "picture", image, error));
}

// A directory path must be refused with "not a picture file" rather than read.
TEST(Readers, AFolderIsNotAPicture) {
    ScratchDir dir;
    tv::Image image;
    std::string error;
    EXPECT_FALSE(tv::LoadImageFile(dir.path().string(), image, error));
    EXPECT_NE(error.find("not a picture file"), std::string::npos) << error;
}

TEST(Readers, TerrainNumbersMustBeFinite) {
    ScratchDir scratch;
    const fs::path dir = scratch.path();
    // Builds a small RDL1 terrain: the magic, 3 columns and 2 rows as native uint32, four header
    // floats, then 3 x 2 = 6 native floats of height. Only height 4 takes the test value; the
    // others are 1.
    auto terrain = [](float originX, float cellX, float height) {
        std::string bytes = "RDL1";
        const uint32_t cols = 3, rows = 2;
        const float header[4] = {originX, 0, cellX, 1};
        bytes.append(reinterpret_cast<const char*>(&cols), 4);
        bytes.append(reinterpret_cast<const char*>(&rows), 4);
        bytes.append(reinterpret_cast<const char*>(header), 16);
        for (int i = 0; i < 6; ++i) {
            const float h = i == 4 ? height : 1.0f;
            bytes.append(reinterpret_cast<const char*>(&h), 4);
        }
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // reason is text the last log line must hold after a refused load. In the far-edge case every
    // input is finite, yet the grid reaches at least 3e38 + 2e38 = 5e38, past the largest float
    // (about 3.4e38).
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;   // nullptr: loads
    } cases[] = {{"plain", terrain(0, 1, 2), nullptr},
                 {"repro: NaN origin", Fixture("land_nan_originX.rdl"), "bad origin"},
                 {"infinite origin", terrain(-inf, 1, 2), "bad origin"},
                 {"NaN cell", terrain(0, nan, 2), "bad cell size"},
                 {"infinite cell", terrain(0, inf, 2), "bad cell size"},
                 {"far edge beyond a float", terrain(3e38f, 2e38f, 2), "bad cell size"},
                 {"NaN height", terrain(0, 1, nan), "height 4 is not a number"},
                 {"infinite height", terrain(0, 1, -inf), "height 4 is not a number"}};
    // The landscape reports through the engine's log, so a headless engine is started first.
    tv::Engine engine(tv::BackendKind::Headless);
    engine.InitWindowed(800, 600, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = (dir / "land.rdl").string();
        // Every case rewrites the same file with truncation, so no bytes of a longer earlier case
        // remain.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        // A fresh landscape per case keeps one load from leaving heights behind for the next.
        tv::Landscape land(engine);
        EXPECT_EQ(land.LoadTerrain(file, false), c.reason == nullptr);
        if (c.reason) {
            EXPECT_NE(engine.LogHistory().back().find(c.reason), std::string::npos)
                << engine.LogHistory().back();
            // A refused load leaves no partial grid: the height reads 0, not the file's 1.
            EXPECT_EQ(land.GetHeight(1, 1), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(land.GetHeight(nan, nan), 1.0f);   // a NaN position is no index
        }
    }
}

// Values that overflow their type, are NaN, or have trailing characters fall back to the default 7
// and are listed by Rejected() as "[section] key=value"; values exactly at a limit are kept.
TEST(Readers, NumbersBeyondTheirTypeKeepTheDefaultAndAreNamed) {
    const auto ini = grumlet::IniFile::FromString(
        "[main]\nf_big=1e39\nf_nan=nan\nf_ok=-3.4e38\ni_big=2147483648\ni_min=-2147483648\n"
        "i_hex=$FFFFFFFF\ni_garbage=12abc\n");
    EXPECT_EQ(ini.ReadFloat("main", "f_big", 7), 7);
    EXPECT_EQ(ini.ReadFloat("main", "f_nan", 7), 7);
    EXPECT_FLOAT_EQ(ini.ReadFloat("main", "f_ok", 7), -3.4e38f);
    EXPECT_EQ(ini.ReadInteger("main", "i_big", 7), 7);
    // INT32_MIN itself is in range; only 2147483648, one past INT32_MAX, is refused.
    EXPECT_EQ(ini.ReadInteger("main", "i_min", 7), INT32_MIN);
    // $FFFFFFFF is taken as a 32-bit pattern and reads as -1, not as an overflow, so it is absent
    // from Rejected().
    EXPECT_EQ(ini.ReadInteger("main", "i_hex", 7), -1);
    EXPECT_EQ(ini.ReadInteger("main", "i_garbage", 7), 7);
    EXPECT_EQ(ini.Rejected(), (std::vector<std::string>{"[main] f_big=1e39", "[main] f_nan=nan",
                                                         "[main] i_big=2147483648",
                                                         "[main] i_garbage=12abc"}));
    // Rounding saturates instead of overflowing.
    EXPECT_EQ(grumlet::RoundHalfEven(1e30), INT32_MAX);
    EXPECT_EQ(grumlet::RoundHalfEven(-1e30), INT32_MIN);
    // NaN has no nearest integer, so it becomes 0.
    EXPECT_EQ(grumlet::RoundHalfEven(std::nan("")), 0);
}

// Each unusable size (zero, one pixel wide, negative, or 100000 high) still opens a window at 800
// x 600. The last log line then says the asked size is not usable.
TEST(Readers, AnUnusableDisplaySizeOpensTheUsualWindow) {
    for (const auto& size : {std::pair{0, 0}, std::pair{1, 600}, std::pair{-800, 600},
                             std::pair{800, 100000}}) {
        tv::Engine engine(tv::BackendKind::Headless);
        ASSERT_TRUE(engine.InitWindowed(size.first, size.second, true));
        int w = 0, h = 0, d = 0;
        engine.GetVideoMode(w, h, d);
        EXPECT_EQ(w, 800) << size.first << " x " << size.second;
        EXPECT_EQ(h, 600);
        EXPECT_NE(engine.LogHistory().back().find("is not usable"), std::string::npos);
    }
}
