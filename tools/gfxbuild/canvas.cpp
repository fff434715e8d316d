/*
 * Gives the picture tools a drawing surface, file writers and repeatable randomness. Canvas holds
 * a cairo ARGB32 surface and a context scaled to drawing units. rgba() turns cairo's premultiplied
 * pixels into straight RGBA bytes, and setRgba() converts them back. The encoders and the Output
 * methods read those bytes only when a file is written, so all drawing must be finished by then.
 * Output creates folders under its root, skips rewriting files whose bytes have not changed, and
 * records each path. Rng and the noise functions give the same numbers for the same seed, so
 * repeated builds produce identical files.
 */
#include "canvas.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // private copy: the game library carries its own
#define STBIW_WINDOWS_UTF8 0
#include <stb/stb_image_write.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace gfx {

Canvas::Canvas(int width, int height, double unitsW)
    : width_(width), height_(height), unitsW_(unitsW) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    // Both axes use the same factor, so a unit is square and the height in units follows from the
    // pixel aspect. A 128-pixel-wide canvas of 100 units draws 1.28 pixels per unit. Round joins
    // and caps set here apply to every stroke drawn on this context.
    cairo_scale(cr_, width / unitsW, width / unitsW);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// The context refers to the surface, so it is destroyed first.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Reading each pixel as a native uint32 puts alpha in the top byte on any byte order, so the
// shifts below need no endian handling. Rows are reached through the stride, which can be wider
// than width * 4.
std::vector<uint8_t> Canvas::rgba() const {
    // Flushing makes sure cairo has finished writing pending drawing into memory before the bytes
    // are read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Alpha 0 keeps the stored (zero) colour, and 255 needs no division. For a = 128 and a
            // stored r of 64: (64 * 255 + 64) / 128 = 128. The min keeps a stored colour larger
            // than its alpha inside 0..255.
            if (a != 0 && a != 255) {  // undo premultiplication, rounded
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            uint8_t* o = &out[(static_cast<size_t>(y) * width_ + x) * 4];
            o[0] = static_cast<uint8_t>(r);
            o[1] = static_cast<uint8_t>(g);
            o[2] = static_cast<uint8_t>(b);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

// Expects width * height * 4 bytes. Colour is premultiplied with rounding, so r = 255 at a = 128
// gives (32640 + 127) / 255 = 128. mark_dirty tells cairo that the memory was changed outside its
// own drawing calls.
void Canvas::setRgba(const std::vector<uint8_t>& rgba) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const uint8_t* i = &rgba[(static_cast<size_t>(y) * width_ + x) * 4];
            const uint32_t a = i[3];
            const uint32_t r = (i[0] * a + 127) / 255, g = (i[1] * a + 127) / 255, b = (i[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface_);
}

namespace {

// Little-endian writers for the DDS and BMP headers, which work the same whatever the host byte
// order.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// Flattens straight RGBA onto black, as the opaque formats need.
std::vector<uint8_t> OnBlack(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        const uint32_t a = rgba[i * 4 + 3];
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>((rgba[i * 4 + c] * a + 127) / 255);
    }
    return rgb;
}

// stb calls this sink with the vector passed as context, possibly several times per image, and
// each chunk is appended in order.
void AppendToVector(void* context, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> EncodeDds(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> v;
    v.reserve(128 + rgba.size());
    Put32(v, 0x20534444);  // "DDS "
    Put32(v, 124);         // header size
    Put32(v, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // CAPS | HEIGHT | WIDTH | PITCH | PIXELFORMAT
    Put32(v, static_cast<uint32_t>(height));
    Put32(v, static_cast<uint32_t>(width));
    Put32(v, static_cast<uint32_t>(width) * 4);  // pitch
    Put32(v, 0);                                  // depth
    Put32(v, 0);                                  // mip levels
    // Seven header words, eleven reserved words, an eight-word pixel format, four caps words and
    // one last reserved word add up to the 124 bytes declared above.
    for (int i = 0; i < 11; ++i) Put32(v, 0);     // reserved
    Put32(v, 32);          // pixel format size
    Put32(v, 0x1 | 0x40);  // ALPHAPIXELS | RGB
    Put32(v, 0);           // fourcc
    Put32(v, 32);          // bits
    Put32(v, 0x00FF0000);
    Put32(v, 0x0000FF00);
    Put32(v, 0x000000FF);
    Put32(v, 0xFF000000);
    Put32(v, 0x1000);  // caps: TEXTURE
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);  // reserved2
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        v.push_back(rgba[i * 4 + 2]);
        v.push_back(rgba[i * 4 + 1]);
        v.push_back(rgba[i * 4 + 0]);
        v.push_back(rgba[i * 4 + 3]);
    }
    return v;
}

// 54 is a 14-byte file header plus a 40-byte info header. Each row is padded to a multiple of 4
// bytes: a width of 5 gives 15 bytes, padded to 16. 2835 pixels per metre is about 72 dpi. Because
// the height is positive, rows are written from the bottom up, each pixel as B, G, R.
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<uint8_t>& rgba) {
    const std::vector<uint8_t> rgb = OnBlack(width, height, rgba);
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> v;
    v.reserve(54 + imageBytes);
    v.push_back('B');
    v.push_back('M');
    Put32(v, 54 + imageBytes);
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(width));
    Put32(v, static_cast<uint32_t>(height));  // positive: bottom-up rows
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);  // BI_RGB
    Put32(v, imageBytes);
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, 0);
    Put32(v, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            v.push_back(p[2]);
            v.push_back(p[1]);
            v.push_back(p[0]);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) v.push_back(0);
    }
    return v;
}

