// The hero's step records what happened to him; the play frame turns the
// records into sounds, dust and the HUD's flash, in the order they happened.
#include "WorldFixture.h"

#include "world/WorldSteps.h"

#include <vector>

namespace grumlet {
namespace {

using testing::WorldTest;

class HeroEventsTest : public WorldTest {
protected:
    std::vector<HeroEvent> Kinds() {
        std::vector<HeroEvent> out;
        for (const THeroEvent& e : game().World->Hero.Events) out.push_back(e.Kind);
        return out;
    }
    int LiveParticles() {
        int n = 0;
        for (int i = 1; i <= kParticleSlots; ++i) n += game().World->Particles->Slots[i].Active ? 1 : 0;
        return n;
    }
    // The hero's step alone, without the frame that plays its events.
    void Step() {
        game().Run.FrameTime = kFrameMs;
        game().Obsluga_Playera();
    }
    // Drops him from a height onto a box of the given surface and steps until
    // a step records the landing; the events of that step stay unplayed.
    bool DropOnto(int surface) {
        THero& hero = game().World->Hero;
        AddBox(hero.PlayerX, kGround, 1, 3, true, surface);
        hero.PlayerY = kGround + 4 + hero.PlayerFootOffset;
        hero.PlayerSpeedY = -0.1f;
        for (int i = 0; i < 400; ++i) {
            PlayHeroEvents(*game().World, game().Run);
            Step();
            for (const THeroEvent& e : hero.Events)
                if (e.Kind == HeroEvent::Landed || e.Kind == HeroEvent::Sprang) return true;
        }
        return false;
    }
};

TEST_F(HeroEventsTest, TheStepRecordsInOrderAndOnlyTheFramePlays) {
    THero& hero = game().World->Hero;
    game().Progress.ProfileData.Score = 10000;   // a bonus life is due
    hero.JumpRequest = true;
    hero.HurtRequest = true;
    Step();
    EXPECT_EQ(Kinds(), (std::vector<HeroEvent>{HeroEvent::BonusLife, HeroEvent::Jumped,
                                               HeroEvent::Hurt}));
    EXPECT_EQ(hero.FlashTime, 0) << "the step itself shows nothing";

    PlayHeroEvents(*game().World, game().Run);
    EXPECT_FLOAT_EQ(hero.FlashTime, 0.25f);
    EXPECT_EQ(hero.Events.Count(), 0) << "played events are gone";

    // The real frame plays what its step recorded.
    hero.HurtRequest = true;
    game().Run.GodMode = false;
    Frame();
    EXPECT_EQ(hero.Events.Count(), 0);
}

TEST_F(HeroEventsTest, LandingsNameTheirSurfaceAndRaiseDust) {
    struct Case {
        int surface;
        HeroEvent expected;
    };
    for (const Case c : {Case{3, HeroEvent::Landed}, Case{10, HeroEvent::Sprang}}) {
        SCOPED_TRACE(c.surface);
        PlaceHero(20, kGround);
        game().World->BoxCount = 0;
        ASSERT_TRUE(DropOnto(c.surface));
        const THero& hero = game().World->Hero;
        const THeroEvent& landing = hero.Events[0];
        EXPECT_EQ(landing.Kind, c.expected);
        EXPECT_EQ(landing.Surface, c.surface);
        EXPECT_NEAR(landing.X, hero.PlayerX, 1e-4);
        EXPECT_NEAR(landing.Y, kGround + 1, 0.5) << "the dust rises at his feet";

        const int before = LiveParticles();
        PlayHeroEvents(*game().World, game().Run);
        EXPECT_GE(LiveParticles(), before + 5) << "five puffs of dust where he landed";
    }
}

TEST(HeroEvents, ARecordHoldsAtMostItsCapacityAndCountsTheRest) {
    THeroEvents events;
    for (int i = 0; i < THeroEvents::kCapacity + 3; ++i) events.Record(HeroEvent::Footstep);
    EXPECT_EQ(events.Count(), THeroEvents::kCapacity);
    EXPECT_EQ(events.Dropped(), 3);
    events.Clear();
    EXPECT_EQ(events.Count(), 0);
    EXPECT_EQ(events.Dropped(), 0);
}

}  // namespace
}  // namespace grumlet
