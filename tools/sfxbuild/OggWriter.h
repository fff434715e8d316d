// Ogg Vorbis encoding of finished buffers. The stream serial number is fixed,
// so identical samples give identical files on every build.
#pragma once

#include <string>

#include "Dsp.h"

namespace sfx {

struct EncodeOptions {
    int sampleRate = 22050;
    float quality = 0.35f;  // libvorbisenc VBR quality, -0.1..1
    int serial = 0x54574B31;
};

// Writes a mono or stereo file; returns false (with a message on stderr) on failure.
bool WriteOggMono(const std::string& path, const Mono& samples, const EncodeOptions& opt);
bool WriteOggStereo(const std::string& path, const Stereo& samples, const EncodeOptions& opt);

}  // namespace sfx
