// Compares two screenshots pixel by pixel (for checking that a change of the
// drawing keeps the picture):  bench_picture_diff a.png b.png [marked.png]
// Prints the number of differing pixels, the largest channel difference, how
// many differ by more than rounding (2) and the rectangle holding them; exit
// status 0 when the pictures are identical. marked.png, when given, is the
// second picture dimmed with every differing pixel in magenta (more than
// rounding) or yellow (rounding), to look at where they are.
#include "engine/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_picture_diff a.png b.png [marked.png]\n");
        return 2;
    }
    tv::Image a, b;
    std::string error;
    if (!tv::LoadImageFile(argv[1], a, error) || !tv::LoadImageFile(argv[2], b, error)) {
        std::fprintf(stderr, "bench_picture_diff: %s\n", error.c_str());
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    constexpr int kRounding = 2;
    std::vector<uint8_t> marked = b.rgba;
    for (size_t i = 0; i < marked.size(); i += 4)
        for (int c = 0; c < 3; ++c) marked[i + c] = static_cast<uint8_t>(marked[i + c] / 3);
    long differing = 0, beyondRounding = 0;
    int largest = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
            if (d == 0) continue;
            ++differing;
            if (d > kRounding) ++beyondRounding;
            const uint8_t mark[3] = {255, static_cast<uint8_t>(d > kRounding ? 0 : 255),
                                     static_cast<uint8_t>(d > kRounding ? 255 : 0)};
            for (int c = 0; c < 3; ++c) marked[i + c] = mark[c];
            largest = std::max(largest, d);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    std::printf("%ld differing pixels (%ld by more than %d), largest difference %d", differing,
                beyondRounding, kRounding, largest);
    if (differing) std::printf(", within x %d..%d y %d..%d", x0, x1, y0, y1);
    std::printf("\n");
    if (argc == 4 && !tv::WritePng(argv[3], b.width, b.height, marked.data()))
        std::fprintf(stderr, "bench_picture_diff: %s could not be written\n", argv[3]);
    return differing ? 1 : 0;
}
