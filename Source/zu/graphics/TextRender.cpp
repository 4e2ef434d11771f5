// The walk: argument checks, the line measure and the multi-line layout that
// feeds the modules (TextWalkModules.cpp).
#include "zu/graphics/TextRender.h"

#include "zu/diag/Log.h"
#include "zu/diag/LogOnce.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/TextWalkModules.h"
#include "zu/misc/unicode.h"

#include <bitset>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <wchar.h>

namespace zu::graphics {

namespace {

constexpr const char* kChannel = "graphics";

// Prepare allows one bit of each mask at most and fills in left or top when there is none, so
// justify cannot be combined with centre or right.
constexpr unsigned kHorizontalFlags = TextAlignLeft | TextAlignCenter | TextAlignRight | TextJustify;
constexpr unsigned kVerticalFlags = TextAlignTop | TextAlignMiddle | TextAlignBottom;

// The C library's space class.
bool IsWhiteSpace(wchar_t character)
{
    return std::iswspace(static_cast<wint_t>(character)) != 0;
}

unsigned CountBits(unsigned value)
{
    return static_cast<unsigned>(std::bitset<32>(value).count());
}

// Where a run `extent` long starts in `room`: at its start, in its middle
// or at its end; never before its start. Lines across, blocks down.
int AlignedStart(int room, int extent, bool middle, bool end)
{
    // A run of 40 in a room of 100 starts at 30 in the middle and at 60 at the end; one of 120
    // would start at -10 or -20 and is held at 0.
    const int start = middle ? (room - extent) / 2 : end ? room - extent : 0;
    return start < 0 ? 0 : start;
}

int LineLeft(unsigned flags, int rectangleWidth, int lineWidth)
{
    return AlignedStart(rectangleWidth, lineWidth, (flags & TextAlignCenter) != 0, (flags & TextAlignRight) != 0);
}

int BlockTop(unsigned flags, int rectangleHeight, int blockHeight)
{
    return AlignedStart(rectangleHeight, blockHeight, (flags & TextAlignMiddle) != 0, (flags & TextAlignBottom) != 0);
}

// A character the font lacks takes no room and is drawn as nothing. The
// game maker learns it once per font and character, however often the text
// is drawn: the code and, when it is a visible one, the character itself.
void LogMissingGlyph(const CFont& font, wchar_t character)
{
    const auto value = static_cast<uint32_t>(character);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(value));
    char shown[zu::misc::kMaxUTF8CharacterBytes + 1] = {};
    const bool control = value < 0x20 || (value >= 0x7F && value < 0xA0);
    const size_t bytes = control ? 0 : zu::misc::EncodeUTF8Character(character, shown);
    shown[bytes] = '\0';
    // The null character between font id and code keeps the two parts of the key from running
    // together.
    diag::LogOnceA(std::string(font.GetId().c_str()) + '\0' + code, "font", diag::LogWarning,
                   "Font '%s' has no glyph for %s%s%s%s; the character is drawn as nothing", font.GetId().c_str(), code,
                   bytes != 0 ? " \"" : "", shown, bytes != 0 ? "\"" : "");
}

} // namespace

// The modules are made once and reused; m_Modules only holds pointers to those chosen for the
// current walk.
CTextRender::CTextRender()
    : m_NormalRender(new WalkModuleNormalRender())
    , m_SelectionRender(new WalkModuleSelectionRender())
    , m_CharPosCalculator(new WalkModuleCharPosCalculator())
    , m_HitTester(new WalkModuleHitTester())
    , m_TextSizeCalculator(new WalkModuleTextSizeCalculator())
    , m_UnderlineRender(new WalkModuleUnderlineRender())
    , m_StrikethroughRender(new WalkModuleStrikethroughRender())
    , m_Modules{}
{
}

CTextRender::~CTextRender() = default;

// The order of adding is the order in which the walk notifies modules. A null module, or one
// beyond kMaxWalkModules, is dropped.
void CTextRender::AddWalkModule(WalkModule* module)
{
    if (module != nullptr && m_ModuleCount < kMaxWalkModules)
        m_Modules[m_ModuleCount++] = module;
}

