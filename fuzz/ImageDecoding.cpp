// Arbitrary bytes through both decoders' memory forms, then a shrink of
// whatever decodes. The input is copied to an exactly sized heap block so
// that AddressSanitizer sees any read past its end.
#include "zu/misc/imagelib.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zu::misc::imagelib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> input(data, data + size);
    CPNGDecoder png;
    CJPEGDecoder jpeg;
    CImageDecoder* const decoders[] = {&png, &jpeg};
    for (CImageDecoder* decoder : decoders) {
        unsigned long width = 0, height = 0;
        decoder->GetDimensions(input.data(), input.size(), width, height);
        Image image;
        if (!decoder->GetImage(input.data(), input.size(), image))
            continue;
        // Every pixel is read: the array must be as large as the image says.
        volatile unsigned int sum = 0;
        for (size_t i = 0; i < size_t(image.width) * image.height; ++i)
            sum = sum + image.pixels[i];
        const unsigned long targetWidth = std::max(1u, image.width / 2);
        const unsigned long targetHeight = std::max(1u, image.height / 2);
        std::vector<unsigned int> target(targetWidth * targetHeight);
        ResizeImage(image.pixels, image.width, image.height, target.data(), targetWidth, targetHeight);
    }
    return 0;
}