Output::Output(std::filesystem::path root) : root_(std::move(root)) {}

// The path is recorded here, before any write, so written() also lists files that were left
// untouched because their content matched.
std::filesystem::path Output::prepare(const std::string& path) {
    const std::filesystem::path full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    written_.push_back(path);
    return full;
}

void Output::writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path full = prepare(path);
    // Leave an identical file alone so that its time stamp (and anything depending on it) stays.
    std::error_code ec;
    // A missing file sets ec and fails the size test, so it goes straight to the write. Only a
    // file of equal size is read and compared.
    if (std::filesystem::file_size(full, ec) == bytes.size() && !ec) {
        std::ifstream in(full, std::ios::binary);
        std::vector<uint8_t> old(bytes.size());
        in.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size()));
        if (in && old == bytes) {
            // An unchanged file still counts toward totalBytes_, so the total reflects the whole
            // output folder, not only the bytes rewritten.
            totalBytes_ += bytes.size();
            return;
        }
    }
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write throws with the full path. A partly written file may remain on disk.
    if (!out) throw std::runtime_error("cannot write " + full.string());
    totalBytes_ += bytes.size();
}

void Output::dds(const std::string& path, const Canvas& c) {
    writeBytes(path, EncodeDds(c.width(), c.height(), c.rgba()));
}

void Output::bmp(const std::string& path, const Canvas& c) {
    writeBytes(path, EncodeBmp24(c.width(), c.height(), c.rgba()));
}

// JPEG has no alpha channel, so the picture is flattened onto black first. quality is passed to
// stb unchanged.
void Output::jpg(const std::string& path, const Canvas& c, int quality) {
    const std::vector<uint8_t> rgb = OnBlack(c.width(), c.height(), c.rgba());
    std::vector<uint8_t> bytes;
    stbi_write_jpg_to_func(AppendToVector, &bytes, c.width(), c.height(), 3, rgb.data(), quality);
    writeBytes(path, bytes);
}

void Output::png(const std::string& path, const Canvas& c) {
    const std::vector<uint8_t> rgba = c.rgba();
    std::vector<uint8_t> bytes;
    // PNG keeps straight alpha, and each row is width * 4 bytes with no padding.
    stbi_write_png_to_func(AppendToVector, &bytes, c.width(), c.height(), 4, rgba.data(), c.width() * 4);
    writeBytes(path, bytes);
}

void Output::text(const std::string& path, const std::string& content) {
    writeBytes(path, std::vector<uint8_t>(content.begin(), content.end()));
}

// Each call adds the fixed odd increment to the state and then mixes the result. A given seed
// always yields the same sequence.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits scaled by 2^-53 fill a double's mantissa exactly, so the result is in [0, 1) and
// never reaches 1. below() truncates uniform() * n, which gives 0..n-1 for a positive n.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
int Rng::below(int n) { return static_cast<int>(uniform() * n); }

namespace {
// Hashes an integer lattice point and seed into 24 bits. Dividing by 2^24 - 1 makes both 0 and 1
// reachable.
double Lattice(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0;
}
// 3t^2 - 2t^3 has zero slope at t = 0 and t = 1, which hides the cell edges.
double Smooth(double t) { return t * t * (3 - 2 * t); }
// Takes a modulus that stays positive for negative input: Wrap(-1, 4) = ((-1 % 4) + 4) % 4 = 3.
int Wrap(int v, int p) { return ((v % p) + p) % p; }
}  // namespace

// Lattice corners are wrapped by period, so the noise repeats every period units in x and y. The
// four corner values are mixed by bilinear interpolation using smoothed weights. The result stays
// within the corners' [0, 1] range. period must be positive.
double ValueNoise(double x, double y, int period, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    const int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    const double a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
    const double c = Lattice(x0, y1, seed), d = Lattice(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave doubles the frequency and the period, which keeps the sum tileable at the base
// period. It also halves the amplitude and shifts the seed by 101. Dividing by the total amplitude
// rescales the result: three octaves weigh 0.5, 0.25 and 0.125, so norm is 0.875. octaves must be
// at least one, because otherwise norm stays zero.
double Fbm(double x, double y, int period, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, period, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

}  // namespace gfx
