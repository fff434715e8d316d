// Picture surfaces and the file writers of the data build.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gfx {

// A cairo ARGB32 surface with its drawing context. Pictures are drawn in "units": the
// context is scaled so that the picture is `unitsW` units wide (100 by default) and the
// height keeps the pixel aspect, which lets every drawing function ignore the pixel size.
class Canvas {
public:
    Canvas(int width, int height, double unitsW = 100.0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double unitsW() const { return unitsW_; }
    double unitsH() const { return unitsW_ * height_ / width_; }
    double pixel() const { return unitsW_ / width_; }  // one pixel in units

    // Straight (not premultiplied) RGBA bytes, row by row from the top.
    std::vector<uint8_t> rgba() const;
    // Replaces the picture with straight RGBA bytes of the same size.
    void setRgba(const std::vector<uint8_t>& rgba);

private:
    int width_;
    int height_;
    double unitsW_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Writes the files of the game folder and remembers what it wrote.
class Output {
public:
    explicit Output(std::filesystem::path root);

    // Paths use '/' and are relative to the game folder.
    void dds(const std::string& path, const Canvas& c);  // 32-bit BGRA with alpha
    void bmp(const std::string& path, const Canvas& c);  // 24-bit, alpha composited on black
    void jpg(const std::string& path, const Canvas& c, int quality = 90);  // composited on black
    void png(const std::string& path, const Canvas& c);
    void text(const std::string& path, const std::string& content);

    const std::vector<std::string>& written() const { return written_; }
    uint64_t totalBytes() const { return totalBytes_; }

private:
    std::filesystem::path prepare(const std::string& path);
    void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

    std::filesystem::path root_;
    std::vector<std::string> written_;
    uint64_t totalBytes_ = 0;
};

// Encoders, kept separate from Output so that tests can look at the bytes.
std::vector<uint8_t> EncodeDds(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<uint8_t>& rgba);

// Deterministic generator (splitmix64) for scattered details.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();                     // [0, 1)
    double range(double lo, double hi);   // [lo, hi)
    int below(int n);                     // 0..n-1
private:
    uint64_t state_;
};

// Tileable value noise: `period` cells across, values in [0, 1].
double ValueNoise(double x, double y, int period, uint32_t seed);
// Sum of octaves of ValueNoise, tileable with the base period, values roughly in [0, 1].
double Fbm(double x, double y, int period, int octaves, uint32_t seed);

}  // namespace gfx
