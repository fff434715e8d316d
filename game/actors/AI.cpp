// Enemies: spawning from the level's cpu.rdi, patrols, falls, walls and
// edges, contact with the hero, stomps and ball hits, kills and the fade.
#include "actors/AI.h"

#include "actors/Goodies.h"
#include "engine/FilePath.h"
#include "progress/Profiles.h"
#include "base/IniFile.h"
#include "levels/LevelFiles.h"
#include "run/RunContext.h"
#include "stage/LevelStage.h"
#include "progress/Scoring.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace grumlet {

namespace {

struct SpeciesInfo {
    const char* name;
    float size;
    float baseSpeed;        // plus a random eighth
    int32_t hitPoints;
    bool flying;
    float footOffset;       // 0: 0.49 of the size
    float stompLow, stompHigh, halfWidth;
    int16_t stepFrame;
    int walkFrames[6];
    int walkFrameCount;
    int walkDelay, stunnedDelay;   // ms per frame
};

// Species 1..5 by cpu.rdi key t.
constexpr SpeciesInfo kSpecies[] = {
    {"greenbug", 3.0f, 0.9f, 1, false, 0, -0.35f, 1.2f, 1.0f, 1, {0, 1, 2, 3}, 4, 70, 100},
    {"mis", 2.9f, 0.7f, 2, false, 0, -0.35f, 1.15f, 1.0f, 1, {0, 1, 2, 3, 4, 5}, 6, 70, 100},
    {"osa", 3.5f, 0.75f, 1, true, 1.47f, 0, 1.1f, 1.0f, 0, {0, 1, 0, 1}, 4, 40, 40},
    {"wiewiora", 2.5f, 0.7f, 2, false, 0, -0.35f, 0.8f, 1.0f, 1, {0, 1, 0, 2}, 4, 80, 100},
    {"bobr", 2.8f, 0.75f, 3, false, 0, -0.35f, 1.05f, 1.2f, 1, {0, 1, 0, 2}, 4, 80, 100},
};
constexpr int kBear = 2;

// Sprite pictures in loading order: walking frames 0..last, then the stunned
// frames 10..13.
struct SpriteSet {
    const char* name;
    int lastWalkFrame;
};
constexpr SpriteSet kSprites[] = {
    {"greenbug", 3}, {"wiewiora", 2}, {"osa", 1}, {"mis", 5}, {"bobr", 3}};

constexpr float kWindow = 12.8f;           // on screen, and boxes tested around an enemy
constexpr float kPlatformWindow = 16.8f;
constexpr float kSideMargin = 0.45f;       // half width against a solid box
constexpr float kPlatformMargin = 0.15f;   // against a platform
constexpr float kPlatformCatch = 0.5f;     // how far under a platform's top the feet may be
constexpr float kTouch = 0.55f;            // added to HalfWidth for contact with the hero
constexpr float kHitFlash = 0.3f;          // seconds
constexpr float kFadeSeconds = 4.0f;

void DefineSequence(TAnimationUnit& unit, int owner, const std::string& name, const int* frames,
                    int count, int delay) {
    TAnimSequence& s = unit.Animations[owner].Sequences[AnimIndex(name)];
    s = TAnimSequence{};
    for (int k = 0; k < count; ++k) s.Frames[k] = frames[k];
    s.LastFrame = count - 1;
    s.FrameDelay = delay;
    s.Loop = true;
}

void DefineSequence(TAnimationUnit& unit, int owner, const std::string& name,
                    std::initializer_list<int> frames, int delay) {
    DefineSequence(unit, owner, name, frames.begin(), static_cast<int>(frames.size()), delay);
}

float TerrainHeight(const LevelStage& w, float x, float z) {
    return w.Landscape ? w.Landscape->GetHeight(x, z) : 0.0f;
}

}  // namespace

