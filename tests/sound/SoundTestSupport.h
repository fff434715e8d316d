// Shared pieces of the sound tests: Ogg files made on the spot, a scratch
// game folder and a sound library stand-in that records every call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/Squall.h"

namespace soundtest {

// Writes a sine tone as Ogg Vorbis.
void WriteToneOgg(const std::string& path, float seconds, float hertz = 440.0f,
                  int rate = 22050, int channels = 1);
void WriteText(const std::string& path, const std::string& text);

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }  // ends in '/'

private:
    std::string path_;
};

using CallLog = std::vector<std::string>;

// Answers like a working library and writes one line per call into calls,
// e.g. "Sample_PlayEx(1,0,0,1,128,80,0,50)". Results can be set per test.
class RecordingSquall final : public grumlet::SquallApi {
public:
    explicit RecordingSquall(std::shared_ptr<CallLog> calls) : calls_(std::move(calls)) {}

    int initResult = 0;
    int setFactorResult = 0;         // result of every listener setter
    float libraryFactor = 0.5f;      // what the getters report
    int loadResult = 0;              // 0: hand out sample handles 1, 2, ...
    int channelStatus = 1;           // what Channel_Status answers

    int SQUALL_Init(const void* settings) override;
    void SQUALL_Free() override;
    int SQUALL_Listener_SetRolloffFactor(float f) override;
    int SQUALL_Listener_SetDistanceFactor(float f) override;
    int SQUALL_Listener_SetDopplerFactor(float f) override;
    int SQUALL_Listener_GetRolloffFactor(float* f) override;
    int SQUALL_Listener_GetDistanceFactor(float* f) override;
    int SQUALL_Listener_GetDopplerFactor(float* f) override;
    int SQUALL_Listener_Update() override;
    int SQUALL_Sample_LoadFile(const char* path, int memory, const void* defaults) override;
    int SQUALL_Sample_PlayEx(int sample, int loop, int group, int start, int priority, int volume,
                             int frequency, int pan) override;
    int SQUALL_Sample_Play3DEx(int sample, int loop, int group, int start, const float* position,
                               const float* velocity, int priority, int volume, int frequency,
                               float minDistance, float maxDistance) override;
    int SQUALL_Sample_Stop(int sample) override;
    int SQUALL_Sample_Pause(int sample, int resume) override;
    int SQUALL_Sample_Unload(int sample) override;
    int SQUALL_Channel_SetVolume(int channel, int volume) override;
    int SQUALL_Channel_Status(int channel) override;

private:
    void Record(const std::string& line) { calls_->push_back(line); }
    std::shared_ptr<CallLog> calls_;
    int nextSample_ = 1;
    int nextChannel_ = 1;
};

// The calls of log whose text starts with prefix.
std::vector<std::string> CallsStartingWith(const CallLog& log, const std::string& prefix);

}  // namespace soundtest
