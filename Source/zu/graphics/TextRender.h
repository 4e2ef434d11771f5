#pragma once
// The text layout walker: lays a wide string out in a rectangle with a
// bitmap font (Font.h) and reports every line and every character to a list
// of visitor modules. Lines break at newlines and, on request, at the
// rectangle's width; lines are aligned left, centred, right or justified,
// the block top, middle or bottom; kerning and the font's symbol gap apply
// between characters.
//
// One walk serves drawing (glyph quads, line backgrounds, the selection,
// underline and strike-through), measuring the block, finding where a
// character is and finding the character under a point. The renderer owns
// one walker and draws all its text through RenderText; text clip objects
// and widgets keep their own for measuring.
//
// Positions handed to the modules are relative to the rectangle's top-left
// corner, in source pixels. Main thread only; one walk at a time per walker
// (the context and the modules are the walker's state).
#include "zu/graphics/Color.h"
#include "zu/graphics/FontBlob.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <memory>

namespace zu::graphics {

class CFont;
class CRenderer;
class CRendererState;

class WalkModuleNormalRender;
class WalkModuleSelectionRender;
class WalkModuleCharPosCalculator;
class WalkModuleHitTester;
class WalkModuleTextSizeCalculator;
class WalkModuleUnderlineRender;
class WalkModuleStrikethroughRender;

// Layout flags, one word.
enum TextLayoutFlags : unsigned
{
    // Measure only: every alignment and justify bit is cleared, wrapping is
    // switched off and TextCallerFlag2 is set.
    TextMeasureOnly = 0x1,
    // Callers' own flags: accepted and passed on, never read by the walk;
    // either one excludes TextWrap.
    TextCallerFlag2 = 0x2,
    TextCallerFlag4 = 0x4,
    // Wrap lines at the rectangle's width.
    TextWrap = 0x8,
    // Horizontal alignment, at most one; none means left.
    TextAlignLeft = 0x20,
    TextAlignCenter = 0x40,
    TextAlignRight = 0x80,
    TextJustify = 0x800,
    // Vertical alignment, at most one; none means top.
    TextAlignTop = 0x100,
    TextAlignMiddle = 0x200,
    TextAlignBottom = 0x400,
    // Drawing only.
    TextUnderline = 0x1000,
    TextStrikethrough = 0x2000,
};

// One character as the walk places it.
struct RenderingCharacterDescription
{
    wchar_t character;
    int index; // in the text
    // Relative to the rectangle's top-left corner.
    int x;
    int y;
    // Its glyph record (the font's newline glyph for a newline, an all-zero
    // record when the font has none); valid during the call.
    const FontGlyph* glyph;
};

class CTextRender
{
public:
    // What one operation lays out; filled anew by each.
    struct Context
    {
        const CFont* font = nullptr;
        const wchar_t* text = nullptr;
        unsigned length = 0;
        const zu::misc::Rect<int>* rectangle = nullptr;
        unsigned flags = 0;
        const Color* textColor = nullptr;
        const Color* lineBackgroundColor = nullptr;
        const Color* selectedTextColor = nullptr;
        const Color* selectionBackgroundColor = nullptr;
        // Inclusive character indices.
        int selectionFirst = -1;
        int selectionLast = -1;
        // Padding top + pixel height + padding bottom of the font.
        float lineHeight = 0;
    };

    // The visitor. Answering false to any of the first four stops the walk;
    // OnWalkEnd is still called on every module.
    class WalkModule
    {
    public:
        virtual ~WalkModule() = default;
        virtual bool OnWalkBegins(Context&) { return true; }
        virtual bool OnNewLine(const Context&, unsigned /*line*/, unsigned /*y*/) { return true; }
        // x: where the line starts after alignment; width: its measured width.
        virtual bool OnNewLineCalculated(const Context&, unsigned /*line*/, unsigned /*y*/, unsigned /*x*/,
                                         unsigned /*width*/)
        {
            return true;
        }
        virtual bool OnNextChar(const Context&, const RenderingCharacterDescription&) { return true; }
        virtual void OnWalkEnd(Context&) {}
    };

    // Modules in the active list at most.
    static constexpr unsigned kMaxWalkModules = 8;

    CTextRender();
    ~CTextRender();
    CTextRender(const CTextRender&) = delete;
    CTextRender& operator=(const CTextRender&) = delete;

