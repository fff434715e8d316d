// The hero: running, jumping, falling and landing, stomping, shooting, hurt,
// god mode, death and bonus lives, and the shape of his sprite.
#include "shell/MainForm.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {

constexpr int kMaxAmmo = 12;
constexpr float kJumpSpeed = 4.5f, kJumpHeight = 4;
constexpr float kHurtHopSpeed = 2.25f;
constexpr float kStompSpeed = 2.7f, kStompHeight = 2.4f;
constexpr float kSpringSpeed = 6.3f, kSpringHeight = 8;
constexpr int kSpringboardSurface = 10;
constexpr int kSnowSurface = 4;
constexpr float kFriction = 0.007f;        // speed lost per ms
constexpr float kGroundSpeedLimit = 2.5f;
constexpr float kAirSpeedLimit = 3;
constexpr float kRunFactor = 0.002f;       // units per ms per unit of speed
constexpr float kRiseFactor = 0.004f;
constexpr float kGravity = 0.01f;          // speed lost per ms
constexpr float kMaxFallSpeed = 4.5f;
constexpr float kEdgeDrop = 0.2f;          // a floor further below starts a fall
constexpr float kShotCoolDown = 0.4f;

float NormalizeAngle(float a) {
    if (a > 180) return a - 360;
    if (a < -180) return a + 360;
    return a;
}

}  // namespace

void TMainForm::GodModeOn(int seconds) {
    GodModeBlink = false;
    SetTimer(Status, 0, "godmode_counter", static_cast<float>(seconds));
    GodMode = true;
}

void TMainForm::GodModeOff() {
    GodMode = false;
    if (PlayerMesh) PlayerMesh->SetColor(tv::Globals::RGBA(1, 1, 1, 1), false);
}

void TMainForm::Flash(float duration, float strength) {
    FlashTime = duration;
    FlashStrength = strength;
    FlashDuration = duration;
}

