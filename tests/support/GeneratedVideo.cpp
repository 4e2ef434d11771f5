/*
 * Chooses flat luma values for generated video frames and predicts the RGB value each one reads
 * back as.
 */
#include "support/GeneratedVideo.h"

#include <algorithm>

namespace zu::test::video {

PixelFunction FlatFrames(const std::vector<uint8_t>& luma)
{
    return [luma](int frame, int, int) {
        Yuv colour;
        colour.y = luma[size_t(frame) % luma.size()];
        return colour;
    };
}

uint8_t StepLuma(int frame)
{
    // Frames 0 to 10 run from 16 to 216; frame 11 starts again at 16.
    return uint8_t(16 + 20 * (frame % 11));
}

uint8_t LumaToRgb(int luma)
{
    // Luma 16 gives 128 >> 8 = 0, and 235 gives 65390 >> 8 = 255.
    return uint8_t(std::clamp((298 * luma - 4640) >> 8, 0, 255));
}

} // namespace zu::test::video
