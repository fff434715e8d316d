// The sound manager on real OpenAL (null output device): catalogue, volumes,
// once-per-frame play, fades, unloading, the switched-off and silent cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/SoundManager.h"

using grumlet::SoundManagerConfig;
using grumlet::TSound;
using grumlet::TVelmoraSoundSystem;

namespace {

// Every test has its own scratch game folder. log and boxes collect what the manager reports
// through the config callbacks, so tests compare them line by line.
class SoundManager : public ::testing::Test {
protected:
    // Writes only the tone files. No catalogue exists until a test calls Catalogue, and that is
    // how a manager built without one reports "No SFX filelist".
    void SetUp() override {
        // Long enough to keep playing for the whole test.
        for (const char* name : {"jump", "coin", "door_open", "late", "intro", "music_a",
                                 "music_b", "ambience"})
            soundtest::WriteToneOgg(Sfx(name), 3.0f);
    }
    // The on-disk path, with '/' separators, exactly as the library is handed it. The manager's
    // own Path values use "sfx\\" instead.
    std::string Sfx(const std::string& name) const { return gameDir + "sfx/" + name + ".ogg"; }
    void Catalogue(const std::string& text) {
        soundtest::WriteText(gameDir + "sfx/sound.rdi", text);
    }

    std::unique_ptr<TVelmoraSoundSystem> Make(float sfx, float music,
                                              std::unique_ptr<grumlet::SquallApi> library = {}) {
        SoundManagerConfig config;
        config.gameDir = gameDir;
        config.sfxVolume = sfx;
        config.musicVolume = music;
        config.log = [this](const std::string& line) { log.push_back(line); };
        config.errorBox = [this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        };
        return library ? std::make_unique<TVelmoraSoundSystem>(config, std::move(library))
                       : std::make_unique<TVelmoraSoundSystem>(config);
    }

