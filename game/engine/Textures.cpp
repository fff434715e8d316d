/*
 * Loads image files into renderer textures, records them in the engine's tables by id and by a
 * name key, and keeps material records the same way. A load finds the file ignoring case, decodes
 * it into a shared scratch image and applies the colour key. It then drops any texture already
 * under the same name, measures opacity and visible texels, and creates the renderer texture under
 * a fresh id. Every texture change bumps texturesChanged. Creating a material returns the existing
 * id when the name is already taken, and the material setters ignore unknown ids.
 */
#include "engine/Engine.h"
#include "engine/Names.h"
#include "engine/FilePath.h"
#include "engine/Image.h"

#include <algorithm>

namespace tv {

// The ignored int parameters have no effect; this load is always mipmapped.
int TextureFactory::LoadTexture(const std::string& path, const std::string& name, int, int,
                                int32_t colourKey, int, int) {
    return Load(path, name, colourKey, true);
}

// Screen textures are created without mipmaps.
int TextureFactory::LoadScreenTexture(const std::string& path, const std::string& name,
                                      int32_t colourKey) {
    return Load(path, name, colourKey, false);
}

int TextureFactory::Load(const std::string& path, const std::string& name, int32_t colourKey,
                         bool mipmaps) {
    // A missing file is logged with normalised slashes and returns 0.
    auto found = FindPathIgnoringCase(path);
    if (!found) {
        engine_.AddToLog("texture not found: " + NormalizeSlashes(path));
        return 0;
    }
    // image refers into scratch_, which LoadImageFile fills, so the pixel buffer is reused between
    // loads.
    Image& image = scratch_.image;
    std::string error;
    if (!LoadImageFile(*found, scratch_, error)) {
        engine_.AddToLog("texture not loaded: " + error);
        return 0;
    }
    ++engine_.picturesDecoded;
    ApplyColourKey(image, colourKey);

    const std::string key = NameKey(name);
    auto existing = engine_.textureIdsByName.find(key);
    // Reloading a name deletes the old entry first, so the old id stops resolving and the name
    // gets a new id.
    if (existing != engine_.textureIdsByName.end()) DeleteTexture(existing->second);

    Engine::TextureEntry entry;
    entry.name = name;
    entry.width = image.width;
    entry.height = image.height;
    entry.opaque = true;
    // Index 3 and every fourth byte after it are the alpha channel. Any texel with alpha below
    // 255, colour-keyed ones included, marks the texture as not opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) {
            entry.opaque = false;
            break;
        }
    // One scan of the alpha gives both the rows and the box of visible texels.
    if (entry.opaque) {
        // An opaque image skips the scan: its visible box is the whole image.
        entry.visible = TexelBox{0, 0, image.width, image.height};
    } else {
        entry.visibleRows = VisibleRowSpans(image.rgba.data(), image.width, image.height);
        entry.visible = BoxOfRows(entry.visibleRows);
    }
    entry.mipmapped = mipmaps;
    entry.handle = mipmaps ? engine_.renderer().CreateTexture(image.width, image.height, image.rgba.data())
                           : engine_.renderer().CreateScreenTexture(image.width, image.height,
                                                                    image.rgba.data());
    // Ids only increase, so a deleted id is never handed out again.
    const int id = engine_.nextTextureId++;
    engine_.textures[id] = entry;
    ++engine_.texturesChanged;
    engine_.textureIdsByName[key] = id;
    return id;
}

void TextureFactory::DeleteTexture(int id) {
    auto it = engine_.textures.find(id);
    if (it == engine_.textures.end()) return;
    if (it->second.handle) engine_.renderer().DestroyTexture(it->second.handle);
    // The name entry is erased only while it still maps to this id, so a name bound to another
    // texture keeps its entry.
    auto byName = engine_.textureIdsByName.find(NameKey(it->second.name));
    if (byName != engine_.textureIdsByName.end() && byName->second == id)
        engine_.textureIdsByName.erase(byName);
    engine_.textures.erase(it);
    ++engine_.texturesChanged;
}

void TextureFactory::DeleteAll() {
    for (auto& [id, tex] : engine_.textures)
        if (tex.handle) engine_.renderer().DestroyTexture(tex.handle);
    engine_.textures.clear();
    ++engine_.texturesChanged;
    engine_.textureIdsByName.clear();
}

// A fixed figure of 512,000,000, whatever is in use.
int TextureFactory::GetAvailableMemory() const { return 512 * 1000 * 1000; }

int TextureFactory::GetUsedMemory() const {
    int64_t bytes = 0;
    // Counts 4 bytes per texel of the base level only, so 1024 x 1024 adds 4,194,304; the sum is
    // clamped to INT32_MAX.
    for (const auto& [id, tex] : engine_.textures) bytes += int64_t(tex.width) * tex.height * 4;
    return static_cast<int>(std::min<int64_t>(bytes, INT32_MAX));
}

int TextureFactory::TextureWidth(int id) const {
    auto it = engine_.textures.find(id);
    // An unknown id gives 0.
    return it == engine_.textures.end() ? 0 : it->second.width;
}

int TextureFactory::TextureHeight(int id) const {
    auto it = engine_.textures.find(id);
    return it == engine_.textures.end() ? 0 : it->second.height;
}

// ---------------------------------------------------------------------------

int MaterialFactory::CreateMaterial(const std::string& name) {
    // For a duplicate name, the existing id is returned and its values are left untouched.
    const std::string key = NameKey(name);
    auto existing = engine_.materialIdsByName.find(key);
    if (existing != engine_.materialIdsByName.end()) return existing->second;
    const int id = engine_.nextMaterialId++;
    engine_.materials[id].name = name;
    engine_.materialIdsByName[key] = id;
    return id;
}

// The values are ignored; this behaves like CreateMaterial.
int MaterialFactory::CreateMaterialWithValues(const std::string& name, float, float, float,
                                              float, float) {
    return CreateMaterial(name);
}

namespace {
void Set4(float (&dst)[4], float r, float g, float b, float a) {
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}
}  // namespace

void MaterialFactory::SetAmbient(int id, float r, float g, float b, float a) {
    // The count check keeps operator[] from creating an entry for an unknown id.
    if (engine_.materials.count(id)) Set4(engine_.materials[id].ambient, r, g, b, a);
}
void MaterialFactory::SetDiffuse(int id, float r, float g, float b, float a) {
    if (engine_.materials.count(id)) Set4(engine_.materials[id].diffuse, r, g, b, a);
}
void MaterialFactory::SetSpecular(int id, float r, float g, float b, float a) {
    if (engine_.materials.count(id)) Set4(engine_.materials[id].specular, r, g, b, a);
}
void MaterialFactory::SetEmissive(int id, float r, float g, float b, float a) {
    if (engine_.materials.count(id)) Set4(engine_.materials[id].emissive, r, g, b, a);
}
void MaterialFactory::SetPower(int id, float power) {
    if (engine_.materials.count(id)) engine_.materials[id].power = power;
}
void MaterialFactory::DeleteAll() {
    // nextMaterialId is not reset, so ids issued after this do not repeat earlier ones.
    engine_.materials.clear();
    engine_.materialIdsByName.clear();
}

}  // namespace tv
