/*
 * Wraps XML bodies and writes pixel lists as PNG files; the one-colour form fills a list and
 * passes it to the general one.
 */
#include "support/TextureFixtures.h"

#include "support/ImageFixtures.h"

#include <png.h>

namespace zu::test {

std::string ResourcesXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>" + body + "</resources>";
}

void WritePng(const TempDir& folder, const std::string& name, uint32_t width, uint32_t height,
              const std::vector<uint32_t>& pixels)
{
    folder.Write(name, EncodePNG(pixels, width, height, PNG_COLOR_TYPE_RGBA, 8));
}

void WritePng(const TempDir& folder, const std::string& name, uint32_t width, uint32_t height, uint32_t colour)
{
    // Widened before multiplying, so the count cannot wrap at 32 bits.
    WritePng(folder, name, width, height, std::vector<uint32_t>(size_t(width) * height, colour));
}

} // namespace zu::test
