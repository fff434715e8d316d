// The sound library on real OpenAL Soft (the null output device in test runs;
// its sources play in real time without being heard).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/Squall.h"

using namespace grumlet;

namespace {

class SoundLibraryOnOpenAl : public ::testing::Test {
protected:
    void SetUp() override {
        library = CreateOpenAlSquall();
        ASSERT_EQ(library->SQUALL_Init(nullptr), 0) << "needs ALSOFT_DRIVERS=null";
        longTone = dir.path() + "long.ogg";
        shortTone = dir.path() + "short.ogg";
        soundtest::WriteToneOgg(longTone, 3.0f);
        soundtest::WriteToneOgg(shortTone, 0.05f, 880.0f, 44100, 2);
    }

    // Waits for the channel to leave the playing state; the generous limit
    // only matters on a machine too busy to run the mixer in time.
    int StatusAfterFinish(int channel) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = library->SQUALL_Channel_Status(channel);
        while (status == SQUALL_CHANNEL_STATUS_PLAY && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            status = library->SQUALL_Channel_Status(channel);
        }
        return status;
    }

    soundtest::ScratchDir dir;
    std::unique_ptr<SquallApi> library;
    std::string longTone, shortTone;
};

TEST_F(SoundLibraryOnOpenAl, PlaysStopsAndUnloadsSamples) {
    const int sample = library->SQUALL_Sample_LoadFile(longTone.c_str(), 1, nullptr);
    ASSERT_GE(sample, 1);
    const int first = library->SQUALL_Sample_PlayEx(sample, 0, 0, 1, 128, 80, 0, 50);
    const int second = library->SQUALL_Sample_PlayEx(sample, 1, 0, 1, 128, 30, 0, 0);
    const float position[3] = {5.0f, 1.0f, 20.0f};
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    const int spatial = library->SQUALL_Sample_Play3DEx(sample, 0, 0, 1, position, velocity, 50,
                                                        80, 0, 400.0f, 4000.0f);
    ASSERT_GE(first, 1);
    EXPECT_NE(first, second);
    EXPECT_NE(second, spatial);
    for (int channel : {first, second, spatial})
        EXPECT_EQ(library->SQUALL_Channel_Status(channel), SQUALL_CHANNEL_STATUS_PLAY);
    EXPECT_EQ(library->SQUALL_Channel_SetVolume(first, 40), 0);

    EXPECT_EQ(library->SQUALL_Sample_Pause(sample, 0), 0);
    EXPECT_EQ(library->SQUALL_Channel_Status(first), SQUALL_CHANNEL_STATUS_PAUSE);
    EXPECT_EQ(library->SQUALL_Sample_Pause(sample, 1), 0);
    EXPECT_EQ(library->SQUALL_Channel_Status(first), SQUALL_CHANNEL_STATUS_PLAY);

    // Stop ends every channel of the sample.
    EXPECT_EQ(library->SQUALL_Sample_Stop(sample), 0);
    for (int channel : {first, second, spatial})
        EXPECT_EQ(library->SQUALL_Channel_Status(channel), SQUALL_CHANNEL_STATUS_NONE);
    EXPECT_EQ(library->SQUALL_Channel_SetVolume(first, 40), SQUALL_ERROR_INVALID_CHANNEL);

    EXPECT_EQ(library->SQUALL_Sample_Unload(sample), 0);
    EXPECT_EQ(library->SQUALL_Sample_PlayEx(sample, 0, 0, 1, 128, 80, 0, 50),
              SQUALL_ERROR_INVALID_SAMPLE);
    EXPECT_EQ(library->SQUALL_Sample_Unload(sample), SQUALL_ERROR_INVALID_SAMPLE);
}

TEST_F(SoundLibraryOnOpenAl, ASoundThatEndsReportsNotPlaying) {
    for (int memory : {1, 0}) {
        const int sample = library->SQUALL_Sample_LoadFile(shortTone.c_str(), memory, nullptr);
        ASSERT_GE(sample, 1);
        const int channel = library->SQUALL_Sample_PlayEx(sample, 0, 0, 1, 128, 100, 0, 50);
        ASSERT_GE(channel, 1) << "memory " << memory;
        EXPECT_EQ(StatusAfterFinish(channel), SQUALL_CHANNEL_STATUS_NONE) << "memory " << memory;
    }
}

