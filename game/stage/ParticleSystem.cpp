#include "stage/ParticleSystem.h"

#include "engine/FilePath.h"
#include "run/RunContext.h"
#include "stage/LevelStage.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {

struct ParticlePicture {
    const char* path;
    int32_t colourKey;
};

// Index n is registered as "Particle" + n. The two snow bitmaps have no alpha
// of their own: their black background is keyed out.
const ParticlePicture kPictures[kParticleTextures + 1] = {
    {"", 0},
    {"gfx/particles/pBubble.dds", tv::kColourKeyOwnAlpha},
    {"gfx/particles/snowpar.bmp", tv::kColourKeyBlack},
    {"gfx/particles/snowpar2.bmp", tv::kColourKeyBlack},
    {"gfx/particles/pFlare.dds", tv::kColourKeyOwnAlpha},
    {"gfx/particles/pSmoke.dds", tv::kColourKeyOwnAlpha},
    {"gfx/particles/p10.dds", tv::kColourKeyOwnAlpha},
    {"gfx/particles/p100.dds", tv::kColourKeyOwnAlpha},
};

constexpr int kBubble = 1, kSnowflake = 2, kSnowCrumb = 3, kFlare = 4, kSmoke = 5, kTen = 6,
              kHundred = 7;

std::string TextureName(int n) { return "Particle" + std::to_string(n); }

// A particle is drawn only while it lies within this distance of the camera
// along the level.
float HalfWindow(const RunContext& run) { return run.WideScreen ? 18.0f : 14.0f; }

// Particles more than this below the camera's height are out of the picture
// (its lower edge is about 8.4 below at the hero's depth; the margin covers a
// particle's own size).
constexpr float kFloorBelowCamera = 10.0f;

// Snow is kept in a box round the camera: this far above and below its height.
constexpr float kSnowHalfHeight = 9.0f;

// More live particles than this make the oldest age faster.
int32_t OverloadCap(int32_t gfxDetail) {
    if (gfxDetail <= 1) return 350;
    if (gfxDetail == 2) return 450;
    return 550;
}

int32_t SnowflakeCount(int32_t gfxDetail) {
    if (gfxDetail <= 1) return 60;
    if (gfxDetail == 2) return 100;
    return 140;
}

}  // namespace

TParticleSystem::TParticleSystem(RunContext& run) : run_(run) {
    for (int n = 1; n <= kParticleTextures; ++n) {
        const std::string path = tv::GamePath(run.GameDir, kPictures[n].path);
        if (run.TextureFactory)
            textureIds_[n] = run.TextureFactory->LoadTexture(path, TextureName(n), -1, -1,
                                                              kPictures[n].colourKey, -1, -1);
    }
    if (!run.Scene) return;
    for (int n = 1; n <= kParticleTextures; ++n) {
        tv::Mesh* m = run.Scene->CreateBillboard(textureIds_[n], "particle", 0, 0, 0, 1.0f, 1.0f,
                                                 0, 0, 0, 0, true);
        m->SetBlendingMode(2);
        m->SetAlphaTest(true, 1, false, true);
        m->SetColor(tv::Globals::RGBA(1, 1, 1, 1), false);
        m->SetSetupFlag(true);
        Meshes[n] = m;
    }
}

TParticleSystem::~TParticleSystem() {
    for (int n = 1; n <= kParticleTextures; ++n) {
        if (run_.Globals && run_.TextureFactory) {
            const int id = run_.Globals->GetTex(TextureName(n));
            if (id != 0) run_.TextureFactory->DeleteTexture(id);
        }
        if (Meshes[n] && run_.Scene) run_.Scene->DestroyMesh(Meshes[n]);
        Meshes[n] = nullptr;
    }
}

bool TParticleSystem::SpawnParticle(int texture, int32_t colour, float x, float y, float z,
                                    float lifetime, float size, float sizeChange, float alpha,
                                    float velX, float velY, bool glow, float spin) {
    return Spawn(texture, colour, x, y, z, lifetime, size, sizeChange, alpha, velX, velY, glow,
                 spin) != 0;
}

