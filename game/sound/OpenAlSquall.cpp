// The sound library on OpenAL Soft. A sample is one decoded OpenAL buffer
// or, when not held in memory (music, ambience), a checked file that each
// play streams: a few short buffers queued on the source, refilled from the
// file by a feeder thread as they finish. The feeder decodes without holding
// the library's lock, so a frame's calls never wait for a decode, and the
// calls themselves never decode past a play's first buffer. Every play is a
// new OpenAL source, the "channel". Finished and stopped channels give their
// source back, so a long game never runs out of them.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "sound/OggDecode.h"
#include "sound/Squall.h"

namespace grumlet {
namespace {

constexpr float kSpeedOfSound = 343.3f;  // metres per second

// A streamed play keeps kQueued buffers of kFramesPerBuffer frames queued
// (at 44.1 kHz about 1.1 s, which rides out a busy machine) and the feeder
// looks at them every kFeedInterval.
constexpr int kQueued = 6;
// A play starts with one buffer (about 0.19 s) and the feeder thread decodes
// the rest: a level starts its music and ambience while it loads, and
// decoding a full queue there held up the load.
constexpr size_t kFramesPerBuffer = 8192;
constexpr auto kFeedInterval = std::chrono::milliseconds(40);

bool Finite(float v) { return std::isfinite(v); }

class OpenAlSquall final : public SquallApi {
public:
    ~OpenAlSquall() override { SQUALL_Free(); }

    int SQUALL_Init(const void*) override {
        const Lock lock(mutex_);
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
        StopFeeder();
        const Lock lock(mutex_);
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
        const Lock lock(mutex_);
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        MakeCurrent();
        ApplyListener();
        return 0;
    }

    int SQUALL_Sample_LoadFile(const char* path, int memory, const void*) override {
        const Lock lock(mutex_);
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
        const Lock lock(mutex_);
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        if (!samples_.count(sample)) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        ReleaseChannelsOf(sample);
        return 0;
    }

    int SQUALL_Sample_Pause(int sample, int resume) override {
        const Lock lock(mutex_);
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        if (!samples_.count(sample)) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        for (auto& [id, channel] : channels_) {
            if (channel.sample != sample) continue;
            const ALint state = StateOf(channel);
            if (resume == 0 && state == AL_PLAYING) {
                alSourcePause(channel.source);   // nothing for a play that ran dry
                if (channel.stream) channel.stream->paused = true;
            }
            if (resume != 0 && state == AL_PAUSED) {
                // A play that ran dry gets going again once the feeder refills it.
                if (channel.stream) channel.stream->paused = false;
                if (RawState(channel.source) == AL_PAUSED) alSourcePlay(channel.source);
            }
        }
        return 0;
    }

    int SQUALL_Sample_Unload(int sample) override {
        const Lock lock(mutex_);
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
        const Lock lock(mutex_);
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = channels_.find(channel);
        if (it == channels_.end()) return SQUALL_ERROR_INVALID_CHANNEL;
        MakeCurrent();
        alSourcef(it->second.source, AL_GAIN, Gain(volume));
        return 0;
    }

    int SQUALL_Channel_Status(int channel) override {
        const Lock lock(mutex_);
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = channels_.find(channel);
        if (it == channels_.end()) {
            // A handle we gave out once has finished and given its source back.
            if (channel >= 1 && channel < nextChannel_) return SQUALL_CHANNEL_STATUS_NONE;
            return SQUALL_ERROR_INVALID_CHANNEL;
        }
        MakeCurrent();
        const ALint state = StateOf(it->second);
        if (state == AL_PLAYING) return SQUALL_CHANNEL_STATUS_PLAY;
        if (state == AL_PAUSED) return SQUALL_CHANNEL_STATUS_PAUSE;
        return SQUALL_CHANNEL_STATUS_NONE;
    }

