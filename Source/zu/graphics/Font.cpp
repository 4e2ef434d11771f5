/*
 * Measures text and looks up glyphs on top of the blob functions. SetBlob is the gate: it stores
 * the pointer only after the blob has passed validation, so the other methods need no more than a
 * null test before reading. Measuring mixes two sources: the symbol gap comes from the font's own
 * metrics, which SetMetric can change, while advances and kerning come from the blob.
 */
#include "zu/graphics/Font.h"

#include "zu/core/TimerBase.h"
#include "zu/diag/Log.h"

#include <algorithm>

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "font";

} // namespace

CFont::CFont() : m_Blob(nullptr), m_Color(255, 255, 255, 255), m_Texture(nullptr), m_Metrics{} {}

bool CFont::SetBlob(const void* blob, unsigned long size)
{
    // Cleared before the check, so a refused blob also drops the one in use until now.
    m_Blob = nullptr;
    std::fill(std::begin(m_Metrics), std::end(m_Metrics), 0);
    if (!IsValidFontBlob(blob, size)) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Font '%s' glyph data is damaged and was not used",
                                     m_Id.c_str());
        return false;
    }
    const FontBlobHeader header = ReadFontBlobHeader(blob);
    std::copy(std::begin(header.metrics), std::end(header.metrics), std::begin(m_Metrics));
    m_Blob = blob;
    return true;
}

unsigned long CFont::GetStringWidth(const wchar_t* text) const
{
    if (!m_Blob || !text)
        return 0;
    const float symbolGap = static_cast<float>(m_Metrics[FontSymbolGap]);
    float width = 0.0f;
    for (const wchar_t* character = text; *character != 0; ++character) {
        FontGlyph glyph;
        if (!FindFontGlyph(m_Blob, *character, glyph))
            continue;
        // The first character follows nothing, so it takes no kerning.
        const int kerning = character == text ? 0 : FindFontKerning(m_Blob, glyph, character[-1]);
        // With a gap of 1, advances of 10 and 8 and a kerning of -2 for the pair, the width is 11
        // + 7 = 18.
        width += symbolGap + static_cast<float>(glyph.advance) + static_cast<float>(kerning);
    }
    // Negative gaps or kerning can take the sum below 0; it measures 0, not
    // the wrapped-around maximum.
    return core::detail::TruncateSaturate<unsigned long>(width);
}

bool CFont::FindGlyph(wchar_t character, FontGlyph& glyph) const
{
    return m_Blob && FindFontGlyph(m_Blob, character, glyph);
}

int CFont::GetKerning(const FontGlyph& glyph, wchar_t previous) const
{
    return m_Blob ? FindFontKerning(m_Blob, glyph, previous) : 0;
}

} // namespace zu::graphics