    // Every operation first checks its arguments: a null text or font, more
    // than one horizontal or vertical alignment, or wrapping together with
    // flag 2 or 4 is logged and refused (false) before any module runs. A
    // length of 0 lays out the whole zero-terminated text; a longer length
    // stops at the terminator.

    // Draws the text through the renderer: line backgrounds (when that
    // colour is not all zero), the selection (when its background is not
    // all zero), underline, strike-through, then the glyphs above them.
    // Characters from selectionFirst to selectionLast take the selected
    // text colour. Glyphs take the state's blend mode and pixel shader.
    bool RenderText(const CRenderer& renderer, CRendererState& state, const CFont* font, const wchar_t* text,
                    const zu::misc::Rect<int>& rectangle, unsigned flags, unsigned length, const Color& textColor,
                    const Color& lineBackgroundColor, const Color& selectedTextColor,
                    const Color& selectionBackgroundColor, int selectionFirst, int selectionLast);

    // The size of the block laid out with TextMeasureOnly added: the widest
    // line and the bottom of the last line; (0, 0) for an empty text.
    bool CalculateTextSize(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle,
                           unsigned flags, unsigned length, zu::misc::Vector<int>& size);

    // The rectangle (absolute x, y, advance, pixel height) of the first
    // laid-out character whose index is at least `index`, or of the last one
    // when there is none. An empty text gives (rectangle x, y, 0, 0) and
    // true; an index not below the length gives false; otherwise true when
    // the result is not all zero.
    bool CalculateCharacterPos(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle,
                               unsigned flags, unsigned length, int index, zu::misc::Rect<int>& result);

    // Where the walk would place the only line of a block if that line were
    // empty: (absolute x, y, 0, pixel height), aligned as `flags` say. An
    // empty text lays out no line at all; a caret in an empty field stands
    // here, as it stands at the start of a line of text.
    static zu::misc::Rect<int> EmptyLinePos(const CFont& font, const zu::misc::Rect<int>& rectangle,
                                            unsigned flags);

    // The character under the point (relative to the rectangle's top-left
    // corner). Exact: the first character whose box holds the point. Not
    // exact: among the characters of the point's line, the one holding it or
    // else the one whose middle is nearest. index is -1 when nothing is
    // found; leftHalf tells whether the point is left of the character's
    // middle, upperHalf whether it is above the middle of its line. False
    // only for refused arguments.
    bool HitTest(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle, unsigned flags,
                 unsigned length, const zu::misc::Vector<int>& point, bool exact, int& index, bool& leftHalf,
                 bool& upperHalf);

    // The active module list of the next walk; at most kMaxWalkModules.
    void AddWalkModule(WalkModule* module);
    void ClearWalkModules() { m_ModuleCount = 0; }

private:
    // One line measured from a start position.
    struct LineMeasure
    {
        enum End
        {
            LineEnd, // at a newline, consumed with the line
            TextEnd,
            Wrapped, // at the rectangle's width
        };
        int width;
        unsigned consumed;
        // White space met, plus one for a line ended by a newline or the text's end.
        unsigned spaces;
        End end;
    };

    // Checks and normalises the arguments into the context; false (logged)
    // when they are refused.
    bool Prepare(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle, unsigned flags,
                 unsigned length);
    LineMeasure WalkSingleRenderString(unsigned start) const;
    // Width of the characters [from, to) as one line.
    int MeasureWidth(unsigned from, unsigned to) const;
    unsigned CountLines() const;
    void WalkStringMultiLine();

    Context m_Context;
    std::unique_ptr<WalkModuleNormalRender> m_NormalRender;
    std::unique_ptr<WalkModuleSelectionRender> m_SelectionRender;
    std::unique_ptr<WalkModuleCharPosCalculator> m_CharPosCalculator;
    std::unique_ptr<WalkModuleHitTester> m_HitTester;
    std::unique_ptr<WalkModuleTextSizeCalculator> m_TextSizeCalculator;
    std::unique_ptr<WalkModuleUnderlineRender> m_UnderlineRender;
    std::unique_ptr<WalkModuleStrikethroughRender> m_StrikethroughRender;
    WalkModule* m_Modules[kMaxWalkModules];
    unsigned m_ModuleCount = 0;
};

} // namespace zu::graphics
