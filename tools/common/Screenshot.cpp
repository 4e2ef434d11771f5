/*
 * Builds a whole BMP file in memory, lets OpenGL write the pixels straight in behind the headers,
 * then saves it in one go. It needs a current OpenGL context.
 */
#include "Screenshot.h"

#include "platform/gl/GLFunctions.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace tools {

namespace {

// BMP numbers are little-endian, so the low byte goes first on any machine.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

} // namespace

bool SaveScreenshot(const std::string& path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // BMP rows run from the bottom, as OpenGL reads them; each is padded to 4 bytes.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    constexpr size_t kHeaders = 14 + 40;
    std::vector<uint8_t> file(kHeaders + stride * size_t(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, uint32_t(file.size()));
    Put32(file, 10, kHeaders);
    Put32(file, 14, 40);
    Put32(file, 18, uint32_t(width));
    // A positive height tells readers that the bottom row comes first.
    Put32(file, 22, uint32_t(height));
    Put16(file, 26, 1);
    Put16(file, 28, 24);
    Put32(file, 34, uint32_t(stride * size_t(height)));

    // Must match the stride above: at width 5, 15 bytes of pixels take 16 in both.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, file.data() + kHeaders);

    FILE* const out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing comes first so that it happens even after a short write, and a failure to flush also
    // counts.
    return std::fclose(out) == 0 && written;
}

} // namespace tools
