/*
 * Places, collects and draws the level's pick-ups in Tgoodies slots. LoadGoodies reads the
 * numbered sections of a level's goodies.rdi and passes each readable place to SpawnGoodie.
 * SpawnGoodie fills the lowest free slot, sets the goodie's look by kind, and counts gifts into
 * world.GiftsLeft. CheckGoodiePickup calls CollectGoodie for each active goodie near the hero; it
 * applies the kind's effect and usually frees the slot. DrawGoodies renders the active goodies
 * near the camera on one billboard mesh, changing its texture, colour, rotation, scale and
 * position before each Render.
 */
#include "actors/Goodies.h"

#include "engine/FilePath.h"
#include "progress/Profiles.h"
#include "levels/LevelFiles.h"
#include "base/IniFile.h"
#include "run/RunContext.h"
#include "stage/LevelStage.h"
#include "progress/Scoring.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace grumlet {

namespace {

const int32_t kWhite = tv::Globals::RGBA(1, 1, 1, 1);

// Kind k's picture is loaded under the name goodie<k>, and the destructor looks it up by that same
// name.
std::string KindTexture(int kind) { return "goodie" + std::to_string(kind); }
const char* const kShineTexture = "goodie1ref";

bool KnownKind(int kind) { return kind >= Goodie::Gem && kind <= Goodie::BigGift; }
bool IsGift(int kind) { return kind == Goodie::Gift || kind == Goodie::BigGift; }

// The halo is the goodie's own colour at about half its opacity. The packed
// colours are subtracted as unsigned numbers: the same bits as the signed
// subtraction wherever that is defined.
int32_t HaloColour(int32_t colour) {
    return static_cast<int32_t>(static_cast<uint32_t>(colour) -
                                static_cast<uint32_t>(tv::Globals::RGBA(0, 0, 0, 0.5f)));
}

}  // namespace

// Textures load only when a texture factory exists, and the mesh is made only with a scene and
// globals. Mesh can therefore stay null, which DrawGoodies checks.
Tgoodies::Tgoodies(RunContext& run) : run_(run) {
    if (run.TextureFactory) {
        for (int k = 1; k <= 8; ++k)
            textureIds_[k] = run.TextureFactory->LoadTexture(
                tv::GamePath(run.GameDir, "gfx/goodies/" + KindTexture(k) + ".dds"), KindTexture(k));
        shineId_ = run.TextureFactory->LoadTexture(
            tv::GamePath(run.GameDir, std::string("gfx/goodies/") + kShineTexture + ".dds"),
            kShineTexture);
    }
    // Gems take a random entry from these eight colours, and every other kind is drawn white.
    Palette[0] = tv::Globals::RGBA255(255, 0, 0, 255);
    Palette[1] = tv::Globals::RGBA255(0, 255, 0, 255);
    Palette[2] = tv::Globals::RGBA255(0, 0, 255, 255);
    Palette[3] = tv::Globals::RGBA255(255, 255, 0, 255);
    Palette[4] = tv::Globals::RGBA255(255, 0, 255, 255);
    Palette[5] = tv::Globals::RGBA255(0, 255, 0, 255);
    Palette[6] = tv::Globals::RGBA255(0, 255, 255, 255);
    Palette[7] = tv::Globals::RGBA255(255, 255, 255, 255);
    if (!run.Scene || !run.Globals) return;
    Mesh = run.Scene->CreateBillboard(run.Globals->GetTex("-"), "goodie", 0, 0, 0, 1.5f, 1.5f, 0, 0,
                                      0, 0, true);
    Mesh->SetOffset(0, 0, 0);
    Mesh->SetBlendingMode(2);
    Mesh->SetAlphaTest(true, 1, true, true);
    Mesh->SetColor(kWhite, false);
}

// Each texture is found by its name rather than by the stored id, and a name that resolves to 0 is
// not deleted.
Tgoodies::~Tgoodies() {
    if (run_.Globals && run_.TextureFactory) {
        for (int k = 1; k <= 8; ++k) {
            const int id = run_.Globals->GetTex(KindTexture(k));
            if (id != 0) run_.TextureFactory->DeleteTexture(id);
        }
        const int id = run_.Globals->GetTex(kShineTexture);
        if (id != 0) run_.TextureFactory->DeleteTexture(id);
    }
    if (Mesh && run_.Scene) run_.Scene->DestroyMesh(Mesh);
    Mesh = nullptr;
}

