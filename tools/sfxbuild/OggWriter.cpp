/*
 * Encodes one or two float channels of equal length into an Ogg Vorbis file using libvorbis VBR.
 * Encode first writes the three Vorbis header packets onto pages of their own. It then feeds the
 * audio in chunks and drains every finished analysis block into packets and pages, which the
 * OggFile wrapper appends to disk. OggFile remembers any short write, so the failure is reported
 * once, when Close runs. The public mono and stereo functions only choose which buffers go in as
 * channels.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sfx {
namespace {

// Owns the FILE handle. The destructor closes it on the early-return paths, while Close is the
// call that reports whether everything reached the disk.
class OggFile {
public:
    explicit OggFile(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
    ~OggFile() {
        if (f_) std::fclose(f_);
    }
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;
    bool ok() const { return f_ != nullptr && good_; }
    void Write(const ogg_page& page) {
        if (!f_) return;
        // good_ is sticky: once one write comes up short, the && stops later fwrite calls, and
        // Close returns false.
        good_ = good_ && std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f_) ==
                             static_cast<size_t>(page.header_len);
        good_ = good_ && std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f_) ==
                             static_cast<size_t>(page.body_len);
    }
    bool Close() {
        if (!f_) return false;
        const bool closed = std::fclose(f_) == 0;
        // Nulling the handle keeps the destructor from closing the same file a second time.
        f_ = nullptr;
        return closed && good_;
    }

private:
    std::FILE* f_;
    bool good_ = true;
};

bool Encode(const std::string& path, const std::vector<const Mono*>& channels, const EncodeOptions& opt) {
    OggFile out(path);
    if (!out.ok()) {
        std::fprintf(stderr, "sfxbuild: cannot write %s\n", path.c_str());
        return false;
    }
    const int nch = static_cast<int>(channels.size());
    // Each channel must hold at least as many samples as the first one, because the frame count is
    // taken from that channel alone.
    const size_t frames = channels[0]->size();

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, nch, opt.sampleRate, opt.quality) != 0) {
        std::fprintf(stderr, "sfxbuild: encoder refused %d ch %d Hz\n", nch, opt.sampleRate);
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ARTIST", "Tamblewick");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);

    ogg_stream_state os;
    ogg_stream_init(&os, opt.serial);

    ogg_packet header, headerComm, headerCode;
    // The identification, comment and codebook headers must come before any audio. Flushing here
    // puts them on their own pages before the first audio packet enters the stream.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) out.Write(page);

    // Pulls each ready block through analysis and the bitrate manager, then writes only full
    // pages. The last partial page is left for the final flush.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) out.Write(page);
            }
        }
    };

    constexpr size_t kChunk = 4096;
    // Audio goes in 4096 frames at a time, so 10000 frames enter as 4096, 4096 and 1808.
    for (size_t pos = 0; pos < frames; pos += kChunk) {
        const size_t n = std::min(kChunk, frames - pos);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (int c = 0; c < nch; ++c) {
            std::copy_n(channels[static_cast<size_t>(c)]->data() + pos, n, buffer[c]);
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // A zero-length write marks the end of the stream. The last drain then emits the remaining
    // packets, and the flush writes the final partial page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) out.Write(page);

    // Releases the libogg and libvorbis state in the reverse order of setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!out.Close()) {
        std::fprintf(stderr, "sfxbuild: write failed for %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteOggMono(const std::string& path, const Mono& samples, const EncodeOptions& opt) {
    return Encode(path, {&samples}, opt);
}

// Only pointers to the caller's buffers are passed, left channel first and then right.
bool WriteOggStereo(const std::string& path, const Stereo& samples, const EncodeOptions& opt) {
    return Encode(path, {&samples.l, &samples.r}, opt);
}

}  // namespace sfx
