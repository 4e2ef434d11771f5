/*
 * Validates a font blob once, then answers glyph and kerning lookups by binary search in the raw
 * bytes. IsValidFontBlob establishes the bounds and the ordering that the lookups depend on, so
 * these do no checks of their own. A kerning lookup starts from the record a glyph lookup copied
 * out: its offset and count locate the run to search.
 */
#include "zu/graphics/FontBlob.h"

#include "zu/misc/BinarySearch.h"

#include <cstring>

namespace zu::graphics {

namespace {

const unsigned char* Bytes(const void* blob)
{
    return static_cast<const unsigned char*>(blob);
}

FontGlyph GlyphAt(const void* blob, uint32_t index)
{
    FontGlyph glyph;
    // Widened to 64 bits before multiplying, so a large index does not wrap in 32 bits. Record 2
    // starts at 48 + 2 · 36 = 120.
    std::memcpy(&glyph, Bytes(blob) + sizeof(FontBlobHeader) + uint64_t{index} * sizeof(FontGlyph), sizeof(glyph));
    return glyph;
}

FontKerning KerningAt(const void* blob, uint32_t offset, uint32_t index)
{
    FontKerning kerning;
    std::memcpy(&kerning, Bytes(blob) + offset + uint64_t{index} * sizeof(FontKerning), sizeof(kerning));
    return kerning;
}

// Characters are keyed by their low 16 bits taken as unsigned, so a
// character above U+FFFF finds the record of its low half.
uint16_t Code(wchar_t character)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(character) & 0xFFFF);
}

// Compares from the record's side: negative when the record sorts before the key.
int Order(uint16_t recordCode, uint16_t key)
{
    return recordCode < key ? -1 : (recordCode > key ? 1 : 0);
}

bool IsValidKerningRun(const void* blob, const FontGlyph& glyph, uint64_t kerningBegin, uint64_t blobEnd)
{
    // An empty run is not read, so its offset may hold any value.
    if (glyph.kerningCount == 0)
        return true;
    const uint64_t offset = glyph.kerningOffset;
    // The end is summed in 64 bits, so a huge offset or count cannot wrap back into range. With
    // two glyphs the kerning area begins at 120, and a run of 3 placed there ends at 132.
    if (offset < kerningBegin || offset + uint64_t{glyph.kerningCount} * sizeof(FontKerning) > blobEnd)
        return false;
    for (uint32_t i = 1; i < glyph.kerningCount; ++i)
        if (KerningAt(blob, glyph.kerningOffset, i - 1).previous >= KerningAt(blob, glyph.kerningOffset, i).previous)
            return false;
    return true;
}

} // namespace

bool IsValidFontBlob(const void* blob, unsigned long size)
{
    if (!blob || size < sizeof(FontBlobHeader))
        return false;
    const FontBlobHeader header = ReadFontBlobHeader(blob);
    if (header.magic != kFontBlobMagic || header.size < sizeof(FontBlobHeader) || header.size > size)
        return false;
    // Everything below is checked against the stated size: bytes past it are not the blob's.
    const uint64_t kerningBegin = sizeof(FontBlobHeader) + uint64_t{header.glyphCount} * sizeof(FontGlyph);
    // Has to hold before the loop, because GlyphAt reads without a bounds check.
    if (kerningBegin > header.size)
        return false;
    for (uint32_t i = 0; i < header.glyphCount; ++i) {
        const FontGlyph glyph = GlyphAt(blob, i);
        // Strictly ascending: the binary search needs the order, and a
        // repeated code would make the answer depend on the count.
        if (i > 0 && GlyphAt(blob, i - 1).code >= glyph.code)
            return false;
        // Runs are checked one by one against the whole kerning area, so two glyphs may share a
        // run.
        if (!IsValidKerningRun(blob, glyph, kerningBegin, header.size))
            return false;
    }
    return true;
}

FontBlobHeader ReadFontBlobHeader(const void* blob)
{
    FontBlobHeader header;
    std::memcpy(&header, blob, sizeof(header));
    return header;
}

bool FindFontGlyph(const void* blob, wchar_t character, FontGlyph& glyph)
{
    const uint16_t code = Code(character);
    uint32_t glyphCount;
    std::memcpy(&glyphCount, Bytes(blob) + offsetof(FontBlobHeader, glyphCount), sizeof(glyphCount));
    const int64_t index =
        misc::FindSortedIndex(glyphCount, [&](uint32_t at) { return Order(GlyphAt(blob, at).code, code); });
    // A negative index means no record has this code; glyph is then left as the caller passed it.
    if (index < 0)
        return false;
    glyph = GlyphAt(blob, uint32_t(index));
    return true;
}

int FindFontKerning(const void* blob, const FontGlyph& glyph, wchar_t previous)
{
    const uint16_t code = Code(previous);
    const int64_t index = misc::FindSortedIndex(glyph.kerningCount, [&](uint32_t at) {
        return Order(KerningAt(blob, glyph.kerningOffset, at).previous, code);
    });
    return index < 0 ? 0 : KerningAt(blob, glyph.kerningOffset, uint32_t(index)).amount;
}

} // namespace zu::graphics