// Checks the arguments and fills m_Context, which a walk reads. It keeps pointers to the font,
// text and rectangle, so they must live until the walk ends. On failure the context keeps its
// former values.
bool CTextRender::Prepare(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle,
                          unsigned flags, unsigned length)
{
    diag::CLog& log = diag::g_Log::Instance();
    if (text == nullptr) {
        log.LogA(kChannel, diag::LogError, "CTextRender::RenderText - invalid string pointer");
        return false;
    }
    if (font == nullptr) {
        log.LogA(kChannel, diag::LogError, "CTextRender::RenderText - invalid font pointer");
        return false;
    }
    // Measuring ignores alignment, so conflicting alignment flags do not make it fail.
    if ((flags & TextMeasureOnly) != 0)
        flags &= ~(kHorizontalFlags | kVerticalFlags);
    const unsigned horizontal = CountBits(flags & kHorizontalFlags);
    if (horizontal > 1) {
        log.LogA(kChannel, diag::LogWarning, "Invalid horizontal text alignment");
        return false;
    }
    if (horizontal == 0)
        flags |= TextAlignLeft;
    const unsigned vertical = CountBits(flags & kVerticalFlags);
    if (vertical > 1) {
        log.LogA(kChannel, diag::LogWarning, "Invalid vertical text alignment");
        return false;
    }
    if (vertical == 0)
        flags |= TextAlignTop;
    if ((flags & TextWrap) != 0 && (flags & (TextCallerFlag2 | TextCallerFlag4)) != 0) {
        log.LogA(kChannel, diag::LogWarning, "Invalid text wrapping flags");
        return false;
    }
    // Clearing TextWrap after the check above means that measuring breaks lines at newlines only,
    // while a wrap conflict is still refused.
    if ((flags & TextMeasureOnly) != 0)
        flags = (flags & ~(TextCallerFlag2 | TextWrap)) | TextCallerFlag2;

    // A length past the terminator would read beyond the text.
    const size_t available = length == 0 ? std::wcslen(text) : ::wcsnlen(text, length);

    m_Context = Context();
    m_Context.font = font;
    m_Context.text = text;
    m_Context.length = static_cast<unsigned>(available);
    m_Context.rectangle = &rectangle;
    m_Context.flags = flags;
    return true;
}

// Repeats the sums of WalkSingleRenderString for a range that excludes its end. The two must add
// the same amounts, or a wrapped line would be aligned by a width it is not drawn with.
int CTextRender::MeasureWidth(unsigned from, unsigned to) const
{
    const CFont& font = *m_Context.font;
    const int symbolGap = font.GetMetric(FontSymbolGap);
    int width = 0;
    wchar_t previous = 0;
    for (unsigned i = from; i < to; ++i) {
        const wchar_t character = m_Context.text[i];
        FontGlyph glyph;
        if (font.FindGlyph(character, glyph))
            width += font.GetKerning(glyph, previous) + glyph.advance + symbolGap;
        previous = character;
    }
    return width;
}

// Measures one line from start without notifying modules. The consumed count includes the newline
// or breaking space, and spaces is one more than the gaps inside the line when it ends at a space,
// a newline or the text's end. For "ab cd" and a newline it gives consumed 6, spaces 2 and the
// width of the five characters before the newline.
CTextRender::LineMeasure CTextRender::WalkSingleRenderString(unsigned start) const
{
    const CFont& font = *m_Context.font;
    const wchar_t* const text = m_Context.text;
    const unsigned end = m_Context.length;
    const int symbolGap = font.GetMetric(FontSymbolGap);
    const bool wrap = (m_Context.flags & TextWrap) != 0;
    // Compared unsigned: a negative width never wraps, a width driven below
    // 0 by kerning always does.
    const unsigned maxWidth = static_cast<unsigned>(m_Context.rectangle->width);

    int width = 0;
    unsigned spaces = 0;
    wchar_t previous = 0;
    for (unsigned i = start; i < end; ++i) {
        const wchar_t character = text[i];
        if (character == L'\n')
            return LineMeasure{width, i - start + 1, spaces + 1, LineMeasure::LineEnd};
        FontGlyph glyph;
        if (!font.FindGlyph(character, glyph)) {
            previous = character;
            continue;
        }
        width += font.GetKerning(glyph, previous) + glyph.advance + symbolGap;
        if (IsWhiteSpace(character))
            ++spaces;
        // A line exactly as wide as the rectangle already wraps.
        if (wrap && static_cast<unsigned>(width) >= maxWidth) {
            // Break at the last space of the line; its first character is
            // never a break, so every line holds at least one character.
            unsigned breakAt = i;
            bool atSpace = IsWhiteSpace(character);
            // With 10-pixel characters, no gaps or kerning and a width of 35, "aa bb" reaches 40
            // at the first b. The search goes back to index 2 and the line becomes "aa": width 20,
            // consumed 3, so the next line starts at that b.
            for (unsigned j = i; !atSpace && j-- > start + 1;) {
                if (IsWhiteSpace(text[j])) {
                    breakAt = j;
                    atSpace = true;
                }
            }
            // The breaking space goes with the line but takes no width.
            if (atSpace)
                return LineMeasure{MeasureWidth(start, breakAt), breakAt - start + 1, spaces, LineMeasure::Wrapped};
            // With no space to break at, the line keeps the character that reached the limit and
            // may be wider than the rectangle: at 10 pixels each and a width of 35 it holds four,
            // 40 wide.
            return LineMeasure{width, i - start + 1, spaces, LineMeasure::Wrapped};
        }
        previous = character;
    }
    return LineMeasure{width, end - start, spaces + 1, LineMeasure::TextEnd};
}

