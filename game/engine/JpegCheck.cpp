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

// One DHT segment, table by table as the decoder reads it. False when a table
// announces more codes than the decoder has room for.
bool CheckDht(Stream& s, std::string& error) {
    long left = s.Get16() - 2;
    while (left > 0) {
        const int q = s.Get8();
        if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder stops here itself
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

}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JpegHuffmanTablesFit(const uint8_t* data, size_t size, std::string& error) {
    if (!LooksLikeJpeg(data, size)) return true;
    Stream s(data, size);
    s.Skip(2);  // SOI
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
            if (!CheckDht(s, error)) return false;
        } else if (m == 0xDA) {
            s.Skip(s.Get16() - 2);
            pending = SkipEntropyData(s);
        } else {
            s.Skip(s.Get16() - 2);
        }
    }
    return true;
}

}  // namespace tv
