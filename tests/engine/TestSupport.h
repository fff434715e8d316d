// Helpers shared by the engine tests.
#pragma once

#include "engine/Engine.h"
#include "engine/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A picture of w x h filled by fn(x, y) -> RGBA.
struct Rgba8 {
    uint8_t r, g, b, a;
};
template <typename Fn>
std::vector<uint8_t> MakePicture(int w, int h, Fn fn) {
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba8 c = fn(x, y);
            uint8_t* d = &p[(size_t(y) * w + x) * 4];
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            d[3] = c.a;
        }
    return p;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace enginetest
