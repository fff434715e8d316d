#include "engine/Engine.h"
#include "engine/FilePath.h"
#include "engine/Math3D.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tv {

Landscape::Landscape(Engine& engine) : engine_(engine) {}

Landscape::~Landscape() { Unload(); }

namespace {

// Reads and checks a terrain file (format in docs/formats.md). The header is
// checked before the heights are read, so a damaged header never sizes an
// allocation; every number that places or sizes the grid must be finite.
bool ReadTerrainFile(const std::string& path, uint32_t& cols, uint32_t& rows, float (&hdr)[4],
                     std::vector<float>& heights, std::string& why) {
    if (!IsRegularFile(path)) {   // a folder, or a pipe that would never end
        why = "not a terrain file";
        return false;
    }
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    struct stat st {};
    if (!file || ::fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "cannot read the file";
        return false;
    }
    uint8_t head[28];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head ||
        std::memcmp(head, "RDL1", 4) != 0) {
        why = "not a terrain file";
        return false;
    }
    std::memcpy(&cols, head + 4, 4);
    std::memcpy(&rows, head + 8, 4);
    std::memcpy(hdr, head + 12, 16);
    if (cols < 2 || rows < 2 || cols > 4096 || rows > 4096) {
        why = "bad grid size";
        return false;
    }
    // The drawn grid needs about 70 bytes per sample: keep a damaged header
    // from asking for gigabytes.
    if (size_t(cols) * rows > (size_t(1) << 21)) {
        why = "grid too large";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) != 28 + uint64_t{4} * cols * rows) {
        why = "wrong file size";
        return false;
    }
    if (!std::isfinite(hdr[0]) || !std::isfinite(hdr[1])) {
        why = "bad origin";
        return false;
    }
    // The far edge must be a number too, not only the cell size.
    const float farX = hdr[0] + hdr[2] * static_cast<float>(cols - 1);
    const float farZ = hdr[1] + hdr[3] * static_cast<float>(rows - 1);
    if (!(hdr[2] > 0) || !(hdr[3] > 0) || !std::isfinite(farX) || !std::isfinite(farZ)) {
        why = "bad cell size";
        return false;
    }
    heights.resize(size_t(cols) * rows);
    if (std::fread(heights.data(), 4, heights.size(), file.get()) != heights.size()) {
        why = "cannot read the file";
        return false;
    }
    for (size_t i = 0; i < heights.size(); ++i)
        if (!std::isfinite(heights[i])) {
            why = "height " + std::to_string(i) + " is not a number";
            return false;
        }
    return true;
}

}  // namespace

bool Landscape::LoadTerrain(const std::string& path, bool) {
    Unload();
    auto fail = [&](const std::string& why) {
        engine_.AddToLog("terrain not loaded: " + NormalizeSlashes(path) + ": " + why);
        return false;
    };
    const auto found = FindPathIgnoringCase(path);
    if (!found) return fail("file not found");
    uint32_t cols = 0, rows = 0;
    float hdr[4];
    std::vector<float> heights;
    std::string why;
    if (!ReadTerrainFile(*found, cols, rows, hdr, heights, why)) return fail(why);
    cols_ = static_cast<int>(cols);
    rows_ = static_cast<int>(rows);
    originX_ = hdr[0];
    originZ_ = hdr[1];
    cellX_ = hdr[2];
    cellZ_ = hdr[3];
    heights_ = std::move(heights);

    // Grid geometry: colour map stretched once, detail map tiled.
    std::vector<Vertex3D> v;
    v.reserve(heights_.size());
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const float u = static_cast<float>(c) / (cols_ - 1);
            const float t = static_cast<float>(r) / (rows_ - 1);
            v.push_back({originX_ + c * cellX_, heights_[size_t(r) * cols_ + c], originZ_ + r * cellZ_,
                         u, t, u, t, 1, 1, 1, 1});
        }
    std::vector<uint32_t> idx;
    idx.reserve(size_t(cols_ - 1) * (rows_ - 1) * 6);
    for (int r = 0; r + 1 < rows_; ++r)
        for (int c = 0; c + 1 < cols_; ++c) {
            const uint32_t a = r * cols_ + c, b = a + 1, d = a + cols_, e = d + 1;
            idx.insert(idx.end(), {a, d, b, b, d, e});
        }
    terrainGeometry_ = engine_.renderer().CreateGeometry(v, idx);
    allIndices_ = std::move(idx);
    culled_ = false;
    return true;
}

