// The device layer against a recording library: which calls it makes, with
// which arguments, and what it says.
#include <gtest/gtest.h>

#include <memory>

#include "SoundTestSupport.h"
#include "sound/SoundFiles.h"
#include "sound/SoundSystem.h"

using grumlet::TSound;
using grumlet::TSoundSystem;
using soundtest::CallLog;
using soundtest::CallsStartingWith;

namespace {

// Each test gets a fresh recording library, a fresh call log and three placeholder sound files.
// The files let the device's check for an existing file pass, while the recording library never
// decodes them.
class SoundDeviceLayer : public ::testing::Test {
protected:
    void SetUp() override {
        calls = std::make_shared<CallLog>();
        // The library holds the same call log as the fixture, so the tests read the calls it
        // records as text.
        library = std::make_unique<soundtest::RecordingSquall>(calls);
        for (const char* name : {"jump", "coin", "door_open"})
            soundtest::WriteText(Sfx(name), "not decoded by the recording library");
    }
    // Makes a device whose messages are collected, then clears the log so each test sees only the
    // calls made after creation. The log hook is set only when Create returned a device.
    std::unique_ptr<TSoundSystem> MakeDevice() {
        auto device = TSoundSystem::Create(*library);
        if (device) device->OnLog = [this](const std::string& line) { messages.push_back(line); };
        calls->clear();
        return device;
    }
    std::string Sfx(const std::string& name) const { return dir.path() + "sfx/" + name + ".ogg"; }

    soundtest::ScratchDir dir;
    std::shared_ptr<CallLog> calls;
    std::unique_ptr<soundtest::RecordingSquall> library;
    std::vector<std::string> messages;
};

TEST_F(SoundDeviceLayer, CreationSetsTheListenerFactorsThenStartsTheLibrary) {
    // Starts at 1, so the check below proves that Create wrote 0 on success.
    int initError = 1;
    auto device = TSoundSystem::Create(*library, &initError);
    ASSERT_TRUE(device);
    EXPECT_EQ(initError, 0);
    EXPECT_EQ(*calls, (CallLog{"Listener_SetRolloffFactor(0.003)",
                               "Listener_SetDistanceFactor(0.032)",
                               "Listener_SetDopplerFactor(1)", "Init(null)"}));
    EXPECT_FLOAT_EQ(device->RolloffFactor, 0.003f);
    EXPECT_FLOAT_EQ(device->DistanceFactor, 0.032f);
    EXPECT_FLOAT_EQ(device->DopplerFactor, 1.0f);
    EXPECT_EQ(device->SoundCount(), 0);
}

// The library refuses each factor with -4. The device logs each refusal with its code and then
// takes the library's own value, so all three read 0.25 rather than the 0.1, 0.2 and 0.3 asked
// for.
TEST_F(SoundDeviceLayer, RefusedFactorsAreReportedAndTakeTheLibrarysValue) {
    auto device = MakeDevice();
    library->setFactorResult = -4;
    library->libraryFactor = 0.25f;
    device->SetFactors(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "TSoundSystem: Unable to set RolloffFactor. ErrorCode: -4",
                            "TSoundSystem: Unable to set DistanceFactor. ErrorCode: -4",
                            "TSoundSystem: Unable to set DopplerFactor. ErrorCode: -4"}));
    EXPECT_FLOAT_EQ(device->RolloffFactor, 0.25f);
    EXPECT_FLOAT_EQ(device->DistanceFactor, 0.25f);
    EXPECT_FLOAT_EQ(device->DopplerFactor, 0.25f);
}

// When Init fails, Create returns no device, hands the code out through initError and frees the
// library as its last call.
TEST_F(SoundDeviceLayer, FailedInitialisationGivesNoDeviceAndReleasesTheLibrary) {
    library->initResult = -1;
    int initError = 0;
    EXPECT_FALSE(TSoundSystem::Create(*library, &initError));
    EXPECT_EQ(initError, -1);
    EXPECT_EQ(calls->back(), "Free()");
}

