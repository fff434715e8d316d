// A sound file through the decoder the sound library uses: header check,
// then a full decode within the memory limit.
#include "FuzzSupport.h"

#include "sound/OggDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("sound.ogg", data, size);
    grumlet::DecodedSound sound;
    if (grumlet::DecodeOggFile(path, sound, true) != 0) return 0;
    const int result = grumlet::DecodeOggFile(path, sound, false, size_t{16} << 20);
    if (result == 0 && (sound.channels < 1 || sound.channels > 2 ||
                        sound.pcm.size() % static_cast<size_t>(sound.channels) != 0))
        __builtin_trap();
    return 0;
}
