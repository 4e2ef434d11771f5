#pragma once
// Pixel-exact hit tests without keeping pictures' pixels: a prebuilt dump,
// properties/texturesalpha.bindump, holds for each texture id a run-length
// coded one-bit mask (opaque or not) of its picture. It is read in place from
// a read-only mapping of the game pack; nothing here writes it. Without the
// dump the masks are unavailable and callers fall back to their own shape
// tests.
//
// Dump layout (little-endian): the word 0x01485041 ("APH" and version 1), the
// entry count, the entries (112 bytes each) sorted by id in strictly
// ascending unsigned byte order, then the runs. A run is a 16-bit value: the
// low 15 bits count pixels, the top bit says whether they are opaque. A
// mask's runs cover its pixel indices from 0, row by row (x + y × width) or
// column by column (y + x × height).
#include "zu/misc/String.h"

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the alpha dump is read in place as little-endian");

namespace zu::graphics {

class CTexture;

// The dump's magic and version word, and the version this engine reads.
constexpr uint32_t kTexturesAlphaMagic = 0x01485041;
constexpr uint32_t kTexturesAlphaVersion = 1;

struct TexturesAlphaHeader
{
    uint32_t magic;
    uint32_t count;
};

struct TexturesAlphaEntry
{
    zu::String<char, 88> id; // stored hash is 0 (not computed) or the text's hash
    uint16_t width;          // pixels; the row length when stored row by row
    uint16_t height;         // pixels; the column length when stored column by column
    uint32_t runsOffset;     // from the start of the dump
    uint32_t runsLength;     // bytes, two per run
    uint8_t uniform;         // non-zero: every pixel answers uniformValue
    uint8_t uniformValue;    // non-zero: opaque
    uint8_t rowByRow;        // non-zero: row by row, zero: column by column
    uint8_t padding;
};

static_assert(sizeof(TexturesAlphaHeader) == 8, "the dump header is 8 bytes");
static_assert(sizeof(TexturesAlphaEntry) == 112, "an alpha entry is 112 bytes");
// The id makes the entry non-standard-layout, so the field offsets are
// checked by the tests.

// True when size bytes at dump form a dump the lookups below can read without
// going out of bounds or missing an entry: the magic, the entries within the
// size, each id terminated at its length with no wrong stored hash, ids
// strictly ascending, and each mask's runs (whole 16-bit values) within the
// size.
bool IsValidTexturesAlphaDump(const void* dump, unsigned long size);

// Whether pixel (x, y) of the texture with the id is opaque, in a valid
// dump. False when the dump has no entry for the id and when (x, y) lies
// outside the mask's width × height.
bool IsTexturesAlphaPixelOpaque(const void* dump, const zu::String<char, 88>& id, unsigned long x,
                                unsigned long y);

class CTexturesAlphaMask
{
public:
    // Maps the dump (LoadData).
    CTexturesAlphaMask();
    ~CTexturesAlphaMask();
    CTexturesAlphaMask(const CTexturesAlphaMask&) = delete;
    CTexturesAlphaMask& operator=(const CTexturesAlphaMask&) = delete;

    // Maps properties/texturesalpha.bindump through the game pack. False when
    // there is none (silently) or it is damaged or of another version
    // (logged); the masks are then unavailable.
    bool LoadData();
    bool IsAvailable() const { return m_Data != nullptr; }

    // Whether pixel (x, y) of the texture's picture is opaque. False without
    // a dump, without an entry for the id and outside the mask.
    bool IsNonZeroAlpha(const zu::String<char, 88>& id, unsigned long x, unsigned long y) const;
    // The same with the id of the texture's descriptor; false for a null
    // texture or one without descriptor.
    bool IsNonZeroAlpha(const CTexture* texture, unsigned long x, unsigned long y) const;

private:
    void Unload();

    const void* m_Data;
};

// The one set of masks of the process, made on first use and never destroyed.
class g_TexturesAlphaMask
{
public:
    static CTexturesAlphaMask& Instance();
};

} // namespace zu::graphics
