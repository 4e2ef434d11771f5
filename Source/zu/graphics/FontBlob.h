#pragma once
// The glyph blob of a bitmap font: the font's metrics, one record per
// character and the kerning pairs, flat and read in place (a font dump is the
// blob as it lies in memory). All numbers are little-endian.
//
//   0          FontBlobHeader (48 bytes)
//   48         glyphCount FontGlyph records (36 bytes), ascending by code
//   48 + 36·G  FontKerning records (4 bytes), each glyph's run ascending by
//              previous-character code
//
// A blob may sit at any address (a dump inside a pack need not be aligned),
// so every field is copied out with memcpy rather than read through a cast
// pointer. Nothing reads a blob before IsValidFontBlob accepted it.
#include "zu/graphics/RenderTypes.h"

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "font blobs are read in place as little-endian");

namespace zu::graphics {

// The bytes "FNT" and the version byte 1, read as a little-endian word.
constexpr uint32_t kFontBlobMagic = 0x01544E46;

// The nine metrics, in blob order.
enum FontMetric
{
    FontPixHeight = 0,
    FontSpaceWidth,
    FontLineGap,
    FontSymbolGap, // added after every glyph
    FontBaseline,
    FontPaddingLeft,
    FontPaddingRight,
    FontPaddingTop,
    FontPaddingBottom,
    FontMetricCount
};

struct FontBlobHeader
{
    uint32_t magic;
    uint32_t size; // bytes of the whole blob
    int32_t metrics[FontMetricCount];
    uint32_t glyphCount;
};

struct FontGlyph
{
    uint16_t code; // low 16 bits of the character
    uint16_t advance;
    int16_t x; // picture in the atlas, pixels
    int16_t y;
    int16_t width;
    int16_t height;
    UVRect uv; // the same picture in texture units
    uint32_t kerningCount;
    uint32_t kerningOffset; // first FontKerning of this glyph, from the blob's start
};

struct FontKerning
{
    uint16_t previous; // low 16 bits of the character before this glyph
    int16_t amount;    // pixels
};

static_assert(sizeof(FontBlobHeader) == 48 && offsetof(FontBlobHeader, size) == 4 &&
                  offsetof(FontBlobHeader, metrics) == 8 && offsetof(FontBlobHeader, glyphCount) == 44,
              "the blob header is 48 bytes: magic, size, nine metrics, glyph count");
static_assert(sizeof(FontGlyph) == 36 && offsetof(FontGlyph, advance) == 2 && offsetof(FontGlyph, x) == 4 &&
                  offsetof(FontGlyph, height) == 10 && offsetof(FontGlyph, uv) == 12 &&
                  offsetof(FontGlyph, kerningCount) == 28 && offsetof(FontGlyph, kerningOffset) == 32,
              "a glyph record is 36 bytes");
static_assert(sizeof(FontKerning) == 4 && offsetof(FontKerning, amount) == 2, "a kerning record is 4 bytes");

// True when the blob's size bytes hold a blob the lookups below can read
// without going out of bounds or missing a record: magic and version, a
// stated size within size, the glyph table within it with strictly ascending
// codes, and each glyph's kerning run inside the kerning area with strictly
// ascending previous codes.
bool IsValidFontBlob(const void* blob, unsigned long size);

// The header of a valid blob.
FontBlobHeader ReadFontBlobHeader(const void* blob);

// The glyph of the character (its low 16 bits) in a valid blob, copied to
// glyph; false when there is none.
bool FindFontGlyph(const void* blob, wchar_t character, FontGlyph& glyph);

// Pixels added when previous (its low 16 bits) precedes the glyph, which
// FindFontGlyph found in the same valid blob; 0 when the pair has no record.
int FindFontKerning(const void* blob, const FontGlyph& glyph, wchar_t previous);

} // namespace zu::graphics