// The zero-width place of an empty line, aligned as a walk would align it. In a rectangle 100
// high, a pixel height of 20 and line spacing of 4 give a middle offset of (100 - 24) / 2 = 38.
zu::misc::Rect<int> CTextRender::EmptyLinePos(const CFont& font, const zu::misc::Rect<int>& rectangle,
                                              unsigned flags)
{
    const int lineStep = font.PixHeight() + font.LineSpacing();
    return zu::misc::Rect<int>(rectangle.x + LineLeft(flags, rectangle.width, 0),
                               rectangle.y + BlockTop(flags, rectangle.height, lineStep), 0, font.PixHeight());
}

unsigned CTextRender::CountLines() const
{
    // A text that ends in a newline counts an empty last line.
    unsigned lines = 0;
    unsigned start = 0;
    // Ends because a line that does not reach the text's end consumes at least one character. An
    // "a" and a newline consume 2, then a line of 0 characters ends the text: 2 lines.
    for (;;) {
        const LineMeasure line = WalkSingleRenderString(start);
        ++lines;
        if (line.end == LineMeasure::TextEnd)
            return lines;
        start += line.consumed;
    }
}

// Runs the text past the modules: OnWalkBegins once, then for each line OnNewLine,
// OnNewLineCalculated and OnNextChar per drawn character or newline, and OnWalkEnd last. Positions
// are relative to the rectangle's corner. It needs a successful Prepare and the modules added
// first.
void CTextRender::WalkStringMultiLine()
{
    Context& context = m_Context;
    const CFont& font = *context.font;
    const zu::misc::Rect<int>& rectangle = *context.rectangle;
    const int pixelHeight = font.PixHeight();
    const int lineStep = pixelHeight + font.LineSpacing();
    const int symbolGap = font.GetMetric(FontSymbolGap);
    context.lineHeight =
        static_cast<float>(font.GetMetric(FontPaddingTop) + pixelHeight + font.GetMetric(FontPaddingBottom));

    // Zeroed first, so modules get a glyph for a newline even when the font has none.
    FontGlyph newline{};
    font.FindGlyph(L'\n', newline);

    // The first module that returns false ends the round; modules after it miss that event, and
    // the walk stops.
    const auto notify = [this](auto&& call) {
        for (unsigned i = 0; i < m_ModuleCount; ++i)
            if (!call(*m_Modules[i]))
                return false;
        return true;
    };

    bool going = notify([&](WalkModule& module) { return module.OnWalkBegins(context); });

    int y = 0;
    // Counting lines measures the whole text an extra time, so it is done only when the block's
    // height matters. Three lines with a step of 24 at the bottom of 100 start at 28.
    if (going && (context.flags & (TextAlignMiddle | TextAlignBottom)) != 0)
        y = BlockTop(context.flags, rectangle.height, static_cast<int>(CountLines()) * lineStep);

    const bool justify = (context.flags & TextJustify) != 0;
    unsigned start = 0;
    // An empty line after a final newline is in the height from CountLines but gets no events
    // here.
    for (unsigned line = 0; going && start < context.length; ++line) {
        going = notify([&](WalkModule& module) { return module.OnNewLine(context, line, unsigned(y)); });
        if (!going)
            break;
        const LineMeasure measure = WalkSingleRenderString(start);
        int gap = 0;
        // Three or more means at least two gaps inside the line. A width of 170 in 200 with spaces
        // 4 gives 30 / 3 = 10 extra pixels a gap. The division drops its remainder, so a line can
        // end a little short. The text's last line is stretched too.
        if (justify && measure.spaces >= 3) {
            gap = (rectangle.width - measure.width) / static_cast<int>(measure.spaces - 1);
            if (gap < 0)
                gap = 0;
        }
        int x = LineLeft(context.flags, rectangle.width, measure.width);
        going = notify([&](WalkModule& module) {
            return module.OnNewLineCalculated(context, line, unsigned(y), unsigned(x), unsigned(measure.width));
        });

        wchar_t previous = 0;
        const unsigned end = start + measure.consumed;
        for (unsigned i = start; going && i < end; ++i) {
            const wchar_t character = context.text[i];
            RenderingCharacterDescription description{character, static_cast<int>(i), x, y, nullptr};
            FontGlyph glyph;
            if (character == L'\n') {
                description.glyph = &newline;
                going = notify([&](WalkModule& module) { return module.OnNextChar(context, description); });
            } else if (font.FindGlyph(character, glyph)) {
                // Kerning shifts this character itself, and the next position is counted from the
                // shifted one, as in the measure.
                description.x = x + font.GetKerning(glyph, previous);
                description.glyph = &glyph;
                going = notify([&](WalkModule& module) { return module.OnNextChar(context, description); });
                x = description.x + glyph.advance + symbolGap;
            } else {
                LogMissingGlyph(font, character);
            }
            if (justify && IsWhiteSpace(character))
                x += gap;
            previous = character;
        }
        y += lineStep;
        start = end;
    }

    // Each module hears the end, even when one of them stopped the walk.
    for (unsigned i = 0; i < m_ModuleCount; ++i)
        m_Modules[i]->OnWalkEnd(context);
}

