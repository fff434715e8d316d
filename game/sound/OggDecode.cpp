#include "sound/OggDecode.h"

#include "engine/FilePath.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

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

OggStream::~OggStream() { Close(); }

void OggStream::Close() {
    if (!file_) return;
    ov_clear(file_);   // closes the file too
    delete file_;
    file_ = nullptr;
}

int OggStream::Open(const std::string& path) {
    Close();
    channels_ = rate_ = 0;
    failed_ = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return SQUALL_ERROR_FILE_NOT_FOUND;
    auto vf = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(file, vf.get(), nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(file);
        return SQUALL_ERROR_BAD_FILE;
    }
    const vorbis_info* info = ov_info(vf.get(), -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1) {
        ov_clear(vf.get());
        return SQUALL_ERROR_BAD_FILE;
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    file_ = vf.release();
    return 0;
}

size_t OggStream::Read(int16_t* out, size_t frames, bool loop) {
    if (!file_ || failed_) return 0;
    const auto frameBytes = static_cast<size_t>(channels_) * 2;
    size_t done = 0;
    bool readSinceStart = true;   // an empty file must not loop for ever
    while (done < frames) {
        int section = 0;
        const size_t want = std::min<size_t>((frames - done) * frameBytes, 1 << 16);
        const long got = ov_read(file_, reinterpret_cast<char*>(out + done * channels_),
                                 static_cast<int>(want), 0, 2, 1, &section);
        if (got == OV_HOLE) continue;   // a gap in the data; play on with what follows
        if (got == 0) {
            if (!loop || !readSinceStart || ov_pcm_seek(file_, 0) != 0) break;
            readSinceStart = false;
            continue;
        }
        const vorbis_info* now = ov_info(file_, section);
        if (got < 0 || !now || now->channels != channels_ || now->rate != rate_ ||
            static_cast<size_t>(got) % frameBytes != 0) {
            failed_ = true;
            break;
        }
        done += static_cast<size_t>(got) / frameBytes;
        readSinceStart = true;
    }
    return done;
}

}  // namespace grumlet
