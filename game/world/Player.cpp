// The hero's frame: running, jumping, falling and landing, stomping,
// shooting, hurt, god mode, death and bonus lives, and the shape of his sprite.
// What he hears and raises on the way is recorded in hero.Events; the frame
// plays it (HeroEffects.cpp).
#include "progress/Profiles.h"
#include "progress/Scoring.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {

// Upper bound for PlayerAmmo, enforced once per UpdateHero, before the horizontal move and
// CollideHero.
constexpr int kMaxAmmo = 12;
// Each pair is a launch speed and the height above the current Y stored in PlayerJumpTopY: a jump
// reaches 4 up, a stomp bounce 2.4, a springboard 8.
constexpr float kJumpSpeed = 4.5f, kJumpHeight = 4;
constexpr float kHurtHopSpeed = 2.25f;
constexpr float kStompSpeed = 2.7f, kStompHeight = 2.4f;
constexpr float kSpringSpeed = 6.3f, kSpringHeight = 8;
// Values of PlayerSurface: a springboard relaunches a landing hero, and bare terrain in a snowing
// level counts as snow.
constexpr int kSpringboardSurface = 10;
constexpr int kSnowSurface = 4;
// At speed 1.5 over a 16 ms frame the hero moves 0.002 * 1.5 * 16 = 0.048 units.
constexpr float kRunFactor = 0.002f;       // units per ms per unit of speed
constexpr float kShotCoolDown = 0.4f;

// Brings an angle within one turn into (-180, 180]: 270 gives -90 and 180 stays 180, so the 0 or
// 180 UpdateHero passes comes back unchanged.
float NormalizeAngle(float a) {
    if (a > 180) return a - 360;
    if (a < -180) return a + 360;
    return a;
}

// Bonus lives, also while dying; a score jump can pass several at once.
void GrantBonusLives(THero& hero, TProgress& progress) {
    // A reference to the profile flag lets the loop mark a bonus as given; with score 21000 and no
    // flags set, one call grants the 10k and 20k lives.
    struct Bonus {
        int32_t threshold;
        uint8_t& given;
    };
    TProfileData& profile = progress.ProfileData;
    const Bonus bonuses[] = {{10000, profile.Bonus10kGiven},
                             {20000, profile.Bonus20kGiven},
                             {30000, profile.Bonus30kGiven}};
    for (const Bonus& b : bonuses) {
        if (profile.Score >= b.threshold && !b.given) {
            GainLife(progress);
            b.given = 1;
            hero.Events.Record(HeroEvent::BonusLife);
        }
    }
}

// The fall of this frame in four steps, so a fast fall cannot pass through an
// enemy's stomp band; every enemy under it is hit and the hero bounces.
void StompEnemies(THero& hero, Tai& enemies) {
    // Enemy slots run from 1 to kEnemySlots; a dying or knocked-back hero stomps nothing.
    for (int i = 1; i <= kEnemySlots; ++i) {
        const TEnemy& e = enemies.Slots[i];
        if (!e.Active || hero.PlayerDying || hero.PlayerKnockback) continue;
        if (!(e.X - e.HalfWidth < hero.PlayerX && hero.PlayerX < e.X + e.HalfWidth)) continue;
        // PlayerOldY is taken before this frame's vertical move, so from OldY 10 to Y 8 the step
        // is 0.5 and the feet are sampled at 9.5, 9, 8.5 and 8, less the foot offset.
        const float step = std::fabs(hero.PlayerY - hero.PlayerOldY) / 4;
        for (int k = 1; k <= 4; ++k) {
            const float h = hero.PlayerOldY - static_cast<float>(k) * step - hero.PlayerFootOffset;
            if (e.Y + e.StompLow < h && h < e.Y + e.StompHigh) {
                // The first sample inside the band hits this enemy once and bounces the hero from
                // his current Y; the remaining enemies are still tested.
                enemies.MarkHit(i);
                hero.Events.Record(HeroEvent::Stomped, e.X, e.Y, 0, i);
                hero.PlayerSpeedY = kStompSpeed;
                hero.PlayerJumpTopY = hero.PlayerY + kStompHeight;
                break;
            }
        }
    }
}

}  // namespace

