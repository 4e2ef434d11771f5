#pragma once
// The editable form of a font: what the font manager fills from a font
// property file before it writes the glyph blob (FontBlob.h) that CFont
// reads. Characters and kerning pairs are kept in ordered maps, which gives
// the blob's ascending order for free.
#include "zu/graphics/Color.h"
#include "zu/graphics/FontBlob.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/String.h"

#include <cstdint>
#include <map>

namespace zu::graphics {

class CTexture;

class CTransitionFont
{
public:
    struct CharInfo
    {
        int32_t advance = 0;
        // The glyph picture in the atlas, pixels.
        int16_t x = 0;
        int16_t y = 0;
        int16_t width = 0;
        int16_t height = 0;
        UVRect uv = {0, 0, 0, 0};
        // Amount in pixels by previous character.
        std::map<wchar_t, int32_t> kerning;
    };

    // Empty: no characters, zero metrics, white opaque colour, no texture.
    CTransitionFont();

    // Finishes the font before its blob is written: the UV rectangles from
    // the picture rectangles and the atlas size, and the space and newline
    // characters as every font has them. False, with a log line, when the
    // font has no texture or its texture no surface to measure.
    bool Prepare();

    zu::String<char, 88> m_Id;
    std::map<wchar_t, CharInfo> m_Chars;
    int32_t m_Metrics[FontMetricCount];
    Color m_Color;
    const CTexture* m_Texture;
};

} // namespace zu::graphics
