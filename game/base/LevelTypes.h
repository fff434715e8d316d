// In-memory records of a level. TLevelObject and TCollisionBox are exact
// images of the records in merged.obj and collision.obj (packed,
// little-endian), read in one block each.
#pragma once

#include <cstdint>
#include <string>

namespace tv {
class Mesh;
}

namespace grumlet {

constexpr int kMaxLevelObjects = 20000;   // records 1..20000, record 0 is a header
constexpr int kMaxCollisionBoxes = 1000;
constexpr int kMaxLifts = 100;
constexpr int kMaxDoorsPerColour = 11;
constexpr int kObjectSlotCount = 255;
constexpr size_t kMergedObjSize = 2480124;
constexpr size_t kCollisionObjSize = 36036;

#pragma pack(push, 1)
struct TLevelObject {
    int16_t Count;        // record 1: ObjectCount
    float X, Y, Z;
    float RotX, RotY, RotZ;
    uint8_t pad26[2];
    float Scale;
    uint8_t Slot;
    char Name[26];        // may lack its terminating zero
    uint8_t pad59;
    int32_t Colour;
    uint8_t RenderFlag;
    uint8_t pad65[3];
    float SwaySpeed;
    uint8_t pad72[8];
    uint8_t MinDetail;
    uint8_t pad81[3];
    int32_t Vegetation;
    int32_t SwayDir;
    int32_t Kind;
    uint8_t pad96[28];
};
struct TCollisionBox {
    int16_t Count;        // record 1: BoxCount
    uint8_t pad2[2];
    float X, Y, Z;
    float Height;
    float Left, Right;
    float Thickness;
    uint8_t Surface;
    uint8_t Platform;
    uint8_t pad34[2];
};
#pragma pack(pop)
static_assert(sizeof(TLevelObject) == 124, "merged.obj record layout");
static_assert(sizeof(TCollisionBox) == 36, "collision.obj record layout");

// The object's name: up to the first zero byte or 26 characters.
inline std::string ObjectName(const TLevelObject& o) {
    size_t n = 0;
    while (n < sizeof o.Name && o.Name[n] != 0) ++n;
    return std::string(o.Name, n);
}

struct TLevelInfo {
    uint8_t HasWater = 0;
    float WaterHeight = 0;
    int32_t TreeTexNo = 1, GrassTexNo = 1, OtherTexNo = 1;
    float StartX = 0, StartY = 0;
    float MinX = 0, MaxX = 1024;
    int32_t StartAmmo = 0;
    std::string Music = "music_level0";
    std::string Ambient = "ambient1";
    int32_t MoveSky = 0;
    float FogR = 1, FogG = 1, FogB = 1;
    float FogStart = 60, FogEnd = 100;
    int32_t Snowing = 0;
};

struct TLift {
    float BaseY = 0;
    float Amplitude = 0;
    float Sign = 1;
    int32_t ObjectIndex = 0;
    int32_t BoxIndex = -1;
};

struct TDoorLink {
    int32_t ObjectIndex = 0;
    int32_t BoxIndex = -1;
};

// Billboard proportions of an object texture (gfx/ratio.rdi).
struct TSlotRatio {
    float Width = 1, Height = 1;
};

struct TObjectSlot {
    float Width = 1, Height = 1;
    tv::Mesh* Mesh = nullptr;
};

}  // namespace grumlet
