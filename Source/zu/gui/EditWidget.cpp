/*
 * Lets the player type, select and scroll text, with a caret image placed by measuring the
 * characters. The caret is an index between characters, and a selection runs from m_SelStart up to
 * but not including m_SelEnd, with the caret kept at one of its ends by SelectText. Keys and the
 * mouse first move the caret with SetCursorPos, then ExtendSelection grows or drops the selection.
 * Edits change m_Text and then pass it through SetText, which records the history step, places the
 * caret again and tells the parent. Measuring and drawing share the box from
 * CalcTextRenderDestBox, so both follow the scroll bars.
 */
#include "zu/gui/EditWidget.h"

#include "zu/core/FontManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/TextRender.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/KeyCodes.h"
#include "zu/gui/WidgetParts.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>
#include <cwctype>

namespace zu::gui {

namespace {

using zu::graphics::TextAlignCenter;
using zu::graphics::TextAlignLeft;
using zu::graphics::TextAlignMiddle;
using zu::graphics::TextAlignRight;
using zu::graphics::TextAlignTop;

constexpr int kAllAnchors = CWidget::AnchorLeft | CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;
constexpr wchar_t kLineBreak = 10;
// One press of a scroll bar's end button moves the text this many pixels.
constexpr float kScrollButtonStep = 20;

const zu::graphics::Color kTransparent(0, 0, 0, 0);

// Edit fields measure with a walker of their own: measuring happens while
// handling input and laying out, outside any drawing (main thread only,
// one walk at a time).
zu::graphics::CTextRender& MeasuringWalker()
{
    static zu::graphics::CTextRender* const walker = new zu::graphics::CTextRender();
    return *walker;
}

std::wstring& ExcludedSymbols()
{
    // One list serves all edit fields. OnChar checks it for typed characters; SetText does not.
    static std::wstring* const symbols = new std::wstring();
    return *symbols;
}

// Where word deletion stops.
bool IsWordBreak(wchar_t character)
{
    return character == L' ' || std::iswpunct(wint_t(character));
}

// Moves a bar counted in pixels so that a run from `start`, `extent` long,
// shows within `room`; back to the beginning when the caret is at 0.
void ScrollToShow(CScrollWidget& bar, bool atBeginning, int start, int extent, int room)
{
    // With a room of 100, a run starting at 95 and 10 long moves the bar on by 5, and a run
    // starting at -12 moves it back by 12.
    if (atBeginning)
        bar.SetValue(0);
    else if (start < 0)
        bar.SetValue(bar.GetValue() + float(start));
    else if (start + extent > room)
        bar.SetValue(bar.GetValue() + float(start + extent - room));
}

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

bool CEditWidget::m_ShouldInteractWithClipboard = true;

// Broadcast moves and releases are asked for as well, because a selection drag goes on in
// OnMouseMove and ends in OnMouseUp.
CEditWidget::CEditWidget(const zu::graphics::CImage& back, const zu::graphics::CImage& cursor,
                         const std::wstring& text, const zu::graphics::CFont* font, const FloatInsets& insets,
                         const IdString& id, uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask | BroadcastOnMouseMove | BroadcastOnMouseUp)
    , m_Font(font)
    , m_Text(text)
    , m_HorzFlags(TextAlignLeft)
    , m_VertFlags(TextAlignMiddle)
    , m_TextInsets(insets)
    , m_EditColors{zu::graphics::Color(255, 255, 255, 255), zu::graphics::Color(64, 64, 64, 255),
                   zu::graphics::Color(192, 192, 192, 255)}
    , m_Back(MakeImagePart(back))
    , m_CursorImage(MakeImagePart(cursor))
{
    zu::misc::Vector<float> size = m_Back->GetSize();
    if (m_Font) {
        // The field grows beyond its back image where the text needs it: a back 100 wide with text
        // 120 wide and insets of 5 on both sides gives 130.
        size.x = std::max(size.x, float(m_Font->GetStringWidth(m_Text.c_str())) + insets.Left + insets.Right);
        size.y = std::max(size.y, float(m_Font->PixHeight()) + insets.Top + insets.Bottom);
    }
    MakeBoxImage(*m_Back);
    m_Back->SetAnchors(kAllAnchors);
    SetSize(size.x, size.y);
    // The back image becomes a child after the field has been sized, so it is given the same size
    // itself.
    m_Back->SetSize(size.x, size.y);
    AddWidget(m_Back);
    AddWidget(m_CursorImage);
    SetCursorPos(0, true);
    // The caret stays hidden until OnFocus shows it.
    m_CursorImage->AddFlags(FlagHidden);
}

// A field made this way has no font, so it draws nothing and its caret stays at index 0 until Load
// gives it a look and text.
CEditWidget::CEditWidget() : CEditWidget(NoImage(), NoImage(), std::wstring(), nullptr, FloatInsets(), IdString(), 0, 0)
{
}

void CEditWidget::SetExcluedSymbols(const wchar_t* symbols)
{
    // A null pointer empties the list.
    ExcludedSymbols() = symbols ? symbols : L"";
}

const std::wstring& CEditWidget::GetExcludedSymbols()
{
    return ExcludedSymbols();
}

void CEditWidget::SetText(const std::wstring& text)
{
    m_Text = text;
    // A limit of 0 means no limit. The text is cut before it goes into the history, so an undone
    // state fits too: with a limit of 5, "abcdefg" is kept as "abcde".
    if (m_MaxChars != 0 && m_Text.size() > m_MaxChars)
        m_Text.resize(m_MaxChars);
    m_History.PushObject(m_Text);
    // The caret keeps its index, held to the new length. The selection is not touched;
    // ClippedSelection holds it to the text when it is next used.
    SetCursorPos(m_CursorPos, true);
    TextChanged();
}

// Takes the two ends in either order. On a text of ten characters, 7 and 3 select 3 to 7; a caret
// at 5 then moves to 7, while one at 3 stays there.
void CEditWidget::SelectText(int first, int second)
{
    const int length = int(m_Text.size());
    first = Clamp(first, 0, length);
    second = Clamp(second, 0, length);
    m_SelStart = std::min(first, second);
    m_SelEnd = std::max(first, second);
    if (m_CursorPos != m_SelStart && m_CursorPos != m_SelEnd)
        SetCursorPos(m_SelEnd, true);
}

void CEditWidget::ClippedSelection(int& start, int& end) const
{
    // The stored ends may lie beyond a text that has become shorter since: 4 to 9 on a text of six
    // characters counts as 4 to 6.
    const int length = int(m_Text.size());
    start = Clamp(m_SelStart, 0, length);
    end = Clamp(m_SelEnd, start, length);
}

// Changes the text and the caret but leaves the stored selection ends and the history alone, so
// callers must collapse the selection and call SetText afterwards, as OnChar and DeleteBackward
// do.
void CEditWidget::EraseSelection()
{
    int start;
    int end;
    ClippedSelection(start, end);
    if (m_CursorPos == end)
        SetCursorPos(start, true);
    m_Text.erase(size_t(start), size_t(end - start));
}

float CEditWidget::ScrollValue(const boost::intrusive_ptr<CScrollWidget>& scroll)
{
    return scroll ? scroll->GetValue() : 0;
}

zu::misc::Rect<int> CEditWidget::CalcTextRenderDestBox() const
{
    // Scrolling moves the box's origin but not its size. At a field width of 200 with insets of 4
    // on both sides, a vertical bar 16 wide and a horizontal scroll of 30, the box starts at x -26
    // and is 176 wide.
    const float barWidth = m_VertScroll ? m_VertScroll->GetSize().x : 0;
    const float barHeight = m_HorzScroll ? m_HorzScroll->GetSize().y : 0;
    const zu::misc::Vector<float>& size = GetSize();
    return zu::misc::Rect<int>(
        zu::misc::TruncateToInt(m_TextInsets.Left - ScrollValue(m_HorzScroll)),
        zu::misc::TruncateToInt(m_TextInsets.Top - ScrollValue(m_VertScroll)),
        zu::misc::TruncateToInt(size.x - m_TextInsets.Right - m_TextInsets.Left - barWidth),
        zu::misc::TruncateToInt(size.y - m_TextInsets.Bottom - m_TextInsets.Top - barHeight));
}

// Gives a caret behind a final line break something to be measured by. For "ab" and a break the
// caret is at 3, which is past the last character, so a second break is appended and has index 3.
std::wstring CEditWidget::MeasuringText() const
{
    const size_t length = m_Text.size();
    if (length > 0 && size_t(m_CursorPos) == length && m_Text[length - 1] == kLineBreak)
        return m_Text + kLineBreak;
    return m_Text;
}

bool CEditWidget::MeasureCaret(int& index, zu::misc::Rect<int>& rect) const
{
    if (!m_Font || m_Text.empty())
        return false;
    // The caret is measured by the character before it, except at the start of the text or of a
    // line, where the character after it is taken. In "ab", break, "cd" a caret at 2 measures
    // index 1, and a caret at 3 measures index 3, so that it shows on the second line.
    if (m_CursorPos == 0)
        index = 0;
    else if (m_Text[size_t(m_CursorPos - 1)] != kLineBreak)
        index = m_CursorPos - 1;
    else
        index = m_CursorPos;
    const std::wstring measured = MeasuringText();
    rect = zu::misc::Rect<int>(0, 0, 0, 0);
    return MeasuringWalker().CalculateCharacterPos(m_Font, measured.c_str(), CalcTextRenderDestBox(), LayoutFlags(),
                                                   0, index, rect);
}

bool CEditWidget::ScrollToCaret(const zu::misc::Rect<int>& rect)
{
    if (!m_HorzScroll && !m_VertScroll)
        return false;
    const zu::misc::Rect<int> box = CalcTextRenderDestBox();
    if (m_HorzScroll)
        ScrollToShow(*m_HorzScroll, m_CursorPos == 0, rect.x, rect.width, box.width);
    if (m_VertScroll)
        ScrollToShow(*m_VertScroll, m_CursorPos == 0, rect.y, rect.height, box.height);
    // True means that a bar exists, not that it moved; the caller measures again in either case.
    return true;
}

void CEditWidget::SetCursorPos(int position, bool scroll)
{
    m_CursorPos = Clamp(position, 0, int(m_Text.size()));
    if (!m_Font) {
        m_CursorImage->SetOffset(0, 0);
        return;
    }
    const zu::misc::Vector<float>& caret = m_CursorImage->GetSize();
    zu::misc::Rect<int> rect(0, 0, 0, 0);
    int index = 0;
    if (m_Text.empty()) {
        // Where the first character typed will start, centred on its line
        // as the caret is beside text; nothing to scroll to.
        rect = zu::graphics::CTextRender::EmptyLinePos(*m_Font, CalcTextRenderDestBox(), LayoutFlags());
    } else {
        MeasureCaret(index, rect);
        // Scrolling shifts the text box, so the rectangle measured before it no longer fits and is
        // taken again.
        if (scroll && ScrollToCaret(rect))
            MeasureCaret(index, rect);
    }
    // The caret stands at the right edge of the character before it, or at the left edge of the
    // one after it. For a character at x 40, 8 wide, and a caret image 2 wide, the offset is 40 +
    // 8 - 1 = 47.
    const bool afterCharacter = m_CursorPos > 0 && index == m_CursorPos - 1;
    m_CursorImage->SetOffset(float(rect.x + (afterCharacter ? rect.width : 0)) - caret.x * 0.5f,
                             float(rect.y + rect.height / 2) - caret.y * 0.5f);
}

// Returns a caret index, not a character index: a hit on the right half of character 4 gives 5, on
// its left half 4. A point that meets no character gives 0.
int CEditWidget::GetCharAt(int x, int y) const
{
    if (!m_Font)
        return 0;
    // The point is made relative to the text box: x 50 with a scroll of 30 and a left inset of 4
    // becomes 76.
    const zu::misc::Vector<int> point(
        x + zu::misc::TruncateToInt(ScrollValue(m_HorzScroll)) - zu::misc::TruncateToInt(m_TextInsets.Left),
        y + zu::misc::TruncateToInt(ScrollValue(m_VertScroll)) - zu::misc::TruncateToInt(m_TextInsets.Top));
    int index = -1;
    bool leftHalf = false;
    bool upperHalf = false;
    MeasuringWalker().HitTest(m_Font, m_Text.c_str(), CalcTextRenderDestBox(), LayoutFlags(), 0, point, false, index,
                              leftHalf, upperHalf);
    if (index < 0 || size_t(index) >= m_Text.size())
        return index < 0 ? 0 : int(m_Text.size());
    // In a multiline field a hit on a line break stays before it, as the index after it would put
    // the caret on the next line.
    if (leftHalf || (m_Multiline && m_Text[size_t(index)] == kLineBreak))
        return index;
    return index + 1;
}

void CEditWidget::TextChanged()
{
    OnTextChanged();
    if (!m_HorzScroll && !m_VertScroll)
        return;
    const zu::misc::Rect<int> box = CalcTextRenderDestBox();
    zu::misc::Vector<int> size(0, 0);
    if (m_Font)
        MeasuringWalker().CalculateTextSize(m_Font, m_Text.c_str(), box, LayoutFlags(), 0, size);
    if (m_HorzScroll) {
        // The position is read before the range changes and set again afterwards, so that an edit
        // keeps the scrolled place.
        const float value = m_HorzScroll->GetValue();
        m_HorzScroll->SetMaxValue(float(size.x));
        m_HorzScroll->SetPageSize(float(box.width));
        m_HorzScroll->SetValue(value);
    }
    if (m_VertScroll) {
        const float value = m_VertScroll->GetValue();
        m_VertScroll->SetMaxValue(float(size.y));
        m_VertScroll->SetPageSize(float(box.height));
        m_VertScroll->SetValue(value);
    }
}

void CEditWidget::OnTextChanged()
{
    TellParent(*this, "text_changed");
}

void CEditWidget::SetEditColors(EditColors slot, const zu::graphics::Color& colour)
{
    // A slot outside the array is ignored.
    if (slot >= 0 && slot < kEditColorCount)
        m_EditColors[slot] = colour;
}

void CEditWidget::SetTextJustification(JustificationH justification)
{
    switch (justification) {
    case JustifyLeft: m_HorzFlags = TextAlignLeft; break;
    case JustifyCenterH: m_HorzFlags = TextAlignCenter; break;
    case JustifyRight: m_HorzFlags = TextAlignRight; break;
    }
}

void CEditWidget::OnFocus(bool focused)
{
    CWidget::OnFocus(focused);
    if (focused) {
        m_CursorImage->RemFlags(FlagHidden);
    } else {
        m_CursorImage->AddFlags(FlagHidden);
        m_Selecting = false;
        // Losing the focus drops the selection but keeps the caret's index.
        SelectText(m_CursorPos, m_CursorPos);
    }
    TellParent(*this, focused ? "got_focus" : "lost_focus");
}

void CEditWidget::OnChildAction(const char* action, CWidget* widget)
{
    CWidget::OnChildAction(action, widget);
    if (IsAction(action, "value_changed") && widget &&
        (widget == m_HorzScroll.get() || widget == m_VertScroll.get()))
        SetCursorPos(m_CursorPos, false);
}

bool CEditWidget::OnChar(wchar_t character, int keyboardState, int, bool)
{
    // Shortcuts come with Control held; their characters are never typed
    // (Control+Shift+A would otherwise type 'A' over the text it selected).
    if (keyboardState & ControlPressed)
        return false;
    if (character == 0 || ExcludedSymbols().find(character) != std::wstring::npos)
        return false;
    zu::graphics::FontGlyph glyph;
    // A character the font has no glyph for is refused; without a font this check is skipped.
    if (m_Font && !m_Font->FindGlyph(character, glyph))
        return false;
    int start;
    int end;
    ClippedSelection(start, end);
    // The limit is checked before the selection goes, so a refused
    // character changes nothing.
    if (m_MaxChars != 0 && m_Text.size() - size_t(end - start) >= m_MaxChars)
        return false;
    if (start != end)
        EraseSelection();
    const int at = std::min(m_CursorPos, int(m_Text.size()));
    m_Text.insert(size_t(at), 1, character);
    SelectText(at + 1, at + 1);
    // Passing the field's own text leaves it as it is, but records the history step and tells the
    // parent.
    SetText(m_Text);
    // TextChanged has given the bars the new text's range by now, so the caret is brought into
    // view once more.
    SetCursorPos(m_CursorPos, true);
    return true;
}

// The end of the selection where the caret stood moves with it and the other end stays. With 3 to
// 7 selected and the caret at 7, Shift and a move to 8 give 3 to 8; a move to 0 gives 0 to 3, with
// the caret now at the start. Without Shift the selection collapses to the caret.
void CEditWidget::ExtendSelection(int keyboardState, int caretBefore, int startBefore)
{
    if (!(keyboardState & ShiftPressed))
        SelectText(m_CursorPos, m_CursorPos);
    else if (caretBefore == startBefore)
        SelectText(m_CursorPos, m_SelEnd);
    else
        SelectText(m_SelStart, m_CursorPos);
}

void CEditWidget::MoveLineUp()
{
    int index = 0;
    zu::misc::Rect<int> rect;
    if (!MeasureCaret(index, rect))
        return;
    // Aims at the middle of the line above. With the caret's line at y 40, a spacing of 4 and a
    // font height of 16 that is 40 - 4 - 8 = 28.
    SetCursorPos(GetCharAt(rect.x + rect.width / 2, rect.y - m_Font->LineSpacing() - m_Font->PixHeight() / 2), true);
}

void CEditWidget::MoveLineDown()
{
    int index = 0;
    zu::misc::Rect<int> rect;
    if (!MeasureCaret(index, rect))
        return;
    const std::wstring measured = MeasuringText();
    zu::misc::Rect<int> last(0, 0, 0, 0);
    MeasuringWalker().CalculateCharacterPos(m_Font, measured.c_str(), CalcTextRenderDestBox(), LayoutFlags(), 0,
                                            int(measured.size()) - 1, last);
    // On the same line as the last measured character there is no line below to aim at, so the
    // caret goes to the end of the text.
    if (rect.y == last.y)
        SetCursorPos(int(m_Text.size()), true);
    else
        SetCursorPos(GetCharAt(rect.x + rect.width / 2, rect.y + m_Font->PixHeight() + m_Font->LineSpacing() +
                                                            m_Font->PixHeight() / 2),
                     true);
}

void CEditWidget::DeleteBackward(bool word)
{
    int start;
    int end;
    ClippedSelection(start, end);
    // A selection is removed by itself, whether or not a word was asked for.
    if (start != end) {
        EraseSelection();
        SelectText(m_CursorPos, m_CursorPos);
        SetText(m_Text);
        return;
    }
    const int caret = std::min(m_CursorPos, int(m_Text.size()));
    if (caret == 0)
        return;
    int from = caret - 1;
    // The word break that stops the search is deleted too: in "one two" with the caret at 7 the
    // search stops at the space, index 3, and "one" remains. The step limit keeps the index from
    // falling below 0.
    if (word)
        for (int step = 0; step < caret - 1 && !IsWordBreak(m_Text[size_t(from)]); ++step)
            --from;
    m_Text.erase(size_t(from), size_t(caret - from));
    // The caret must move before SetText, which keeps whatever index it finds.
    SetCursorPos(from, true);
    SetText(m_Text);
}

void CEditWidget::DeleteForward(bool word)
{
    int start;
    int end;
    ClippedSelection(start, end);
    if (start != end) {
        // With a selection both directions do the same, so the other method does the work.
        DeleteBackward(word);
        return;
    }
    const int length = int(m_Text.size());
    if (m_CursorPos >= length)
        return;
    int count = 1;
    if (word) {
        // The character at the caret goes whatever it is, and the next word break stays: in "one
        // two" a caret at 0 leaves " two", and a caret at 3 leaves "one".
        int stop = m_CursorPos + 1;
        while (stop < length && !IsWordBreak(m_Text[size_t(stop)]))
            ++stop;
        count = stop - m_CursorPos;
    }
    m_Text.erase(size_t(m_CursorPos), size_t(count));
    SetText(m_Text);
}

// Keys that move the caret leave the switch and share ExtendSelection at the end. Editing keys and
// shortcuts return early because they settle the selection themselves. False tells the caller that
// the key was not used.
bool CEditWidget::OnKeyDown(int key, int keyboardState, int platformWord, bool)
{
    const int caretBefore = m_CursorPos;
    const int startBefore = m_SelStart;
    const bool control = (keyboardState & ControlPressed) != 0;
    const int length = int(m_Text.size());
    // Arrow keys start from an empty selection at the caret.
    const auto collapse = [this] {
        if (m_SelStart == m_SelEnd)
            m_SelStart = m_SelEnd = m_CursorPos;
    };
    switch (key) {
    case ZU_LEFT:
    case ZU_RIGHT:
        collapse();
        // SetCursorPos holds the index to the text, so the first and last positions need no check
        // here.
        SetCursorPos(m_CursorPos + (key == ZU_LEFT ? -1 : 1), true);
        break;
    case ZU_UP:
        collapse();
        MoveLineUp();
        break;
    case ZU_DOWN:
        collapse();
        MoveLineDown();
        break;
    case ZU_HOME: {
        if (m_Text.empty())
            return false;
        // The search starts before the caret, so a caret already at the start of its line stays:
        // in "ab", break, "cd" both 5 and 3 lead to 3. At 0 there is nothing to search, and 0 - 1
        // would turn into a huge index.
        const size_t lineBreak = m_CursorPos > 0 ? m_Text.rfind(kLineBreak, size_t(m_CursorPos - 1)) : std::wstring::npos;
        SetCursorPos(lineBreak == std::wstring::npos ? 0 : int(lineBreak) + 1, true);
        break;
    }
    case ZU_END: {
        if (m_Text.empty())
            return false;
        // Stops before the line's break: in "ab", break, "cd" a caret at 1 goes to 2, and one at 4
        // to the end, 5.
        const size_t lineBreak = m_Text.find(kLineBreak, size_t(m_CursorPos));
        SetCursorPos(lineBreak == std::wstring::npos ? length : int(lineBreak), true);
        break;
    }
    case ZU_PGUP: SetCursorPos(0, true); break;
    case ZU_PGDOWN: SetCursorPos(length, true); break;
    case ZU_BACK: DeleteBackward(control); return true;
    case ZU_DELETE: DeleteForward(control); return true;
    case ZU_RETURN:
        // The break goes through the same checks as a typed character, so the length limit, the
        // excluded symbols and the font can refuse it. A one-line field gives up the focus
        // instead.
        if (m_Multiline)
            OnChar(kLineBreak, keyboardState, platformWord, false);
        else if (CBaseWidget* parent = GetParentWidget())
            parent->SetChildFocused(nullptr);
        return true;
    case 'A':
        if (!control)
            return false;
        if (!m_Text.empty()) {
            SelectText(0, length);
            // SelectText would leave a caret at 0 where it is, so it is moved to the end
            // explicitly.
            SetCursorPos(length, true);
        }
        return true;
    case 'Z':
    case 'Y': {
        if (!control)
            return false;
        std::wstring state;
        // The history holds text alone, so the caret keeps its index as far as the restored text
        // allows. The key counts as used even when there is no step left.
        if (key == 'Z' ? m_History.StepBack(state) : m_History.StepForward(state))
            SetText(state);
        return true;
    }
    default: return false;
    }
    ExtendSelection(keyboardState, caretBefore, startBefore);
    return true;
}

bool CEditWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    // A press the base class has handled neither takes the focus nor moves the caret.
    if (CWidget::OnMouseDown(position, button, keyboardState, broadcast))
        return true;
    if (!IsFocused())
        if (CBaseWidget* parent = GetParentWidget())
            parent->SetChildFocused(this);
    m_Selecting = true;
    const int caretBefore = m_CursorPos;
    int startBefore = m_SelStart;
    // An empty selection may have been left behind by the caret, for instance after a deletion, so
    // it is brought to the caret first. A press with Shift at 6 and the caret at 2 then selects 2
    // to 6.
    if (m_SelStart == m_SelEnd)
        m_SelStart = m_SelEnd = startBefore = caretBefore;
    SetCursorPos(GetCharAt(position.x, position.y), true);
    ExtendSelection(keyboardState, caretBefore, startBefore);
    return true;
}

bool CEditWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    if (CWidget::OnMouseMove(position, keyboardState, broadcast))
        return true;
    // A broadcast move may come from outside the field, so it does not choose the cursor. The kind
    // is set on each direct move because the cursor falls back to the pointer before it.
    if (!broadcast)
        g_Cursor::Instance()->SetCursor(CCursor::CursorText);
    if (m_Selecting) {
        const int caretBefore = m_CursorPos;
        // Both values are read anew on each move, so a drag can cross its starting point: from 5
        // to 8 it selects 5 to 8, and going on to 2 it selects 2 to 5.
        const int startBefore = m_SelStart;
        SetCursorPos(GetCharAt(position.x, position.y), true);
        // A drag extends the selection as Shift does.
        ExtendSelection(ShiftPressed, caretBefore, startBefore);
    }
    return false;
}