bool CTextRender::RenderText(const CRenderer& renderer, CRendererState& state, const CFont* font,
                             const wchar_t* text, const zu::misc::Rect<int>& rectangle, unsigned flags,
                             unsigned length, const Color& textColor, const Color& lineBackgroundColor,
                             const Color& selectedTextColor, const Color& selectionBackgroundColor,
                             int selectionFirst, int selectionLast)
{
    if (!Prepare(font, text, rectangle, flags, length))
        return false;
    // Set after Prepare, which replaces the whole context and would wipe them.
    m_Context.textColor = &textColor;
    m_Context.lineBackgroundColor = &lineBackgroundColor;
    m_Context.selectedTextColor = &selectedTextColor;
    m_Context.selectionBackgroundColor = &selectionBackgroundColor;
    m_Context.selectionFirst = selectionFirst;
    m_Context.selectionLast = selectionLast;

    ClearWalkModules();
    const auto any = [](const Color& colour) { return colour.r != 0 || colour.g != 0 || colour.b != 0 || colour.a != 0; };
    // Added before the normal module, so the selection module gets each event ahead of it.
    if (any(selectionBackgroundColor))
        AddWalkModule(m_SelectionRender.get());
    AddWalkModule(m_NormalRender.get());
    if ((m_Context.flags & TextUnderline) != 0)
        AddWalkModule(m_UnderlineRender.get());
    if ((m_Context.flags & TextStrikethrough) != 0)
        AddWalkModule(m_StrikethroughRender.get());
    for (WalkModuleDrawing* module : std::initializer_list<WalkModuleDrawing*>{
             m_SelectionRender.get(), m_NormalRender.get(), m_UnderlineRender.get(), m_StrikethroughRender.get()})
        module->SetRenderer(&renderer, &state);
    WalkStringMultiLine();
    // True means the arguments were accepted; a module may still have stopped the walk early.
    return true;
}

bool CTextRender::CalculateTextSize(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle,
                                    unsigned flags, unsigned length, zu::misc::Vector<int>& size)
{
    if (!Prepare(font, text, rectangle, flags | TextMeasureOnly, length))
        return false;
    ClearWalkModules();
    AddWalkModule(m_TextSizeCalculator.get());
    WalkStringMultiLine();
    size = m_TextSizeCalculator->GetSize();
    return true;
}

bool CTextRender::CalculateCharacterPos(const CFont* font, const wchar_t* text,
                                        const zu::misc::Rect<int>& rectangle, unsigned flags, unsigned length,
                                        int index, zu::misc::Rect<int>& result)
{
    if (!Prepare(font, text, rectangle, flags, length))
        return false;
    // The walk visits no character of an empty text, so the answer is given here: the rectangle's
    // corner, with no size and no alignment.
    if (m_Context.length == 0) {
        result = zu::misc::Rect<int>(rectangle.x, rectangle.y, 0, 0);
        return true;
    }
    if (index >= static_cast<int>(m_Context.length))
        return false;
    ClearWalkModules();
    m_CharPosCalculator->SetWantedIndex(index);
    AddWalkModule(m_CharPosCalculator.get());
    WalkStringMultiLine();
    result = m_CharPosCalculator->GetResult();
    // An all-zero rectangle counts as not found.
    return result.x != 0 || result.y != 0 || result.width != 0 || result.height != 0;
}

// The index is set to -1 before the checks, so it is defined even on failure. True means that the
// walk ran, not that something was hit: callers have to test the index, and the two halves are
// written only on a hit.
bool CTextRender::HitTest(const CFont* font, const wchar_t* text, const zu::misc::Rect<int>& rectangle,
                          unsigned flags, unsigned length, const zu::misc::Vector<int>& point, bool exact,
                          int& index, bool& leftHalf, bool& upperHalf)
{
    index = -1;
    if (!Prepare(font, text, rectangle, flags, length))
        return false;
    ClearWalkModules();
    m_HitTester->SetPoint(point, exact);
    AddWalkModule(m_HitTester.get());
    WalkStringMultiLine();
    index = m_HitTester->GetIndex();
    if (index >= 0) {
        leftHalf = m_HitTester->IsLeftHalf();
        upperHalf = m_HitTester->IsUpperHalf();
    }
    return true;
}

} // namespace zu::graphics