// A sound with the same path and kind reuses the loaded sample with no library call and no
// message, so three sounds make two loads and two messages. The plain kind loads with 1 as the
// library's second argument, the streamed kind with 0.
TEST_F(SoundDeviceLayer, TheSameFileAndKindShareOneSample) {
    auto device = MakeDevice();
    TSound* first = device->CreateSound(Sfx("jump"), grumlet::kSoundPlain);
    TSound* second = device->CreateSound(Sfx("jump"), grumlet::kSoundPlain);
    TSound* streamed = device->CreateSound(Sfx("jump"), grumlet::kSoundPlainStreamed);

    EXPECT_EQ(*calls, (CallLog{"Sample_LoadFile(" + Sfx("jump") + ",1,null)",
                               "Sample_LoadFile(" + Sfx("jump") + ",0,null)"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Sound loaded: " + Sfx("jump"),
                                                  "Sound loaded: " + Sfx("jump")}));
    EXPECT_TRUE(first->Loaded && second->Loaded && streamed->Loaded);
    EXPECT_EQ(first->SampleId, second->SampleId);
    EXPECT_NE(first->SampleId, streamed->SampleId);
    // The count is of sounds, not samples: three sounds over two samples.
    EXPECT_EQ(device->SoundCount(), 3);

    // While one sharer is loaded the sample stays; the last one releases it.
    const int sample = first->SampleId;
    calls->clear();
    device->FreeSound(first);
    EXPECT_TRUE(CallsStartingWith(*calls, "Sample_Unload").empty());
    device->FreeSound(second);
    EXPECT_EQ(CallsStartingWith(*calls, "Sample_Unload"),
              (CallLog{"Sample_Unload(" + std::to_string(sample) + ")"}));
    EXPECT_EQ(device->SoundCount(), 1);
}

// A Jump.ogg file with the capital is written so the given path exists as spelt. The stored path
// is lower-cased, directory part included. FindSound lower-cases its query as well, so a
// differently cased path still finds the sound, and of two sounds with the same path the newer one
// answers.
TEST_F(SoundDeviceLayer, PathIsLowerCasedAndTheLastMatchAnswersInAnyCase) {
    soundtest::WriteText(dir.path() + "sfx/Jump.ogg", "x");
    auto device = MakeDevice();
    TSound* older = device->CreateSound(dir.path() + "sfx/Jump.ogg", grumlet::kSoundPositional);
    TSound* newer = device->CreateSound(dir.path() + "sfx/Jump.ogg", grumlet::kSoundPlain);
    const std::string lower = grumlet::soundfiles::LowerAscii(dir.path()) + "sfx/jump.ogg";
    EXPECT_EQ(older->Path, lower);
    EXPECT_EQ(device->FindSound(lower), newer);
    EXPECT_EQ(device->FindSound(dir.path() + "SFX/JUMP.ogg"), newer);
    // The coin file exists, but no sound was made from it, so the look-up finds nothing.
    EXPECT_EQ(device->FindSound(dir.path() + "sfx/coin.ogg"), nullptr);
    // The message keeps the path as it was given.
    EXPECT_EQ(messages.front(), "Sound loaded: " + dir.path() + "sfx/Jump.ogg");
}

// The device finds a path through a table: it must follow every sound made,
// freed or loaded from another file.
TEST_F(SoundDeviceLayer, TheLookUpFollowsSoundsMadeFreedAndLoadedAgain) {
    // A newer sound of a path hides an older one until the newer one is freed. Loading another
    // file into a sound moves its entry to the new path. Freeing the last sound of a path leaves
    // that path unfound.
    auto device = MakeDevice();
    const auto path = [this](const char* name) { return grumlet::soundfiles::LowerAscii(Sfx(name)); };
    TSound* jump = device->CreateSound(Sfx("jump"), grumlet::kSoundPlain);
    TSound* coin = device->CreateSound(Sfx("coin"), grumlet::kSoundPlain);
    EXPECT_EQ(device->FindSound(path("jump")), jump);
    EXPECT_EQ(device->FindSound(path("coin")), coin);

    TSound* later = device->CreateSound(Sfx("jump"), grumlet::kSoundPlain);
    EXPECT_EQ(device->FindSound(path("jump")), later);
    device->FreeSound(later);
    EXPECT_EQ(device->FindSound(path("jump")), jump);

    coin->Load(Sfx("door_open"), grumlet::kSoundPlain);
    EXPECT_EQ(device->FindSound(path("coin")), nullptr);
    EXPECT_EQ(device->FindSound(path("door_open")), coin);

    device->FreeSound(jump);
    EXPECT_EQ(device->FindSound(path("jump")), nullptr);
    EXPECT_EQ(device->FindSound(path("door_open")), coin);
}

