/*
 * Packs a test font into the binary layout: header, then the glyph records, then the kerning pairs
 * of all glyphs. Glyphs and pairs grow in two separate strings, so each glyph's kerning offset is
 * worked out in advance.
 */
#include "support/FontBlobFixtures.h"

#include "support/RecordBytes.h"

namespace zu::test {

using zu::graphics::FontBlobHeader;
using zu::graphics::FontGlyph;
using zu::graphics::FontKerning;

std::string BuildFontBlob(const TestFontBlob& font)
{
    constexpr float kAtlasSize = 256.0f;
    FontBlobHeader header{};
    header.magic = zu::graphics::kFontBlobMagic;
    for (int i = 0; i < zu::graphics::FontMetricCount; ++i)
        header.metrics[i] = font.metrics[i];
    header.glyphCount = uint32_t(font.glyphs.size());

    std::string glyphs;
    std::string kerning;
    // The pairs begin where one more glyph record would.
    size_t kerningAt = GlyphRecordAt(font.glyphs.size());
    for (const TestGlyph& glyph : font.glyphs) {
        FontGlyph record{};
        record.code = uint16_t(uint32_t(glyph.character) & 0xFFFF);
        record.advance = glyph.advance;
        record.x = glyph.x;
        record.y = glyph.y;
        record.width = glyph.width;
        record.height = glyph.height;
        // Pixels become fractions of the 256 wide atlas: x 64 with width 32 gives 0.25 to 0.375.
        record.uv = {glyph.x / kAtlasSize, glyph.y / kAtlasSize, (glyph.x + glyph.width) / kAtlasSize,
                     (glyph.y + glyph.height) / kAtlasSize};
        record.kerningCount = uint32_t(glyph.kerning.size());
        record.kerningOffset = glyph.kerning.empty() ? 0 : uint32_t(kerningAt);
        AppendRecord(glyphs, record);
        for (const TestKerning& pair : glyph.kerning)
            AppendRecord(kerning, FontKerning{uint16_t(uint32_t(pair.previous) & 0xFFFF), pair.amount});
        // If the first glyph has two pairs, the second's start two pair sizes further on.
        kerningAt += glyph.kerning.size() * sizeof(FontKerning);
    }
    // The total counts the header itself.
    header.size = uint32_t(sizeof(header) + glyphs.size() + kerning.size());

    std::string blob;
    AppendRecord(blob, header);
    return blob + glyphs + kerning;
}

} // namespace zu::test
