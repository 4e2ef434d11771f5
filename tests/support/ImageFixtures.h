#pragma once
// Writers for test images: PNG and JPEG files built in memory from 0xAARRGGBB
// pixels with libpng and libjpeg, so every kind of file the decoders meet can
// be made on the spot and compared with the pixels it was made from.
#include <cstdint>
#include <string>
#include <vector>

namespace zu::test {

using Pixels = std::vector<uint32_t>;

// colorType and bitDepth as in the PNG header (PNG_COLOR_TYPE_*). The pixels
// must fit the layout: grey layouts take the blue channel (scaled to the bit
// depth), layouts without alpha write a tRNS colour when a pixel has alpha 0
// (all such pixels must share one colour), palettes are built from the pixels.
// 16-bit samples get a low byte that decoding drops.
std::string EncodePNG(const Pixels& pixels, uint32_t width, uint32_t height, int colorType, int bitDepth,
                      bool interlaced = false);

// Kinds of JPEG file the tests write.
enum class JPEGKind { Colour, Grey, CMYK, YCCK };

// Grey takes the blue channel; CMYK and YCCK store inverted inks with an Adobe
// marker, as image editors write them.
std::string EncodeJPEG(const Pixels& pixels, uint32_t width, uint32_t height, JPEGKind kind, int quality = 100);

} // namespace zu::test
