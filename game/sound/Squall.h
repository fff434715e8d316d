// The sound library the device layer talks to: the SQUALL_* calls, as one
// interface so that the real back end (OpenAL) and a test's recording
// stand-in are interchangeable.
//
// Handles: samples and channels are numbers of 1 or more, never reused while
// the library lives; a negative result is a failure code (SquallError).
// Volumes are 0..100, pan 0 (left)..100 (right) with 50 in the middle.
// Positions and velocities of 3D plays use the game's axes: x right, y up,
// z away from the listener.
#pragma once

#include <cstdint>
#include <memory>

namespace grumlet {

enum SquallError : int {
    SQUALL_ERROR_NO_DEVICE = -1,        // no audio output device could be opened
    SQUALL_ERROR_NO_CONTEXT = -2,       // the device refused a mixing context
    SQUALL_ERROR_NOT_INITIALISED = -3,  // call needs SQUALL_Init first
    SQUALL_ERROR_INVALID_PARAM = -4,
    SQUALL_ERROR_FILE_NOT_FOUND = -5,   // file cannot be opened
    SQUALL_ERROR_BAD_FILE = -6,         // not an Ogg Vorbis file the library can play
    SQUALL_ERROR_MEMORY = -7,           // sample too large or out of buffers
    SQUALL_ERROR_INVALID_SAMPLE = -8,
    SQUALL_ERROR_INVALID_CHANNEL = -9,
    SQUALL_ERROR_NO_FREE_CHANNEL = -10,
};

// Channel status values.
enum SquallStatus : int {
    SQUALL_CHANNEL_STATUS_NONE = 0,  // stopped, finished or not started
    SQUALL_CHANNEL_STATUS_PLAY = 1,
    SQUALL_CHANNEL_STATUS_PAUSE = 2,
};

// What the library did that can cost the calling frame time, counted since
// it was made (the hitch benchmark reads them around each frame).
struct SquallStats {
    uint64_t streamsOpened = 0;       // files opened to stream a play
    uint64_t buffersFedInCalls = 0;   // stream buffers decoded inside a call
    uint64_t buffersFedByFeeder = 0;  // stream buffers decoded by the feeder thread
};

class SquallApi {
public:
    virtual ~SquallApi() = default;

    // settings: reserved, pass null. 0 on success, negative on failure.
    virtual int SQUALL_Init(const void* settings) = 0;
    // Stops and releases everything; safe to call more than once.
    virtual void SQUALL_Free() = 0;

    // Listener factors may be set before SQUALL_Init; they apply from then on.
    virtual int SQUALL_Listener_SetRolloffFactor(float factor) = 0;
    virtual int SQUALL_Listener_SetDistanceFactor(float factor) = 0;
    virtual int SQUALL_Listener_SetDopplerFactor(float factor) = 0;
    virtual int SQUALL_Listener_GetRolloffFactor(float* factor) = 0;
    virtual int SQUALL_Listener_GetDistanceFactor(float* factor) = 0;
    virtual int SQUALL_Listener_GetDopplerFactor(float* factor) = 0;
    // Applies listener changes to the sounds already playing.
    virtual int SQUALL_Listener_Update() = 0;

    // memory != 0: decode the whole file now and keep it; 0: check the file
    // now and decode it afresh for every play. defaults: reserved, pass null.
    // Returns the sample handle.
    virtual int SQUALL_Sample_LoadFile(const char* path, int memory, const void* defaults) = 0;
    // Starts a new channel of the sample and returns its handle. start == 0
    // prepares the channel without starting it. frequency 0 plays at the
    // sample's own rate. group and priority are accepted and not used.
    virtual int SQUALL_Sample_PlayEx(int sample, int loop, int group, int start, int priority,
                                     int volume, int frequency, int pan) = 0;
    virtual int SQUALL_Sample_Play3DEx(int sample, int loop, int group, int start,
                                       const float* position, const float* velocity,
                                       int priority, int volume, int frequency,
                                       float minDistance, float maxDistance) = 0;
    // Stops every channel of the sample.
    virtual int SQUALL_Sample_Stop(int sample) = 0;
    // resume == 0 pauses every playing channel of the sample; non-zero resumes
    // its paused channels.
    virtual int SQUALL_Sample_Pause(int sample, int resume) = 0;
    // Stops the sample's channels and releases the sample.
    virtual int SQUALL_Sample_Unload(int sample) = 0;

    virtual int SQUALL_Channel_SetVolume(int channel, int volume) = 0;
    // SquallStatus of the channel; a channel that finished or was stopped
    // reports SQUALL_CHANNEL_STATUS_NONE.
    virtual int SQUALL_Channel_Status(int channel) = 0;

    virtual SquallStats Stats() const { return {}; }
};

// The real library on OpenAL Soft with samples decoded by libvorbisfile.
std::unique_ptr<SquallApi> CreateOpenAlSquall();

}  // namespace grumlet