int TParticleSystem::Spawn(int texture, int32_t colour, float x, float y, float z, float lifetime,
                           float size, float sizeChange, float alpha, float velX, float velY,
                           bool glow, float spin) {
    // A full pool takes nothing (busy frames spawn many more than it frees).
    if (firstMaybeFree_ > kParticleSlots) return 0;
    // A particle without life would never be drawn, and its rates (change
    // per second of life) would have no finite value.
    if (!(lifetime > 0) || texture < 1 || texture > kParticleTextures) return 0;
    const float sizeRate = sizeChange / lifetime, fadeRate = alpha / lifetime;
    if (!std::isfinite(sizeRate) || !std::isfinite(fadeRate)) return 0;
    // The lowest free slot; none below firstMaybeFree_ (a full pool made
    // every spawn of a busy frame look through all 600 slots).
    int slot = firstMaybeFree_;
    while (slot <= kParticleSlots && Slots[slot].Active) ++slot;
    firstMaybeFree_ = slot + 1;
    if (slot > kParticleSlots) return 0;

    TParticle& p = Slots[slot];
    const double depth = z != 0 ? z : ParticleDepth::Front;
    const auto c = static_cast<uint32_t>(colour);
    p = TParticle{};
    p.X = x;
    p.Y = y;
    p.Z = static_cast<float>(depth - slot / 10000.0);
    p.Texture = texture;
    p.VelX = velX;
    p.VelY = velY;
    p.Size = size;
    p.SizeChange = sizeChange;
    p.SizeRate = sizeRate;
    p.ColourR = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    p.ColourG = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    p.ColourB = static_cast<float>(c & 0xFF) / 255.0f;
    p.Rgb = static_cast<uint32_t>(tv::Globals::RGBA(p.ColourR, p.ColourG, p.ColourB, 0));
    p.ColourA = alpha;
    p.Alpha = alpha;
    p.FadeRate = fadeRate;
    p.Life = lifetime;
    p.Glow = glow ? 1 : 0;
    p.Spin = spin;
    p.Active = 1;
    return slot;
}

void TParticleSystem::KillParticle(int slot) {
    if (slot < 1 || slot > kParticleSlots) return;
    Slots[slot].Active = 0;
    firstMaybeFree_ = std::min(firstMaybeFree_, slot);
}

void TParticleSystem::Emit(std::string_view name, int count, float x, float y, float size,
                           float lifetime, int32_t colour, float alpha) {
    TRandom& rng = run_.Rng;
    auto R = [&rng]() { return rng.Random(); };
    // Effects with their own texture and motion, count particles each.
    if (name == "p10" || name == "p100") {
        const int texture = name == "p10" ? kTen : kHundred;
        for (int i = 0; i < count; ++i)
            SpawnParticle(texture, colour, x, y, ParticleDepth::Middle, lifetime, size, -0.5f, alpha,
                          0, 1, true, 0);
    } else if (name == "bulletsmoke") {
        for (int i = 0; i < count; ++i) {
            const float dx = R() / 10 - 0.05f;
            const float dy = R() / 10 - 0.05f;
            const float life = R() * 1.5f;   // may come out as 0: such a puff is never made
            SpawnParticle(kBubble, colour, x + dx, y + dy, ParticleDepth::Front, life, size, -0.5f,
                          alpha, 0, 0, false, 0);
        }
    } else if (name == "goodie_get_smoke") {
        // Every spark starts at the goodie and flies outward.
        for (int i = 0; i < count; ++i) {
            const auto theta = static_cast<float>(rng.Random(360) - 180);
            const float vx = R() * 4.5f * tv::Globals::CosDeg(theta);
            const float vy = R() * 4.5f * tv::Globals::SinDeg(theta);
            const bool glow = rng.Random(2) != 0;
            const float spin = R() * 10 - 5;
            SpawnParticle(kFlare, colour, x, y, ParticleDepth::Middle, lifetime, 0.1f, 1, alpha, vx,
                          vy, glow, spin);
        }
    } else if (name == "goodie_smoke") {
        for (int i = 0; i < count; ++i) {
            const float dx = (R() - 0.5f) * size;
            const float dy = (R() - 0.5f) * size;
            const float vy = -R();
            const bool glow = rng.Random(2) != 0;
            const float spin = R() * 4 - 2;
            SpawnParticle(kFlare, colour, x + dx, y + dy, ParticleDepth::Middle, lifetime, 0, 1,
                          alpha, 0, vy, glow, spin);
        }
    } else if (name == "elev_smoke") {
        for (int i = 0; i < count; ++i) {
            const float dx = (R() * 3 - 1.5f) * size;
            const float dy = (R() / 2 - 0.25f) * size;
            const float a = R();
            const float vy = -R();
            const bool glow = rng.Random(2) != 0;
            const float spin = R() * 4 - 2;
            SpawnParticle(kSmoke, colour, x + dx, y + dy, ParticleDepth::Far, 3, 0.2f, 2, a, 0, vy,
                          glow, spin);
        }
    } else if (name == "smokeflat" || name == "smokeflat_onside") {
        // Dust on the ground: always two puffs more than asked for.
        const bool onSide = name == "smokeflat_onside";
        for (int i = 0; i < count + 2; ++i) {
            const float dx = R() - 0.5f;
            if (onSide) {
                const float vx = R() * 2 - 1;
                const float vy = R() / 2;
                SpawnParticle(kSmoke, colour, x + dx, y, ParticleDepth::Front, 1, 0.3f, 0.7f, alpha,
                              vx, vy, true, 0);
            } else {
                const float vy = R() / 2;
                const float spin = R() * 4 - 2;
                SpawnParticle(kSmoke, colour, x + dx, y, ParticleDepth::Front, 2, 0.2f, 0.5f, alpha,
                              -0.2f, vy, true, spin);
            }
        }
    }
}