Tai::Tai(RunContext& run) : run_(run) {
    for (const SpriteSet& set : kSprites) {
        auto load = [this, &set](int n) {
            const std::string name = set.name + std::to_string(n);
            TextureIds[++TextureCount] = run_.TextureFactory->LoadTexture(
                run_.GameDir + "gfx/enemy/" + name + ".dds", name, -1, -1,
                tv::kColourKeyOwnAlpha, -1, -1);
        };
        for (int n = 0; n <= set.lastWalkFrame; ++n) load(n);
        for (int n = 10; n <= 13; ++n) load(n);
    }
    Mesh = run_.Scene->CreateBillboard(0, "head", 0, 0, 0, 1, 1, 0, 1, 1, 0, true);
    Mesh->SetBlendingMode(2);
    Mesh->SetAlphaTest(true, 1, true, true);
    Mesh->SetOffset(0, 0, 0);
    Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, 1), false);
}

Tai::~Tai() {
    if (run_.TextureFactory)
        for (int k = 1; k <= TextureCount; ++k)
            if (TextureIds[k] != 0) run_.TextureFactory->DeleteTexture(TextureIds[k]);
    TextureCount = 0;
    if (run_.Scene && Mesh) run_.Scene->DestroyMesh(Mesh);
    Mesh = nullptr;
}

void Tai::LoadEnemies(LevelStage& world, int level) {
    const std::string relative = LevelFolder(level) + "cpu.rdi";
    const auto path = tv::FindGameFile(run_.GameDir, relative);
    if (!path) return;   // a level without enemies
    const IniFile ini(*path);
    const auto log = [this](const std::string& line) { run_.Log(line); };
    LogUnreadFile(ini, relative, log);
    for (int n = 1; n <= kEnemySlots; ++n) {
        const std::string section = std::to_string(n);
        if (!ini.HasSection(section)) continue;
        const auto place = ReadPlace(ini, relative, section, world.LevelInfo, "enemy", log);
        if (!place) continue;
        const float x = place->X, y = place->Y;
        const int32_t d = ini.ReadInteger(section, "d", -1);
        const int32_t t = ini.ReadInteger(section, "t", 1);
        const int32_t v = ini.ReadInteger(section, "v", 0);
        const int32_t g = ini.ReadInteger(section, "g", 0);
        SpawnEnemy(world, d, static_cast<uint8_t>(t & 0xFF), x, y, v, g);
    }
    LogRejectedValues(ini, relative, log);
}

bool Tai::SpawnEnemy(const LevelStage& world, int32_t direction, uint8_t species, float x,
                     float y, int32_t patrolRange, int32_t dropGoodie) {
    int i = 1;
    while (i <= kEnemySlots && Slots[i].Active) ++i;
    if (i > kEnemySlots) return false;

    TEnemy& e = Slots[i];
    e = TEnemy{};
    e.X = x;
    e.Z = 24.85f - static_cast<float>(i) / 10000;   // no two enemies share a depth
    // On the ground: it starts at terrain height and settles onto its floor in
    // its first update.
    e.Y = y != 0 ? y : TerrainHeight(world, e.X, e.Z);
    e.HomeX = e.OldX = e.X;
    e.OldY = e.Y;
    e.Active = true;
    e.Direction = direction == -1 ? run_.Rng.Random(2) : direction;
    e.JumpTopY = 100;
    e.SpeedY = -0.1f;
    e.Species = species;
    e.PatrolRange = patrolRange;
    e.DropGoodie = dropGoodie;

    TAnimationUnit& anim = run_.Animation;
    static constexpr int kStunnedFrames[] = {10, 11, 12, 13};
    static constexpr int kStandFrame[] = {0};
    int stunnedDelay = 100;
    DefineSequence(anim, i, "stand", {0}, 0);
    if (species >= 1 && species <= 5) {
        const SpeciesInfo& s = kSpecies[species - 1];
        e.Size = s.size;
        e.Speed = s.baseSpeed + run_.Rng.Random() / 8;
        e.HitPoints = s.hitPoints;
        e.Flying = s.flying;
        e.FootOffset = s.footOffset != 0 ? s.footOffset : 0.49f * s.size;
        e.StompHigh = s.stompHigh;
        e.StompLow = s.stompLow;
        e.HalfWidth = s.halfWidth;
        e.Name = s.name;
        e.StepFrame = s.stepFrame;
        if (species == kBear) {
            e.Y += 1;
            e.OldY = e.Y;
        }
        DefineSequence(anim, i, "walk", s.walkFrames, s.walkFrameCount, s.walkDelay);
        stunnedDelay = s.stunnedDelay;
    } else {
        // An unknown species keeps zeros: invisible, standing, one hit kills it.
        DefineSequence(anim, i, "walk", kStandFrame, 1, 0);
    }
    DefineSequence(anim, i, "stunned", kStunnedFrames, 4, stunnedDelay);
    SetAnimation(anim, i, "walk");
    return true;
}

