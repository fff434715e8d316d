#include "SoundTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace soundtest {

namespace {

// Formats with %g, so the logged numbers stay short and match the expected strings: 0.003f prints
// as "0.003" and 1.0f as "1".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// An Ogg page is its header bytes followed by its body bytes, so the two writes must keep this
// order.
void WritePage(std::FILE* out, const ogg_page& page) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
}

}  // namespace

// The same sample goes to every channel. The result is a complete stream that ends with an
// end-of-stream page.
void WriteToneOgg(const std::string& path, float seconds, float hertz, int rate, int channels) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot write " + path);

    vorbis_info vi;
    vorbis_info_init(&vi);
    // The quality is VBR 0.3. A nonzero result means libvorbis rejected this channel count and
    // rate.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0)
        throw std::runtime_error("vorbis encoder refused the format");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    ogg_packet header, comments, codebooks;
    // Vorbis needs the three header packets in this order. Flushing puts them on pages of their
    // own, so the audio data starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) WritePage(out, page);

    // With the defaults, 3.0 s at 22050 Hz is 66150 frames.
    const long frames = std::lround(seconds * static_cast<float>(rate));
    const long chunk = 1024;
    bool done = false;
    // The samples go in as 1024-frame chunks: 66150 frames make 64 full chunks and one of 614.
    // After that, count is 0, which signals the end of the stream. The loop keeps going until the
    // encoder has pushed out the end-of-stream page, because blocks can arrive later than the
    // samples that fed them.
    for (long start = 0; !done;) {
        const long count = std::min(chunk, frames - start);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                const double t = static_cast<double>(start + i) / rate;
                // The tone peaks at half of full scale.
                const float v = 0.5f * static_cast<float>(
                                           std::sin(2.0 * std::numbers::pi * hertz * t));
                for (int c = 0; c < channels; ++c) buffer[c][i] = v;
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            start += count;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // Drains every finished block through analysis and bitrate management. Each packet that
        // comes out is then paged and written.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    WritePage(out, page);
                    // done is set only after the end-of-stream page is written, so no trailing
                    // audio is lost.
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
    }
    // Frees the state in the reverse order of its setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(out);
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps each "\n" of a catalogue as a single byte.
    std::ofstream(path, std::ios::binary) << text;
}

ScratchDir::ScratchDir() {
    // mkdtemp swaps the XXXXXX for a unique suffix inside the string itself, so the folder name
    // ends up in pattern.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "grumlet-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    // A trailing '/' lets callers append names directly, as in gameDir = path() + "game/".
    path_ = pattern + "/";
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Uses the error_code overload, so a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

// rfind(prefix, 0) == 0 is a starts-with test.
std::vector<std::string> CallsStartingWith(const CallLog& log, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// ---------------------------------------------------------------------------
// RecordingSquall
// ---------------------------------------------------------------------------

int RecordingSquall::SQUALL_Init(const void* settings) {
    // Only records whether settings were passed. The test then sees "Init(null)" for the manager's
    // call.
    Record(std::string("Init(") + (settings ? "settings" : "null") + ")");
    return initResult;
}
void RecordingSquall::SQUALL_Free() { Record("Free()"); }
int RecordingSquall::SQUALL_Listener_SetRolloffFactor(float f) {
    Record("Listener_SetRolloffFactor(" + Num(f) + ")");
    return setFactorResult;
}
int RecordingSquall::SQUALL_Listener_SetDistanceFactor(float f) {
    Record("Listener_SetDistanceFactor(" + Num(f) + ")");
    return setFactorResult;
}
int RecordingSquall::SQUALL_Listener_SetDopplerFactor(float f) {
    Record("Listener_SetDopplerFactor(" + Num(f) + ")");
    return setFactorResult;
}
// Each getter writes libraryFactor through f and reports success.
int RecordingSquall::SQUALL_Listener_GetRolloffFactor(float* f) {
    Record("Listener_GetRolloffFactor()");
    *f = libraryFactor;
    return 0;
}
int RecordingSquall::SQUALL_Listener_GetDistanceFactor(float* f) {
    Record("Listener_GetDistanceFactor()");
    *f = libraryFactor;
    return 0;
}
int RecordingSquall::SQUALL_Listener_GetDopplerFactor(float* f) {
    Record("Listener_GetDopplerFactor()");
    *f = libraryFactor;
    return 0;
}
int RecordingSquall::SQUALL_Listener_Update() {
    Record("Listener_Update()");
    return 0;
}
int RecordingSquall::SQUALL_Sample_LoadFile(const char* path, int memory, const void* defaults) {
    Record(std::string("Sample_LoadFile(") + path + "," + std::to_string(memory) + "," +
           (defaults ? "defaults" : "null") + ")");
    // A nonzero loadResult is returned as is, to simulate a failed load. Otherwise the sample
    // handles count up from 1, which is why the first load in a test plays and unloads sample 1.
    return loadResult != 0 ? loadResult : nextSample_++;
}
int RecordingSquall::SQUALL_Sample_PlayEx(int sample, int loop, int group, int start,
                                          int priority, int volume, int frequency, int pan) {
    Record("Sample_PlayEx(" + std::to_string(sample) + "," + std::to_string(loop) + "," +
           std::to_string(group) + "," + std::to_string(start) + "," + std::to_string(priority) +
           "," + std::to_string(volume) + "," + std::to_string(frequency) + "," +
           std::to_string(pan) + ")");
    // PlayEx and Play3DEx draw on one counter, so channel handles are unique across both and start
    // at 1.
    return nextChannel_++;
}
int RecordingSquall::SQUALL_Sample_Play3DEx(int sample, int loop, int group, int start,
                                            const float* p, const float* v, int priority,
                                            int volume, int frequency, float minDistance,
                                            float maxDistance) {
    Record("Sample_Play3DEx(" + std::to_string(sample) + "," + std::to_string(loop) + "," +
           std::to_string(group) + "," + std::to_string(start) + ",(" + Num(p[0]) + " " +
           Num(p[1]) + " " + Num(p[2]) + "),(" + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]) +
           ")," + std::to_string(priority) + "," + std::to_string(volume) + "," +
           std::to_string(frequency) + "," + Num(minDistance) + "," + Num(maxDistance) + ")");
    return nextChannel_++;
}
int RecordingSquall::SQUALL_Sample_Stop(int sample) {
    Record("Sample_Stop(" + std::to_string(sample) + ")");
    return 0;
}
int RecordingSquall::SQUALL_Sample_Pause(int sample, int resume) {
    Record("Sample_Pause(" + std::to_string(sample) + "," + std::to_string(resume) + ")");
    return 0;
}
int RecordingSquall::SQUALL_Sample_Unload(int sample) {
    Record("Sample_Unload(" + std::to_string(sample) + ")");
    return 0;
}
int RecordingSquall::SQUALL_Channel_SetVolume(int channel, int volume) {
    Record("Channel_SetVolume(" + std::to_string(channel) + "," + std::to_string(volume) + ")");
    // Channel 0 or below gets the invalid-channel error. Setting a sound's volume before it has
    // ever played therefore fails here, as in "Channel_SetVolume(0,40)".
    return channel > 0 ? 0 : grumlet::SQUALL_ERROR_INVALID_CHANNEL;
}
int RecordingSquall::SQUALL_Channel_Status(int channel) {
    Record("Channel_Status(" + std::to_string(channel) + ")");
    // Positive channels report channelStatus, which is 1 unless a test changes it.
    return channel > 0 ? channelStatus : grumlet::SQUALL_ERROR_INVALID_CHANNEL;
}

}  // namespace soundtest
