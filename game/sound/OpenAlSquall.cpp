// The sound library on OpenAL Soft. A sample is one decoded OpenAL buffer
// (or, when not held in memory, a checked file decoded afresh per play);
// every play is a new OpenAL source, the "channel". Finished and stopped
// channels give their source back, so a long game never runs out of them.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <string>

#include "sound/OggDecode.h"
#include "sound/Squall.h"

namespace grumlet {
namespace {

constexpr float kSpeedOfSound = 343.3f;  // metres per second

bool Finite(float v) { return std::isfinite(v); }

class OpenAlSquall final : public SquallApi {
public:
    ~OpenAlSquall() override { SQUALL_Free(); }

    int SQUALL_Init(const void*) override {
        if (context_) return 0;
        device_ = alcOpenDevice(nullptr);
        if (!device_) return SQUALL_ERROR_NO_DEVICE;
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (context_) alcDestroyContext(context_);
            context_ = nullptr;
            alcCloseDevice(device_);
            device_ = nullptr;
            return SQUALL_ERROR_NO_CONTEXT;
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        ApplyListener();
        return 0;
    }

    void SQUALL_Free() override {
        if (!context_) return;
        MakeCurrent();
        while (!channels_.empty()) Release(channels_.begin());
        for (auto& [id, sample] : samples_)
            if (sample.buffer) alDeleteBuffers(1, &sample.buffer);
        samples_.clear();
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    int SQUALL_Listener_SetRolloffFactor(float factor) override {
        return SetFactor(rolloff_, factor, factor >= 0.0f);
    }
    int SQUALL_Listener_SetDistanceFactor(float factor) override {
        return SetFactor(distance_, factor, factor > 0.0f);
    }
    int SQUALL_Listener_SetDopplerFactor(float factor) override {
        return SetFactor(doppler_, factor, factor >= 0.0f);
    }
    int SQUALL_Listener_GetRolloffFactor(float* factor) override { return Get(rolloff_, factor); }
    int SQUALL_Listener_GetDistanceFactor(float* factor) override {
        return Get(distance_, factor);
    }
    int SQUALL_Listener_GetDopplerFactor(float* factor) override { return Get(doppler_, factor); }

    int SQUALL_Listener_Update() override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        MakeCurrent();
        ApplyListener();
        return 0;
    }

    int SQUALL_Sample_LoadFile(const char* path, int memory, const void*) override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        if (!path) return SQUALL_ERROR_INVALID_PARAM;
        MakeCurrent();
        Sample sample;
        sample.path = path;
        DecodedSound decoded;
        const int result = DecodeOggFile(sample.path, decoded, memory == 0);
        if (result != 0) return result;
        sample.channels = decoded.channels;
        sample.rate = decoded.rate;
        if (memory != 0) {
            sample.buffer = MakeBuffer(decoded);
            if (!sample.buffer) return SQUALL_ERROR_MEMORY;
        }
        const int id = NextHandle(nextSample_);
        samples_.emplace(id, std::move(sample));
        return id;
    }

    int SQUALL_Sample_PlayEx(int sample, int loop, int, int start, int, int volume,
                             int frequency, int pan) override {
        const float angle = static_cast<float>(std::clamp(pan, 0, 100) - 50) / 50.0f *
                            std::numbers::pi_v<float> / 2.0f;
        return StartChannel(sample, loop, start, volume, frequency, [&](ALuint source) {
            // Plain sounds sit on a unit circle around the listener, panned.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
        });
    }

    int SQUALL_Sample_Play3DEx(int sample, int loop, int, int start, const float* position,
                               const float* velocity, int, int volume, int frequency,
                               float minDistance, float maxDistance) override {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        const float* p = position ? position : zero;
        const float* v = velocity ? velocity : zero;
        for (int i = 0; i < 3; ++i)
            if (!Finite(p[i]) || !Finite(v[i])) return SQUALL_ERROR_INVALID_PARAM;
        const float minD = (Finite(minDistance) && minDistance > 0.0f) ? minDistance : 1.0f;
        const float maxD = (Finite(maxDistance) && maxDistance >= minD) ? maxDistance : minD;
        return StartChannel(sample, loop, start, volume, frequency, [&](ALuint source) {
            // The game's z points away from the listener; OpenAL's toward it.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, p[0], p[1], -p[2]);
            alSource3f(source, AL_VELOCITY, v[0], v[1], -v[2]);
            alSourcef(source, AL_REFERENCE_DISTANCE, minD);
            alSourcef(source, AL_MAX_DISTANCE, maxD);
            alSourcef(source, AL_ROLLOFF_FACTOR, rolloff_);
        });
    }

    int SQUALL_Sample_Stop(int sample) override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        if (!samples_.count(sample)) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        ReleaseChannelsOf(sample);
        return 0;
    }

