// Feeds arbitrary bytes to the glyph blob check and, when it accepts them, to
// a font: every glyph and kerning record is looked up and strings made of the
// blob's codes and of the input itself are measured.
//
// Checks: nothing reads outside the blob (the sanitizers watch every lookup;
// the blob is also read at an odd address, as inside a pack), the check
// accepts the same bytes wherever they lie, and each record of an accepted
// blob is found again by the binary searches with its own values.
#include "zu/graphics/Font.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zu::graphics::FontBlobHeader;
using zu::graphics::FontGlyph;
using zu::graphics::FontKerning;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename Record>
Record ReadAt(const uint8_t* blob, uint64_t at)
{
    Record record;
    std::memcpy(&record, blob + at, sizeof(record));
    return record;
}

void CheckAccepted(const uint8_t* blob, size_t size, const uint8_t* input, size_t inputSize)
{
    zu::graphics::CFont font;
    Require(font.SetBlob(blob, size));
    const FontBlobHeader header = zu::graphics::ReadFontBlobHeader(blob);
    Require(font.PixHeight() == header.metrics[zu::graphics::FontPixHeight]);

    std::wstring codes;
    for (uint32_t i = 0; i < header.glyphCount; ++i) {
        const FontGlyph stored = ReadAt<FontGlyph>(blob, sizeof(FontBlobHeader) + uint64_t{i} * sizeof(FontGlyph));
        FontGlyph found;
        Require(font.FindGlyph(wchar_t(stored.code), found));
        Require(std::memcmp(&found, &stored, sizeof(found)) == 0);
        // Above U+FFFF the low 16 bits decide.
        Require(font.FindGlyph(wchar_t(0x10000 | stored.code), found) && found.code == stored.code);
        for (uint32_t k = 0; k < stored.kerningCount; ++k) {
            const FontKerning pair =
                ReadAt<FontKerning>(blob, stored.kerningOffset + uint64_t{k} * sizeof(FontKerning));
            Require(font.GetKerning(stored, wchar_t(pair.previous)) == pair.amount);
        }
        if (stored.code != 0 && codes.size() < 256)
            codes.push_back(wchar_t(stored.code));
    }
    font.GetStringWidth(codes.c_str());

    // The input read as text, in 16-bit units (zeros end it).
    std::wstring text;
    for (size_t at = 0; at + 2 <= inputSize && text.size() < 256; at += 2) {
        const wchar_t unit = wchar_t(input[at] | input[at + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    font.GetStringWidth(text.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool accepted = zu::graphics::IsValidFontBlob(data, size);
    // The same bytes at an odd address.
    std::vector<uint8_t> shifted(size + 1);
    if (size != 0)
        std::memcpy(shifted.data() + 1, data, size);
    Require(zu::graphics::IsValidFontBlob(shifted.data() + 1, size) == accepted);
    if (accepted) {
        CheckAccepted(data, size, data, size);
        CheckAccepted(shifted.data() + 1, size, data, size);
    }
    return 0;
}