void Landscape::SetTexture(int textureId, int, int, int, int, int) { colourTex_ = textureId; }
void Landscape::SetDetailTexture(int textureId) { detailTex_ = textureId; }
void Landscape::SetDetailScale(bool, float repeatX, float repeatZ) {
    detailRepeatX_ = repeatX;
    detailRepeatZ_ = repeatZ;
}
void Landscape::SetWaterTexture(int textureId) { waterTex_ = textureId; }
void Landscape::SetWaterSize(float size) { waterSize_ = size; }
void Landscape::EnableWater(bool on) { waterOn_ = on; }
void Landscape::SetWaterHeight(float height) { waterHeight_ = height; }
void Landscape::AnimateWater(float du, float dv, float) {
    // Offsets drift with time; the step per call is small and wraps.
    waterU_ = std::fmod(waterU_ + du * 0.001f, 1.0f);
    waterV_ = std::fmod(waterV_ + dv * 0.001f, 1.0f);
}

// Works out, for the frame's camera, which cells can show (the others are
// left out of the draw) and what the terrain is sure to cover.
bool Landscape::UpdateView() {
    int w = 0, h = 0;
    engine_.GetSceneSize(w, h);
    HeightGrid grid;
    grid.cols = cols_;
    grid.rows = rows_;
    grid.originX = originX_;
    grid.originZ = originZ_;
    grid.cellX = cellX_;
    grid.cellZ = cellZ_;
    grid.heights = heights_.data();
    view_.Update(grid, Multiply(engine_.projection, engine_.view), w, h);
    viewFrame_ = engine_.frameSerial;
    viewMatrix_ = engine_.view;
    projectionMatrix_ = engine_.projection;
    return view_.valid();
}

bool Landscape::ViewIsCurrent() const {
    return view_.valid() && viewFrame_ == engine_.frameSerial && viewMatrix_ == engine_.view &&
           projectionMatrix_ == engine_.projection;
}

void Landscape::Render(int, int) {
    if (!terrainGeometry_) return;
    DrawState3D s;
    s.model = Identity();
    s.texture0 = engine_.TextureHandle(colourTex_);
    s.texture1 = engine_.TextureHandle(detailTex_);
    s.uv1ScaleU = detailRepeatX_;
    s.uv1ScaleV = detailRepeatZ_;
    s.blend.enabled = false;
    s.fog = engine_.fog.enabled;
    size_t triangles = allIndices_.size() / 3;
    if (engine_.cullHidden && UpdateView()) {
        view_.VisibleCells(indices_);
        engine_.renderer().UpdateIndices(terrainGeometry_, indices_);
        culled_ = true;
        triangles = indices_.size() / 3;
        // The sky behind: held back until now, it need not be filled where
        // terrain nearer than anything drawn so far (the sun) covers it.
        if (view_.CoverNearerThan(engine_.depthFloor, skyCover_)) s.covers = &skyCover_;
        engine_.terrainCover = &view_;
    } else if (culled_) {
        engine_.renderer().UpdateIndices(terrainGeometry_, allIndices_);
        culled_ = false;
    }
    engine_.renderer().DrawGeometry(terrainGeometry_, s);
    engine_.trianglesThisFrame += static_cast<int>(triangles);
}