// Sounds not held in memory play from their file through a short queue of
// buffers that is refilled as it plays: both must play on past what the queue
// holds (about a second), the looping one past the end of its file, and the
// other must end when its file does. The refills must not be decoded inside
// the game's calls.
TEST_F(SoundLibraryOnOpenAl, StreamedSoundsPlayOnPastTheQueueAndEndWithTheFile) {
    // The tune lasts far longer than the queue, so that a test thread the
    // machine keeps waiting cannot miss the moment both still play.
    const std::string tune = dir.path() + "tune.ogg";
    soundtest::WriteToneOgg(tune, 6.0f, 330.0f, 44100, 2);
    const int looped = library->SQUALL_Sample_LoadFile(shortTone.c_str(), 0, nullptr);
    const int once = library->SQUALL_Sample_LoadFile(tune.c_str(), 0, nullptr);
    ASSERT_GE(looped, 1);
    ASSERT_GE(once, 1);
    const int loopChannel = library->SQUALL_Sample_PlayEx(looped, 1, 0, 1, 128, 100, 0, 50);
    const int onceChannel = library->SQUALL_Sample_PlayEx(once, 0, 0, 1, 128, 100, 0, 50);
    ASSERT_GE(loopChannel, 1);
    ASSERT_GE(onceChannel, 1);
    // Both play on while more than the queue has been played.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1300)) {
        ASSERT_EQ(library->SQUALL_Channel_Status(loopChannel), SQUALL_CHANNEL_STATUS_PLAY);
        ASSERT_EQ(library->SQUALL_Channel_Status(onceChannel), SQUALL_CHANNEL_STATUS_PLAY);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(StatusAfterFinish(onceChannel), SQUALL_CHANNEL_STATUS_NONE);
    // The refills came from the feeder thread: the calls (the game's frames)
    // decoded only each play's first buffer, the feeder the rest of the
    // tune's 6 s (about 33 buffers).
    const SquallStats stats = library->Stats();
    EXPECT_EQ(stats.streamsOpened, 2u);
    EXPECT_EQ(stats.buffersFedInCalls, 2u);
    EXPECT_GE(stats.buffersFedByFeeder, 32u);
    EXPECT_EQ(library->SQUALL_Channel_Status(loopChannel), SQUALL_CHANNEL_STATUS_PLAY);
    // Paused, it stays paused (running dry is not mistaken for the end).
    EXPECT_EQ(library->SQUALL_Sample_Pause(looped, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(library->SQUALL_Channel_Status(loopChannel), SQUALL_CHANNEL_STATUS_PAUSE);
    EXPECT_EQ(library->SQUALL_Sample_Pause(looped, 1), 0);
    EXPECT_EQ(library->SQUALL_Channel_Status(loopChannel), SQUALL_CHANNEL_STATUS_PLAY);
    EXPECT_EQ(library->SQUALL_Sample_Stop(looped), 0);
    EXPECT_EQ(library->SQUALL_Channel_Status(loopChannel), SQUALL_CHANNEL_STATUS_NONE);
    EXPECT_EQ(library->SQUALL_Sample_Unload(looped), 0);
}

TEST_F(SoundLibraryOnOpenAl, ChannelsAreReclaimedSoALongGameNeverRunsOut) {
    // OpenAL Soft offers 256 sources by default; 1000 plays need their reuse,
    // both of finished channels and of stopped ones.
    const int shortSample = library->SQUALL_Sample_LoadFile(shortTone.c_str(), 1, nullptr);
    const int longSample = library->SQUALL_Sample_LoadFile(longTone.c_str(), 1, nullptr);
    std::set<int> handles;
    for (int round = 0; round < 2; ++round) {
        std::vector<int> batch;
        for (int i = 0; i < 200; ++i)
            batch.push_back(library->SQUALL_Sample_PlayEx(shortSample, 0, 0, 1, 128, 10, 0, 50));
        for (int channel : batch) {
            ASSERT_GE(channel, 1);
            handles.insert(channel);
        }
        // Every channel of the batch has ended before the next one asks for
        // sources, however slowly the mixer ran.
        for (int channel : batch) ASSERT_EQ(StatusAfterFinish(channel), SQUALL_CHANNEL_STATUS_NONE);
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            const int channel = library->SQUALL_Sample_PlayEx(longSample, 1, 0, 1, 128, 10, 0, 50);
            ASSERT_GE(channel, 1);
            handles.insert(channel);
        }
        library->SQUALL_Sample_Stop(longSample);
    }
    EXPECT_EQ(handles.size(), 1000u);  // never a handle twice
}

TEST_F(SoundLibraryOnOpenAl, BadInputGivesFailureCodes) {
    const std::string text = dir.path() + "text.ogg";
    soundtest::WriteText(text, "this is no Ogg Vorbis file");
    EXPECT_EQ(library->SQUALL_Sample_LoadFile((dir.path() + "none.ogg").c_str(), 1, nullptr),
              SQUALL_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(library->SQUALL_Sample_LoadFile(text.c_str(), 1, nullptr), SQUALL_ERROR_BAD_FILE);
    EXPECT_EQ(library->SQUALL_Sample_LoadFile(text.c_str(), 0, nullptr), SQUALL_ERROR_BAD_FILE);
    EXPECT_EQ(library->SQUALL_Sample_LoadFile(nullptr, 1, nullptr), SQUALL_ERROR_INVALID_PARAM);
    EXPECT_EQ(library->SQUALL_Sample_PlayEx(0, 0, 0, 1, 128, 80, 0, 50),
              SQUALL_ERROR_INVALID_SAMPLE);
    EXPECT_EQ(library->SQUALL_Channel_Status(0), SQUALL_ERROR_INVALID_CHANNEL);
    EXPECT_EQ(library->SQUALL_Channel_Status(12345), SQUALL_ERROR_INVALID_CHANNEL);
    EXPECT_EQ(library->SQUALL_Listener_SetDistanceFactor(0.0f), SQUALL_ERROR_INVALID_PARAM);

    library->SQUALL_Free();
    EXPECT_EQ(library->SQUALL_Sample_LoadFile(longTone.c_str(), 1, nullptr),
              SQUALL_ERROR_NOT_INITIALISED);
}

TEST(SoundLibraryFactors, AreKeptFromBeforeInitialisation) {
    auto library = CreateOpenAlSquall();
    EXPECT_EQ(library->SQUALL_Listener_SetRolloffFactor(0.003f), 0);
    EXPECT_EQ(library->SQUALL_Listener_SetDistanceFactor(0.032f), 0);
    EXPECT_EQ(library->SQUALL_Listener_SetDopplerFactor(-1.0f), SQUALL_ERROR_INVALID_PARAM);
    ASSERT_EQ(library->SQUALL_Init(nullptr), 0);
    float rolloff = 0, distance = 0, doppler = 0;
    library->SQUALL_Listener_GetRolloffFactor(&rolloff);
    library->SQUALL_Listener_GetDistanceFactor(&distance);
    library->SQUALL_Listener_GetDopplerFactor(&doppler);
    EXPECT_FLOAT_EQ(rolloff, 0.003f);
    EXPECT_FLOAT_EQ(distance, 0.032f);
    EXPECT_FLOAT_EQ(doppler, 1.0f);
    EXPECT_EQ(library->SQUALL_Listener_Update(), 0);
}

// The output device is chosen once per process, so these run in a fresh one.
class SoundLibraryOutput : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SoundLibraryOutput, WithoutAnOutputDeviceInitialisationFails) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            auto library = CreateOpenAlSquall();
            const int result = library->SQUALL_Init(nullptr);
            std::exit(result == SQUALL_ERROR_NO_DEVICE ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Peak of a wave file's samples as a fraction of full scale (0 when it has no
// sound), for 16-bit and 32-bit integer or float samples.
double PeakOfWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint16_t format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        const std::string id(&bytes[at], 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            std::memcpy(&format, &bytes[at + 8], 2);
            std::memcpy(&bits, &bytes[at + 8 + 14], 2);
            if (format == 0xFFFE && at + 8 + 26 <= bytes.size())  // extensible: sub-format
                std::memcpy(&format, &bytes[at + 8 + 24], 2);
        }
        if (id == "data") {
            double peak = 0;
            const size_t end = std::min(bytes.size(), at + 8 + size);
            const size_t step = bits / 8;
            for (size_t i = at + 8; step && i + step <= end; i += step) {
                double v = 0;
                if (format == 3 && bits == 32) {
                    float f = 0;
                    std::memcpy(&f, &bytes[i], 4);
                    v = f;
                } else if (format == 1 && bits == 16) {
                    int16_t n = 0;
                    std::memcpy(&n, &bytes[i], 2);
                    v = n / 32768.0;
                } else if (format == 1 && bits == 32) {
                    int32_t n = 0;
                    std::memcpy(&n, &bytes[i], 4);
                    v = n / 2147483648.0;
                }
                peak = std::max(peak, std::abs(v));
            }
            return peak;
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}

TEST_F(SoundLibraryOutput, APlayedSoundReachesTheOutput) {
    // The child process runs this body again; it writes where the parent reads.
    // Held in memory and streamed from the file alike.
    soundtest::ScratchDir scratch;
    const char* inherited = std::getenv("GRUMLET_TEST_WAVE_DIR");
    const std::string dir = inherited ? inherited : scratch.path();
    const std::string tone = dir + "tone.ogg";
    const std::string conf = dir + "alsoft.conf";
    if (!inherited) {
        soundtest::WriteToneOgg(tone, 1.0f);
        setenv("GRUMLET_TEST_WAVE_DIR", dir.c_str(), 1);
    }
    for (const int memory : {1, 0}) {
        const std::string wave = dir + "out" + std::to_string(memory) + ".wav";
        if (!inherited) soundtest::WriteText(conf, "[wave]\nfile=" + wave + "\n");
        EXPECT_EXIT(
            {
                setenv("ALSOFT_DRIVERS", "wave", 1);
                setenv("ALSOFT_CONF", conf.c_str(), 1);
                auto library = CreateOpenAlSquall();
                if (library->SQUALL_Init(nullptr) != 0) std::exit(2);
                const int sample = library->SQUALL_Sample_LoadFile(tone.c_str(), memory, nullptr);
                const int channel = library->SQUALL_Sample_PlayEx(sample, 0, 0, 1, 128, 100, 0, 50);
                if (channel < 1) std::exit(3);
                // The tone played to its end is in the file, however slowly
                // the machine let the mixer run.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (library->SQUALL_Channel_Status(channel) == SQUALL_CHANNEL_STATUS_PLAY &&
                       std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                library->SQUALL_Free();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        // The tone's amplitude is half of full scale: far above silence.
        EXPECT_GT(PeakOfWave(wave), 0.1) << "memory " << memory;
    }
    unsetenv("GRUMLET_TEST_WAVE_DIR");
}

}  // namespace