void Tai::UpdateEnemies(LevelStage& world) {
    const THero& hero = world.Hero;
    // Enemies stop hurting once the mission is complete.
    const bool canHurt = !run_.GodMode && run_.Settings.Debug != 1 && world.GiftsLeft > 0;
    for (int i = 1; i <= kEnemySlots; ++i) {
        TEnemy& e = Slots[i];
        if (!e.Active) continue;
        e.OnScreen = world.CameraX - kWindow < e.X && e.X < world.CameraX + kWindow;
        const float d = tv::Globals::Distance2D(hero.PlayerX, hero.PlayerY + hero.BodyOffset, e.X,
                                                e.Y + e.StompLow);
        if (std::fabs(d) < e.HalfWidth + kTouch && canHurt) world.Hero.HurtRequest = true;
        if (e.Speed > 0) {
            // Past an end of its path: put back on the end, walking home.
            if (e.PatrolRange > 0 && std::fabs(e.X - e.HomeX) > static_cast<float>(e.PatrolRange)) {
                if (e.Direction == 0) {
                    e.X = e.HomeX + static_cast<float>(e.PatrolRange);
                    e.Direction = 1;
                } else {
                    e.X = e.HomeX - static_cast<float>(e.PatrolRange);
                    e.Direction = 0;
                }
            }
            e.SpeedX = e.Direction == 0 ? e.Speed : -e.Speed;
        }
    }
}

void Tai::DrawEnemies(LevelStage& world, Tgoodies* goodies, TProgress& progress) {
    IndexBoxes(world);
    for (int i = 1; i <= kEnemySlots; ++i) {
        TEnemy& e = Slots[i];
        if (e.Active) {
            EnemyThink(world, goodies, progress, i);
            if (PlaceEnemySprite(world, i)) Mesh->Render();
        }
        if (e.Dying) {
            EnemyThink(world, goodies, progress, i);
            const bool shows = PlaceEnemySprite(world, i);
            SetAnimSpeed(run_.Animation, i, 1.0f);
            SetAnimation(run_.Animation, i, "stunned");
            // The last second of the fade goes to transparent.
            const float r = GetTimer(run_.Status, i, "kill").Remaining;
            Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, r < 1 ? r : 1), false);
            if (shows) Mesh->Render();
            if (r == 0) e.Dying = false;   // the slot is free again
        }
    }
}

void Tai::MarkHit(int slot) {
    if (slot >= 1 && slot <= kEnemySlots) Slots[slot].Hit = true;
}

int Tai::ActiveCount() const {
    int n = 0;
    for (int i = 1; i <= kEnemySlots; ++i) n += Slots[i].Active ? 1 : 0;
    return n;
}

void Tai::Play(const std::string& sound, float factor) {
    if (run_.SoundManager) run_.SoundManager->PlaySound(sound, factor);
}

