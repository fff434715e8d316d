// Writing a compiled level into its folder: the binary images and the INI files.
#include "LevelModel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace levelc {
namespace {

// Locale-independent short decimal ("1", "0.5", "24.8").
std::string Dec(float v) {
    char buf[32];
    // Seven significant digits in general form with no trailing zeros and no locale, e.g. 0.5f
    // gives "0.5"; 32 bytes always hold the result.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    (void)ec;
    return std::string(buf, p);
}

bool WriteFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
    // Truncates any old file; a failed open also makes the write fail, so checking the stream once
    // covers both.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    return WriteFile(path, text.data(), text.size(), error);
}

// Copies the value's raw bytes in host byte order; the caller must leave room at offset.
template <typename T>
void Put(std::vector<uint8_t>& image, size_t offset, const T& value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

}  // namespace

// Distinct textures of objects without a fixed slot, in first-seen order; MergedImage uses
// position + 1 as the slot number.
std::vector<std::string> TextureList(const Level& level) {
    std::vector<std::string> list;
    for (const Object& o : level.objects) {
        if (o.fixedSlot != 0) continue;
        if (std::find(list.begin(), list.end(), o.texture) == list.end()) list.push_back(o.texture);
    }
    return list;
}

std::vector<uint8_t> MergedImage(const Level& level, const std::vector<std::string>& textures) {
    static_assert(sizeof(grumlet::TLevelObject) == 124);
    // A fixed-size, zero-filled image: record 0 is the header, objects fill records 1..n in
    // increasing z.
    std::vector<uint8_t> image(grumlet::kMergedObjSize, 0);
    std::vector<const Object*> sorted;
    for (const Object& o : level.objects) sorted.push_back(&o);
    // The game draws far to near by walking the records backwards.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Object* a, const Object* b) { return a->z < b->z; });
    // Record 0 is the depth "before" object 1: in front of everything, so the
    // layer tests for the nearest object compare against the camera side.
    grumlet::TLevelObject header{};
    header.Z = 0;
    std::memcpy(image.data(), &header, sizeof header);
    int index = 0;
    for (const Object* o : sorted) {
        ++index;
        grumlet::TLevelObject r{};
        r.X = o->x;
        r.Y = o->y;
        r.Z = o->z;
        r.RotY = o->rotY;
        r.RotZ = o->rotZ;
        r.Scale = o->scale;
        if (o->fixedSlot != 0) {
            r.Slot = static_cast<uint8_t>(o->fixedSlot);
        } else {
            const auto it = std::find(textures.begin(), textures.end(), o->texture);
            // The textures list comes from the same objects, so the search finds each name;
            // WriteLevel caps the list at 150, keeping slots in 1..150.
            r.Slot = static_cast<uint8_t>(it - textures.begin() + 1);
        }
        std::memcpy(r.Name, o->name.data(), std::min(o->name.size(), sizeof r.Name));   // no terminator at 26
        r.Colour = static_cast<int32_t>(o->colour);
        r.RenderFlag = static_cast<uint8_t>(o->renderFlag);
        r.MinDetail = static_cast<uint8_t>(o->minDetail);
        r.Kind = o->kind;
        // Record i starts at i * 124 bytes.
        std::memcpy(image.data() + static_cast<size_t>(index) * sizeof r, &r, sizeof r);
    }
    Put(image, sizeof(grumlet::TLevelObject), static_cast<int16_t>(index));
    return image;
}

std::vector<uint8_t> CollisionImage(const Level& level) {
    static_assert(sizeof(grumlet::TCollisionBox) == 36);
    // Fixed-size, zero-filled image; boxes take records 1..n in the level's order and record 0
    // stays zero.
    std::vector<uint8_t> image(grumlet::kCollisionObjSize, 0);
    int index = 0;
    for (const Box& b : level.boxes) {
        ++index;
        grumlet::TCollisionBox r{};
        r.X = b.x;
        r.Y = b.y;
        r.Z = b.z;
        r.Height = b.height;
        r.Left = b.left;
        r.Right = b.right;
        r.Thickness = b.thickness;
        r.Surface = static_cast<uint8_t>(b.surface);
        r.Platform = static_cast<uint8_t>(b.platform);
        std::memcpy(image.data() + static_cast<size_t>(index) * sizeof r, &r, sizeof r);
    }
    Put(image, sizeof(grumlet::TCollisionBox), static_cast<int16_t>(index));
    return image;
}