    SquallStats Stats() const override {
        return {streamsOpened_.load(), buffersFedInCalls_.load(), buffersFedByFeeder_.load()};
    }

private:
    struct Sample {
        std::string path;
        ALuint buffer = 0;  // 0 when decoded per play
        int channels = 0;
        int rate = 0;
    };
    // One buffer's worth of a stream, decoded.
    struct Piece {
        std::vector<int16_t> pcm;
        size_t frames = 0;
    };
    // The file a streamed play reads and the buffers it keeps queued. The
    // file and the decoded pieces belong to whoever decodes: the caller that
    // starts the play until the channel is registered, the feeder thread
    // after that, which decodes without holding mutex_. The rest is read and
    // written under mutex_.
    struct Stream {
        OggStream file;
        bool loop = false;
        std::deque<Piece> ready;     // decoded, waiting for a free buffer
        std::vector<Piece> spare;    // pieces to decode into again
        bool fileDone = false;       // the file has nothing more
        // Under mutex_.
        ALuint source = 0;
        std::array<ALuint, kQueued> buffers{};
        std::vector<ALuint> free;    // buffers not queued on the source
        bool ended = false;          // everything the file had is queued
        bool paused = false;         // paused by the game (a play that ran dry stays so)
    };
    struct Channel {
        int sample = 0;
        ALuint source = 0;
        // Streamed plays only; the feeder holds it too while it decodes.
        std::shared_ptr<Stream> stream;
    };
    using Lock = std::lock_guard<std::recursive_mutex>;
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
        const Lock lock(mutex_);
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

    static ALenum Format(int channels) {
        return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    }

    static ALuint MakeBuffer(const DecodedSound& decoded) {
        const size_t bytes = decoded.pcm.size() * sizeof(int16_t);
        if (bytes > static_cast<size_t>(INT_MAX)) return 0;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, Format(decoded.channels), decoded.pcm.data(), static_cast<ALsizei>(bytes), decoded.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    // Decodes the next piece of the stream's file (without the lock: the
    // stream's decoder only).
    static void Decode(Stream& stream) {
        if (stream.fileDone) return;
        Piece piece;
        if (!stream.spare.empty()) {
            piece = std::move(stream.spare.back());
            stream.spare.pop_back();
        }
        piece.pcm.resize(kFramesPerBuffer * static_cast<size_t>(stream.file.channels()));
        piece.frames = stream.file.Read(piece.pcm.data(), kFramesPerBuffer, stream.loop);
        if (piece.frames < kFramesPerBuffer) stream.fileDone = true;
        if (piece.frames > 0)
            stream.ready.push_back(std::move(piece));
        else
            stream.spare.push_back(std::move(piece));
    }

    // Gives the buffers the source has played back to the stream and queues
    // the decoded pieces into free ones; a play that ran dry before its end
    // goes on (unless the game paused it). Under mutex_, by the stream's
    // decoder.
    void QueueReady(Stream& stream) {
        ALint processed = 0;
        alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 0) {
            std::array<ALuint, kQueued> played{};
            const ALsizei n = std::min<ALsizei>(processed, kQueued);
            alSourceUnqueueBuffers(stream.source, n, played.data());
            stream.free.insert(stream.free.end(), played.begin(), played.begin() + n);
        }
        bool queuedAny = false;
        while (!stream.ready.empty() && !stream.free.empty()) {
            Piece& piece = stream.ready.front();
            const ALuint buffer = stream.free.back();
            stream.free.pop_back();
            const int channels = stream.file.channels();
            alBufferData(buffer, Format(channels), piece.pcm.data(),
                         static_cast<ALsizei>(piece.frames * static_cast<size_t>(channels) *
                                              sizeof(int16_t)),
                         stream.file.rate());
            alSourceQueueBuffers(stream.source, 1, &buffer);
            ++(std::this_thread::get_id() == feeder_.get_id() ? buffersFedByFeeder_ : buffersFedInCalls_);
            stream.spare.push_back(std::move(piece));
            stream.ready.pop_front();
            queuedAny = true;
        }
        if (stream.fileDone && stream.ready.empty()) stream.ended = true;
        if (queuedAny && !stream.paused && RawState(stream.source) == AL_STOPPED)
            alSourcePlay(stream.source);
    }

