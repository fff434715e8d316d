// A backend with no window and no GL: textures and geometry are registered and
// draw calls counted, nothing is drawn; the 2D draws of the current frame are
// kept for tests. Logic tests and the simulation tool use it.
#include "engine/Renderer.h"
#include "engine/headless/HeadlessRecord.h"

#include <algorithm>
#include <set>

namespace tv {
namespace {

// Keeps no window or pixels: Open and Close only set a flag, textures and geometry exist only as
// handle numbers in two sets, and 2D draws are copied into record_ until the next Clear moves them
// into spare_ for reuse.
class HeadlessRenderer final : public Renderer {
public:
    // Always succeeds; the requested size and depth are what GetDisplaySize and GetWindowRect
    // report afterwards.
    bool Open(const WindowRequest& request) override {
        width_ = request.width;
        height_ = request.height;
        depth_ = request.colourDepth;
        open_ = true;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void GetDisplaySize(int& w, int& h, int& d) const override {
        w = width_;
        h = height_;
        d = depth_;
    }
    // Centres the window on a fixed 1920x1080 desktop: an 800x600 window gives x = 560, y = 240; a
    // window larger than the desktop gets negative coordinates.
    void GetWindowRect(int& x, int& y, int& w, int& h) const override {
        x = (1920 - width_) / 2;
        y = (1080 - height_) / 2;
        w = width_;
        h = height_;
    }
    void GetDesktopSize(int& w, int& h) const override {
        w = 1920;
        h = 1080;
    }
    void SetTitle(const std::string&) override {}
    void SetGamma(float) override {}
    // Handles start at 1, leaving 0 free to mean untextured in the record, and textures and
    // geometry draw from the same counter.
    uint32_t CreateTexture(int, int, const uint8_t*) override { return Add(textures_); }
    uint32_t CreateCompressedTexture(CompressedFormat, int, int,
                                     const std::vector<std::vector<uint8_t>>&) override {
        return Add(textures_);
    }
    // Erasing from a set removes only a registered handle, so an unknown or repeated handle leaves
    // LiveTextureCount unchanged.
    void DestroyTexture(uint32_t handle) override { textures_.erase(handle); }
    uint32_t CreateGeometry(const std::vector<Vertex3D>&, const std::vector<uint32_t>&) override {
        return Add(geometry_);
    }
    void UpdateGeometry(uint32_t, const std::vector<Vertex3D>&) override {}
    void DestroyGeometry(uint32_t handle) override { geometry_.erase(handle); }
    // Marks the frame boundary: the draw count and the 2D record both start over here, so a test
    // must read them before the next Clear.
    void Clear(float, float, float, float) override {
        drawCalls_ = 0;
        // The entries keep their vertex storage for the next frame's draws:
        // a play frame records some forty 2D draws, each an allocation
        // otherwise.
        for (Recorded2D& r : record_) spare_.push_back(std::move(r));
        record_.clear();
    }
    void Present() override {}
    void SetViewProjection(const std::array<float, 16>&, const std::array<float, 16>&) override {}
    void SetFog(const FogParams&) override {}
    // 3D draws count towards DrawCallCount but are not recorded.
    void DrawGeometry(uint32_t, const DrawState3D&) override { ++drawCalls_; }
    // Every call counts as a draw call, even one with no vertices, which records nothing. Bounds
    // example: vertices (10,20), (50,5), (30,40) give x1 = 10, x2 = 50, y1 = 5, y2 = 40.
    void Draw2D(const Vertex2D* v, int count, uint32_t texture, const BlendState&) override {
        ++drawCalls_;
        if (count <= 0) return;
        Recorded2D r;
        // A reused entry's vector keeps its capacity, so the assign below allocates only when this
        // draw has more vertices than the entry held before.
        if (!spare_.empty()) {
            r = std::move(spare_.back());
            spare_.pop_back();
        }
        r.texture = texture;
        r.vertices.assign(v, v + count);
        r.x1 = r.x2 = v[0].x;
        r.y1 = r.y2 = v[0].y;
        for (int i = 1; i < count; ++i) {
            r.x1 = std::min(r.x1, v[i].x);
            r.x2 = std::max(r.x2, v[i].x);
            r.y1 = std::min(r.y1, v[i].y);
            r.y2 = std::max(r.y2, v[i].y);
        }
        record_.push_back(std::move(r));
    }
    void PumpEvents(InputSnapshot&) override {}
    void WarpMouse(int, int) override {}
    void ShowCursor(bool) override {}
    // Always fails, since nothing is rendered.
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    int DrawCallCount() const override { return drawCalls_; }
    int LiveTextureCount() const override { return static_cast<int>(textures_.size()); }
    int LiveGeometryCount() const override { return static_cast<int>(geometry_.size()); }

    const std::vector<Recorded2D>& record() const { return record_; }

private:
    uint32_t Add(std::set<uint32_t>& set) {
        const uint32_t h = next_++;
        set.insert(h);
        return h;
    }
    bool open_ = false;
    int width_ = 800, height_ = 600, depth_ = 32;
    uint32_t next_ = 1;
    std::set<uint32_t> textures_, geometry_;
    int drawCalls_ = 0;
    std::vector<Recorded2D> record_;   // 2D draws since the last Clear
    std::vector<Recorded2D> spare_;    // entries of earlier frames, reused
};

}  // namespace

// Gives null for any backend other than the headless one; the vector it points to belongs to the
// renderer and changes with each Draw2D and Clear.
const std::vector<Recorded2D>* Headless2DRecord(const Renderer& renderer) {
    const auto* headless = dynamic_cast<const HeadlessRenderer*>(&renderer);
    return headless ? &headless->record() : nullptr;
}

std::unique_ptr<Renderer> CreateHeadlessRenderer() { return std::make_unique<HeadlessRenderer>(); }

}  // namespace tv