void Tai::EnemyThink(LevelStage& world, Tgoodies* goodies, TProgress& progress, int i) {
    TEnemy& e = Slots[i];
    TAnimationUnit& anim = run_.Animation;
    const float frameTime = run_.FrameTime;
    SetAnimSpeed(anim, i, 1.0f);

    if (e.Hit) {
        e.HitPoints -= 1;
        if (e.HitPoints < 1) {
            e.HitFlash = kHitFlash;
            KillEnemy(world, goodies, progress, i);
        }
        e.Hit = false;
        if (e.HitPoints > 0) {
            e.HitFlash = kHitFlash;
            Play("ai_hit", 1.0f);
            AddScore(progress, 10);
            if (world.Particles)
                world.Particles->Emit("p10", 1, e.X, e.Y, 2.0f, 2.0f, tv::Globals::RGBA(1, 1, 1, 1),
                                      1.0f);
        }
    }
    e.HitFlash = std::max(0.0f, e.HitFlash - 0.001f * frameTime);

    if (e.SpeedX > 0) e.Direction = 0;
    if (e.SpeedX < 0) e.Direction = 1;
    if (!e.Dying) {
        SetAnimation(anim, i, e.SpeedX != 0 ? "walk" : "stand");
        // Enemies have no jump frames: this shows frame 0.
        if (e.SpeedY != 0) SetAnimation(anim, i, "jump");
    }

    // Friction; the next UpdateEnemies sets the full walking speed again.
    if (e.SpeedX > 0)
        e.SpeedX = std::max(0.0f, e.SpeedX - 0.005f * frameTime);
    else if (e.SpeedX < 0)
        e.SpeedX = std::min(0.0f, e.SpeedX + 0.005f * frameTime);
    e.SpeedX = std::clamp(e.SpeedX, -3.0f, 3.0f);
    e.X += 0.002f * e.SpeedX * frameTime;

    if (e.Flying) {
        e.SpeedY = 0;   // no gravity and no boxes
    } else {
        int r = EnemyCollide(world, i);
        const float terrain = TerrainHeight(world, e.X, e.Z);
        e.TerrainY = terrain + e.FootOffset;
        if (e.SupportY == 0) {
            e.Surface = 0;
            e.FloorY = terrain + e.FootOffset;
        } else {
            e.FloorY = e.SupportY + e.FootOffset;
        }
        if (e.SpeedY != 0) {
            e.Y += 0.004f * e.SpeedY * frameTime;
            if (e.Y > e.JumpTopY) e.Y = e.JumpTopY;
            e.SpeedY -= 0.01f * frameTime;
        }
        if (e.SpeedY < 0 && e.Y <= e.FloorY) {
            if (world.Particles)
                world.Particles->Emit("smokeflat_onside", 1, e.X, e.Y - e.FootOffset, 2.0f, 1.0f,
                                      tv::Globals::RGBA(0.1f, 0.1f, 0.1f, 1), 0.7f);
            e.Y = e.FloorY;
            e.SpeedY = 0;
            if (e.OnScreen) {
                Play("fs1_" + std::to_string(e.Surface), 0.85f);
                Play("fs2_" + std::to_string(e.Surface), 0.85f);
            }
        }
        // The ground dropped away: turn back instead of falling.
        if (e.SpeedY == 0 && e.FloorY + 0.2f < e.Y) {
            e.Direction = e.Direction == 0 ? 1 : 0;
            e.X = e.OldX;
            e.Y = e.OldY;
            r = EnemyCollide(world, i);
            e.FloorY = e.SupportY != 0 ? e.SupportY + e.FootOffset
                                       : TerrainHeight(world, e.X, e.Z) + e.FootOffset;
        }
        // A wall turns an enemy with a patrol path; one without keeps pushing.
        if (r == 2 && e.PatrolRange != 0 && e.SpeedY == 0) {
            e.Direction = e.Direction == 0 ? 1 : 0;
            e.X = e.OldX;
            e.Y = e.OldY;
            EnemyCollide(world, i);
        }
        e.OldX = e.X;
        e.OldY = e.Y;
        if (e.SpeedY == 0) e.Y = e.FloorY;
    }

    // Steps (the wasp's wing beat) on the species' step frame, once per cycle.
    const int32_t frame = GetFrame(anim, i);
    if (frame == 0) e.StepArmed = true;
    if (e.StepFrame != -1 && frame == e.StepFrame && e.SpeedY == 0 && e.StepArmed) {
        if (e.OnScreen) {
            if (e.Flying) {
                Play("fs_bird", 0.75f);
            } else {
                Play("fs" + std::to_string(1 + run_.Rng.Random(2)) + "_" +
                         std::to_string(e.Surface),
                     0.85f);
                if (world.Particles)
                    world.Particles->Emit("smokeflat", 1, e.X, e.Y - e.FootOffset, 0.5f, 0.5f,
                                          tv::Globals::RGBA(0.1f, 0.1f, 0.1f, 1), 0.7f);
            }
        }
        e.StepArmed = false;
    }
}