    static ALint RawState(ALuint source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    // The channel's state as the game sees it: a streamed play that ran dry
    // before its end (the feeder came late) is still playing, or paused.
    static ALint StateOf(const Channel& channel) {
        const ALint state = RawState(channel.source);
        if (state == AL_STOPPED && channel.stream && !channel.stream->ended)
            return channel.stream->paused ? AL_PAUSED : AL_PLAYING;
        return state;
    }

    void StartFeeder() {
        if (feeder_.joinable()) return;
        stopFeeder_ = false;
        feeder_ = std::thread([this] { FeederLoop(); });
    }

    void StopFeeder() {
        {
            const std::lock_guard<std::mutex> lock(feederMutex_);
            stopFeeder_ = true;
        }
        feederWake_.notify_all();
        if (feeder_.joinable()) feeder_.join();
    }

    void FeederLoop() {
        // The feeder's own current context, where OpenAL allows it, so that
        // it does not move the one the rest of the process uses.
        using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
        SetThreadContext setThreadContext = nullptr;
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
            setThreadContext =
                reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        {
            const Lock lock(mutex_);
            if (setThreadContext) setThreadContext(context_);
        }
        // The streams of this round with the pieces each has room for.
        std::vector<std::pair<std::shared_ptr<Stream>, size_t>> work;
        for (;;) {
            {
                std::unique_lock<std::mutex> wait(feederMutex_);
                if (feederWake_.wait_for(wait, kFeedInterval, [this] { return stopFeeder_; }))
                    break;
            }
            {
                const Lock lock(mutex_);
                if (!context_) continue;
                if (!setThreadContext) MakeCurrent();
                for (auto& [id, channel] : channels_) {
                    Stream* stream = channel.stream.get();
                    if (!stream || stream->ended) continue;
                    ALint processed = 0;
                    alGetSourcei(stream->source, AL_BUFFERS_PROCESSED, &processed);
                    const size_t room = stream->free.size() + static_cast<size_t>(std::max(processed, 0));
                    work.emplace_back(channel.stream,
                                      room > stream->ready.size() ? room - stream->ready.size() : 0);
                }
            }
            // The slow part, while the game's calls go on.
            for (auto& [stream, pieces] : work)
                for (size_t i = 0; i < pieces; ++i) Decode(*stream);
            {
                const Lock lock(mutex_);
                if (context_) {
                    if (!setThreadContext) MakeCurrent();
                    // A play released meanwhile is held by this round alone.
                    for (auto& [stream, pieces] : work)
                        if (stream.use_count() > 1) QueueReady(*stream);
                }
            }
            work.clear();
        }
        if (setThreadContext) setThreadContext(nullptr);
    }

    // Opens the file of a streamed sample for one play and queues its start:
    // one buffer, the feeder thread decodes the rest.
    int StartStream(const Sample& sample, bool loop, Channel& channel) {
        auto stream = std::make_shared<Stream>();
        stream->loop = loop;
        stream->source = channel.source;
        ++streamsOpened_;
        int result = stream->file.Open(sample.path);
        if (result != 0) return result;
        if (stream->file.channels() != sample.channels || stream->file.rate() != sample.rate)
            return SQUALL_ERROR_BAD_FILE;   // changed since it was loaded
        alGetError();
        alGenBuffers(kQueued, stream->buffers.data());
        if (alGetError() != AL_NO_ERROR) return SQUALL_ERROR_MEMORY;
        stream->free.assign(stream->buffers.rbegin(), stream->buffers.rend());
        channel.stream = std::move(stream);
        Stream& started = *channel.stream;
        Decode(started);
        if (started.ready.empty()) return SQUALL_ERROR_BAD_FILE;   // no sound in it
        QueueReady(started);
        if (alGetError() != AL_NO_ERROR) return SQUALL_ERROR_MEMORY;
        return 0;
    }

    template <typename Configure>
    int StartChannel(int sampleId, int loop, int start, int volume, int frequency,
                     Configure configure) {
        const Lock lock(mutex_);
        if (!context_) return SQUALL_ERROR_NOT_INITIALISED;
        auto it = samples_.find(sampleId);
        if (it == samples_.end()) return SQUALL_ERROR_INVALID_SAMPLE;
        MakeCurrent();
        if (channels_.size() >= reclaimAt_) ReclaimFinished();
        const Sample& sample = it->second;

        Channel channel;
        channel.sample = sampleId;
        alGetError();
        alGenSources(1, &channel.source);
        if (alGetError() != AL_NO_ERROR) {
            // No source left: the finished channels give theirs back first.
            // That costs a query per channel, and channels finish in real
            // time: with every source busy, looking again and again within
            // one frame finds next to nothing. So the next full look waits a
            // few milliseconds, however many plays a busy frame asks for
            // meanwhile; those find no channel, as when none has finished.
            const auto now = std::chrono::steady_clock::now();
            if (now < nextFullReclaim_) return SQUALL_ERROR_NO_FREE_CHANNEL;
            ReclaimFinished();
            nextFullReclaim_ = now + kReclaimPause;
            alGenSources(1, &channel.source);
            if (alGetError() != AL_NO_ERROR) return SQUALL_ERROR_NO_FREE_CHANNEL;
        }
        if (sample.buffer) {
            alSourcei(channel.source, AL_BUFFER, static_cast<ALint>(sample.buffer));
            alSourcei(channel.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        } else {
            // The stream loops itself: the source plays its queue once.
            alSourcei(channel.source, AL_LOOPING, AL_FALSE);
            const int result = StartStream(sample, loop != 0, channel);
            if (result != 0) {
                DeleteChannel(channel);
                return result;
            }
            StartFeeder();
        }
        alSourcef(channel.source, AL_GAIN, Gain(volume));
        alSourcef(channel.source, AL_PITCH,
                  frequency > 0 ? static_cast<float>(frequency) / static_cast<float>(sample.rate)
                                : 1.0f);
        configure(channel.source);
        if (start) alSourcePlay(channel.source);
        const int id = NextHandle(nextChannel_);
        auto old = channels_.find(id);
        if (old != channels_.end()) Release(old);
        channels_.emplace(id, std::move(channel));
        return id;
    }

    static void DeleteChannel(Channel& channel) {
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);   // unqueues a stream's buffers too
        alDeleteSources(1, &channel.source);
        if (channel.stream) alDeleteBuffers(kQueued, channel.stream->buffers.data());
    }

    ChannelMap::iterator Release(ChannelMap::iterator it) {
        DeleteChannel(it->second);
        return channels_.erase(it);
    }

    void ReleaseChannelsOf(int sample) {
        for (auto it = channels_.begin(); it != channels_.end();)
            it = (it->second.sample == sample) ? Release(it) : std::next(it);
    }

    // Gives the sources of finished channels back. A play does this only
    // once the channels have doubled since the last time (or no source is
    // left): looking at every channel on every play made a level full of
    // sounding animals cost time in the square of its sounds.
    void ReclaimFinished() {
        for (auto it = channels_.begin(); it != channels_.end();)
            it = (StateOf(it->second) == AL_STOPPED) ? Release(it) : std::next(it);
        reclaimAt_ = std::max(kReclaimFloor, 2 * channels_.size());
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    float rolloff_ = 1.0f;
    float distance_ = 1.0f;
    float doppler_ = 1.0f;
    std::map<int, Sample> samples_;
    ChannelMap channels_;
    static constexpr size_t kReclaimFloor = 32;
    size_t reclaimAt_ = kReclaimFloor;   // channel count that makes a play reclaim
    static constexpr std::chrono::milliseconds kReclaimPause{5};
    std::chrono::steady_clock::time_point nextFullReclaim_{};   // with no source left
    int nextSample_ = 1;
    int nextChannel_ = 1;
    std::atomic<uint64_t> streamsOpened_{0}, buffersFedInCalls_{0}, buffersFedByFeeder_{0};
    // Every call and the feeder thread take mutex_ (the feeder not while it
    // decodes); the feeder sleeps on feederWake_ between rounds.
    std::recursive_mutex mutex_;
    std::thread feeder_;
    std::mutex feederMutex_;
    std::condition_variable feederWake_;
    bool stopFeeder_ = false;
};

}  // namespace

std::unique_ptr<SquallApi> CreateOpenAlSquall() { return std::make_unique<OpenAlSquall>(); }

}  // namespace grumlet
