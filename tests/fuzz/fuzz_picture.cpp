// Pictures as the texture factory reads them: DDS, BMP, JPG and PNG by their
// content, then the colour keys and the scans of visible texels.
#include "engine/BillboardTrim.h"
#include "engine/Engine.h"
#include "engine/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::Image image;
    std::string error;
    if (!tv::LoadImageMemory(data, size, "fuzz", image, error)) return 0;
    if (image.width <= 0 || image.height <= 0 || image.width > tv::kMaxPictureSide ||
        image.height > tv::kMaxPictureSide ||
        image.rgba.size() != size_t(image.width) * image.height * 4)
        __builtin_trap();   // a decoded picture always matches its size
    // The keys and scans are plain loops over the pixels: small pictures
    // exercise them as well and keep the runs fast.
    if (size_t(image.width) * image.height > 256 * 256) return 0;
    for (int32_t key : {tv::kColourKeyOwnAlpha, tv::kColourKeyOpaque, tv::kColourKeyBlack}) {
        tv::Image keyed = image;
        tv::ApplyColourKey(keyed, key);
        const auto rows = tv::VisibleRowSpans(keyed.rgba.data(), keyed.width, keyed.height);
        (void)tv::BoxOfRows(rows);
    }
    return 0;
}
