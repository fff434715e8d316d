// Goodies: placing them from the level file, what each kind looks like and
// does when the hero touches it, the mission end on the last gift, drawing,
// and on the shipped levels keys that open their doors.
#include "world/WorldFixture.h"

#include "engine/Image.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace grumlet;
using grumlet::testing::WorldTest;

namespace {

class Goodies : public WorldTest {
protected:
    LevelWorld& world() { return *game().World; }
    THero& hero() { return world().Hero; }
    Tgoodies& goodies() { return *world().Goodies; }

    void WriteFile(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(dir()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Gives the goodies their pictures (any picture will do) and builds the
    // manager again so that it loads them.
    void WithPictures() {
        const std::vector<uint8_t> rgba(8 * 8 * 4, 255);
        for (const char* name : {"goodie1", "goodie2", "goodie3", "goodie4", "goodie5", "goodie6",
                                 "goodie7", "goodie8", "goodie1ref"}) {
            const auto path = std::filesystem::path(dir()) / "gfx/goodies" / (std::string(name) + ".dds");
            std::filesystem::create_directories(path.parent_path());
            ASSERT_TRUE(tv::WritePng(path.string(), 8, 8, rgba.data()));
        }
        world().Goodies.reset();   // it releases its pictures by name
        world().Goodies = std::make_unique<Tgoodies>(game().Run);
    }

    int ActiveGoodies() {
        int n = 0;
        for (int i = 1; i <= kGoodieSlots; ++i) n += goodies().Items[i].Active ? 1 : 0;
        return n;
    }
    int ActiveParticles() {
        int n = 0;
        for (int i = 1; i <= kParticleSlots; ++i) n += world().Particles->Slots[i].Active ? 1 : 0;
        return n;
    }
    bool Logged(const std::string& part) {
        const auto& log = game().Run.Engine->LogHistory();
        return std::any_of(log.begin(), log.end(),
                           [&part](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(Goodies, LevelFilePlacesSectionsInNumberOrder) {
    WriteFile("lvl/level3/goodies.rdi",
              "[2]\nx=30\ny=6\nt=2\n"
              "[7]\nt=5\n"                 // a red key at x 0, on the ground
              "[1]\nx=25.5\ny=0.0001\n"    // a gem taken literally just above 0
              "[201]\nx=1\n[intro]\nx=1\n[07]\nx=1\n"   // never read
              "[9]\nx=40\nt=12\n"          // unknown kind: placed, logged
              "[8]\nx=abc\ny=4\nt=8\n"     // a place that is no number: not placed
              "[10]\nx=202.5\nt=2\n"        // beyond max_x and the reach past it
              "[11]\nx=201.5\nt=4\n");      // within reach past max_x
    world().GiftsLeft = 0;
    goodies().LoadGoodies(world(), 3);

    struct Expect {
        int kind;
        float x, y;
    };
    const Expect expected[] = {{1, 25.5f, 0.0001f}, {2, 30, 6}, {5, 0, kGround + 1.5f},
                               {12, 40, kGround + 1.5f}, {4, 201.5f, kGround + 1.5f}};
    ASSERT_EQ(ActiveGoodies(), 5);
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const TGoodie& g = goodies().Items[slot];
        EXPECT_EQ(g.Kind, expected[slot - 1].kind);
        EXPECT_FLOAT_EQ(g.X, expected[slot - 1].x);
        EXPECT_FLOAT_EQ(g.Y, expected[slot - 1].y);
        EXPECT_FLOAT_EQ(g.Z, 24.89f);
    }
    EXPECT_EQ(world().GiftsLeft, 1);
    EXPECT_TRUE(Logged("goodie 9 has the unknown kind 12"));
    EXPECT_TRUE(Logged("lvl/level3/goodies.rdi: [8] x=abc is not a finite number, goodie not placed"));
    EXPECT_TRUE(Logged("lvl/level3/goodies.rdi: [10] x=202.5 lies outside the level (-2 to 202), "
                       "goodie not placed"));

    // A level without the file has no placed goodies and says nothing.
    Tgoodies other(game().Run);
    const size_t lines = game().Run.Engine->LogHistory().size();
    other.LoadGoodies(world(), 4);
    for (int i = 1; i <= kGoodieSlots; ++i) EXPECT_FALSE(other.Items[i].Active);
    EXPECT_EQ(game().Run.Engine->LogHistory().size(), lines);
}

TEST_F(Goodies, EachKindHasItsLook) {
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    struct Row {
        int kind;
        float size;   // 0: a gem's random size
        bool bob, rock;
    };
    const Row rows[] = {{1, 0, true, false},    {2, 1.3f, false, true}, {3, 1.0f, false, false},
                        {4, 1.0f, false, false}, {5, 1.4f, true, false}, {6, 1.4f, true, false},
                        {7, 1.4f, true, false},  {8, 3.3f, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        // Each kind goes into slot 1 after a big gift left it: nothing of the
        // gift may show through (ammunition has no look of its own otherwise).
        ASSERT_TRUE(goodies().SpawnGoodie(world(), 8, 50, 5));
        goodies().RemoveGoodie(1);
        ASSERT_TRUE(goodies().SpawnGoodie(world(), r.kind, 50, 5));
        const TGoodie& g = goodies().Items[1];
        EXPECT_EQ(g.Bob != 0, r.bob);
        EXPECT_EQ(g.Rock != 0, r.rock);
        EXPECT_GE(g.Tilt, -10.0f);
        EXPECT_LT(g.Tilt, 10.0f);
        if (r.kind == 1) {
            EXPECT_GE(g.Size, 0.55f);
            EXPECT_LT(g.Size, 0.9f);
            EXPECT_NE(std::find(std::begin(goodies().Palette), std::end(goodies().Palette), g.Colour),
                      std::end(goodies().Palette));
        } else {
            EXPECT_FLOAT_EQ(g.Size, r.size);
            EXPECT_EQ(g.Colour, white);
        }
        goodies().RemoveGoodie(1);
    }
}

TEST_F(Goodies, GemsPlacedTogetherDiffer) {
    // Every placement seeds the generator anew; under the fixed clock of a
    // reproducible run the gems of one level must still come out different.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(goodies().SpawnGoodie(world(), 1, 10.0f + i, 5));
    std::vector<int32_t> colours;
    std::vector<float> sizes;
    for (int i = 1; i <= 20; ++i) {
        colours.push_back(goodies().Items[i].Colour);
        sizes.push_back(goodies().Items[i].Size);
    }
    std::sort(colours.begin(), colours.end());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 4);
    EXPECT_GE(std::unique(sizes.begin(), sizes.end()) - sizes.begin(), 10);
}

TEST_F(Goodies, PickUps) {
    struct Row {
        const char* what;
        int kind;
        float dy;       // goodie above the hero's origin
        int health;     // hero's health before
        bool taken;
        int score, ammo, healthAfter, gifts, particles;
        bool red, green, yellow;
    };
    const Row rows[] = {
        {"gem", 1, 0, 5, true, 10, 0, 5, 0, 16, false, false, false},
        {"gem just in reach", 1, 1.49f, 5, true, 10, 0, 5, 0, 16, false, false, false},
        {"gem just out of reach", 1, 1.51f, 5, false, 0, 0, 5, 0, 0, false, false, false},
        {"gift", 2, 0, 5, true, 0, 0, 5, -1, 15, false, false, false},
        {"big gift", 8, 0, 5, true, 0, 0, 5, -1, 15, false, false, false},
        {"ammunition", 3, 0, 5, true, 0, 4, 5, 0, 15, false, false, false},
        {"health after a hurt", 4, 0, 4, true, 0, 0, 5, 0, 15, false, false, false},
        {"health at full health", 4, 0, 5, false, 0, 0, 5, 0, 0, false, false, false},
        {"red key", 5, 0, 5, true, 0, 0, 5, 0, 15, true, false, false},
        {"green key", 6, 0, 5, true, 0, 0, 5, 0, 15, false, true, false},
        {"yellow key", 7, 0, 5, true, 0, 0, 5, 0, 15, false, false, true},
        {"unknown kind", 12, 0, 5, false, 0, 0, 5, 0, 0, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        world().Goodies.reset();
        world().Particles.reset();
        world().Goodies = std::make_unique<Tgoodies>(game().Run);
        world().Particles = std::make_unique<TParticleSystem>(game().Run);
        THero& h = hero();
        h.PlayerHealth = r.health;
        h.PlayerAmmo = 0;
        h.HasRedKey = h.HasGreenKey = h.HasYellowKey = false;
        game().Progress.ProfileData.Score = 0;
        world().GiftsLeft = 3;
        ASSERT_TRUE(goodies().SpawnGoodie(world(), r.kind, h.PlayerX, h.PlayerY + r.dy));
        const int giftsBefore = world().GiftsLeft;

        goodies().CheckGoodiePickup(world(), game().Progress);
        EXPECT_EQ(goodies().Items[1].Active == 0, r.taken);
        EXPECT_EQ(game().Progress.ProfileData.Score, r.score);
        EXPECT_EQ(h.PlayerAmmo, r.ammo);
        EXPECT_EQ(h.PlayerHealth, r.healthAfter);
        EXPECT_EQ(world().GiftsLeft - giftsBefore, r.gifts);
        EXPECT_EQ(ActiveParticles(), r.particles);
        EXPECT_EQ(h.HasRedKey, r.red);
        EXPECT_EQ(h.HasGreenKey, r.green);
        EXPECT_EQ(h.HasYellowKey, r.yellow);
    }
}

TEST_F(Goodies, HealthWaitsForAHurtAndDebugCollectsNothing) {
    hero().PlayerHealth = 5;
    ASSERT_TRUE(goodies().SpawnGoodie(world(), 4, hero().PlayerX, hero().PlayerY));
    Frames(3);
    EXPECT_EQ(goodies().Items[1].Active, 1);   // at full health it stays
    hero().PlayerHealth = 4;
    game().Run.Settings.Debug = 1;
    Frame();
    EXPECT_EQ(goodies().Items[1].Active, 1);   // the debug setting collects nothing
    game().Run.Settings.Debug = 0;
    Frame();
    EXPECT_EQ(goodies().Items[1].Active, 0);
    EXPECT_EQ(hero().PlayerHealth, 5);
}

TEST_F(Goodies, TwoHundredGiftsInOneFrameEndTheMission) {
    world().GiftsLeft = 0;
    for (int i = 0; i < kGoodieSlots; ++i)
        ASSERT_TRUE(goodies().SpawnGoodie(world(), i % 2 ? 2 : 8, hero().PlayerX, hero().PlayerY));
    EXPECT_EQ(world().GiftsLeft, 200);
    EXPECT_FALSE(goodies().SpawnGoodie(world(), 2, hero().PlayerX, hero().PlayerY));
    EXPECT_EQ(world().GiftsLeft, 200);   // a gift that found no slot does not count

    Frame();   // all collected, far more sparks asked for than the pool holds
    EXPECT_EQ(ActiveGoodies(), 0);
    EXPECT_EQ(world().GiftsLeft, 0);
    EXPECT_FALSE(world().MissionComplete);
    Frame();   // the next frame ends the mission
    EXPECT_TRUE(world().MissionComplete);
}

TEST_F(Goodies, LastGiftEndsTheMissionAndGiftlessLevelsDoNot) {
    world().GiftsLeft = 0;
    ASSERT_TRUE(goodies().SpawnGoodie(world(), 2, hero().PlayerX, hero().PlayerY));
    ASSERT_TRUE(goodies().SpawnGoodie(world(), 2, hero().PlayerX + 30, 5));
    Frames(2);
    EXPECT_EQ(world().GiftsLeft, 1);
    EXPECT_FALSE(world().MissionComplete);
    PlaceHero(hero().PlayerX + 30, 5 - hero().PlayerFootOffset);
    Frames(2);
    EXPECT_EQ(world().GiftsLeft, 0);
    EXPECT_TRUE(world().MissionComplete);

    // A level that placed no gift starts at 256; a gift an enemy drops later
    // counts on top, and taking it leaves the level running.
    world().MissionComplete = false;
    world().GiftsLeft = 256;
    ASSERT_TRUE(goodies().SpawnGoodie(world(), 2, hero().PlayerX, hero().PlayerY));
    EXPECT_EQ(world().GiftsLeft, 257);
    Frames(2);
    EXPECT_EQ(world().GiftsLeft, 256);
    EXPECT_FALSE(world().MissionComplete);
}

TEST_F(Goodies, DrawnAsHaloBodyAndShine) {
    WithPictures();
    struct Row {
        int kind;
        int renders;
    };
    // A gem has a shine in front; a kind without a picture is not drawn.
    const Row rows[] = {{1, 3}, {2, 2}, {3, 2}, {5, 2}, {8, 2}, {12, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        ASSERT_TRUE(goodies().SpawnGoodie(world(), r.kind, 40, 5));
        const int before = goodies().Mesh->renderCount;
        goodies().DrawGoodies(world());
        EXPECT_EQ(goodies().Mesh->renderCount - before, r.renders);
        if (r.kind >= 2 && r.kind <= 8) {
            // The body pass is the last: plain blending at the goodie's size.
            EXPECT_FLOAT_EQ(goodies().Mesh->scale[0], goodies().Items[1].Size);
            EXPECT_FALSE(goodies().Mesh->customBlend);
            EXPECT_FLOAT_EQ(goodies().Mesh->pos[2], 24.89f);
        }
        goodies().RemoveGoodie(1);
    }
}

// The shipped levels, played by moving the hero onto each key, then to its
// door, then onto each gift in turn.
TEST(GoodiesOnShippedLevels, KeysOpenDoorsAndTheLastGiftEndsTheLevel) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !std::filesystem::exists(std::string(dist) + "/lvl/level0/goodies.rdi"))
        GTEST_SKIP() << "no shipped levels in $GRUMLET_DIST";
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TMainForm game(test::HeadlessOptions(dist));
        ASSERT_TRUE(game.FormCreate());
        game.Progress.ChosenLevel = level;
        game.Run.GameState = State::StartChosenLevel;
        bool done = false;
        for (int pass = 0; pass < 5; ++pass) game.AppIdle(done);
        ASSERT_TRUE(game.LevelLoaded());
        LevelWorld& w = *game.World;
        THero& hero = w.Hero;
        auto moveTo = [&](float x, float y) {
            hero.PlayerX = hero.PlayerOldX = x;
            hero.PlayerY = hero.PlayerOldY = y;
            hero.PlayerSpeedX = hero.PlayerSpeedY = 0;
            w.CameraX = w.CameraTargetX = x + 7;
            w.CameraY = w.CameraTargetY = y + 3;
            hero.PlayerHealth = 5;   // whatever bites him on the way
            game.Run.GameState = State::Playing;
            game.AppIdle(done);
        };

        // Keys, and the door of each colour next.
        struct Colour {
            int kind;
            int32_t doorKind;
            bool THero::*key;
        };
        const Colour colours[] = {{5, 10, &THero::HasRedKey},
                                  {6, 11, &THero::HasGreenKey},
                                  {7, 12, &THero::HasYellowKey}};
        int doorsOpened = 0;
        for (const Colour& c : colours) {
            int keySlot = 0;
            for (int i = 1; i <= kGoodieSlots; ++i)
                if (w.Goodies->Items[i].Active && w.Goodies->Items[i].Kind == c.kind) keySlot = i;
            int door = 0;
            for (int i = 1; i <= w.ObjectCount; ++i)
                if (w.LevelObjects[static_cast<size_t>(i)].Kind == c.doorKind) door = i;
            if (!keySlot) {
                EXPECT_EQ(door, 0) << "a door without a key";
                continue;
            }
            const TGoodie key = w.Goodies->Items[keySlot];
            moveTo(key.X, key.Y);
            EXPECT_FALSE(w.Goodies->Items[keySlot].Active);
            EXPECT_TRUE(hero.*c.key);
            ASSERT_NE(door, 0) << "a key without a door";
            const TLevelObject& d = w.LevelObjects[static_cast<size_t>(door)];
            moveTo(d.X - 2, d.Y + hero.PlayerFootOffset);
            EXPECT_EQ(d.Slot, 210) << "the door opened";
            EXPECT_FALSE(hero.*c.key) << "the key is used up";
            doorsOpened += d.Slot == 210 ? 1 : 0;
        }
        EXPECT_GE(doorsOpened, 2);

        // The gifts, the last of them ending the level.
        std::vector<TGoodie> gifts;
        for (int i = 1; i <= kGoodieSlots; ++i) {
            const TGoodie& g = w.Goodies->Items[i];
            if (g.Active && (g.Kind == 2 || g.Kind == 8)) gifts.push_back(g);
        }
        ASSERT_EQ(static_cast<int>(gifts.size()), w.GiftsLeft);
        for (const TGoodie& g : gifts) {
            EXPECT_FALSE(w.MissionComplete);
            moveTo(g.X, g.Y);
        }
        EXPECT_EQ(w.GiftsLeft, 0);
        game.AppIdle(done);
        EXPECT_TRUE(!game.LevelLoaded() || game.World->MissionComplete);
        game.FormDestroy();
    }
}

}  // namespace