// Clearing the blink flag makes PlaceHeroSprite show alpha 0.2 next; UpdateHero turns god mode off
// when "godmode_counter" runs out.
void GodModeOn(RunContext& run, int seconds) {
    run.Play.GodModeBlink = false;
    SetTimer(run.Status, 0, "godmode_counter", static_cast<float>(seconds));
    run.GodMode = true;
}

void GodModeOff(LevelWorld& w, RunContext& run) {
    run.GodMode = false;
    if (w.PlayerMesh) w.PlayerMesh->SetColor(tv::Globals::RGBA(1, 1, 1, 1), false);
}

// Requests and timers come first, then the horizontal move, CollideHero, the vertical move with
// landing and stomps, and last the sprite, animation and footstep.
void UpdateHero(LevelWorld& w, RunContext& run, TProgress& progress) {
    THero& hero = w.Hero;
    TAnimationUnit& anim = run.Animation;
    const float frameTime = run.FrameTime;
    auto timerDone = [&run](const char* name) { return GetTimer(run.Status, 0, name).Remaining == 0; };

    GrantBonusLives(hero, progress);

    if (hero.PlayerSpeedX > 0) hero.PlayerFacing = 0;
    if (hero.PlayerSpeedX < 0) hero.PlayerFacing = 1;

    // The attack: the hero stands still; the ball leaves on frame 34 and the
    // cool-down keeps it to one ball per attack.
    if (hero.ShootRequest) {
        SetAnimation(anim, 0, "attack");
        hero.PlayerSpeedX = 0;
        // Frame 34 can last several updates; the 0.4 s "shoot" timer lets only the first of them
        // fire.
        if (GetFrame(anim, 0) == 34 && timerDone("shoot")) {
            hero.Events.Record(HeroEvent::Shot, hero.PlayerX, hero.PlayerY);
            if (w.Bullets)
                w.Bullets->FireBullet(tv::Globals::RGBA(1, 1, 1, 1), hero.PlayerX,
                                      hero.PlayerY - 0.3f,
                                      NormalizeAngle(hero.PlayerFacing == 1 ? 180.0f : 0.0f), 0.5f,
                                      1.0f, false);
            SetTimer(run.Status, 0, "shoot", kShotCoolDown);
            hero.PlayerAmmo -= 1;
        }
        if (IsAnimFinished(anim, 0)) hero.ShootRequest = false;
    }

    // A jump asked for during an attack waits for its end.
    if (hero.JumpRequest && !hero.ShootRequest) {
        hero.PlayerSpeedY = kJumpSpeed;
        hero.PlayerJumpTopY = hero.PlayerY + kJumpHeight;
        hero.Events.Record(HeroEvent::Jumped, hero.PlayerX, hero.PlayerY);
        SetAnimation(anim, 0, "jump");
        hero.JumpRequest = false;
    }

    // The kill timer is set below on the first dying update, so the life ends on a later one; the
    // return skips the rest of that update.
    if (timerDone("kill_counter") && hero.PlayerDying) {
        hero.PlayerDying = false;
        run.GameState = progress.ReplayMode ? State::RestartChosenLevel : State::LifeLost;
        return;
    }

    if (timerDone("godmode_counter") && run.GodMode) GodModeOff(w, run);

    if (hero.PlayerX < w.LevelInfo.MinX) hero.PlayerX = w.LevelInfo.MinX;
    if (hero.PlayerX > w.LevelInfo.MaxX) hero.PlayerX = w.LevelInfo.MaxX;
    if (hero.PlayerAmmo > kMaxAmmo) hero.PlayerAmmo = kMaxAmmo;

    // The request is cleared even when ignored, so a hit during god mode or while dying is
    // dropped, not kept; a counted hit costs one health and brings 3 s of god mode and a hop.
    if (hero.HurtRequest) {
        if (!run.GodMode && !hero.PlayerDying) {
            GodModeOn(run, 3);
            hero.Events.Record(HeroEvent::Hurt, hero.PlayerX, hero.PlayerY);
            hero.PlayerHealth -= 1;
            hero.PlayerSpeedY = kHurtHopSpeed;
            hero.PlayerKnockback = true;
        }
        hero.HurtRequest = false;
    }
    if (hero.PlayerKnockback && hero.PlayerSpeedY == 0) hero.PlayerKnockback = false;

    // Health below 1 starts dying once: blinking stops, a 3 s kill timer starts and, outside
    // replay mode, a life is lost and the lives' low byte saved to the profile.
    if (hero.PlayerHealth < 1 && !hero.PlayerDying) {
        hero.PlayerDying = true;
        GodModeOff(w, run);
        SetTimer(run.Status, 0, "kill_counter", 3.0f);
        SetAnimation(anim, 0, "stunned");
        SetAnimSpeed(anim, 0, 1.0f);
        if (!progress.ReplayMode) {
            LoseLife(progress);
            progress.ProfileData.SavedLives = static_cast<uint8_t>(progress.PlayerLives & 0xFF);
        }
        hero.Events.Record(HeroEvent::Died, hero.PlayerX, hero.PlayerY);
    }

    // Animation: three independent choices.
    if (hero.PlayerSpeedX != 0 && hero.PlayerSpeedY == 0 && !hero.JumpRequest &&
        !hero.ShootRequest) {
        SetAnimation(anim, 0, "walk");
        SetAnimSpeed(anim, 0, std::fabs(hero.PlayerSpeedX) / 1.5f);
    }
    if (hero.PlayerSpeedX == 0 && hero.PlayerSpeedY == 0 && !hero.JumpRequest &&
        !hero.ShootRequest && !hero.PlayerDying)
        SetAnimation(anim, 0, "stand");
    if (hero.PlayerSpeedY != 0 && !hero.PlayerDying)
        SetAnimation(anim, 0, hero.PlayerSpeedY > 0 ? "jump" : "jump_down");

    hero.ApplyFriction(frameTime);
    hero.LimitRunSpeed();
    hero.PlayerX += kRunFactor * hero.PlayerSpeedX * frameTime;

    CollideHero(w, run, progress);

    // Taken after the collision, so StompEnemies measures only the vertical move below.
    hero.PlayerOldX = hero.PlayerX;
    hero.PlayerOldY = hero.PlayerY;

    const float terrain = w.Landscape ? w.Landscape->GetHeight(hero.PlayerX, hero.PlayerZ) : 0.0f;
    hero.PlayerTerrainY = terrain + hero.PlayerFootOffset;
    // A PlayerSupportY of 0 means nothing underfoot but terrain; otherwise the floor is that
    // support's top and PlayerSurface is left as it is.
    if (hero.PlayerSupportY == 0) {
        hero.PlayerSurface = w.LevelInfo.Snowing == 1 ? kSnowSurface : 0;
        hero.PlayerFloorY = terrain + hero.PlayerFootOffset;
    } else {
        hero.PlayerFloorY = hero.PlayerSupportY + hero.PlayerFootOffset;
    }

    hero.MoveVertically(frameTime);

    // StompEnemies sits inside this block, so it still runs on the landing update after the speed
    // has been zeroed.
    if (hero.PlayerSpeedY < 0) {
        if (hero.PlayerY <= hero.PlayerFloorY) {
            const bool spring = hero.PlayerSurface == kSpringboardSurface;
            hero.Events.Record(spring ? HeroEvent::Sprang : HeroEvent::Landed, hero.PlayerX,
                               hero.PlayerY - hero.PlayerFootOffset, hero.PlayerSurface);
            hero.PlayerY = hero.PlayerFloorY;
            hero.PlayerSpeedY = 0;
            if (spring) {
                hero.PlayerSpeedY = kSpringSpeed;
                hero.PlayerJumpTopY = hero.PlayerY + kSpringHeight;
            }
        }
        if (w.Enemies) StompEnemies(hero, *w.Enemies);
    }

    hero.FollowFloor();

    // Height above the higher of ground and water: Y 5 over terrain 1 and water 2 gives 3.
    hero.PlayerAltitude = hero.PlayerY - std::max(terrain, w.LevelInfo.WaterHeight);

    if (run.Settings.Debug == 1 && !hero.PlayerDying) UpdateDebugCursor(w, run);
    if (w.CursorMesh) w.CursorMesh->SetPosition(w.CursorX, w.CursorY, 25);

    PlaceHeroSprite(w, run);

    UpdateAnimation(anim, 0, frameTime);
    if (w.PlayerMesh)
        w.PlayerMesh->SetTexture(run.Globals->GetTex("grumlet" + GetFrameName(anim, 0)), -1);

    // Position 0 arms the footstep and position 1 spends it, so each pass through the cycle gives
    // at most one step, only with no vertical speed and not dying.
    const uint8_t framePos = GetFramePos(anim, 0);
    if (framePos == 0) hero.FootstepArmed = true;
    if (framePos == 1 && hero.PlayerSpeedY == 0 && hero.FootstepArmed && !hero.PlayerDying) {
        hero.Events.Record(HeroEvent::Footstep, hero.PlayerX, hero.PlayerY - hero.PlayerFootOffset,
                           hero.PlayerSurface);
        hero.FootstepArmed = false;
    }

    hero.PlayerPrevFacing = hero.PlayerFacing;
}

