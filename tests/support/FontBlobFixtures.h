#pragma once
// Glyph blobs written by the tests in the layout fonts read (FontBlob.h).
#include "zu/graphics/FontBlob.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zu::test {

struct TestKerning
{
    wchar_t previous;
    int16_t amount;
};

struct TestGlyph
{
    wchar_t character; // stored under its low 16 bits
    uint16_t advance;
    std::vector<TestKerning> kerning = {};
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
};

struct TestFontBlob
{
    int32_t metrics[zu::graphics::FontMetricCount] = {};
    std::vector<TestGlyph> glyphs;
};

// The blob with the glyphs and each glyph's kerning in the order given (so a
// test can write them out of order); the kerning runs follow the glyph table
// in glyph order. The UV rectangle of a glyph is its picture rectangle over a
// 256 × 256 atlas.
std::string BuildFontBlob(const TestFontBlob& font);

// Byte position of glyph record i.
inline size_t GlyphRecordAt(size_t index)
{
    return sizeof(zu::graphics::FontBlobHeader) + index * sizeof(zu::graphics::FontGlyph);
}

} // namespace zu::test