void Tgoodies::LoadGoodies(LevelStage& world, int level) {
    const std::string relative = LevelFolder(level) + "goodies.rdi";
    const auto path = tv::FindGameFile(run_.GameDir, relative);
    if (!path) return;   // a level without placed goodies
    const IniFile ini(*path);
    const auto log = [this](const std::string& line) { run_.Log(line); };
    LogUnreadFile(ini, relative, log);
    // Sections are named "1" to kGoodieSlots; absent numbers are skipped. When the slots run out,
    // SpawnGoodie's false result is ignored and the goodie is not placed.
    for (int n = 1; n <= kGoodieSlots; ++n) {
        const std::string s = std::to_string(n);
        if (!ini.HasSection(s)) continue;
        const auto place = ReadPlace(ini, relative, s, world.LevelInfo, "goodie", log);
        if (!place) continue;
        // A missing t gives kind 1. An unknown kind is logged but still spawned: it takes a slot,
        // yet is never drawn or collected.
        const int32_t t = ini.ReadInteger(s, "t", 1);
        if (!KnownKind(t))
            run_.Log(relative + ": goodie " + s + " has the unknown kind " + std::to_string(t) +
                     " and cannot be collected");
        SpawnGoodie(world, t, place->X, place->Y);
    }
    LogRejectedValues(ini, relative, log);
}

bool Tgoodies::SpawnGoodie(LevelStage& world, int kind, float x, float y) {
    run_.Randomize();
    TRandom& rng = run_.Rng;
    int slot = 1;
    while (slot <= kGoodieSlots && Items[slot].Active) ++slot;
    if (slot > kGoodieSlots) return false;

    TGoodie& g = Items[slot];
    // The tilt is Random() × 20 − 10, and only gems are drawn with it.
    g.Tilt = rng.Random() * 20 - 10;
    g.X = x;
    g.Z = kGoodieZ;
    // A y of 0 means "on the ground": 1.5 above the terrain at the goodie depth, or 1.5 with no
    // landscape. For example, terrain at 3 puts it at 4.5.
    g.Y = y != 0 ? y : (world.Landscape ? world.Landscape->GetHeight(x, kGoodieZ) : 0.0f) + 1.5f;
    g.Active = 1;
    g.Kind = kind;
    // Bob and Rock are cleared before the switch, so only the kinds that set them bob or rock.
    g.Bob = 0;
    g.Rock = 0;
    switch (kind) {
        case Goodie::Gem:
            g.Colour = Palette[rng.Random(8)];
            g.Size = 0.55f + rng.Random() * 0.35f;
            g.Bob = 1;
            break;
        case Goodie::Gift:
            g.Colour = kWhite;
            g.Size = 1.3f;
            g.Rock = 1;
            break;
        case Goodie::Ammo:
            // Plain white at the size of the other small pick-ups, so that
            // it never shows another goodie's leftovers.
            g.Colour = kWhite;
            g.Size = 1.0f;
            break;
        case Goodie::Health:
            g.Colour = kWhite;
            g.Size = 1.0f;
            break;
        case Goodie::RedKey:
        case Goodie::GreenKey:
        case Goodie::YellowKey:
            g.Colour = kWhite;
            g.Size = 1.4f;
            g.Bob = 1;
            break;
        case Goodie::BigGift:
            g.Colour = kWhite;
            g.Size = 3.3f;
            g.Rock = 1;
            break;
        default:
            break;
    }
    // GiftsLeft grows with every gift spawned, including gifts spawned during play, and each gift
    // collected takes one away.
    if (IsGift(kind)) world.GiftsLeft += 1;
    return true;
}

void Tgoodies::CheckGoodiePickup(LevelStage& world, TProgress& progress) {
    const THero& hero = world.Hero;
    for (int i = 1; i <= kGoodieSlots; ++i) {
        const TGoodie& g = Items[i];
        // Pick-up range is a plain 2D distance strictly under 1.5 from the hero's position.
        if (g.Active && tv::Globals::Distance2D(g.X, g.Y, hero.PlayerX, hero.PlayerY) < 1.5f)
            CollectGoodie(world, progress, i);
    }
}

