// Ogg Vorbis files decoded to 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace grumlet