void Tai::IndexBoxes(const LevelStage& world) {
    constexpr int kMaxColumns = 4096;
    constexpr float kColumnWidth = 4.0f;
    // A little more on every side than the tests themselves allow, so that
    // no rounding takes a box out of its reach.
    constexpr float kSlack = 1e-3f;
    const int count = std::min({world.BoxCount, static_cast<int>(world.CollisionBoxes.size()) - 1,
                                kMaxCollisionBoxes});
    // Lifts and doors move boxes up and down only: the columns are kept
    // until a box's x or sides (or the number of boxes) change.
    const size_t n = static_cast<size_t>(std::max(count, 0)) + 1;
    bool unchanged = indexedSides_.size() == n;
    indexedSides_.resize(n);
    for (int k = 1; k <= count; ++k) {
        const TCollisionBox& b = world.CollisionBoxes[static_cast<size_t>(k)];
        const std::array<float, 3> sides{b.X, b.Left, b.Right};
        if (std::memcmp(&indexedSides_[static_cast<size_t>(k)], &sides, sizeof sides) != 0) {
            unchanged = false;
            indexedSides_[static_cast<size_t>(k)] = sides;
        }
    }
    if (unchanged) return;
    // Where an enemy may stand for box k to matter to it: the box's x within
    // kPlatformWindow, and the enemy within its sides (widened by the larger
    // margin). A box with no such range (a side that is not a number) never
    // matters.
    reach_.assign(n, {1, 0});
    constexpr float kMargin = std::max(kSideMargin, kPlatformMargin) + kSlack;
    float lo = INFINITY, hi = -INFINITY;
    for (int k = 1; k <= count; ++k) {
        const TCollisionBox& b = world.CollisionBoxes[static_cast<size_t>(k)];
        const float from = std::max(b.X - b.Left - kMargin, b.X - kPlatformWindow - kSlack);
        const float to = std::min(b.X + b.Right + kMargin, b.X + kPlatformWindow + kSlack);
        if (!(std::isfinite(from) && std::isfinite(to) && from <= to)) continue;
        reach_[static_cast<size_t>(k)] = {from, to};
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    }
    gridBoxes_.clear();
    if (lo > hi) {
        columnStart_.assign(2, 0);
        gridLeft_ = 0;
        gridWidth_ = 1;
        return;
    }
    gridLeft_ = lo;
    // The span is taken in double: boxes far apart on both sides of zero (a
    // damaged collision file) would overflow a float to infinity.
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    gridWidth_ = std::max(kColumnWidth, static_cast<float>(span / kMaxColumns));
    const int columns = std::min(kMaxColumns, static_cast<int>(span / gridWidth_) + 1);
    columnStart_.assign(static_cast<size_t>(columns) + 1, 0);
    auto forColumns = [&](int k, auto&& each) {
        const auto [from, to] = reach_[static_cast<size_t>(k)];
        if (!(from <= to)) return;
        for (size_t c = Column(from), last = Column(to); c <= last; ++c) each(c);
    };
    for (int k = 1; k <= count; ++k) forColumns(k, [&](size_t c) { ++columnStart_[c + 1]; });
    for (int c = 0; c < columns; ++c) columnStart_[c + 1] += columnStart_[c];
    gridBoxes_.resize(static_cast<size_t>(columnStart_[columns]));
    std::vector<int> fill(columnStart_.begin(), columnStart_.end() - 1);
    for (int k = 1; k <= count; ++k)
        forColumns(k, [&](size_t c) { gridBoxes_[static_cast<size_t>(fill[c]++)] = k; });
}