    // Removes a leading "sfx\\" so tables compare as bare file names. A path without that prefix
    // is kept whole.
    std::vector<std::string> TableNames(const TVelmoraSoundSystem& manager) const {
        std::vector<std::string> names;
        const std::string prefix = "sfx\\";
        for (const TSound* sound : manager.SoundTable()) {
            std::string path = sound->Path;
            names.push_back(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
        }
        return names;
    }

    soundtest::ScratchDir dir;
    // Members initialise in declaration order, so dir already exists when gameDir reads its path.
    // Moving gameDir above dir would break this.
    const std::string gameDir = dir.path() + "game/";
    std::vector<std::string> log;
    std::vector<std::string> boxes;
};

// "[intro]" is not numbered and "[101]" is not loaded either. The name Door_Open comes back
// lower-cased in the table.
TEST_F(SoundManager, CatalogueLoadsNumberedSectionsOnlyWithTheirVolumesAndLoops) {
    Catalogue(
        "[intro]\nname=intro\n"
        "[5]\nname=Door_Open\nloop=256\n"
        "[1]\nname=jump\nvol=0.5\npitch=3\n"
        "[101]\nname=late\n"
        "[2]\nname=coin\nloop=1\nvol=oops\n");
    // The sfx volume of 0.8 scales each catalogue entry's BaseVolume.
    auto manager = Make(0.8f, 1.0f);
    ASSERT_TRUE(manager->Device());
    // In section order, whatever the order in the file.
    EXPECT_EQ(TableNames(*manager),
              (std::vector<std::string>{"jump.ogg", "coin.ogg", "door_open.ogg"}));
    EXPECT_TRUE(boxes.empty());

    const TSound* jump = manager->FindSound("jump");
    const TSound* coin = manager->FindSound("COIN");
    const TSound* door = manager->FindSound("door_open");
    ASSERT_TRUE(jump && coin && door);
    EXPECT_EQ(jump->BaseVolume, 40);   // 0.5 x 100 x 0.8
    EXPECT_EQ(coin->BaseVolume, 80);   // an unreadable vol counts as 1
    EXPECT_FALSE(jump->Loop);
    EXPECT_TRUE(coin->Loop);
    EXPECT_FALSE(door->Loop);          // only the low byte of loop counts
    EXPECT_FALSE(manager->FindSound("late"));
    EXPECT_FALSE(manager->FindSound("intro"));
    // Section [1] loads first even though the file lists it after [5].
    EXPECT_EQ(log.front(), "SS : Sound loaded: sfx\\jump.ogg");

    // Playing scales the stored volume and leaves BaseVolume alone: 40 × 0.85 = 34.
    manager->PlaySound("jump", 0.85f);
    EXPECT_EQ(jump->Volume, 34);
    // Lookups ignore letter case, and an unknown name just reports false.
    EXPECT_TRUE(manager->IsSoundPlaying("Jump"));
    EXPECT_FALSE(manager->IsSoundPlaying("coin"));
    EXPECT_FALSE(manager->IsSoundPlaying("no_such_sound"));
}

TEST_F(SoundManager, MessagesNameTheSoundAsTheDataDoes) {
    // The log names the sound file as the game's data names it, not where it
    // was found on this disk (in whatever letter case).
    soundtest::WriteToneOgg(gameDir + "sfx/Bell.OGG", 0.2f);
    Catalogue("[1]\nname=Jump\n[2]\nname=bell\n");
    auto calls = std::make_shared<soundtest::CallLog>();
    // The recording library exposes which file path each load really opens.
    auto manager = Make(1.0f, 1.0f, std::make_unique<soundtest::RecordingSquall>(calls));
    manager->LoadSound("Door_Open", false, 1.0f, 1.0f, false);
    manager->UnloadSound("door_open");
    EXPECT_EQ(log, (std::vector<std::string>{"SS : Sound loaded: sfx\\Jump.ogg",
                                             "SS : Sound loaded: sfx\\bell.ogg",
                                             "SS : Sound loaded: sfx\\Door_Open.ogg",
                                             "SS : Sound unloaded: sfx\\door_open.ogg"}));
    // The stored Path is lower-cased, while the log line kept the catalogue's "Jump".
    EXPECT_EQ(manager->FindSound("JUMP")->Path, "sfx\\jump.ogg");
    // The library still gets the file that is there.
    EXPECT_EQ(soundtest::CallsStartingWith(*calls, "Sample_LoadFile"),
              (std::vector<std::string>{"Sample_LoadFile(" + Sfx("jump") + ",1,null)",
                                        "Sample_LoadFile(" + gameDir + "sfx/Bell.OGG,1,null)",
                                        "Sample_LoadFile(" + Sfx("door_open") + ",1,null)"}));
}

TEST_F(SoundManager, MissingFilesShowErrorBoxesAndTheRestLoads) {
    {
        auto manager = Make(1.0f, 1.0f);
        // Without a catalogue the manager shows a single box, captioned "Error", and the table
        // stays empty.
        EXPECT_EQ(boxes, (std::vector<std::string>{"Error: No SFX filelist"}));
        EXPECT_TRUE(manager->SoundTable().empty());
    }
    boxes.clear();
    log.clear();
    // The file sits one level above gameDir, exactly where "..\\..\\secret" starting from sfx
    // would lead.
    soundtest::WriteToneOgg(dir.path() + "secret.ogg", 0.1f);  // beside the game folder
    Catalogue(
        "[1]\nname=jump\n"
        "[2]\nname=missing\n"
        "[3]\nname=\n"
        "[4]\nname=..\\..\\secret\n"
        "[5]\nname=coin\n");
    auto manager = Make(1.0f, 1.0f);
    EXPECT_EQ(TableNames(*manager), (std::vector<std::string>{"jump.ogg", "coin.ogg"}));
    // One box each for the missing file, the empty name and the escaping path. jump and coin still
    // load, in section order.
    EXPECT_EQ(boxes, (std::vector<std::string>(3, "Error: No SOUND file")));
    // A name that climbs out of the game folder is never opened, only named.
    std::vector<std::string> aboutSecret;
    for (const std::string& line : log)
        if (line.find("secret") != std::string::npos) aboutSecret.push_back(line);
    EXPECT_EQ(aboutSecret, (std::vector<std::string>{
                               "SS : Sound file outside the game folder: sfx\\..\\..\\secret.ogg"}));
}

TEST_F(SoundManager, ASwitchedOffVolumeLoadsNothingAndSaysNothing) {
    Catalogue("[1]\nname=jump\n[2]\nname=coin\n");
    // An sfx volume of 0 switches sound effects off, while music stays at half volume.
    auto manager = Make(0.0f, 0.5f);
    manager->LoadSound("music_a", true, 1.0f, 1.0f, true);
    manager->LoadSound("ambience", true, 1.0f, 1.0f, false);
    // The true last argument loads music_a as music, at 0.5 × 100 = 50. ambience and both
    // catalogue entries are sound effects, so they are skipped without a box.
    EXPECT_EQ(TableNames(*manager), (std::vector<std::string>{"music_a.ogg"}));
    EXPECT_EQ(manager->FindSound("music_a")->BaseVolume, 50);
    EXPECT_TRUE(boxes.empty());
    manager->PlaySound("jump", 1.0f);
    EXPECT_FALSE(manager->IsSoundPlaying("jump"));
}

TEST_F(SoundManager, ASoundStartsOncePerFrame) {
    auto manager = Make(1.0f, 1.0f);
    manager->LoadSound("jump", false, 1.0f, 1.0f, false);
    TSound* jump = manager->FindSound("jump");
    manager->PlaySound("jump", 1.0f);
    // ChannelId is the handle from the library's play call for the latest start.
    const int first = jump->ChannelId;
    manager->PlaySound("jump", 1.0f);
    EXPECT_EQ(jump->ChannelId, first);
    // Ending the frame with UpdateSounds is what allows the sound to start again.
    manager->UpdateSounds(16.0f);
    manager->PlaySound("jump", 1.0f);
    EXPECT_NE(jump->ChannelId, first);
    // The earlier channel plays on; stopping the sound stops both.
    EXPECT_EQ(manager->Device()->Library().SQUALL_Channel_Status(first), 1);
    manager->StopSound("jump");
    EXPECT_EQ(manager->Device()->Library().SQUALL_Channel_Status(first), 0);
    EXPECT_FALSE(manager->IsSoundPlaying("jump"));
}

TEST_F(SoundManager, FadeOutLowersByATenthPerMillisecondThenStopsAndRestoresTheVolume) {
    // The sfx volume of 0.8 makes music_a's BaseVolume 80.
    auto manager = Make(0.8f, 1.0f);
    manager->LoadSound("music_a", true, 1.0f, 1.0f, false);
    TSound* music = manager->FindSound("music_a");
    manager->FadeOutSound("music_a", true);  // not playing: nothing to fade
    EXPECT_FALSE(music->FadingOut);

    manager->PlaySound("music_a", 1.0f);
    manager->FadeOutSound("music_a", true);
    ASSERT_TRUE(music->FadingOut);
    // A tenth per millisecond over 16 ms frames is 1.6 per frame. That gives 80 − 16 = 64 after
    // frame 10 and 80 − 78.4 ≈ 2 after frame 49.
    const std::vector<std::pair<int, int>> expected = {  // frame, volume after it
        {1, 78}, {2, 77}, {10, 64}, {25, 40}, {40, 16}, {49, 2}};
    size_t next = 0;
    for (int frame = 1; frame <= 49; ++frame) {
        manager->UpdateSounds(16.0f);
        if (next < expected.size() && expected[next].first == frame) {
            EXPECT_EQ(music->Volume, expected[next].second) << "frame " << frame;
            ++next;
        }
    }
    EXPECT_TRUE(manager->IsSoundPlaying("music_a"));
    // 80 − 50 × 1.6 = 0, so the sound stops, the fade flag clears and Volume goes back to
    // BaseVolume.
    manager->UpdateSounds(16.0f);  // frame 50
    EXPECT_FALSE(manager->IsSoundPlaying("music_a"));
    EXPECT_FALSE(music->FadingOut);
    EXPECT_EQ(music->Volume, 80);
    // Playing again starts at the full 80, so the fade leaves nothing behind.
    manager->PlaySound("music_a", 1.0f);
    EXPECT_TRUE(manager->IsSoundPlaying("music_a"));
    EXPECT_EQ(music->Volume, 80);
}

TEST_F(SoundManager, FadeInRaisesToTheBaseVolumeAtItsRate) {
    auto manager = Make(1.0f, 1.0f);
    manager->LoadSound("music_b", true, 1.0f, 1.0f, true);
    TSound* music = manager->FindSound("music_b");
    // FadeInSound starts the sound itself, beginning at volume 0.
    manager->FadeInSound("music_b", 0.5f);
    EXPECT_TRUE(manager->IsSoundPlaying("music_b"));
    EXPECT_EQ(music->Volume, 0);
    for (int frame = 1; frame <= 10; ++frame) {
        EXPECT_TRUE(music->FadingIn) << "frame " << frame;
        // A rate of 0.5 over 20 ms frames adds 10 per frame, which reaches BaseVolume 100 at frame
        // 10 and ends the fade.
        manager->UpdateSounds(20.0f);
        EXPECT_EQ(music->Volume, frame * 10);
    }
    EXPECT_FALSE(music->FadingIn);

    // Stopping everything cancels a fade-in.
    manager->FadeInSound("music_b", 0.5f);  // not fading any more: starts again
    manager->StopAllSounds();
    EXPECT_FALSE(music->FadingIn);
    EXPECT_FALSE(manager->IsSoundPlaying("music_b"));
}

TEST_F(SoundManager, UnloadKeepsLoadOrderAndALevelChangeKeepsTheTableLength) {
    Catalogue("[1]\nname=jump\n[2]\nname=coin\n");
    auto manager = Make(1.0f, 1.0f);
    manager->LoadSound("music_a", true, 1.0f, 1.0f, true);
    manager->LoadSound("ambience", true, 1.0f, 1.0f, false);
    manager->PlaySound("music_a", 1.0f);
    // This is the size with all four entries loaded and music_a still in the table.
    const size_t length = manager->SoundTable().size();

    manager->StopAllSounds();
    manager->UnloadSound("music_a");
    EXPECT_EQ(TableNames(*manager),
              (std::vector<std::string>{"jump.ogg", "coin.ogg", "ambience.ogg"}));
    EXPECT_EQ(log.back(), "SS : Sound unloaded: sfx\\music_a.ogg");
    manager->LoadSound("music_b", true, 1.0f, 1.0f, true);
    // The size after unloading and loading one more matches the earlier size, so the level change
    // neither grows nor shrinks the table.
    EXPECT_EQ(manager->SoundTable().size(), length);
    EXPECT_FALSE(manager->FindSound("music_a"));
    manager->PlaySound("music_b", 1.0f);
    EXPECT_TRUE(manager->IsSoundPlaying("music_b"));
    manager->UnloadSound("music_a");  // already gone: nothing happens
    EXPECT_EQ(manager->SoundTable().size(), length);
}

TEST_F(SoundManager, ALoadPastTheTableCapacityIsDroppedWithALogLine) {
    auto manager = Make(1.0f, 1.0f);
    // The same name is loaded again each time with no deduplication, so only the two loads past
    // capacity are dropped.
    for (size_t i = 0; i < TVelmoraSoundSystem::kTableCapacity + 2; ++i)
        manager->LoadSound("jump", false, 1.0f, 1.0f, false);
    EXPECT_EQ(manager->SoundTable().size(), TVelmoraSoundSystem::kTableCapacity);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SS : Sound table full, not loaded: sfx\\jump.ogg"),
              2);
    manager->PlaySound("jump", 1.0f);  // the latest entry answers and plays
    EXPECT_TRUE(manager->IsSoundPlaying("jump"));
}

TEST_F(SoundManager, StartsTheListenerThenTheCatalogueAndPlaysThroughTheLibrary) {
    Catalogue("[1]\nname=jump\nvol=0.5\n");
    auto calls = std::make_shared<soundtest::CallLog>();
    auto manager = Make(0.8f, 1.0f, std::make_unique<soundtest::RecordingSquall>(calls));
    manager->PlaySound("jump", 0.85f);
    EXPECT_EQ(*calls, (soundtest::CallLog{
                          "Listener_SetRolloffFactor(0.003)",
                          "Listener_SetDistanceFactor(0.032)",
                          "Listener_SetDopplerFactor(1)",
                          "Init(null)",
                          "Listener_Update()",
                          "Sample_LoadFile(" + Sfx("jump") + ",1,null)",
                          "Channel_SetVolume(0,40)",
                          "Channel_SetVolume(0,34)",
                          "Sample_PlayEx(1,0,0,1,128,34,0,50)",
                      }));
    calls->clear();
    // Destroying the manager unloads sample 1 before freeing the library, and it logs the unload.
    manager.reset();
    EXPECT_EQ(*calls, (soundtest::CallLog{"Sample_Unload(1)", "Free()"}));
    EXPECT_EQ(log.back(), "SS : Sound unloaded: sfx\\jump.ogg");
}

TEST_F(SoundManager, WithoutADeviceTheGameRunsSilent) {
    Catalogue("[1]\nname=jump\n");
    auto calls = std::make_shared<soundtest::CallLog>();
    auto library = std::make_unique<soundtest::RecordingSquall>(calls);
    // Makes Init fail with the no-device code.
    library->initResult = grumlet::SQUALL_ERROR_NO_DEVICE;
    auto manager = Make(1.0f, 1.0f, std::move(library));
    EXPECT_FALSE(manager->Device());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "SS : TSoundSystem: Unable init sound system. ErrorCode: -1"
                       " - no sound device, the game runs without sound"}));
    // Clears the startup calls, so the final check covers only the calls that come after
    // construction.
    calls->clear();
    manager->LoadSound("coin", false, 1.0f, 1.0f, false);
    manager->LoadSoundCatalogue(gameDir + "sfx/none.rdi");
    manager->PlaySound("jump", 1.0f);
    manager->FadeInSound("jump", 1.0f);
    manager->FadeOutSound("jump", true);
    manager->UpdateSounds(16.0f);
    manager->StopSound("jump");
    manager->StopAllSounds();
    manager->UnloadSound("jump");
    EXPECT_FALSE(manager->IsSoundPlaying("jump"));
    EXPECT_TRUE(manager->SoundTable().empty());
    // None of these calls reach the library or show a box, not even loading a catalogue that does
    // not exist.
    EXPECT_TRUE(calls->empty());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