void TParticleSystem::UpdateParticles(const LevelStage& world) {
    const float dt = run_.FrameTime * 0.001f;
    const float half = HalfWindow(run_);
    const float camX = world.CameraX, camY = world.CameraY;
    LiveCount = 0;
    firstMaybeFree_ = 1;   // particles leave the pool below
    for (int i = 1; i <= kParticleSlots; ++i) {
        TParticle& p = Slots[i];
        if (!p.Active) continue;
        ++LiveCount;
        if (p.Snow) {
            // Flakes drift with the wind and go round the view: one that
            // falls out at the bottom comes back in at the top somewhere
            // else, one the camera leaves behind comes in on the other side.
            p.X += dt * (p.VelX + snowDrift_);
            p.Y += dt * p.VelY;
            if (p.Y < camY - kSnowHalfHeight) {
                p.Y += 2 * kSnowHalfHeight;
                p.X = camX - half + run_.Rng.Random() * 2 * half;
            } else if (p.Y > camY + kSnowHalfHeight) {
                p.Y -= 2 * kSnowHalfHeight;
            }
            if (p.X < camX - half) p.X += 2 * half * std::ceil((camX - half - p.X) / (2 * half));
            if (p.X > camX + half) p.X -= 2 * half * std::ceil((p.X - camX - half) / (2 * half));
            p.Visible = 1;
            continue;
        }
        p.Life -= dt;
        p.Alpha -= dt * p.FadeRate;
        p.ColourA = p.Alpha;
        p.Size += dt * p.SizeRate;
        p.X += dt * p.VelX;
        p.Y += dt * p.VelY;
        if (p.Life <= 0) KillParticle(i);
        p.Visible = (camX - half < p.X && p.X < camX + half) ? 1 : 0;
        if (p.Y < camY - kFloorBelowCamera) p.Active = 0;
        if (!p.Visible) p.Active = 0;
    }

    // Too many alive: the ones about to go age seven times as fast, so that
    // the pool frees up.
    if (LiveCount > OverloadCap(run_.Settings.GfxDetail)) {
        for (int i = 1; i <= kParticleSlots; ++i) {
            TParticle& p = Slots[i];
            if (p.Active && !p.Snow && p.Life < 0.5f) p.Life -= 6 * dt;
        }
    }

    if (world.LevelInfo.Snowing == 1) KeepSnowing(world, dt, half);
}