void Landscape::RenderWater(bool) {
    if (!waterOn_ || cols_ == 0) return;
    if (!waterGeometry_) {
        const float x0 = originX_, x1 = originX_ + (cols_ - 1) * cellX_;
        const float z0 = originZ_, z1 = originZ_ + (rows_ - 1) * cellZ_;
        const float ru = (x1 - x0) / 16.0f, rv = (z1 - z0) / 16.0f;
        std::vector<Vertex3D> v = {
            {x0, 0, z0, 0, 0, 0, 0, 1, 1, 1, 1},
            {x1, 0, z0, ru, 0, 0, 0, 1, 1, 1, 1},
            {x1, 0, z1, ru, rv, 0, 0, 1, 1, 1, 1},
            {x0, 0, z1, 0, rv, 0, 0, 1, 1, 1, 1},
        };
        waterGeometry_ = engine_.renderer().CreateGeometry(v, {0, 1, 2, 0, 2, 3});
    }
    DrawState3D s;
    s.model = Translation(0, waterHeight_, 0);
    s.tint = {1, 1, 1, 0.75f};
    s.texture0 = engine_.TextureHandle(waterTex_);
    s.uvOffsetU = waterU_;
    s.uvOffsetV = waterV_;
    s.depthWrite = false;
    s.fog = engine_.fog.enabled;
    // Where the terrain drawn this frame lies nearer, the water fails the
    // depth test: it is only drawn where it can show.
    if (engine_.cullHidden && ViewIsCurrent()) {
        int w = 0, h = 0;
        engine_.GetSceneSize(w, h);
        view_.PlaneRows(waterHeight_, waterRows_);
        constexpr int kPixelsPerDraw = 4096;
        waterRects_ = SpanRects(waterRows_, w, h, kPixelsPerDraw);
        s.clipList = &waterRects_;
    }
    engine_.renderer().DrawGeometry(waterGeometry_, s);
}

float Landscape::GetHeight(float x, float z) const {
    if (cols_ == 0) return 0;
    float fx = (x - originX_) / cellX_, fz = (z - originZ_) / cellZ_;
    // A position that is not a number reads the grid's first sample rather
    // than becoming an index.
    if (std::isnan(fx)) fx = 0;
    if (std::isnan(fz)) fz = 0;
    fx = std::clamp(fx, 0.0f, static_cast<float>(cols_ - 1));
    fz = std::clamp(fz, 0.0f, static_cast<float>(rows_ - 1));
    const int c0 = std::min(static_cast<int>(fx), cols_ - 2);
    const int r0 = std::min(static_cast<int>(fz), rows_ - 2);
    const float tx = fx - c0, tz = fz - r0;
    auto h = [&](int r, int c) { return heights_[size_t(r) * cols_ + c]; };
    const float a = h(r0, c0) * (1 - tx) + h(r0, c0 + 1) * tx;
    const float b = h(r0 + 1, c0) * (1 - tx) + h(r0 + 1, c0 + 1) * tx;
    return a * (1 - tz) + b * tz;
}

float Landscape::GetSlopeAngle(float x1, float z1, float x2, float z2) const {
    const float rise = GetHeight(x2, z2) - GetHeight(x1, z1);
    const float run = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    if (run <= 0) return 0;
    return static_cast<float>(std::atan2(rise, run) * 180.0 / M_PI);
}

void Landscape::Unload() {
    if (engine_.terrainCover == &view_) engine_.terrainCover = nullptr;
    view_ = TerrainView{};
    allIndices_.clear();
    indices_.clear();
    culled_ = false;
    if (terrainGeometry_) engine_.renderer().DestroyGeometry(terrainGeometry_);
    if (waterGeometry_) engine_.renderer().DestroyGeometry(waterGeometry_);
    terrainGeometry_ = waterGeometry_ = 0;
    cols_ = rows_ = 0;
    heights_.clear();
    waterOn_ = false;
}

}  // namespace tv