bool CEditWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                            bool broadcast)
{
    if (CWidget::OnMouseUp(position, button, keyboardState, broadcast))
        return true;
    m_Selecting = false;
    return false;
}

void CEditWidget::CancelPress()
{
    // A cancelled press must end the drag too, or later moves would go on selecting.
    m_Selecting = false;
    CWidget::CancelPress();
}

// Text, limit, multiline and the wish for scroll bars come from the node itself; font, colours,
// insets, images and justification come from its edit template.
void CEditWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    CWidget::Load(node, templates);
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "edit_template");
    IdString font;
    ReadId(look, "font", font);
    m_Font = zu::core::g_FontManager::Instance().GetItem(font.c_str());
    // The text is stored directly, so loading makes no history step and sends no "text_changed".
    m_Text.clear();
    node.GetValue("text", m_Text);
    ReadNumber(node, "max_chars", m_MaxChars);
    if (node.IsValue("multiline"))
        m_Multiline = node.GetValue("multiline") == "true";
    m_VertFlags = m_Multiline ? TextAlignTop : TextAlignMiddle;
    const std::string& justification = look.GetValue("justification");
    // Another value, or none, keeps the justification the field had.
    if (justification == "left")
        m_HorzFlags = TextAlignLeft;
    else if (justification == "right")
        m_HorzFlags = TextAlignRight;
    else if (justification == "center")
        m_HorzFlags = TextAlignCenter;
    const char* const colourKeys[kEditColorCount] = {"color_text", "color_selected_text", "color_selection"};
    for (int slot = 0; slot < kEditColorCount; ++slot) {
        m_EditColors[slot] = kTransparent;
        look.GetValue(colourKeys[slot], m_EditColors[slot]);
    }
    m_TextInsets = ReadInsets(look.GetChild("insets"), m_TextInsets);

    // The parts of construction or of an earlier Load give way to the new ones.
    for (CWidget* part : {static_cast<CWidget*>(m_Back.get()), static_cast<CWidget*>(m_CursorImage.get()),
                          static_cast<CWidget*>(m_HorzScroll.get()), static_cast<CWidget*>(m_VertScroll.get())})
        if (part)
            RemoveWidget(part);
    RemoveDeadWidgets();
    m_HorzScroll.reset();
    m_VertScroll.reset();
    m_CursorImage = MakeImagePart(ReadImage(look, "cursor_image"));
    m_Back = MakeImagePart(ReadImage(look, "back_image"));

    // Loading never makes the field smaller than the size it has at this point; the back image and
    // the text can only enlarge it.
    zu::misc::Vector<float> size(std::max(GetSize().x, m_Back->GetSize().x), std::max(GetSize().y, m_Back->GetSize().y));
    if (m_Font) {
        size.x = std::max(size.x, float(m_Font->GetStringWidth(m_Text.c_str())) + m_TextInsets.Left +
                                      m_TextInsets.Right);
        size.y = std::max(size.y, float(m_Font->PixHeight()) + m_TextInsets.Top + m_TextInsets.Bottom);
    }
    SetSize(size.x, size.y);
    MakeBoxImage(*m_Back);
    m_Back->SetSize(size.x, size.y);
    m_Back->SetAnchors(kAllAnchors);
    AddWidget(m_Back);
    AddWidget(m_CursorImage);

    const auto makeScroll = [&](const char* element, int anchors) {
        const boost::intrusive_ptr<CScrollWidget> scroll(new CScrollWidget());
        scroll->Load(look.GetChild(element), templates);
        scroll->SetValue(0);
        scroll->SetButtonValue(kScrollButtonStep);
        scroll->SetAnchors(anchors);
        return scroll;
    };
    if (node.GetValue("horz_scroll") == "true")
        m_HorzScroll = makeScroll("horizontal_scroll", AnchorLeft | AnchorRight | AnchorBottom);
    if (node.GetValue("vert_scroll") == "true")
        m_VertScroll = makeScroll("vertical_scroll", AnchorRight | AnchorTop | AnchorBottom);
    // Both bars must exist before either is placed, as each leaves the corner free for the other.
    // In a field of 200 by 100 with bars 16 thick, the horizontal one lies at y 84 and is 184
    // wide, the vertical one at x 184 and is 84 high.
    const float barWidth = m_VertScroll ? m_VertScroll->GetSize().x : 0;
    const float barHeight = m_HorzScroll ? m_HorzScroll->GetSize().y : 0;
    if (m_HorzScroll) {
        m_HorzScroll->SetOffset(0, GetSize().y - barHeight);
        m_HorzScroll->SetSize(size.x - barWidth, barHeight);
        AddWidget(m_HorzScroll);
    }
    if (m_VertScroll) {
        m_VertScroll->SetOffset(GetSize().x - barWidth, 0);
        m_VertScroll->SetSize(barWidth, size.y - barHeight);
        AddWidget(m_VertScroll);
    }
    // Comes after the bars, since their thickness narrows the box the caret is measured in.
    SetCursorPos(0, true);
    m_CursorImage->AddFlags(FlagHidden);
}

void CEditWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    if (!m_Font)
        return;
    const zu::misc::Vector<float>& size = GetSize();
    renderer->PushState();
    renderer->SetClipPoly(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, size.x, size.y)));
    CWidget::DoDraw(renderer);
    const float barWidth = m_VertScroll ? m_VertScroll->GetSize().x : 0;
    const float barHeight = m_HorzScroll ? m_HorzScroll->GetSize().y : 0;
    // The base drawing may use the whole field, but the text is clipped to what insets and bars
    // leave. This clip stays put while the text box moves with scrolling, so scrolled-out text
    // does not run over the borders.
    renderer->SetClipPoly(zu::misc::Poly4FromRect(
        zu::misc::Rect<float>(m_TextInsets.Left, m_TextInsets.Top, size.x - m_TextInsets.Right - barWidth - m_TextInsets.Left,
                              size.y - m_TextInsets.Bottom - barHeight - m_TextInsets.Top)));
    int start;
    int end;
    ClippedSelection(start, end);
    const zu::misc::Rect<int> box = CalcTextRenderDestBox();
    // RenderText takes the last selected character, not the end behind it: a selection from 3 to 7
    // is passed as 3 and 6. Without focus or selection, -1 and -1 mark nothing.
    if (IsFocused() && start != end)
        renderer->RenderText(*m_Font, m_Text, box, LayoutFlags(), 0, m_EditColors[EditColorText], kTransparent,
                             m_EditColors[EditColorSelectedText], m_EditColors[EditColorSelection], start, end - 1);
    else
        renderer->RenderText(*m_Font, m_Text, box, LayoutFlags(), 0, m_EditColors[EditColorText], kTransparent,
                             kTransparent, kTransparent, -1, -1);
    renderer->PopState();
}

} // namespace zu::gui