void TParticleSystem::SpawnSnowflake(float x, float y) {
    TRandom& rng = run_.Rng;
    const bool star = rng.Random(3) == 0;
    const float size = star ? 0.3f + rng.Random() * 0.25f : 0.14f + rng.Random() * 0.2f;
    static constexpr float kDepths[3] = {ParticleDepth::Far, ParticleDepth::Middle,
                                         ParticleDepth::Front};
    const float z = kDepths[rng.Random(3)];
    const float vx = rng.Random() * 0.4f - 0.2f;
    const float vy = -(0.7f + rng.Random() * 0.8f);
    const float alpha = 0.55f + rng.Random() * 0.4f;
    const float spin = star ? rng.Random() * 2 - 1 : 0.0f;
    const int slot = Spawn(star ? kSnowflake : kSnowCrumb, tv::Globals::RGBA(1, 1, 1, 1), x, y, z,
                           1, size, 0, alpha, vx, vy, true, spin);
    if (slot == 0) return;
    // Life and the fade that comes with it do not apply to snow.
    TParticle& p = Slots[slot];
    p.Snow = 1;
    p.FadeRate = 0;
    p.Visible = 1;
}

void TParticleSystem::KeepSnowing(const LevelStage& world, float dt, float half) {
    const float wind = run_.Play.Sky.WindDirection == 0 ? -0.5f : 0.5f;
    snowDrift_ += (wind - snowDrift_) * std::min(1.0f, dt * 0.8f);

    int32_t flakes = 0;
    for (int i = 1; i <= kParticleSlots; ++i) flakes += (Slots[i].Active && Slots[i].Snow) ? 1 : 0;
    const int32_t wanted = SnowflakeCount(run_.Settings.GfxDetail);
    TRandom& rng = run_.Rng;
    const float camX = world.CameraX, camY = world.CameraY;
    if (!snowStarted_) {
        // The level opens with the snow already falling all over the view.
        for (int32_t k = flakes; k < wanted; ++k)
            SpawnSnowflake(camX - half + rng.Random() * 2 * half,
                           camY - kSnowHalfHeight + rng.Random() * 2 * kSnowHalfHeight);
        snowStarted_ = true;
        return;
    }
    // Flakes lost to a full pool come back a few at a time, above the view.
    for (int32_t k = flakes; k < wanted && k < flakes + 2; ++k)
        SpawnSnowflake(camX - half + rng.Random() * 2 * half,
                       camY + kSnowHalfHeight - rng.Random() * 0.5f);
}

void TParticleSystem::BeginParticleFrame() {
    DrawnCount = 0;
    firstMaybeFree_ = 1;
    for (int i = 1; i <= kParticleSlots; ++i) Slots[i].Drawn = 0;
}

void TParticleSystem::DrawParticleLayer(float zMin, float zMax) {
    const double tick = run_.Engine ? run_.Engine->TickCount() : 0;
    for (int i = 1; i <= kParticleSlots; ++i) {
        TParticle& p = Slots[i];
        // The depth first: each band holds about a third of the pool.
        if (p.Z > zMax || p.Z < zMin || p.Drawn || !p.Active || !p.Visible) continue;
        tv::Mesh* m = Meshes[p.Texture];
        // A picture that did not load would show as a bare square.
        if (!m || textureIds_[p.Texture] == 0) continue;
        if (p.Glow)
            m->SetBlending(true, 5, 2, 1, true);
        else
            m->SetBlending(false, 2, 2, 1, true);
        m->SetPosition(p.X, p.Y, p.Z);
        m->SetScale(p.Size, p.Size, 1);
        const double turned = p.Spin != 0 ? tv::WrapDegrees(tick * 0.1 * p.Spin) : 0.0;
        m->SetRotation(0, 0, static_cast<float>(turned));
        const auto alpha = static_cast<uint32_t>(tv::Globals::RGBA(0, 0, 0, p.ColourA));
        m->SetColor(static_cast<int32_t>(p.Rgb | alpha), false);
        m->Render();
        p.Drawn = 1;
        ++DrawnCount;
    }
}

}  // namespace grumlet
