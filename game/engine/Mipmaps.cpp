#include "engine/Mipmaps.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv {
namespace {

// One output row from two input rows; step is 4 when the picture has a second
// column, 0 when it is one texel wide.
void HalveRowScalar(const uint8_t* r0, const uint8_t* r1, int step, int from, int to, uint8_t* o) {
    for (int x = from; x < to; ++x) {
        const uint8_t* a = r0 + size_t(x) * 8;
        const uint8_t* b = r1 + size_t(x) * 8;
        uint8_t* d = o + size_t(x) * 4;
        for (int c = 0; c < 4; ++c)
            d[c] = static_cast<uint8_t>((a[c] + a[c + step] + b[c] + b[c + step] + 2) >> 2);
    }
}

#if defined(__SSE2__)
// Four output texels from eight texels of each row; the same sums as the
// scalar row, done in 16-bit lanes. The loads and stores are unaligned.
int HalveRowSse2(const uint8_t* r0, const uint8_t* r1, int count, uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const uint8_t* a = r0 + size_t(x) * 8;
        const uint8_t* b = r1 + size_t(x) * 8;
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
            const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
            // Texels 0 and 1 (lo) and 2 and 3 (hi) of this block, rows added.
            const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(ra, zero), _mm_unpacklo_epi8(rb, zero));
            const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(ra, zero), _mm_unpackhi_epi8(rb, zero));
            // Neighbouring texels added: each sum sits in the low 64 bits.
            const __m128i sumLo = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
            const __m128i sumHi = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
            half[k] = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(sumLo, sumHi), two), 2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + size_t(x) * 4), _mm_packus_epi16(half[0], half[1]));
    }
    return x;
}
#endif

}  // namespace

void HalvePicture(const uint8_t* src, int width, int height, std::vector<uint8_t>& out) {
    const int w2 = std::max(1, width / 2), h2 = std::max(1, height / 2);
    out.resize(size_t(w2) * h2 * 4);
    const int step = width > 1 ? 4 : 0;
    for (int y = 0; y < h2; ++y) {
        const uint8_t* r0 = src + size_t(std::min(2 * y, height - 1)) * width * 4;
        const uint8_t* r1 = src + size_t(std::min(2 * y + 1, height - 1)) * width * 4;
        uint8_t* o = out.data() + size_t(y) * w2 * 4;
        int done = 0;
#if defined(__SSE2__)
        if (step == 4) done = HalveRowSse2(r0, r1, w2, o);
#endif
        HalveRowScalar(r0, r1, step, done, w2, o);
    }
}

}  // namespace tv