void Tgoodies::CollectGoodie(LevelStage& world, TProgress& progress, int slot) {
    // Slots outside 1..kGoodieSlots are ignored before anything is recorded.
    if (slot < 1 || slot > kGoodieSlots) return;
    const TGoodie& g = Items[slot];
    THero& hero = world.Hero;
    // The pick-up event is recorded on every call, including a Health goodie left at full health
    // and an unknown kind that stays.
    hero.Events.Record(HeroEvent::PickedUp, g.X, g.Y, 0, static_cast<int32_t>(g.Kind));
    TParticleSystem* particles = world.Particles.get();
    TVelmoraSoundSystem* sound = run_.SoundManager.get();
    auto play = [sound](const char* name) {
        if (sound) sound->PlaySound(name, 1.0f);
    };
    // RemoveGoodie only clears Active, so g keeps its position and colour for the burst in every
    // case.
    auto burst = [&g, particles]() {
        if (particles) particles->Emit("goodie_get_smoke", 15, g.X, g.Y, 1, 1, g.Colour, 0.8f);
    };
    switch (g.Kind) {
        case Goodie::Gem:
            if (particles) particles->Emit("p10", 1, g.X, g.Y, 2, 2, kWhite, 1);
            burst();
            play("pickup");
            RemoveGoodie(slot);
            AddScore(progress, 10);
            break;
        case Goodie::Gift:
        case Goodie::BigGift:
            play("gift");
            burst();
            RemoveGoodie(slot);
            world.GiftsLeft -= 1;
            break;
        case Goodie::Ammo:
            play("pickup_ammo");
            burst();
            hero.PlayerAmmo += 4;   // the hero's update keeps it at 12 at most
            RemoveGoodie(slot);
            break;
        case Goodie::Health:
            // At full health it stays and is tried again next frame.
            if (hero.PlayerHealth < 5) {
                play("pickup_shield");
                burst();
                hero.PlayerHealth += 1;
                RemoveGoodie(slot);
            }
            break;
        case Goodie::RedKey:
        case Goodie::GreenKey:
        case Goodie::YellowKey:
            play("keys");
            burst();
            // Each key sets only its own flag, and collecting a key already held changes nothing.
            if (g.Kind == Goodie::RedKey) hero.HasRedKey = true;
            if (g.Kind == Goodie::GreenKey) hero.HasGreenKey = true;
            if (g.Kind == Goodie::YellowKey) hero.HasYellowKey = true;
            RemoveGoodie(slot);
            break;
        default:
            break;   // an unknown kind stays where it is
    }
}

void Tgoodies::RemoveGoodie(int slot) {
    if (slot >= 1 && slot <= kGoodieSlots) Items[slot].Active = 0;
}

void Tgoodies::DrawGoodies(const LevelStage& world) {
    if (!Mesh) return;
    TParticleSystem* particles = world.Particles.get();
    TRandom& rng = run_.Rng;
    // Goodies far off to the side are skipped, within the window the level
    // objects at their depth are drawn in (far wider than the picture).
    const float window = std::clamp(0.87f * kGoodieZ, run_.WideScreen ? 14.0f : 12.0f,
                                    run_.WideScreen ? 60.0f : 50.0f);
    float bob = 0;
    for (int i = 1; i <= kGoodieSlots; ++i) {
        const TGoodie& g = Items[i];
        // A goodie is drawn only when Active is exactly 1 and it lies strictly inside the window.
        if (g.Active != 1 || std::fabs(g.X - world.CameraX) >= window) continue;
        // One bob for all goodies of the frame.
        if (bob == 0 && run_.Engine)
            bob = static_cast<float>(0.4 * std::sin(run_.Engine->TickCount() * 0.003));
        // A kind without a picture would show as a bare square.
        const int texture = KnownKind(g.Kind) ? textureIds_[g.Kind] : 0;
        if (texture == 0) continue;

        // Only gems keep a tilt; other kinds are set upright. Rocking kinds then turn by bob × 30,
        // which is at most 12 degrees either way.
        Mesh->SetRotation(0, 0, g.Kind == Goodie::Gem ? g.Tilt : 0.0f);
        Mesh->SetTexture(texture, -1);
        Mesh->SetColor(g.Colour, false);
        // Smoke appears when Random(4) returns 0, and it rises at the bobbed height for every
        // kind.
        if (rng.Random(4) == 0 && particles)
            particles->Emit("goodie_smoke", 1, g.X, g.Y + bob, 1, 1, g.Colour, 0.8f);

        const float y = g.Bob ? g.Y + bob : g.Y;
        // Halo: a larger, half-transparent glow just behind.
        Mesh->SetColor(HaloColour(g.Colour), false);
        if (g.Rock) Mesh->SetRotation(0, 0, bob * 30);
        Mesh->SetPosition(g.X, y, g.Z + 0.01f);
        Mesh->SetBlending(true, 5, 2, 1, true);
        Mesh->SetScale(1.1f * g.Size, 1.1f * g.Size, 1);
        Mesh->Render();
        // Body.
        Mesh->SetColor(g.Colour, false);
        if (g.Rock) Mesh->SetRotation(0, 0, bob * 30);
        Mesh->SetPosition(g.X, y, g.Z);
        Mesh->SetBlending(false, 5, 2, 1, true);
        Mesh->SetScale(g.Size, g.Size, 1);
        Mesh->Render();
        // Shine on gems, just in front.
        if (g.Kind == Goodie::Gem && shineId_ != 0) {
            Mesh->SetPosition(g.X, y, g.Z - 0.01f);
            Mesh->SetTexture(shineId_, -1);
            Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, 0.9f), false);
            Mesh->Render();
        }
    }
}

}  // namespace grumlet