    int SQUALL_Sample_Pause(int sample, int resume) override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        if (!samples_.count(sample)) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        for (auto& [id, channel] : channels_) {
            if (channel.sample != sample) continue;
            ALint state = 0;
            alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
            if (resume == 0 && state == AL_PLAYING) alSourcePause(channel.source);
            if (resume != 0 && state == AL_PAUSED) alSourcePlay(channel.source);
        }
        return 0;
    }

    int SQUALL_Sample_Unload(int sample) override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = samples_.find(sample);
        if (it == samples_.end()) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        ReleaseChannelsOf(sample);
        if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
        samples_.erase(it);
        return 0;
    }

    int SQUALL_Channel_SetVolume(int channel, int volume) override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = channels_.find(channel);
        if (it == channels_.end()) return SQUALL_ERROR_INVALID_CHANNEL;
        MakeCurrent();
        alSourcef(it->second.source, AL_GAIN, Gain(volume));
        return 0;
    }

    int SQUALL_Channel_Status(int channel) override {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = channels_.find(channel);
        if (it == channels_.end()) {
            // A handle we gave out once has finished and given its source back.
            if (channel >= 1 && channel < nextChannel_) return SQUALL_CHANNEL_STATUS_NONE;
            return SQUALL_ERROR_INVALID_CHANNEL;
        }
        MakeCurrent();
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return SQUALL_CHANNEL_STATUS_PLAY;
        if (state == AL_PAUSED) return SQUALL_CHANNEL_STATUS_PAUSE;
        return SQUALL_CHANNEL_STATUS_NONE;
    }

private:
    struct Sample {
        std::string path;
        ALuint buffer = 0;  // 0 when decoded per play
        int channels = 0;
        int rate = 0;
    };
    struct Channel {
        int sample = 0;
        ALuint source = 0;
        ALuint ownBuffer = 0;  // decoded for this play only
    };
    using ChannelMap = std::map<int, Channel>;

    static float Gain(int volume) {
        return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    }

    static int NextHandle(int& next) {
        const int id = next;
        next = (next == INT_MAX) ? INT_MAX : next + 1;  // 2^31 plays: the last handle repeats
        return id;
    }

    static int Get(float value, float* out) {
        if (!out) return SQUALL_ERROR_INVALID_PARAM;
        *out = value;
        return 0;
    }

    int SetFactor(float& field, float value, bool valid) {
        if (!Finite(value) || !valid) return SQUALL_ERROR_INVALID_PARAM;
        field = value;
        if (context_) {
            MakeCurrent();
            ApplyListener();
        }
        return 0;
    }

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    void ApplyListener() {
        alDopplerFactor(doppler_);
        alSpeedOfSound(kSpeedOfSound / distance_);
        for (auto& [id, channel] : channels_) {
            ALint relative = AL_TRUE;
            alGetSourcei(channel.source, AL_SOURCE_RELATIVE, &relative);
            if (relative == AL_FALSE) alSourcef(channel.source, AL_ROLLOFF_FACTOR, rolloff_);
        }
    }

    static ALuint MakeBuffer(const DecodedSound& decoded) {
        const size_t bytes = decoded.pcm.size() * sizeof(int16_t);
        if (bytes > static_cast<size_t>(INT_MAX)) return 0;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, decoded.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     decoded.pcm.data(), static_cast<ALsizei>(bytes), decoded.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    template <typename Configure>
    int StartChannel(int sampleId, int loop, int start, int volume, int frequency,
                     Configure configure) {
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = samples_.find(sampleId);
        if (it == samples_.end()) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        ReclaimFinished();
        const Sample& sample = it->second;

        Channel channel;
        channel.sample = sampleId;
        ALuint buffer = sample.buffer;
        if (!buffer) {
            DecodedSound decoded;
            const int result = DecodeOggFile(sample.path, decoded);
            if (result != 0) return result;
            channel.ownBuffer = MakeBuffer(decoded);
            if (!channel.ownBuffer) return SQUALL_ERROR_MEMORY;
            buffer = channel.ownBuffer;
        }
        alGetError();
        alGenSources(1, &channel.source);
        if (alGetError() != AL_NO_ERROR) {
            if (channel.ownBuffer) alDeleteBuffers(1, &channel.ownBuffer);
            return SQUALL_ERROR_NO_FREE_CHANNEL;
        }
        alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(channel.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(channel.source, AL_GAIN, Gain(volume));
        alSourcef(channel.source, AL_PITCH,
                  frequency > 0 ? static_cast<float>(frequency) / static_cast<float>(sample.rate)
                                : 1.0f);
        configure(channel.source);
        if (start) alSourcePlay(channel.source);
        const int id = NextHandle(nextChannel_);
        auto old = channels_.find(id);
        if (old != channels_.end()) Release(old);
        channels_.emplace(id, channel);
        return id;
    }

    ChannelMap::iterator Release(ChannelMap::iterator it) {
        Channel& channel = it->second;
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
        if (channel.ownBuffer) alDeleteBuffers(1, &channel.ownBuffer);
        return channels_.erase(it);
    }

    void ReleaseChannelsOf(int sample) {
        for (auto it = channels_.begin(); it != channels_.end();)
            it = (it->second.sample == sample) ? Release(it) : std::next(it);
    }

    void ReclaimFinished() {
        for (auto it = channels_.begin(); it != channels_.end();) {
            ALint state = 0;
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
            it = (state == AL_STOPPED) ? Release(it) : std::next(it);
        }
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    float rolloff_ = 1.0f;
    float distance_ = 1.0f;
    float doppler_ = 1.0f;
    std::map<int, Sample> samples_;
    ChannelMap channels_;
    int nextSample_ = 1;
    int nextChannel_ = 1;
};

}  // namespace

std::unique_ptr<SquallApi> CreateOpenAlSquall() { return std::make_unique<OpenAlSquall>(); }

}  // namespace grumlet
