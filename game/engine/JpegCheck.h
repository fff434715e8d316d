// A check of a JPEG file's Huffman tables, run before the file reaches the
// decoder. The decoder we link (stb_image 2.27) writes past its tables when a
// table announces more than 256 codes, and reads out of bounds when a scan
// uses a table that was never defined; such files are refused here instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {

// True when the decoder reads data as a JPEG: a start-of-image marker,
// possibly after 0xFF fill bytes.
bool LooksLikeJpeg(const uint8_t* data, size_t size);

// Walks the markers of a JPEG stream the way the decoder does and checks every
// Huffman table (DHT) it would read and every scan (SOS). False, with a
// reason, when a table announces more than 256 codes or a scan decodes with a
// table that was never defined (the decoder would read and index with
// uninitialised memory). Streams the decoder would refuse anyway pass.
bool JpegHuffmanTablesFit(const uint8_t* data, size_t size, std::string& error);

}  // namespace tv
