// Frames of a game on the real GL renderer saved as PNGs and read back, and
// probes that describe a region of such a picture by its mean colour and its
// spread, so that checks survive small changes to the art.
#pragma once

#include "engine/Image.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace grumlet::test {

// A rectangle of a picture in fractions of its width and height.
struct Area {
    float x0, y0, x1, y1;
};

// Mean colour and spread (the standard deviation of brightness) of an area.
struct AreaLook {
    double r = 0, g = 0, b = 0;
    double spread = 0;
    double Brightness() const { return (r + g + b) / 3; }
};

inline AreaLook Look(const tv::Image& image, const Area& a) {
    const auto col = [&](float f) { return static_cast<int>(f * static_cast<float>(image.width)); };
    const auto row = [&](float f) { return static_cast<int>(f * static_cast<float>(image.height)); };
    AreaLook look;
    double sumSq = 0;
    size_t n = 0;
    for (int y = row(a.y0); y < row(a.y1); ++y)
        for (int x = col(a.x0); x < col(a.x1); ++x, ++n) {
            const uint8_t* p =
                &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                             static_cast<size_t>(x)) * 4];
            look.r += p[0];
            look.g += p[1];
            look.b += p[2];
            const double v = (p[0] + p[1] + p[2]) / 3.0;
            sumSq += v * v;
        }
    if (n == 0) return look;
    const double count = static_cast<double>(n);
    look.r /= count;
    look.g /= count;
    look.b /= count;
    look.spread = std::sqrt(std::max(0.0, sumSq / count - look.Brightness() * look.Brightness()));
    return look;
}

// Share of the pixels of `area` that differ between two pictures by more than
// `threshold` (summed over the channels). A picture of another size is
// sampled at the same fractions, as if drawn stretched over the first.
inline double ChangedShare(const tv::Image& a, const tv::Image& b, const Area& area,
                           int threshold = 48) {
    const auto at = [](const tv::Image& image, int x, int y) {
        return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                            static_cast<size_t>(x)) * 4];
    };
    const int x0 = static_cast<int>(area.x0 * static_cast<float>(a.width));
    const int x1 = static_cast<int>(area.x1 * static_cast<float>(a.width));
    const int y0 = static_cast<int>(area.y0 * static_cast<float>(a.height));
    const int y1 = static_cast<int>(area.y1 * static_cast<float>(a.height));
    size_t changed = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const uint8_t* p = at(a, x, y);
            const uint8_t* q = at(b, x * b.width / a.width, y * b.height / a.height);
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d += std::abs(int(p[c]) - int(q[c]));
            changed += d > threshold ? 1 : 0;
        }
    return n ? static_cast<double>(changed) / static_cast<double>(n) : 0;
}

// The rectangle (x, y, width, height) of a picture, as a new picture.
inline tv::Image Crop(const tv::Image& image, int x, int y, int width, int height) {
    tv::Image out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int row = 0; row < height; ++row)
        std::copy_n(&image.rgba[(static_cast<size_t>(y + row) * static_cast<size_t>(image.width) +
                                 static_cast<size_t>(x)) * 4],
                    static_cast<size_t>(width) * 4,
                    &out.rgba[static_cast<size_t>(row) * static_cast<size_t>(width) * 4]);
    return out;
}

// Saves the frame last presented to `file` (folders made as needed) and reads
// it back; false, with a test failure, when either step fails.
inline bool SaveFrame(TMainForm& game, const std::filesystem::path& file, tv::Image& image) {
    std::filesystem::create_directories(file.parent_path());
    if (!game.Run.Engine->SaveScreenshot(file.string())) {
        ADD_FAILURE() << "no screenshot written to " << file;
        return false;
    }
    std::string error;
    if (!tv::LoadImageFile(file.string(), image, error)) {
        ADD_FAILURE() << file << ": " << error;
        return false;
    }
    return true;
}

}  // namespace grumlet::test
