// The hero's events of one step turned into what the player hears and sees:
// footfalls, dust, the jump and hurt sounds, the HUD's hurt flash. Called by
// the play frame right after the hero's step, so everything still happens in
// the frame, and in the order, in which it happened.
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <string>

namespace grumlet {

void PlayHeroEvents(LevelWorld& w, RunContext& run) {
    THero& hero = w.Hero;
    TVelmoraSoundSystem* sound = run.SoundManager.get();
    auto play = [sound](const std::string& name) {
        if (sound) sound->PlaySound(name, 1.0f);
    };
    const int32_t dustColour = tv::Globals::RGBA(0.3f, 0.3f, 0.3f, 1);
    auto dust = [&w, dustColour](const char* kind, int count, const THeroEvent& e, float alpha) {
        if (w.Particles) w.Particles->Emit(kind, count, e.X, e.Y, 1.0f, 1.0f, dustColour, alpha);
    };

    for (const THeroEvent& e : hero.Events) {
        const std::string surface = std::to_string(e.Surface);
        switch (e.Kind) {
            case HeroEvent::BonusLife:
                play("Bonus");
                break;
            case HeroEvent::Shot:
                if (w.Bullets) play("shoot");
                break;
            case HeroEvent::Jumped:
                play("jump");
                break;
            case HeroEvent::Hurt:
                hero.Flash(0.25f, 0.5f);
                play("hurt");
                break;
            case HeroEvent::Died:
                if (sound) sound->FadeOutSound("music_level" + std::to_string(run.LoadedLevel), true);
                break;
            case HeroEvent::Landed:
                dust("smokeflat_onside", 5, e, 0.8f);
                play("fs1_" + surface);
                play("fs2_" + surface);
                break;
            case HeroEvent::Sprang:
                dust("smokeflat_onside", 5, e, 0.8f);
                play("jump_high");
                break;
            case HeroEvent::Footstep:
                // Which of the two footfalls is drawn here, not in the step,
                // so the draws keep their order with the dust's.
                play("fs" + std::to_string(1 + run.Rng.Random(2)) + "_" + surface);
                dust("smokeflat", 2, e, 1.0f);
                break;
            case HeroEvent::PickedUp:   // the goodie shows its own burst
            case HeroEvent::Stomped:    // the enemy shows its own hit
                break;
        }
    }
    hero.Events.Clear();
}

}  // namespace grumlet