void TMainForm::Obsluga_Playera() {
    auto play = [this](const std::string& name) {
        if (SoundManager) SoundManager->PlaySound(name, 1.0f);
    };
    auto timerDone = [this](const char* name) { return GetTimer(Status, 0, name).Remaining == 0; };

    // Bonus lives, also while dying; a score jump can pass several at once.
    struct Bonus {
        int32_t threshold;
        uint8_t& given;
    };
    const Bonus bonuses[] = {{10000, ProfileData.Bonus10kGiven},
                             {20000, ProfileData.Bonus20kGiven},
                             {30000, ProfileData.Bonus30kGiven}};
    for (const Bonus& b : bonuses) {
        if (ProfileData.Score >= b.threshold && !b.given) {
            PlayerLives += 1;
            b.given = 1;
            play("Bonus");
        }
    }

    if (PlayerSpeedX > 0) PlayerFacing = 0;
    if (PlayerSpeedX < 0) PlayerFacing = 1;

    // The attack: the hero stands still; the ball leaves on frame 34 and the
    // cool-down keeps it to one ball per attack.
    if (ShootRequest) {
        SetAnimation(Animation, 0, "attack");
        PlayerSpeedX = 0;
        if (GetFrameName(Animation, 0) == "34" && timerDone("shoot")) {
            if (Bullets)
                Bullets->FireBullet(tv::Globals::RGBA(1, 1, 1, 1), PlayerX, PlayerY - 0.3f,
                                    NormalizeAngle(PlayerFacing == 1 ? 180.0f : 0.0f), 0.5f, 1.0f,
                                    true);
            SetTimer(Status, 0, "shoot", kShotCoolDown);
            PlayerAmmo -= 1;
        }
        if (IsAnimFinished(Animation, 0)) ShootRequest = false;
    }

    // A jump asked for during an attack waits for its end.
    if (JumpRequest && !ShootRequest) {
        PlayerSpeedY = kJumpSpeed;
        PlayerJumpTopY = PlayerY + kJumpHeight;
        play("jump");
        SetAnimation(Animation, 0, "jump");
        JumpRequest = false;
    }

    if (timerDone("kill_counter") && PlayerDying) {
        PlayerDying = false;
        GameState = ReplayMode ? State::RestartChosenLevel : State::LifeLost;
        return;
    }

    if (timerDone("godmode_counter") && GodMode) GodModeOff();

    if (PlayerX < LevelInfo.MinX) PlayerX = LevelInfo.MinX;
    if (PlayerX > LevelInfo.MaxX) PlayerX = LevelInfo.MaxX;
    if (PlayerAmmo > kMaxAmmo) PlayerAmmo = kMaxAmmo;

    if (HurtRequest) {
        if (!GodMode && !PlayerDying) {
            GodModeOn(3);
            Flash(0.25f, 0.5f);
            play("hurt");
            PlayerHealth -= 1;
            PlayerSpeedY = kHurtHopSpeed;
            PlayerKnockback = true;
        }
        HurtRequest = false;
    }
    if (PlayerKnockback && PlayerSpeedY == 0) PlayerKnockback = false;

    if (PlayerHealth < 1 && !PlayerDying) {
        PlayerDying = true;
        GodModeOff();
        SetTimer(Status, 0, "kill_counter", 3.0f);
        SetAnimation(Animation, 0, "stunned");
        SetAnimSpeed(Animation, 0, 1.0f);
        if (!ReplayMode) {
            PlayerLives -= 1;
            ProfileData.SavedLives = static_cast<uint8_t>(PlayerLives & 0xFF);
        }
        if (SoundManager) SoundManager->FadeOutSound("music_level" + std::to_string(LoadedLevel), true);
    }

    // Animation: three independent choices.
    if (PlayerSpeedX != 0 && PlayerSpeedY == 0 && !JumpRequest && !ShootRequest) {
        SetAnimation(Animation, 0, "walk");
        SetAnimSpeed(Animation, 0, std::fabs(PlayerSpeedX) / 1.5f);
    }
    if (PlayerSpeedX == 0 && PlayerSpeedY == 0 && !JumpRequest && !ShootRequest && !PlayerDying)
        SetAnimation(Animation, 0, "stand");
    if (PlayerSpeedY != 0 && !PlayerDying)
        SetAnimation(Animation, 0, PlayerSpeedY > 0 ? "jump" : "jump_down");

    if (PlayerSpeedX > 0) {
        PlayerSpeedX -= kFriction * FrameTime;
        if (PlayerSpeedX < 0) PlayerSpeedX = 0;
    } else if (PlayerSpeedX < 0) {
        PlayerSpeedX += kFriction * FrameTime;
        if (PlayerSpeedX > 0) PlayerSpeedX = 0;
    }

    const float limit = PlayerSpeedY == 0 ? kGroundSpeedLimit : kAirSpeedLimit;
    if (PlayerSpeedX >= limit) PlayerSpeedX = limit;
    if (PlayerSpeedX <= -limit) PlayerSpeedX = -limit;

    PlayerX += kRunFactor * PlayerSpeedX * FrameTime;

    Obsluga_Kolizji();

    PlayerOldX = PlayerX;
    PlayerOldY = PlayerY;

    const float terrain = Landscape ? Landscape->GetHeight(PlayerX, PlayerZ) : 0.0f;
    PlayerTerrainY = terrain + PlayerFootOffset;
    if (PlayerSupportY == 0) {
        PlayerSurface = LevelInfo.Snowing == 1 ? kSnowSurface : 0;
        PlayerFloorY = terrain + PlayerFootOffset;
    } else {
        PlayerFloorY = PlayerSupportY + PlayerFootOffset;
    }

    if (PlayerSpeedY != 0) {
        PlayerY += kRiseFactor * PlayerSpeedY * FrameTime;
        if (PlayerY > PlayerJumpTopY) PlayerY = PlayerJumpTopY;
        PlayerSpeedY -= kGravity * FrameTime;
        if (PlayerSpeedY < -kMaxFallSpeed) PlayerSpeedY = -kMaxFallSpeed;
    }

    if (PlayerSpeedY < 0) {
        if (PlayerY <= PlayerFloorY) {
            if (Particles)
                Particles->Emit("smokeflat_onside", 5, PlayerX, PlayerY - PlayerFootOffset, 1.0f,
                                1.0f, tv::Globals::RGBA(0.3f, 0.3f, 0.3f, 1), 0.8f);
            PlayerY = PlayerFloorY;
            PlayerSpeedY = 0;
            if (PlayerSurface == kSpringboardSurface) {
                PlayerSpeedY = kSpringSpeed;
                PlayerJumpTopY = PlayerY + kSpringHeight;
                play("jump_high");
            } else {
                play("fs1_" + std::to_string(PlayerSurface));
                play("fs2_" + std::to_string(PlayerSurface));
            }
        }
        // Stomping: the fall of this frame in four steps, so a fast fall
        // cannot pass through an enemy's stomp band.
        if (Enemies) {
            for (int i = 1; i <= kEnemySlots; ++i) {
                TEnemy& e = Enemies->Slots[i];
                if (!e.Active || PlayerDying || PlayerKnockback) continue;
                if (!(e.X - e.HalfWidth < PlayerX && PlayerX < e.X + e.HalfWidth)) continue;
                const float step = std::fabs(PlayerY - PlayerOldY) / 4;
                for (int k = 1; k <= 4; ++k) {
                    const float h = PlayerOldY - static_cast<float>(k) * step - PlayerFootOffset;
                    if (e.Y + e.StompLow < h && h < e.Y + e.StompHigh) {
                        e.Hit = true;
                        PlayerSpeedY = kStompSpeed;
                        PlayerJumpTopY = PlayerY + kStompHeight;
                        break;
                    }
                }
            }
        }
    }

    if (PlayerSpeedY == 0 && PlayerFloorY + kEdgeDrop < PlayerY) PlayerSpeedY = -1;
    if (PlayerSpeedY == 0) PlayerY = PlayerFloorY;

    PlayerAltitude = PlayerY - std::max(terrain, LevelInfo.WaterHeight);

    if (Settings.Debug == 1 && !PlayerDying) UpdateDebugCursor();
    if (CursorMesh) CursorMesh->SetPosition(CursorX, CursorY, 25);

    Player_SetPosition();

    UpdateAnimation(Animation, 0, FrameTime);
    if (PlayerMesh) PlayerMesh->SetTexture(Globals->GetTex("grumlet" + GetFrameName(Animation, 0)), -1);

    const uint8_t framePos = GetFramePos(Animation, 0);
    if (framePos == 0) FootstepArmed = true;
    if (framePos == 1 && PlayerSpeedY == 0 && FootstepArmed && !PlayerDying) {
        play("fs" + std::to_string(1 + Rng.Random(2)) + "_" + std::to_string(PlayerSurface));
        if (Particles)
            Particles->Emit("smokeflat", 2, PlayerX, PlayerY - PlayerFootOffset, 1.0f, 1.0f,
                            tv::Globals::RGBA(0.3f, 0.3f, 0.3f, 1), 1.0f);
        FootstepArmed = false;
    }

    PlayerPrevFacing = PlayerFacing;
}

