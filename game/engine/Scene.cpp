#include "engine/Engine.h"
#include "engine/Math3D.h"

#include <algorithm>

namespace tv {

namespace {
std::array<float, 4> Unpack(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
            ((c >> 24) & 255) / 255.0f};
}
}  // namespace

Mesh::Mesh(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    engine_.liveMeshes.push_back(this);
}

Mesh::~Mesh() {
    if (geometry_) engine_.renderer().DestroyGeometry(geometry_);
    auto& live = engine_.liveMeshes;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Mesh::SetPosition(float x, float y, float z) {
    pos[0] = x;
    pos[1] = y;
    pos[2] = z;
}
void Mesh::GetPosition(float& x, float& y, float& z) const {
    x = pos[0];
    y = pos[1];
    z = pos[2];
}
void Mesh::SetRotation(float pitchX, float yawY, float rollZ) {
    rot[0] = pitchX;
    rot[1] = yawY;
    rot[2] = rollZ;
}
void Mesh::RotateRelative(bool, float angle) { rot[2] += angle; }
void Mesh::SetScale(float x, float y, float z) {
    scale[0] = x;
    scale[1] = y;
    scale[2] = z;
}
void Mesh::SetColor(int32_t c, bool) { colour = c; }
void Mesh::SetTexture(int textureId, int) { texture = textureId; }
void Mesh::SetMaterial(int materialId, bool) { material = materialId; }
void Mesh::SetBlendingMode(int mode) {
    blendingMode = mode;
    customBlend = false;
}
void Mesh::SetBlending(bool on, int srcFactor, int dstFactor, int, bool) {
    customBlend = on;
    blendSrc = srcFactor;
    blendDst = dstFactor;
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
}

void Mesh::CreateSkyShape(int textureId, bool, float x1, float z1, float x2, float z2,
                          float height, float base, float uRepeat, float vRepeat, float) {
    // A flat band far behind the scene, tall enough to fill the view for every
    // camera height the game allows.
    isSky = true;
    texture = textureId;
    const float bottom = base - height;
    const float top = base + height;
    std::vector<Vertex3D> v = {
        {x1, bottom, z1, 0, vRepeat * 2, 0, 0, 1, 1, 1, 1},
        {x2, bottom, z2, uRepeat, vRepeat * 2, 0, 0, 1, 1, 1, 1},
        {x2, top, z2, uRepeat, 0, 0, 0, 1, 1, 1, 1},
        {x1, top, z1, 0, 0, 0, 0, 1, 1, 1, 1},
    };
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
    if (geometry_) engine_.renderer().DestroyGeometry(geometry_);
    geometry_ = engine_.renderer().CreateGeometry(v, idx);
    triangles_ = 2;
}

void Mesh::Render() {
    ++renderCount;
    if (!geometry_) return;
    DrawState3D state;
    state.model = ModelMatrix(pos, rot, scale);
    state.tint = Unpack(colour);
    auto tex = engine_.textures.find(texture);
    state.texture0 = tex == engine_.textures.end() ? 0 : tex->second.handle;
    if (textureShift) {
        state.uvOffsetU = shiftU;
        state.uvOffsetV = shiftV;
    }
    state.blend.enabled = true;
    if (customBlend) {
        state.blend.src = blendSrc;
        state.blend.dst = blendDst;
    }
    state.alphaTest = alphaTest;
    state.alphaRef = alphaRef / 255.0f;
    state.depthWrite = depthWrite;
    state.fog = engine_.fog.enabled && !isSky;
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
