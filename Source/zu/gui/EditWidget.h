#pragma once
// The text entry field, single-line or multi-line, drawn in a bitmap font
// over a background image: a caret image shown while the field has the
// keyboard focus, a selection made with Shift and the keys or by dragging,
// optional scroll bars that follow the caret, a length limit, a class-wide
// set of refused characters, a check that the font can draw each typed
// character, and an undo history stepped with Control+Z and Control+Y.
// It tells its parent "text_changed", "got_focus" and "lost_focus".
// Layouts create it with the tag "edit_widget".
//
// Positions are character indices: the caret stands before its character,
// and the selection is [start, end). Line breaks are the character 10. The
// scroll bars count in pixels: their values are how far the text is moved
// left and up.
#include "zu/graphics/Color.h"
#include "zu/graphics/Image.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Insets.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ScrollWidget.h"
#include "zu/gui/Widget.h"
#include "zu/misc/ObjectStateHistory.h"
#include "zu/misc/Rect.h"

#include <boost/intrusive_ptr.hpp>
#include <deque>
#include <string>

namespace zu::graphics {
class CFont;
}

namespace zu::gui {

class CEditWidget : public CWidget
{
public:
    // Of a fixed type, as scripts pass any number for it.
    enum EditColors : int
    {
        EditColorText = 0,
        EditColorSelectedText = 1,
        EditColorSelection = 2,
    };
    static constexpr int kEditColorCount = 3;
    // States the undo history keeps besides the current one.
    static constexpr unsigned kHistoryLength = 40;

    // The field always hears mouse moves and releases in the broadcast
    // pass, so a selecting drag follows the mouse anywhere. Its size is the
    // background's, grown to the text and the font's height within the insets.
    CEditWidget(const zu::graphics::CImage& back, const zu::graphics::CImage& cursor, const std::wstring& text,
                const zu::graphics::CFont* font, const FloatInsets& insets, const IdString& id, uint32_t layer,
                int broadcastMask);
    // No images, text or font: the form layouts create.
    CEditWidget();

    // Cut to the length limit, recorded in the history, reported. The
    // selection stays as it is (it is used only up to the end of the text).
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_Text; }
    // Both ends held within the text; the caret moves to the larger end
    // when it stands at neither.
    void SelectText(int first, int second);
    int GetSelectionStart() const { return m_SelStart; }
    int GetSelectionEnd() const { return m_SelEnd; }
    // Places the caret; with scroll, the scroll bars bring it into view.
    void SetCursorPos(int position, bool scroll);
    int GetCursorPos() const { return m_CursorPos; }
    // The caret position for a point in the field's coordinates.
    int GetCharAt(int x, int y) const;
    // Where the text is laid out: inside the insets and left of and above
    // the scroll bars, moved by their values.
    zu::misc::Rect<int> CalcTextRenderDestBox() const;
    // Reports the change, then fits the scroll bars' ranges to the text.
    void TextChanged();
    // Tells the parent "text_changed".
    virtual void OnTextChanged();

    void SetEditColors(EditColors slot, const zu::graphics::Color& colour);
    const zu::graphics::Color& GetEditColor(EditColors slot) const { return m_EditColors[slot]; }
    void SetTextJustification(JustificationH justification);
    // 0: no limit. The current text is not cut.
    void SetMaxChars(unsigned long count) { m_MaxChars = static_cast<unsigned>(count); }
    unsigned GetMaxChars() const { return m_MaxChars; }
    bool IsMultiline() const { return m_Multiline; }
    const zu::graphics::CFont* GetFont() const { return m_Font; }
    const zu::misc::CObjectStateHistory<std::wstring>& GetHistory() const { return m_History; }
    const boost::intrusive_ptr<CImageWidget>& GetCaret() const { return m_CursorImage; }
    const boost::intrusive_ptr<CImageWidget>& GetBackground() const { return m_Back; }
    const boost::intrusive_ptr<CScrollWidget>& GetHorzScroll() const { return m_HorzScroll; }
    const boost::intrusive_ptr<CScrollWidget>& GetVertScroll() const { return m_VertScroll; }

    // Class-wide. The clipboard switch is stored for the game layer; the
    // field has no clipboard commands.
    static void ShouldInteractWithClipboard(bool interact) { m_ShouldInteractWithClipboard = interact; }
    static bool IsInteractingWithClipboard() { return m_ShouldInteractWithClipboard; }
    // The characters no field accepts; the text is copied, null clears it.
    static void SetExcluedSymbols(const wchar_t* symbols);
    static const std::wstring& GetExcludedSymbols();

    // The scroll bars' "value_changed" moves the caret with the text.
    void OnChildAction(const char* action, CWidget* widget) override;
    // Types the character at the caret, over the selection.
    bool OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast) override;
    // Caret moves, selection, deletion, Return, select all, undo and redo.
    bool OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // Takes the focus and places the caret; with Shift, extends the selection.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    // A selection under way keeps what it has come to.
    void CancelPress() override;
    // The look from the "edit_template", text, limit and kind from the node.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // Nothing without a font; else the parts, then the text and selection.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    // Shows the caret while focused; losing the focus ends a selection.
    void OnFocus(bool focused) override;

private:
    // The selection held within the text: a shorter text set since (by
    // undo, redo or a caller) leaves it reaching past the end.
    void ClippedSelection(int& start, int& end) const;
    // Erases the selection; the caret goes to its start when at its end.
    void EraseSelection();
    // The selection rule after a caret move: without Shift the selection
    // collapses at the caret; with it the end away from the caret stays.
    void ExtendSelection(int keyboardState, int caretBefore, int startBefore);
    // Where the caret is measured (see SetCursorPos) and that character's
    // rectangle; false without a font or when the walker refuses.
    bool MeasureCaret(int& index, zu::misc::Rect<int>& rect) const;
    // Moves the scroll bars so that the caret's character rectangle shows;
    // false when the field has no bar to move.
    bool ScrollToCaret(const zu::misc::Rect<int>& rect);
    // The text the caret is measured in: a line break appended when the
    // caret stands at the very end right after one.
    std::wstring MeasuringText() const;
    unsigned LayoutFlags() const { return m_VertFlags | m_HorzFlags; }
    void MoveLineUp();
    void MoveLineDown();
    void DeleteBackward(bool word);
    void DeleteForward(bool word);
    // The scroll bar's value, 0 without it.
    static float ScrollValue(const boost::intrusive_ptr<CScrollWidget>& scroll);

    zu::misc::CObjectStateHistory<std::wstring> m_History{kHistoryLength};
    const zu::graphics::CFont* m_Font;
    std::wstring m_Text;
    unsigned m_HorzFlags;
    unsigned m_VertFlags;
    FloatInsets m_TextInsets;
    unsigned m_MaxChars = 0;
    zu::graphics::Color m_EditColors[kEditColorCount];
    boost::intrusive_ptr<CImageWidget> m_Back;
    boost::intrusive_ptr<CImageWidget> m_CursorImage;
    boost::intrusive_ptr<CScrollWidget> m_HorzScroll;
    boost::intrusive_ptr<CScrollWidget> m_VertScroll;
    bool m_Multiline = false;
    int m_CursorPos = 0;
    int m_SelStart = 0;
    int m_SelEnd = 0;
    bool m_Selecting = false;

    static bool m_ShouldInteractWithClipboard;
};

} // namespace zu::gui