const std::vector<int>& Tai::BoxesNear(float lo, float hi) {
    near_.clear();
    if (!(lo <= hi) || columnStart_.size() < 2) return near_;
    // Boxes are tested in their level order, as a wall met first moves the
    // enemy back before the later boxes are tested: the boxes that reach the
    // range are marked in a set over box numbers, which then reads out in
    // order. (Merging the columns cost more than the tests themselves.) A
    // range within one column, as nearly every one is, needs no set: each
    // column holds its boxes in level order already.
    const size_t first = Column(lo), last = Column(hi);
    if (first == last) {
        for (int at = columnStart_[first], end = columnStart_[first + 1]; at < end; ++at) {
            const int k = gridBoxes_[static_cast<size_t>(at)];
            const auto [from, to] = reach_[static_cast<size_t>(k)];
            if (from <= hi && lo <= to) near_.push_back(k);
        }
        return near_;
    }
    std::array<uint64_t, kNearWords> marked{};
    for (int at = columnStart_[first], end = columnStart_[last + 1]; at < end; ++at) {
        const auto k = static_cast<unsigned>(gridBoxes_[static_cast<size_t>(at)]);
        const auto [from, to] = reach_[k];
        marked[k / 64] |= static_cast<uint64_t>(from <= hi && lo <= to) << (k % 64);
    }
    for (size_t word = 0; word < marked.size(); ++word)
        for (uint64_t bits = marked[word]; bits != 0; bits &= bits - 1)
            near_.push_back(static_cast<int>(word * 64) + std::countr_zero(bits));
    return near_;
}

int Tai::EnemyCollide(const LevelStage& world, int i) {
    TEnemy& e = Slots[i];
    e.SupportY = 0;
    float c = 0;
    bool side = false, platform = false;
    // The enemy stands here or back at its old place, where a wall may put
    // it in the middle of the loop.
    const std::vector<int>& near = BoxesNear(std::min(e.X, e.OldX), std::max(e.X, e.OldX));
    for (const int k : near) {
        const TCollisionBox& b = world.CollisionBoxes[static_cast<size_t>(k)];
        const float top = b.Y + b.Height - b.Thickness;
        const float left = b.X - b.Left, right = b.X + b.Right;
        if (b.Platform == 0) {
            // The window follows the enemy, not the camera.
            if (!(e.X - kWindow < b.X && b.X < e.X + kWindow)) continue;
            auto overlaps = [&]() {
                return left - kSideMargin < e.X && e.X < right + kSideMargin &&
                       e.Y + e.StompHigh - 0.1f >= b.Y && top >= e.Y - e.FootOffset + 0.1f;
            };
            if (overlaps()) {
                e.SpeedX = 0;
                e.X = e.OldX;
                side = true;
                SetAnimSpeed(run_.Animation, i, 0);
            }
            if (overlaps()) {   // from below, with the x possibly put back
                e.SpeedY = -0.1f;
                e.Y = e.OldY;
            }
            if (left - kSideMargin < e.X && e.X < right + kSideMargin &&
                top < e.Y - e.FootOffset + 0.1f)
                c = top;
            if (c > e.SupportY) {
                e.SupportY = c;
                e.Surface = b.Surface;
            }
        } else if (e.X - kPlatformWindow < b.X && b.X < e.X + kPlatformWindow &&
                   left - kPlatformMargin < e.X && e.X < right + kPlatformMargin) {
            const float feet = e.Y - e.FootOffset + 0.1f;
            if (top < feet && feet < top + kPlatformCatch) {
                c = top;
                if (c > e.SupportY) {
                    e.SupportY = c;
                    e.Surface = b.Surface;
                    platform = true;
                }
            }
        }
    }
    e.LastCollide = side ? 2 : platform ? 1 : 0;
    return e.LastCollide;
}

