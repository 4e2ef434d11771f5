/*
 * Turns a decoded Theora frame, held as separate Y, Cb and Cr planes, into tightly packed pixels
 * of the output mode, cutting out a rectangle on the way. WritePicture goes row by row and takes
 * its row size from BytesPerPixel. WriteBlack fills pixels in the same two layouts without needing
 * a frame.
 */
#include "platform/video/PixelFormats.h"

#include <cstddef>

namespace zu::platform::video {

int BytesPerPixel(OutputMode mode)
{
    switch (mode) {
    case OutputRgba:
        return 4;
    case OutputPackedYuv:
        return 3;
    }
    return 0;
}

void WritePicture(const th_ycbcr_buffer frame, const PictureRect& rect, OutputMode mode, uint8_t* out)
{
    // A chroma plane narrower (or lower) than the luma plane is subsampled by two that way.
    const int chromaShiftX = frame[1].width < frame[0].width ? 1 : 0;
    const int chromaShiftY = frame[1].height < frame[0].height ? 1 : 0;
    const size_t rowBytes = size_t(rect.width) * size_t(BytesPerPixel(mode));
    for (int row = 0; row < rect.height; ++row) {
        const int y = rect.y + row;
        // The rectangle is not clipped here, so it must lie inside the frame. Strides are signed,
        // hence the signed offset.
        const unsigned char* const luma = frame[0].data + ptrdiff_t(y) * frame[0].stride + rect.x;
        const unsigned char* const cb = frame[1].data + ptrdiff_t(y >> chromaShiftY) * frame[1].stride;
        const unsigned char* const cr = frame[2].data + ptrdiff_t(y >> chromaShiftY) * frame[2].stride;
        uint8_t* const pixel = out + size_t(row) * rowBytes;
        if (mode == OutputPackedYuv) {
            for (int column = 0; column < rect.width; ++column) {
                // The column in the frame is halved, not the one in the rectangle: with rect.x 3
                // and a shift of 1, columns 0, 1 and 2 read chroma 1, 2 and 2.
                const int x = (rect.x + column) >> chromaShiftX;
                pixel[column * 3] = luma[column];
                pixel[column * 3 + 1] = cb[x];
                pixel[column * 3 + 2] = cr[x];
            }
        } else {
            for (int column = 0; column < rect.width; ++column) {
                const int x = (rect.x + column) >> chromaShiftX;
                YuvToRgb(luma[column], cb[x], cr[x], pixel[column * 4], pixel[column * 4 + 1], pixel[column * 4 + 2]);
                pixel[column * 4 + 3] = 255;
            }
        }
    }
}

void WriteBlack(int pixels, OutputMode mode, uint8_t* out)
{
    for (int i = 0; i < pixels; ++i) {
        if (mode == OutputPackedYuv) {
            // Black in video range: luma 16, with both chroma values at their neutral midpoint.
            out[0] = 16;
            out[1] = 128;
            out[2] = 128;
            out += 3;
        } else {
            out[0] = out[1] = out[2] = 0;
            out[3] = 255;
            out += 4;
        }
    }
}

} // namespace zu::platform::video