void TMainForm::Player_SetPosition() {
    const float w = static_cast<float>(std::sin(static_cast<double>(Engine->TickCount()) * 0.0075));

    // God mode: the hero blinks between alpha 0.2 and 0.8 every 0.1 s.
    if (GodMode) {
        if (GetTimer(Status, 0, "godmode_anim").Remaining == 0 && !GodModeBlink) {
            GodModeBlink = true;
            SetTimer(Status, 0, "godmode_anim", 0.1f);
            if (PlayerMesh) PlayerMesh->SetColor(tv::Globals::RGBA(1, 1, 1, 0.2f), false);
        }
        if (GetTimer(Status, 0, "godmode_anim").Remaining == 0 && GodModeBlink) {
            GodModeBlink = false;
            SetTimer(Status, 0, "godmode_anim", 0.1f);
            if (PlayerMesh) PlayerMesh->SetColor(tv::Globals::RGBA(1, 1, 1, 0.8f), false);
        }
    }
    if (!PlayerMesh) return;

    // Stretched while rising, breathing while standing; a fall keeps the last shape.
    if (PlayerSpeedY > 0)
        PlayerMesh->SetScale(1, 1 - std::fabs(PlayerSpeedY) / 30, 1);
    else if (PlayerSpeedY == 0)
        PlayerMesh->SetScale(1 + 0.01f * w, 1 + 0.005f * w, 1);

    // On bare terrain the sprite leans with the ground under him.
    float tilt = 0;
    if (PlayerY <= PlayerTerrainY && Landscape) {
        tilt = PlayerFacing == 0
                   ? Landscape->GetSlopeAngle(PlayerX - 1.5f, PlayerZ, PlayerX + 1.5f, PlayerZ)
                   : Landscape->GetSlopeAngle(PlayerX + 1.5f, PlayerZ, PlayerX - 1.5f, PlayerZ);
    }
    PlayerMesh->SetPosition(PlayerX, PlayerY + 0.01f * w, PlayerZ - 0.01f);
    PlayerMesh->SetRotation(0, static_cast<float>(PlayerFacing) * 180, tilt);
}

}  // namespace grumlet