std::vector<uint8_t> TerrainImage(const Terrain& terrain) {
    const TerrainPlan& s = terrain.Plan();
    // A 28-byte header (the "RDL1" tag, columns, rows, x0, z0, dx, dz at 4-byte offsets) followed
    // by 4 bytes per sample; e.g. 5000 samples give 20028 bytes.
    std::vector<uint8_t> image(28 + 4 * terrain.Samples().size());
    std::memcpy(image.data(), "RDL1", 4);
    Put(image, 4, terrain.Cols());
    Put(image, 8, terrain.Rows());
    Put(image, 12, s.x0);
    Put(image, 16, s.z0);
    Put(image, 20, s.dx);
    Put(image, 24, s.dz);
    std::memcpy(image.data() + 28, terrain.Samples().data(), 4 * terrain.Samples().size());
    return image;
}

// Creates the folder and writes info.rdi, textures, merged.obj, collision.obj, land.rdl, cpu.rdi,
// goodies.rdi and popup.rdi in that order, stopping at the first failure with earlier files
// already written.
bool WriteLevel(const Level& level, const std::string& dirName, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path dir(dirName);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dirName;
        return false;
    }
    // Object and box limits are checked before any file is written; the picture limit only after
    // info.rdi.
    if (level.objects.size() > static_cast<size_t>(grumlet::kMaxLevelObjects)) {
        error = "too many objects";
        return false;
    }
    if (level.boxes.size() > static_cast<size_t>(grumlet::kMaxCollisionBoxes)) {
        error = "too many boxes";
        return false;
    }

    std::ostringstream info;
    info << "[main]\n";
    // All info keys go into one [main] section, in the container's iteration order.
    for (const auto& [k, v] : level.info) info << k << "=" << v << "\n";
    if (!WriteText(dir / "info.rdi", info.str(), error)) return false;

    const auto textures = TextureList(level);
    if (textures.size() > 150) {
        error = "more than 150 object pictures";
        return false;
    }
    std::string list;
    for (const auto& t : textures) list += t + "\n";
    if (!WriteText(dir / "textures", list, error)) return false;

    const auto merged = MergedImage(level, textures);
    if (!WriteFile(dir / "merged.obj", merged.data(), merged.size(), error)) return false;
    const auto boxes = CollisionImage(level);
    if (!WriteFile(dir / "collision.obj", boxes.data(), boxes.size(), error)) return false;
    const auto land = TerrainImage(level.terrain);
    if (!WriteFile(dir / "land.rdl", land.data(), land.size(), error)) return false;

    std::ostringstream cpu;
    for (size_t i = 0; i < level.enemies.size(); ++i) {
        const Enemy& e = level.enemies[i];
        // Sections are numbered from 1, and p is always written as 0.
        cpu << "[" << i + 1 << "]\nx=" << Dec(e.x) << "\ny=" << Dec(e.y) << "\nd=" << e.d
            << "\nt=" << e.t << "\np=0\nv=" << e.v << "\ng=" << e.g << "\n\n";
    }
    if (!WriteText(dir / "cpu.rdi", cpu.str(), error)) return false;

    std::ostringstream goodies;
    for (size_t i = 0; i < level.goodies.size(); ++i) {
        const Goodie& g = level.goodies[i];
        goodies << "[" << i + 1 << "]\nx=" << Dec(g.x) << "\ny=" << Dec(g.y) << "\nt=" << g.t
                << "\n\n";
    }
    if (!WriteText(dir / "goodies.rdi", goodies.str(), error)) return false;

    std::ostringstream popups;
    for (size_t i = 0; i < level.popups.size(); ++i) {
        const Popup& p = level.popups[i];
        popups << "[" << i + 1 << "]\nx=" << Dec(p.x) << "\ny=" << Dec(p.y)
               << "\nrange=" << Dec(p.range) << "\ntex=" << p.tex << "\n\n";
    }
    return WriteText(dir / "popup.rdi", popups.str(), error);
}

}  // namespace levelc
