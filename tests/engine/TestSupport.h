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
    // Only builds the path inside the folder; the file itself is not created.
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

// Replaces any existing file with exactly these bytes and reports no failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace enginetest

namespace enginetest {

// A renderer that keeps every draw it is given (for placement tests).
class RecordingRenderer final : public tv::Renderer {
public:
    // Holds a copy of the vertices given to Draw2D, so a test can inspect them after the caller's
    // buffer is gone.
    struct Draw2DCall {
        std::vector<tv::Vertex2D> vertices;
        uint32_t texture;
        tv::BlendState blend;
    };
    std::vector<Draw2DCall> draws2D;
    std::vector<tv::DrawState3D> draws3D;
    // Each create adds one to the count and each destroy takes one away. The totals are what
    // LiveTextureCount and LiveGeometryCount report, so a leak shows as a nonzero count.
    int liveTextures = 0, liveGeometry = 0;
    // Textures and geometry draw from this one counter, so no two handles are equal, and counting
    // starts at 1 so 0 is never returned as a handle.
    uint32_t nextHandle = 1;

    // The requested size replaces the 800x600 default and is what the display and window queries
    // report afterwards.
    bool Open(const tv::WindowRequest& r) override {
        width = r.width;
        height = r.height;
        return true;
    }
    void Close() override {}
    bool IsOpen() const override { return true; }
    void GetDisplaySize(int& w, int& h, int& d) const override {
        w = width;
        h = height;
        d = 32;
    }
    void GetWindowRect(int& x, int& y, int& w, int& h) const override {
        x = 10;
        y = 20;
        w = width;
        h = height;
    }
    void GetDesktopSize(int& w, int& h) const override {
        w = 1920;
        h = 1080;
    }
    void SetTitle(const std::string&) override {}
    void SetGamma(float) override {}
    uint32_t CreateTexture(int, int, const uint8_t*) override {
        ++liveTextures;
        return nextHandle++;
    }
    uint32_t CreateCompressedTexture(tv::CompressedFormat, int, int,
                                     const std::vector<std::vector<uint8_t>>&) override {
        ++liveTextures;
        return nextHandle++;
    }
    void DestroyTexture(uint32_t) override { --liveTextures; }
    uint32_t CreateGeometry(const std::vector<tv::Vertex3D>& v, const std::vector<uint32_t>&) override {
        ++liveGeometry;
        // Only the latest geometry's vertices are kept, and each create overwrites them.
        lastGeometry = v;
        return nextHandle++;
    }
    void UpdateGeometry(uint32_t, const std::vector<tv::Vertex3D>&) override {}
    void DestroyGeometry(uint32_t) override { --liveGeometry; }
    void Clear(float, float, float, float) override {}
    void Present() override { ++presents; }
    tv::WindowStatus Status() const override { return status; }
    void WaitForEvent(int) override { ++waits; }
    double FramePeriodMs() const override { return framePeriodMs; }
    void SetViewProjection(const std::array<float, 16>&, const std::array<float, 16>&) override {}
    void SetFog(const tv::FogParams&) override {}
    void DrawGeometry(uint32_t, const tv::DrawState3D& s) override { draws3D.push_back(s); }
    void Draw2D(const tv::Vertex2D* v, int count, uint32_t texture, const tv::BlendState& blend) override {
        draws2D.push_back({std::vector<tv::Vertex2D>(v, v + count), texture, blend});
    }
    void PumpEvents(tv::InputSnapshot&) override {}
    void WarpMouse(int x, int y) override {
        warpX = x;
        warpY = y;
    }
    void ShowCursor(bool) override {}
    // Reports that no pixels can be read, so any screenshot path fails with this renderer.
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    // Both 2D and 3D draws are counted, since every draw is recorded.
    int DrawCallCount() const override { return static_cast<int>(draws2D.size() + draws3D.size()); }
    int LiveTextureCount() const override { return liveTextures; }
    int LiveGeometryCount() const override { return liveGeometry; }

    int width = 800, height = 600;
    int warpX = -1, warpY = -1;
    std::vector<tv::Vertex3D> lastGeometry;
    // Returned as-is by Status, so a test can set it to drive the engine's window handling.
    tv::WindowStatus status;
    double framePeriodMs = 0;
    int presents = 0, waits = 0;
};

// Bounds of the triangles of one 2D call.
struct Rect {
    // (x1, y1) is the smallest corner and (x2, y2) the largest.
    float x1, y1, x2, y2;
};
Rect BoundsOf(const std::vector<tv::Vertex2D>& v);

}  // namespace enginetest
