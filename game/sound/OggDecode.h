// Ogg Vorbis files decoded to 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OggVorbis_File;

namespace grumlet {

struct DecodedSound {
    int channels = 0;       // 1 or 2
    int rate = 0;           // samples per second
    std::vector<int16_t> pcm;  // interleaved frames
};

// 0 on success, else a negative SquallError: SQUALL_ERROR_FILE_NOT_FOUND when
// the file cannot be opened, SQUALL_ERROR_BAD_FILE when it is not a mono or
// stereo Ogg Vorbis stream with sound in it, SQUALL_ERROR_MEMORY when the
// decoded sound would exceed maxBytes.
// headerOnly checks the stream without decoding it (out then holds the
// format but no samples).
int DecodeOggFile(const std::string& path, DecodedSound& out, bool headerOnly = false,
                  size_t maxBytes = size_t{256} << 20);

// An Ogg Vorbis file decoded a piece at a time, for sounds too long to hold
// decoded (music, ambience): only what is about to play is in memory.
class OggStream {
public:
    OggStream() = default;
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // 0 on success, else the errors of DecodeOggFile (the format checked).
    int Open(const std::string& path);
    int channels() const { return channels_; }
    int rate() const { return rate_; }

    // Decodes up to `frames` whole frames into out (channels() samples a
    // frame). With loop, the file starts over at its end. Returns the frames
    // decoded: fewer than asked only at the end (0 once nothing is left) or
    // when the file turns out damaged (failed() then tells).
    size_t Read(int16_t* out, size_t frames, bool loop);
    bool failed() const { return failed_; }

private:
    void Close();

    OggVorbis_File* file_ = nullptr;
    int channels_ = 0, rate_ = 0;
    bool failed_ = false;
};

}  // namespace grumlet