void PlaceHeroSprite(LevelWorld& w, RunContext& run) {
    const THero& hero = w.Hero;
    tv::Mesh* mesh = w.PlayerMesh;
    // A sine of the tick count with a period of about 838 ticks (2π / 0.0075), shared by the
    // breathing scale and the bob.
    const float wave = static_cast<float>(std::sin(static_cast<double>(run.Engine->TickCount()) * 0.0075));

    // God mode: the hero blinks between alpha 0.2 and 0.8 every 0.1 s.
    if (run.GodMode) {
        if (GetTimer(run.Status, 0, "godmode_anim").Remaining == 0 && !run.Play.GodModeBlink) {
            run.Play.GodModeBlink = true;
            SetTimer(run.Status, 0, "godmode_anim", 0.1f);
            if (mesh) mesh->SetColor(tv::Globals::RGBA(1, 1, 1, 0.2f), false);
        }
        if (GetTimer(run.Status, 0, "godmode_anim").Remaining == 0 && run.Play.GodModeBlink) {
            run.Play.GodModeBlink = false;
            SetTimer(run.Status, 0, "godmode_anim", 0.1f);
            if (mesh) mesh->SetColor(tv::Globals::RGBA(1, 1, 1, 0.8f), false);
        }
    }
    // Without a mesh the blink state still advances and nothing more is done; with one, rising at
    // jump speed 4.5 squashes the height to 1 - 4.5/30 = 0.85.
    if (!mesh) return;

    // Stretched while rising, breathing while standing; a fall keeps the last shape.
    if (hero.PlayerSpeedY > 0)
        mesh->SetScale(1, 1 - std::fabs(hero.PlayerSpeedY) / 30, 1);
    else if (hero.PlayerSpeedY == 0)
        mesh->SetScale(1 + 0.01f * wave, 1 + 0.005f * wave, 1);

    // On bare terrain the sprite leans with the ground under him.
    float tilt = 0;
    // Only at or below the terrain-based Y, not on a box above it; the slope is sampled 1.5 units
    // either side in the facing direction, matching the sprite turned by 180 degrees.
    if (hero.PlayerY <= hero.PlayerTerrainY && w.Landscape) {
        const float x = hero.PlayerX, z = hero.PlayerZ;
        tilt = hero.PlayerFacing == 0 ? w.Landscape->GetSlopeAngle(x - 1.5f, z, x + 1.5f, z)
                                      : w.Landscape->GetSlopeAngle(x + 1.5f, z, x - 1.5f, z);
    }
    mesh->SetPosition(hero.PlayerX, hero.PlayerY + 0.01f * wave, hero.PlayerZ - 0.01f);
    mesh->SetRotation(0, static_cast<float>(hero.PlayerFacing) * 180, tilt);
}

}  // namespace grumlet
