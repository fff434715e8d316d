#include "engine/Engine.h"
#include "engine/Math3D.h"
#include "engine/Names.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tv {

Mesh::Mesh(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    engine_.liveMeshes.push_back(this);
}

Mesh::~Mesh() {
    if (geometry_) engine_.renderer().DestroyGeometry(geometry_);
    auto& live = engine_.liveMeshes;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Mesh::SetMaterial(int materialId, bool) { material = materialId; }
void Mesh::SetBlendingMode(int mode) {
    blendingMode = mode;
    customBlend = false;
}
void Mesh::SetAlphaTest(bool on, int ref, bool write, bool) {
    alphaTest = on;
    alphaRef = ref;
    depthWrite = write;
}
void Mesh::EnableTextureShift(bool on, bool) { textureShift = on; }
void Mesh::SetTextureShift(int, float u, float v, float, float) {
    shiftU = u;
    shiftV = v;
}

bool Mesh::TrimBand(const Engine::TextureEntry& tex, DrawState3D& s) const {
    // Only where the alpha test throws the transparent rows away, and for a
    // band that shows the picture once from top to bottom.
    if (!(s.alphaTest && s.alphaRef > 0) || !band_.flat || band_.vRepeat != 1) return false;
    if (tex.visible.empty() || tex.width <= 0 || tex.height <= 0) return false;
    if (!(band_.repeatWidth > 0) || !(band_.vBottom > band_.vTop)) return false;
    int w = 0, h = 0;
    engine_.GetSceneSize(w, h);
    const Mat4 mvp = Multiply(engine_.projection,
                              Multiply(engine_.view, Multiply(s.model, Translation(0, 0, band_.z))));
    // One repeat of the picture in front of the camera gives the mip level
    // the sampler may read.
    const float x0 = engine_.cameraPos[0];
    const int level = CoarsestLevel(mvp, x0, band_.base, x0 + band_.repeatWidth, band_.top,
                                    tex.width, tex.height, w, h);
    if (level < 0) return false;
    const UvRect part = VisibleUv(tex.visible, tex.width, tex.height, level);
    // Rows reaching the picture's top or bottom edge also show across the
    // wrap of the repeating texture: draw the band whole then.
    if (part.v0 <= 0 || part.v1 >= 1) return false;
    // The band's own v runs from vTop (top) to vBottom (base); the texture
    // shift adds shiftV, wrapped into [0, 1).
    const float shift = s.uvOffsetV - std::floor(s.uvOffsetV);
    const float span = band_.vBottom - band_.vTop;
    int count = 0;
    for (const float turn : {0.0f, 1.0f}) {
        const float a = std::max(band_.vTop, part.v0 - shift + turn);
        const float b = std::min(band_.vBottom, part.v1 - shift + turn);
        if (b <= a) continue;
        const UvRect rows{0, (a - band_.vTop) / span, 1, (b - band_.vTop) / span};
        const std::array<int, 4> rect =
            ScreenRect(mvp, band_.left, band_.base, band_.right, band_.top, rows, w, h);
        if (rect[2] < 0) return false;
        s.clipRects[static_cast<size_t>(count++)] = rect;
    }
    // No visible row on the band: an empty rectangle draws nothing.
    if (count == 0) s.clipRects[static_cast<size_t>(count++)] = {0, 0, 0, 0};
    s.clipRectCount = count;
    return true;
}

void Mesh::MakeBillboard(int textureId, float width, float height, bool centred) {
    texture = textureId;
    const float x0 = -width / 2, x1 = width / 2;
    const float y0 = centred ? -height / 2 : 0, y1 = centred ? height / 2 : height;
    std::vector<Vertex3D> v = {
        {x0, y0, 0, 0, 1, 0, 1, 1, 1, 1, 1},
        {x1, y0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
        {x1, y1, 0, 1, 0, 1, 0, 1, 1, 1, 1},
        {x0, y1, 0, 0, 0, 0, 0, 1, 1, 1, 1},
    };
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
    if (geometry_) engine_.renderer().DestroyGeometry(geometry_);
    geometry_ = engine_.renderer().CreateGeometry(v, idx);
    triangles_ = 2;
    isBillboard_ = true;
    quad_[0] = x0;
    quad_[1] = y0;
    quad_[2] = x1;
    quad_[3] = y1;
    cornerReach_ = std::sqrt(std::max(x0 * x0, x1 * x1) + std::max(y0 * y0, y1 * y1));
}

bool Mesh::Trim(const Engine::TextureEntry& tex, DrawState3D& s) const {
    // The border texels have alpha 0: they change nothing where the alpha
    // test discards them, or where they are blended by their alpha without
    // writing depth.
    const bool discarded = s.alphaTest && s.alphaRef > 0;
    const bool blendedAway = s.blend.enabled && s.blend.src == 5 &&
                             (s.blend.dst == 6 || s.blend.dst == 2) && !s.depthWrite;
    if (!discarded && !blendedAway) return false;
    if (tex.visible.empty() || tex.width <= 0 || tex.height <= 0) return false;
    if (tex.visible.x0 == 0 && tex.visible.y0 == 0 && tex.visible.x1 == tex.width &&
        tex.visible.y1 == tex.height)
        return false;
    int w = 0, h = 0;
    engine_.GetSceneSize(w, h);
    // Where the quad's corners land decides the mip level the sampler may
    // read, and so how far the filtered picture spreads.
    const Mat4 mvp = Multiply(engine_.projection, Multiply(engine_.view, s.model));
    const int level =
        CoarsestLevel(mvp, quad_[0], quad_[1], quad_[2], quad_[3], tex.width, tex.height, w, h);
    if (level < 0) return false;
    // The part of the picture that can show, and where it lies on the quad
    // (a texture shift moves it; sprites clamp at the picture's edges).
    const UvRect part = ShiftedPart(VisibleUv(tex.visible, tex.width, tex.height, level),
                                    s.uvOffsetU, s.uvOffsetV);
    if (part.u0 <= 0 && part.v0 <= 0 && part.u1 >= 1 && part.v1 >= 1) return false;
    const std::array<int, 4> rect = ScreenRect(mvp, quad_[0], quad_[1], quad_[2], quad_[3], part, w, h);
    if (rect[2] < 0) return false;
    // In bands of pixel rows, each as narrow as the picture rows it shows.
    s.clipRectCount = ClipBands(mvp, quad_[0], quad_[1], quad_[2], quad_[3], s.uvOffsetU,
                                s.uvOffsetV, tex.visibleRows, tex.width, tex.height, level, rect,
                                w, h, s.clipRects);
    if (s.clipRectCount == 0 && rect[2] > 0 && rect[3] > 0) {
        if (rect[0] == 0 && rect[1] == 0 && rect[2] == w && rect[3] == h) return false;
        s.clipRects[0] = rect;
        s.clipRectCount = 1;
    }
    if (s.clipRectCount == 0) {
        // Nothing of the picture can show: an empty rectangle draws nothing.
        s.clipRects[0] = {0, 0, 0, 0};
        s.clipRectCount = 1;
    }
    return true;
}

void Mesh::CreateSkyShape(int textureId, bool, float x1, float z1, float x2, float z2,
                          float height, float base, float uRepeat, float vRepeat, float) {
    // A band from y = base to base + height at the given depth, the texture
    // repeated uRepeat times along x1..x2 and vRepeat times from top to
    // bottom. The band continues far to both sides (repeating). A background
    // shell (the sky, depth 60 and more) also continues above and below with
    // the picture's top and bottom rows, so that it fills the background for
    // every camera position; a nearer band (the clouds) stays a band.
    isSky = true;
    isBillboard_ = false;
    isBackground = std::min(z1, z2) >= 60.0f;
    texture = textureId;
    if (x2 == x1) x2 = x1 + 1;
    if (height <= 0) height = 1;
    int texHeight = 256;
    auto tex = engine_.textures.find(textureId);
    if (tex != engine_.textures.end() && tex->second.height > 0) texHeight = tex->second.height;
    const float inset = 0.5f / static_cast<float>(texHeight);   // keeps the far row out of the filter
    const float uPerUnit = uRepeat / (x2 - x1);
    const float margin = 2000.0f, reach = 400.0f;
    const float left = x1 - margin, right = x2 + margin;
    const float uLeft = (left - x1) * uPerUnit, uRight = (right - x1) * uPerUnit;
    const float zLeft = z1 + (z2 - z1) * (left - x1) / (x2 - x1);
    const float zRight = z1 + (z2 - z1) * (right - x1) / (x2 - x1);
    const float top = base + height, vTop = inset, vBottom = vRepeat - inset;
    // Four rows of vertices: far above, top, bottom, far below.
    const float ys[4] = {top + reach, top, base, base - reach};
    const float vs[4] = {vTop, vTop, vBottom, vBottom};
    std::vector<Vertex3D> v;
    for (int r = 0; r < 4; ++r) {
        v.push_back({left, ys[r], zLeft, uLeft, vs[r], 0, 0, 1, 1, 1, 1});
        v.push_back({right, ys[r], zRight, uRight, vs[r], 0, 0, 1, 1, 1, 1});
    }
    std::vector<uint32_t> idx;
    for (uint32_t r = isBackground ? 0 : 1; r < (isBackground ? 3u : 2u); ++r) {
        const uint32_t a = r * 2, b = a + 1, c = a + 2, d = a + 3;
        idx.insert(idx.end(), {a, b, d, a, d, c});
    }
    if (geometry_) engine_.renderer().DestroyGeometry(geometry_);
    geometry_ = engine_.renderer().CreateGeometry(v, idx);
    triangles_ = static_cast<int>(idx.size() / 3);
    band_ = Band{left, right, base, top, z1, vTop, vBottom, vRepeat, (x2 - x1) / uRepeat, z1 == z2};
}

const Engine::TextureEntry* Mesh::LookUpTexture() {
    const auto it = engine_.textures.find(texture);
    lookedUp_ = it != engine_.textures.end() ? &it->second : nullptr;
    lookedUpTexture_ = texture;
    lookedUpWhen_ = engine_.texturesChanged;
    return lookedUp_;
}

void Mesh::Render() {
    ++renderCount;
    if (!geometry_) return;
    // Left out before any drawing state is worked out.
    if (OutsideView()) return;
    // The angles' cosines and sines are kept from the last draw: meshes
    // shared by many objects mostly meet the same few angles. Compared bit
    // for bit, all three at once: a zero of the other sign is worked out
    // again (to the same values), a repeated not-a-number is not (its values
    // would come out the same).
    if (std::memcmp(rot, anglesOf_, sizeof rot) != 0)
        for (int k = 0; k < 3; ++k)
            if (std::bit_cast<uint32_t>(rot[k]) != std::bit_cast<uint32_t>(anglesOf_[k])) {
                angles_[k] = CosSinDeg(rot[k]);
                anglesOf_[k] = rot[k];
            }
    DrawState3D state(ModelMatrix(pos, angles_, scale));
    // Kept from the last draw like the angles: most objects are drawn white.
    if (colour != tintOf_) {
        tint_ = UnpackColour(colour);
        tintOf_ = colour;
    }
    state.tint = tint_;
    const Engine::TextureEntry* tex = TextureEntryOf();
    const bool known = tex != nullptr;
    state.texture0 = known ? tex->handle : 0;
    if (textureShift) {
        state.uvOffsetU = shiftU;
        state.uvOffsetV = shiftV;
        if (isSky) {
            // Repeating shells: whole turns change nothing, and dropping them
            // keeps the offset precise however long the shift keeps growing.
            state.uvOffsetU -= std::floor(state.uvOffsetU);
            state.uvOffsetV -= std::floor(state.uvOffsetV);
        }
    }
    state.blend.enabled = true;
    if (customBlend) {
        state.blend.src = blendSrc;
        state.blend.dst = blendDst;
    }
    // Ordinary alpha blending of an opaque picture changes nothing: skip the
    // blending work (it costs the most on software rasterisers).
    const bool ordinary = state.blend.src == 5 && state.blend.dst == 6;
    if (ordinary && state.tint[3] >= 1.0f && (!known || tex->opaque))
        state.blend.enabled = false;
    state.clampUv = !isSky;
    state.alphaTest = alphaTest;
    state.alphaRef = alphaRef / 255.0f;
    state.depthWrite = depthWrite;
    if (isBackground) {
        // Drawn first and behind everything: depth would only cost time.
        state.depthTest = false;
        state.depthWrite = false;
        state.background = true;
    }
    state.fog = engine_.fog.enabled && !isSky;
    if (isBillboard_ && known && state.clampUv && engine_.trimBillboards) Trim(*tex, state);
    if (isSky && !isBackground && known && engine_.trimBillboards) TrimBand(*tex, state);
    if (state.depthWrite && isBillboard_) {
        // The nearest depth this frame holds so far (terrain farther than it
        // may not cover what is drawn behind it).
        // The corners' depths, each the same sum as transforming the corner.
        const float zx0 = state.model[2] * quad_[0], zx2 = state.model[2] * quad_[2];
        const float zy1 = state.model[6] * quad_[1], zy3 = state.model[6] * quad_[3];
        const float z = state.model[14];
        float floor = std::min(engine_.depthFloor, zx0 + zy1 + z);
        floor = std::min(floor, zx0 + zy3 + z);
        floor = std::min(floor, zx2 + zy1 + z);
        engine_.depthFloor = std::min(floor, zx2 + zy3 + z);
    } else if (state.depthWrite && !isBackground) {
        engine_.depthFloor = -1e30f;   // a shape of unknown extent: nothing is sure
    }
    engine_.renderer().DrawGeometry(geometry_, state);
    engine_.trianglesThisFrame += triangles_;
    ++engine_.meshesRenderedThisFrame;
}

// ---------------------------------------------------------------------------

Mesh* Scene::CreateBillboard(int textureId, const std::string& name, float x, float y, float z,
                             float width, float height, float, float, float, float, bool centred) {
    auto* mesh = new Mesh(engine_, name);
    mesh->MakeBillboard(textureId, width, height, centred);
    mesh->SetPosition(x, y, z);
    return mesh;
}

Mesh* Scene::CreateMesh(const std::string& name) { return new Mesh(engine_, name); }

void Scene::DestroyMesh(Mesh* mesh) { delete mesh; }

void Scene::DestroyAllMeshes() {
    for (Mesh* mesh : std::vector<Mesh*>(engine_.liveMeshes)) delete mesh;
}

int Scene::LiveMeshCount() const { return static_cast<int>(engine_.liveMeshes.size()); }

int Scene::GetTriangleCount() const { return engine_.trianglesThisFrame; }

// ---------------------------------------------------------------------------

Camera::Camera(Engine& engine) : engine_(engine) { Apply(); }

void Camera::SetCamera(float x, float y, float z, float lookX, float lookY, float lookZ) {
    pos_[0] = x;
    pos_[1] = y;
    pos_[2] = z;
    look_[0] = lookX - x;
    look_[1] = lookY - y;
    look_[2] = lookZ - z;
    Apply();
}

void Camera::SetViewFrustum(float fovDegrees, float farPlane, float nearPlane) {
    fov_ = fovDegrees;
    far_ = farPlane;
    near_ = nearPlane;
    Apply();
}

void Camera::SetPosition(float x, float y, float z) {
    pos_[0] = x;
    pos_[1] = y;
    pos_[2] = z;
    Apply();
}

void Camera::GetPosition(float& x, float& y, float& z) const {
    x = pos_[0];
    y = pos_[1];
    z = pos_[2];
}

void Camera::Apply() {
    int w = 0, h = 0, d = 0;
    engine_.GetVideoMode(w, h, d);
    const float aspect = (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 4.0f / 3;
    engine_.view = LookAlong(pos_, look_);
    engine_.projection = Perspective(fov_, aspect, near_, far_);
    engine_.viewPlanes = ViewVolumePlanes(engine_.projection, engine_.view);
    engine_.viewPlanesKnown = true;
    engine_.cameraPos[0] = pos_[0];
    engine_.cameraPos[1] = pos_[1];
    engine_.cameraPos[2] = pos_[2];
    engine_.renderer().SetViewProjection(engine_.view, engine_.projection);
}

// ---------------------------------------------------------------------------

void Atmosphere::SetFogRange(float start, float end, float) {
    engine_.fog.start = start;
    engine_.fog.end = end;
    engine_.renderer().SetFog(engine_.fog);
}

void Atmosphere::EnableFog(bool on) {
    engine_.fog.enabled = on;
    engine_.renderer().SetFog(engine_.fog);
}

void Atmosphere::SetFogColor(float r, float g, float b, float) {
    engine_.fog.r = r;
    engine_.fog.g = g;
    engine_.fog.b = b;
    engine_.renderer().SetFog(engine_.fog);
}

void Atmosphere::Unload() {
    engine_.fog = FogParams{};
    engine_.renderer().SetFog(engine_.fog);
}

}  // namespace tv