void Tai::KillEnemy(LevelStage& world, Tgoodies* goodies, TProgress& progress, int i) {
    TEnemy& e = Slots[i];
    Play("kill", 1.0f);
    AddScore(progress, 100);
    if (world.Particles)
        world.Particles->Emit("p100", 1, e.X, e.Y, 2.0f, 2.0f, tv::Globals::RGBA(1, 1, 1, 1), 1.0f);
    e.Active = false;
    e.Dying = true;
    e.SpeedX = 0;
    SetTimer(run_.Status, i, "kill", kFadeSeconds);
    if (e.DropGoodie != 0) {
        run_.Log("enemy " + std::to_string(i) + " killed, drops goodie kind " +
                 std::to_string(e.DropGoodie));
        if (goodies) goodies->SpawnGoodie(world, e.DropGoodie, e.X, e.Y);
    }
}

bool Tai::PlaceEnemySprite(const LevelStage& world, int i) {
    TEnemy& e = Slots[i];
    // The bob is the same for every enemy of a frame: worked out once per tick.
    const int64_t tick = run_.Engine->TickCount();
    if (tick != waveTick_) {
        wave_ = static_cast<float>(std::sin(static_cast<double>(tick) * 0.005));
        waveTick_ = tick;
    }
    const float wave = wave_;

    // A hit glows for a moment.
    if (e.HitFlash > 0) {
        Mesh->SetBlending(true, 5, 2, 0, true);
        Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, 0.5f), false);
    } else {
        Mesh->SetBlending(true, 5, 6, 0, true);
        Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, 1), false);
    }

    UpdateAnimation(run_.Animation, i, run_.FrameTime);
    const bool onTerrain = e.Y <= e.TerrainY;
    Mesh->SetScale(e.Size, e.Size, e.Size);
    Mesh->SetPosition(e.X, e.Y + 0.01f * wave, e.Z - 0.01f);

    // A killed wasp drops ever faster to the ground.
    if (e.Dying && e.Flying) {
        const float elapsed = GetTimer(run_.Status, i, "kill").Elapsed;
        const float ground = TerrainHeight(world, e.X, e.Z) + e.FootOffset;
        e.Y = std::max(ground, e.Y - elapsed * 0.005f * run_.FrameTime);
        Mesh->SetPosition(e.X, e.Y, e.Z - 0.01f);
    }

    // The picture and the lean only matter where the sprite can show.
    if (Mesh->OutsideView()) return false;
    // The picture's id is looked up by name only when the frame, the species
    // or the engine's textures have changed.
    const int32_t frame = GetFrame(run_.Animation, i);
    SpritePicture& picture = pictures_[i];
    if (picture.frame != frame || picture.texturesChanged != run_.Engine->TexturesChanged() ||
        picture.name != e.Name) {
        picture.texture = run_.Globals->GetTex(e.Name + std::to_string(frame));
        picture.name = e.Name;
        picture.frame = frame;
        picture.texturesChanged = run_.Engine->TexturesChanged();
    }
    Mesh->SetTexture(picture.texture, -1);

    // On bare terrain the sprite leans with the ground.
    float tilt = 0;
    if (onTerrain && world.Landscape) {
        tilt = e.Direction == 0 ? world.Landscape->GetSlopeAngle(e.X - 1.5f, e.Z, e.X + 1.5f, e.Z)
                                : world.Landscape->GetSlopeAngle(e.X + 1.5f, e.Z, e.X - 1.5f, e.Z);
    }
    Mesh->SetRotation(0, static_cast<float>(e.Direction) * 180, tilt);
    return true;
}

}  // namespace grumlet
