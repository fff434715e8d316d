/*
 * Hashes the run, the progress and, when a level is loaded, the world by feeding each field's
 * bytes in a fixed order into a 64-bit FNV-1a hash, so two runs match only if every field listed
 * matches.
 */
#include "shell/StateHash.h"

#include "progress/Profiles.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"

namespace grumlet {

namespace {
struct Fnv64 {
    uint64_t h = 14695981039346656037ull;
    template <class T>
    void Value(T v) {
        // Bytes are taken in memory order, so the result depends on the machine's byte order.
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};
}  // namespace

uint64_t StateHash(const RunContext& run, const TProgress& progress, const LevelWorld* w) {
    Fnv64 h;
    h.Value(run.GameState);
    h.Value(run.LoadedLevel);
    h.Value(progress.ProfileData.Score);
    h.Value(progress.PlayerLives);
    h.Value(progress.ProfileData.CurrentLevel);
    // Hashing the null flag makes a missing world differ from a loaded one.
    h.Value<uint8_t>(w != nullptr);
    if (!w) return h.h;
    const THero& hero = w->Hero;
    h.Value(hero.PlayerX);
    h.Value(hero.PlayerY);
    h.Value(hero.PlayerSpeedX);
    h.Value(hero.PlayerSpeedY);
    h.Value(hero.PlayerHealth);
    h.Value(hero.PlayerAmmo);
    // Bools go in as one byte, whatever the size of bool.
    h.Value<uint8_t>(hero.PlayerDying);
    h.Value(w->GiftsLeft);
    h.Value<uint8_t>(w->MissionComplete);
    if (w->Enemies)
        for (int i = 1; i <= kEnemySlots; ++i) {
            const auto& e = w->Enemies->Slots[i];
            if (!e.Active) continue;
            // The slot number is hashed with each live entity, so the same positions in other
            // slots give another hash.
            h.Value(i);
            h.Value(e.X);
            h.Value(e.Y);
        }
    if (w->Goodies)
        for (int i = 1; i <= 200; ++i) {
            const auto& g = w->Goodies->Items[i];
            if (!g.Active) continue;
            h.Value(i);
            h.Value(g.X);
            h.Value(g.Y);
        }
    return h.h;
}

}  // namespace grumlet