// The plain sound passes its loop flag as the library's second argument and gets channel 1. A
// volume set before the positional sound plays is sent to channel 0 but is kept. It is then passed
// into the 3-D play along with the position, the velocity and a MinDistance of 10. Set again while
// playing, it goes to channel 2.
TEST_F(SoundDeviceLayer, PlainAndPositionalPlayPassTheirArguments) {
    auto device = MakeDevice();
    TSound* plain = device->CreateSound(Sfx("jump"), grumlet::kSoundPlain);
    TSound* spatial = device->CreateSound(Sfx("coin"), grumlet::kSoundPositional);
    calls->clear();

    EXPECT_EQ(plain->PlayAtOrigin(true), 1);
    spatial->SetVolume(55);
    spatial->MinDistance = 10;
    spatial->Play({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, -6.0f}, false);
    EXPECT_EQ(spatial->ChannelId, 2);
    spatial->SetVolume(70);
    spatial->Pause();
    spatial->Stop();
    // Stop clears the channel to 0, the same value the first volume call was sent to.
    EXPECT_EQ(spatial->ChannelId, 0);

    EXPECT_EQ(*calls, (CallLog{
                          "Sample_PlayEx(1,1,0,1,128,80,0,50)",
                          "Channel_SetVolume(0,55)",
                          "Sample_Play3DEx(2,0,0,1,(1 2 3),(4 5 -6),50,55,0,10,4000)",
                          "Channel_SetVolume(2,70)",
                          "Sample_Pause(2,0)",
                          "Sample_Stop(2)",
                      }));
    EXPECT_TRUE(plain->Loop);
    EXPECT_EQ(spatial->Position, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(spatial->Volume, 70);
}

// A missing file is reported without asking the library. A failed load keeps the library's error
// code as its SampleId and stays unloaded. Failed sounds still count among the device's sounds, so
// three sounds are counted.
TEST_F(SoundDeviceLayer, FailuresAreReportedAndTheSoundStaysUnloaded) {
    auto device = MakeDevice();
    TSound* missing = device->CreateSound(Sfx("nothing"), grumlet::kSoundPlain);
    EXPECT_TRUE(calls->empty());  // a missing file never reaches the library
    library->loadResult = -6;
    TSound* broken = device->CreateSound(Sfx("coin"), grumlet::kSoundPlain);
    // A failed sample is not shared: loading it again asks the library again.
    device->CreateSound(Sfx("coin"), grumlet::kSoundPlain);

    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Sound not loaded: File \"" + Sfx("nothing") + "\" doesnt exists",
                            "Sound not loaded: " + Sfx("coin") + ". ErrorCode: -6",
                            "Sound not loaded: " + Sfx("coin") + ". ErrorCode: -6"}));
    EXPECT_FALSE(missing->Loaded);
    EXPECT_FALSE(broken->Loaded);
    EXPECT_EQ(broken->SampleId, -6);
    EXPECT_EQ(CallsStartingWith(*calls, "Sample_LoadFile").size(), 2u);
    EXPECT_EQ(device->SoundCount(), 3);
}

// The sample numbers 1, 2 and 3 follow load order, so unloads in the order 3, 2, 1 show that the
// device frees its sounds newest first. Free comes only after the last unload.
TEST_F(SoundDeviceLayer, DestructionUnloadsLastToFirstThenFreesTheLibrary) {
    auto device = MakeDevice();
    device->CreateSound(Sfx("jump"), grumlet::kSoundPlain);
    device->CreateSound(Sfx("coin"), grumlet::kSoundPlain);
    device->CreateSound(Sfx("door_open"), grumlet::kSoundPlain);
    messages.clear();
    calls->clear();
    device.reset();
    // The unload message names the stored, lower-cased path.
    using grumlet::soundfiles::LowerAscii;
    EXPECT_EQ(messages, (std::vector<std::string>{"Sound unloaded: " + LowerAscii(Sfx("door_open")),
                                                  "Sound unloaded: " + LowerAscii(Sfx("coin")),
                                                  "Sound unloaded: " + LowerAscii(Sfx("jump"))}));
    EXPECT_EQ(*calls, (CallLog{"Sample_Unload(3)", "Sample_Unload(2)", "Sample_Unload(1)",
                               "Free()"}));
}

}  // namespace
