#pragma once
// A bitmap font: a texture atlas with the glyph pictures and a read-only glyph
// blob (FontBlob.h) with the metrics, one record per character and the
// kerning pairs. The font manager makes fonts and hands them their blob,
// which it keeps: several fonts made from one property file share one blob.
// The text layout walker reads glyphs and kerning for every character it
// lays out; widgets and scripts measure strings with GetStringWidth.
#include "zu/graphics/Color.h"
#include "zu/graphics/FontBlob.h"
#include "zu/misc/String.h"

#include <cstdint>

namespace zu::graphics {

class CTexture;

class CFont
{
public:
    // No blob, an empty id, white opaque colour and no texture.
    CFont();

    // Uses the blob (not owned; it must outlive the font) after checking its
    // size bytes, and copies its metrics. A damaged blob is refused with a
    // log line naming the font's id and leaves the font without blob and
    // with zero metrics.
    bool SetBlob(const void* blob, unsigned long size);
    const void* GetBlob() const { return m_Blob; }

    const zu::String<char, 88>& GetId() const { return m_Id; }
    void SetId(const zu::String<char, 88>& id) { m_Id = id; }
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    // The glyph atlas; null until the font manager gives one.
    const CTexture* Texture() const { return m_Texture; }
    void SetTexture(const CTexture* texture) { m_Texture = texture; }

    // Metrics in pixels, as the blob states them; 0 without a blob.
    int32_t GetMetric(FontMetric metric) const { return m_Metrics[metric]; }
    // Changes the font's copy of a metric (scripts adjust spacing this way);
    // the blob is not touched.
    void SetMetric(FontMetric metric, int32_t value) { m_Metrics[metric] = value; }
    int32_t PixHeight() const { return m_Metrics[FontPixHeight]; }
    int32_t SpaceWidth() const { return m_Metrics[FontSpaceWidth]; }
    int32_t LineSpacing() const { return m_Metrics[FontLineGap]; }

    // Width of the text in pixels: for every character with a glyph, the
    // symbol gap, its advance and the kerning after the character before it
    // in the text (glyph or not). Newlines count like any character. 0 for
    // an empty or null text and without a blob.
    unsigned long GetStringWidth(const wchar_t* text) const;

    // The glyph of the character (by its low 16 bits), copied to glyph;
    // false when the font has none or no blob.
    bool FindGlyph(wchar_t character, FontGlyph& glyph) const;
    // Pixels added when previous precedes the glyph, which FindGlyph of this
    // font returned; 0 when the pair has no kerning.
    int GetKerning(const FontGlyph& glyph, wchar_t previous) const;

private:
    const void* m_Blob;
    zu::String<char, 88> m_Id;
    Color m_Color;
    const CTexture* m_Texture;
    int32_t m_Metrics[FontMetricCount];
};

} // namespace zu::graphics
