#include "engine/JpegCheck.h"

#include <algorithm>

namespace tv {
namespace {

// Reads the stream as the decoder does: bytes past the end read as 0.
class Stream {
public:
    Stream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ >= size_; }
    uint8_t Get8() { return pos_ < size_ ? data_[pos_++] : (pos_++, 0); }
    int Get16() {
        const int hi = Get8();
        return hi << 8 | Get8();
    }
    void Skip(long n) {
        if (n < 0 || static_cast<size_t>(n) > size_ - std::min(pos_, size_))
            pos_ = size_;
        else
            pos_ += static_cast<size_t>(n);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

bool IsRestart(int m) { return m >= 0xD0 && m <= 0xD7; }

// After a start-of-scan header: the entropy-coded bytes run to the next marker
// that is neither a stuffed zero nor a restart marker. Returns that marker, or
// -1 at the end of the data.
int SkipEntropyData(Stream& s) {
    while (!s.AtEnd()) {
        if (s.Get8() != 0xFF) continue;
        int c = s.Get8();
        while (c == 0xFF && !s.AtEnd()) c = s.Get8();
        if (c == 0 || c == 0xFF || IsRestart(c)) continue;
        return c;
    }
    return -1;
}

// Which Huffman tables the stream has defined so far: [0] DC, [1] AC.
struct DefinedTables {
    bool table[2][4] = {};
};

// One DHT segment, table by table as the decoder reads it. False when a table
// announces more codes than the decoder has room for.
bool CheckDht(Stream& s, DefinedTables& defined, std::string& error) {
    long left = s.Get16() - 2;
    while (left > 0) {
        const int q = s.Get8();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder stops here itself
        defined.table[q >> 4][q & 15] = true;
        int codes = 0;
        for (int i = 0; i < 16; ++i) codes += s.Get8();
        if (codes > 256) {
            error = "damaged JPEG: a Huffman table announces " + std::to_string(codes) +
                    " codes (at most 256)";
            return false;
        }
        s.Skip(codes);
        left -= 17 + codes;
    }
    return true;
}

// A start-of-scan header. The decoder does not clear its tables: a scan that
// decodes with a table no DHT defined reads whatever memory held, and then
// indexes with it. False for such a scan.
bool CheckScanHeader(Stream& s, bool progressive, const DefinedTables& defined,
                     std::string& error) {
    s.Get16();  // length; the decoder refuses a wrong one itself
    const int components = s.Get8();
    int dc[4] = {}, ac[4] = {};
    for (int i = 0; i < components && i < 4; ++i) {
        s.Get8();  // component id
        const int q = s.Get8();
        dc[i] = q >> 4;
        ac[i] = q & 15;
    }
    const int start = s.Get8();
    s.Get8();  // end of the spectral band
    const int approximation = s.Get8() >> 4;
    // Which tables the scan decodes with: a baseline scan both; a progressive
    // first DC scan the DC tables, a DC refinement none, an AC scan the AC tables.
    const bool usesDc = !progressive || (start == 0 && approximation == 0);
    const bool usesAc = !progressive || start > 0;
    for (int i = 0; i < components && i < 4; ++i) {
        if (dc[i] > 3 || ac[i] > 3) return true;   // the decoder refuses these itself
        if ((usesDc && !defined.table[0][dc[i]]) || (usesAc && !defined.table[1][ac[i]])) {
            error = "damaged JPEG: a scan uses a Huffman table that was never defined";
            return false;
        }
    }
    return true;
}

bool IsFrameHeader(int m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

}  // namespace

namespace {
// Where the data after the start-of-image marker begins, or 0 when the data
// does not start with one. The decoder skips any number of 0xFF fill bytes
// before a marker, the first one included, so "FF FF D8" starts a JPEG as
// well as "FF D8" does; past the end it reads zeros.
size_t AfterStartOfImage(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 0xFF) return 0;
    size_t pos = 1;
    while (pos < size && data[pos] == 0xFF) ++pos;
    return pos < size && data[pos] == 0xD8 ? pos + 1 : 0;
}
}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t size) { return AfterStartOfImage(data, size) != 0; }

bool JpegHuffmanTablesFit(const uint8_t* data, size_t size, std::string& error) {
    const size_t start = AfterStartOfImage(data, size);
    if (start == 0) return true;
    Stream s(data, size);
    s.Skip(static_cast<long>(start));
    DefinedTables defined;
    bool progressive = false;
    int pending = -1;  // a marker already read at the end of entropy data
    while (!s.AtEnd() || pending >= 0) {
        int m = pending;
        pending = -1;
        if (m < 0) {
            // Between segments the decoder skips anything up to the next 0xFF.
            if (s.Get8() != 0xFF) continue;
            m = s.Get8();
            while (m == 0xFF && !s.AtEnd()) m = s.Get8();
        }
        if (m == 0xD9) return true;                              // end of image
        if (m == 0xD8 || m == 0x01 || m == 0 || m == 0xFF || IsRestart(m)) continue;
        if (m == 0xC4) {
            if (!CheckDht(s, defined, error)) return false;
        } else if (m == 0xDA) {
            if (!CheckScanHeader(s, progressive, defined, error)) return false;
            pending = SkipEntropyData(s);
        } else {
            if (IsFrameHeader(m)) progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
            s.Skip(s.Get16() - 2);
        }
    }
    return true;
}

}  // namespace tv
