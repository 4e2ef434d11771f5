// The renderer's text: strings anchored at a point and multi-line text, both
// laid out and drawn by the renderer's text walker.
#include "zu/graphics/Renderer.h"

#include "zu/graphics/RendererState.h"
#include "zu/graphics/TextRender.h"

namespace zu::graphics {

namespace {

// Side of the box a string is laid out in: room for any one line of the game.
constexpr int kStringBox = 1000;

} // namespace

// Lays the string out in a box of kStringBox pixels a side, placed so that the anchor falls on the
// box's middle or edge, and leaves the alignment to the walker. With x = 300 and horizontal 0 the
// box runs from -200 to 800, so its centre is 300; horizontal 1 puts its right edge at 300. Other
// values keep the anchor at the left or top.
void CRenderer::RenderString(const CFont* font, const wchar_t* text, float x, float y, int horizontal,
                             int vertical, float, const Color& colour, const Color& background) const
{
    // CTextRender::Prepare logs an error for a null pointer, so a null font or text ends here
    // without one.
    if (font == nullptr || text == nullptr || text[0] == 0)
        return;
    unsigned flags = 0;
    float left = x;
    if (horizontal == 0) {
        left = x - kStringBox / 2;
        flags |= TextAlignCenter;
    } else if (horizontal == 1) {
        left = x - kStringBox;
        flags |= TextAlignRight;
    }
    float top = y;
    if (vertical == 0) {
        top = y - kStringBox / 2;
        flags |= TextAlignMiddle;
    } else if (vertical == 1) {
        top = y - kStringBox;
        flags |= TextAlignBottom;
    }
    const zu::misc::Rect<int> box(zu::misc::TruncateToInt(left), zu::misc::TruncateToInt(top), kStringBox,
                                  kStringBox);
    // An all-zero selection background keeps the walker from adding its selection module. Length 0
    // takes the text up to its terminator.
    const Color none(0, 0, 0, 0);
    m_TextRender->RenderText(*this, *m_State, font, text, box, flags, 0, colour, background, none, none, -1, -1);
}

void CRenderer::RenderString(const CFont* font, const std::wstring& text, float x, float y, int horizontal,
                             int vertical, float unused, const Color& colour, const Color& background) const
{
    RenderString(font, text.c_str(), x, y, horizontal, vertical, unused, colour, background);
}

// False when CTextRender::Prepare refuses the arguments, such as a null text or two horizontal
// alignments at once; nothing is drawn then.
bool CRenderer::RenderText(const CFont& font, const wchar_t* text, const zu::misc::Rect<int>& area, unsigned flags,
                           unsigned length, const Color& textColor, const Color& lineBackgroundColor,
                           const Color& selectedTextColor, const Color& selectionBackgroundColor,
                           int selectionFirst, int selectionLast) const
{
    return m_TextRender->RenderText(*this, *m_State, &font, text, area, flags, length, textColor,
                                    lineBackgroundColor, selectedTextColor, selectionBackgroundColor,
                                    selectionFirst, selectionLast);
}

// Only the characters before the first null character count, even when the string holds more.
bool CRenderer::RenderText(const CFont& font, const std::wstring& text, const zu::misc::Rect<int>& area,
                           unsigned flags, unsigned length, const Color& textColor, const Color& lineBackgroundColor,
                           const Color& selectedTextColor, const Color& selectionBackgroundColor,
                           int selectionFirst, int selectionLast) const
{
    return RenderText(font, text.c_str(), area, flags, length, textColor, lineBackgroundColor, selectedTextColor,
                      selectionBackgroundColor, selectionFirst, selectionLast);
}

} // namespace zu::graphics
