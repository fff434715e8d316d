#include "sound/OggDecode.h"

#include "engine/FilePath.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

#include "sound/Squall.h"

namespace grumlet {

int DecodeOggFile(const std::string& path, DecodedSound& out, bool headerOnly, size_t maxBytes) {
    out = DecodedSound{};
    // A folder or a pipe is no sound file (and a pipe would never end).
    if (tv::FileExists(path) && !tv::IsRegularFile(path)) return SQUALL_ERROR_BAD_FILE;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return SQUALL_ERROR_FILE_NOT_FOUND;
    OggVorbis_File vf;
    // Read as a stream: the sound is decoded from start to end and never
    // seeked. (Opening a damaged chained file as seekable also leaks inside
    // libvorbisfile 1.3.7, which walks every link of it.)
    if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_STREAMONLY) != 0) {
        std::fclose(file);  // a failed open leaves the file to us
        return SQUALL_ERROR_BAD_FILE;
    }
    // From here ov_clear closes the file.
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1) {
        ov_clear(&vf);
        return SQUALL_ERROR_BAD_FILE;
    }
    out.channels = info->channels;
    out.rate = static_cast<int>(info->rate);
    if (headerOnly) {
        ov_clear(&vf);
        return 0;
    }

    int result = 0;
    int16_t buffer[8192];
    int section = 0;
    for (;;) {
        const long got =
            ov_read(&vf, reinterpret_cast<char*>(buffer), sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data; play on with what follows
        if (got < 0) {
            result = SQUALL_ERROR_BAD_FILE;
            break;
        }
        // A chained stream that changes its format midway is not ours to mix.
        const vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != out.channels || now->rate != out.rate) {
            result = SQUALL_ERROR_BAD_FILE;
            break;
        }
        if ((out.pcm.size() * 2 + static_cast<size_t>(got)) > maxBytes) {
            result = SQUALL_ERROR_MEMORY;
            break;
        }
        out.pcm.insert(out.pcm.end(), buffer, buffer + got / 2);
    }
    ov_clear(&vf);
    if (result == 0 && out.pcm.size() < static_cast<size_t>(out.channels))
        result = SQUALL_ERROR_BAD_FILE;  // no sound in it
    if (result != 0) out.pcm.clear();
    // Whole frames only.
    out.pcm.resize(out.pcm.size() - out.pcm.size() % static_cast<size_t>(out.channels));
    return result;
}

}  // namespace grumlet
