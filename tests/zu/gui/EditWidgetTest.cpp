// The edit field, driven as the player drives it: key and character records
// through the widget manager to a focused field in the main window. Caret
// moves, selection by Shift and by the mouse, word deletion, the length
// limit, refused characters, multi-line lines, undo and redo, and the
// scroll bar that follows the caret.
#include "zu/gui/EditWidget.h"

#include "KindsTestSupport.h"
#include "WindowTestSupport.h"
#include "support/FakeApplication.h"
#include "zu/core/SystemIntegration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using zu::core::EventInformation;
using zu::gui::CEditWidget;
using zu::misc::Vector;

namespace {

// The font "small": letters advance 6, lines are 8 high with a gap of 2; no
// glyph for the space or punctuation. Text starts 2 in from the left.
const char* const kTemplates =
    "<scroll_template id='flat' vertical='false' thumb_image='states' back_image='frame' top_image='states' "
    "bottom_image='states'/>"
    "<edit_template id='field' font='small' back_image='frame' cursor_image='tip'>"
    "<insets left='2' top='2' right='2' bottom='2'/>"
    "<horizontal_scroll scroll_template='flat'/></edit_template>"
    "<edit_template id='centred' font='small' back_image='frame' cursor_image='tip' justification='center'>"
    "<insets left='2' top='2' right='2' bottom='2'/></edit_template>"
    "<edit_template id='right' font='small' back_image='frame' cursor_image='tip' justification='right'>"
    "<insets left='2' top='2' right='2' bottom='2'/></edit_template>";

// Press sends these as the modifier state ahead of the characters; the tests join them with | for
// shortcuts that need both.
const uint32_t kShift = zu::core::ModifierShift;
const uint32_t kControl = zu::core::ModifierControl;

// The characters the platform sends for the keys without letters.
const std::u16string kLeft = u"\xF702";
const std::u16string kRight = u"\xF703";
const std::u16string kUp = u"\xF700";
const std::u16string kDown = u"\xF701";
const std::u16string kHome = u"\xF729";
const std::u16string kEnd = u"\xF72B";
const std::u16string kPageUp = u"\xF72C";
const std::u16string kPageDown = u"\xF72D";
const std::u16string kBackspace = u"\x7F";
const std::u16string kDelete = u"\xF728";
const std::u16string kReturn = u"\r";

// One press record. The characters may hold several keys, which the field handles one after
// another under the same modifiers: kLeft + kLeft moves the caret twice.
struct Keys
{
    uint32_t modifiers;
    std::u16string characters;
};

// The fixture runs a real widget manager with a main window and a host that fills the 1024 x 768
// view. Load puts a focused field into the host, Press and Mouse turn keys and points into event
// records for the manager, and the field's reports end in m_Host->actions. The view scale is 1, so
// widget coordinates are picture pixels.
class EditWidgetTest : public testing::Test
{
protected:
    // The host and the application are members with their own initialisers, so both exist when
    // this body links them together.
    EditWidgetTest() : m_Main(zu::test::MakeWindow("main"))
    {
        zu::test::GuiResourcesFolder();
        m_Main->AddWidget(m_Host);
        Manager().UpdateView(zu::misc::Rect<float>(0, 0, 1024, 768), Vector<float>(1, 1));
        Manager().SetMainWindow(m_Main);
        Manager().Update();
    }
    // The refused set is static and shared by all edit fields. It is emptied here so that a test
    // which sets it cannot change the next one, even if it stops early.
    ~EditWidgetTest() override { CEditWidget::SetExcluedSymbols(L""); }

    zu::gui::CWidgetManager& Manager() { return m_App.manager; }

    // A field 200 × 40 at the host's origin, focused.
    boost::intrusive_ptr<CEditWidget> Load(const std::string& attributes, const std::wstring& text = L"",
                                           const std::string& look = "field")
    {
        // Attributes go into the tag as they stand, so a text='...' among them is loaded with the
        // field, while the text parameter is set later through SetText.
        const zu::test::Layout layout(kTemplates,
                                      "<edit_widget id='edit' edit_template='" + look + "' " + attributes + "/>");
        const boost::intrusive_ptr<CEditWidget> edit(new CEditWidget());
        edit->Load(layout.Node(), layout.Templates());
        edit->SetSize(200, 40);
        m_Host->AddWidget(edit);
        // The field must already be a child of the host when it is given the focus; without the
        // focus the keys would not reach it.
        m_Host->SetChildFocused(edit.get());
        // An empty text is skipped, so it does not wipe out a text loaded from the attributes.
        if (!text.empty())
            edit->SetText(text);
        // Reports caused by adding, focusing and filling the field are dropped here.
        m_Host->actions.clear();
        return edit;
    }

    void Send(EventInformation record) { Manager().HandleEvent(record); }

    // The modifiers travel in a record of their own, which must come before the key because the
    // key record does not carry them. Each call sends its full modifier state, so a Shift from the
    // previous press does not linger.
    void Press(const Keys& keys)
    {
        EventInformation modifiers;
        modifiers.m_Type = zu::core::EventFlagsChanged;
        modifiers.m_Event.m_ModifierFlags = keys.modifiers;
        Send(modifiers);
        EventInformation press;
        press.m_Type = zu::core::EventKeyDown;
        press.m_Event.m_CharactersIgnoringModifiers = keys.characters;
        Send(press);
    }

    // A mouse event at a point of the picture (top-left origin).
    void Mouse(uint32_t type, int x, int y, uint32_t modifiers = 0)
    {
        // With no characters this only sets the modifier state and types nothing.
        Press(Keys{modifiers, u""});
        EventInformation record;
        record.m_Type = type;
        // Event records count y from the bottom of the window, so a picture y of 20 becomes 748.
        record.m_Event.m_LocationInWindow = Vector<float>(float(x), float(768 - y));
        Send(record);
    }

    // The x of a point in the left half of character i of a left-aligned line.
    static int LeftHalfOf(int index) { return 2 + 6 * index + 1; }

    // Declared first and so destroyed last: the manager inside it outlives the main window and the
    // host.
    zu::test::FakeApplication m_App;
    zu::test::ProbeWindowPtr m_Main;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 1024, 768);
};

// Each row plays its presses on a fresh field. Word deletion backward takes the break as well, so
// "ab cd" becomes "ab", while forward it stops before the break and leaves " cd". The first
// recorded state is the one after the first edit: undoing "ab" three times ends at "a", not at an
// empty text.
TEST_F(EditWidgetTest, KeysAndCharactersEditTheText)
{
    const struct
    {
        const char* what;
        std::string attributes;
        // Set through SetText after loading. The rows that need the caret at the end of this text
        // start with a Page Down.
        std::wstring start;
        std::vector<Keys> keys;
        std::wstring text;
        // Undo and redo do not always leave the caret at the end of the text: after "ab" is undone
        // and redone it stands at 1.
        int caret;
        // -1: not looked at.
        int selectionStart;
        // Start and end are in text order whichever way the selection grew, and the caret is at
        // the end that moved. Two Shift-Lefts from 5 give 3 to 5 with the caret at 3; Page Up and
        // then Shift-Page Down give 0 to 5 with the caret at 5.
        int selectionEnd;
    } cases[] = {
        {"typing", "", L"", {{0, u"hello"}}, L"hello", 5, 5, 5},
        {"left twice", "", L"", {{0, u"hello"}, {0, kLeft + kLeft}}, L"hello", 3, 3, 3},
        {"right past the end", "", L"", {{0, u"hello"}, {0, kRight}}, L"hello", 5, 5, 5},
        {"shift-left twice", "", L"", {{0, u"hello"}, {kShift, kLeft + kLeft}}, L"hello", 3, 3, 5},
        {"then shift-right", "", L"", {{0, u"hello"}, {kShift, kLeft + kLeft}, {kShift, kRight}}, L"hello", 4, 4, 5},
        {"a move without shift drops the selection", "", L"", {{0, u"hello"}, {kShift, kLeft + kLeft}, {0, kLeft}},
         L"hello", 2, 2, 2},
        {"typing over a selection", "", L"", {{0, u"hello"}, {kShift, kLeft + kLeft}, {0, u"X"}}, L"helX", 4, 4, 4},
        {"home", "", L"", {{0, u"hello"}, {0, kHome}}, L"hello", 0, 0, 0},
        {"end", "", L"", {{0, u"hello"}, {0, kHome + kRight}, {0, kEnd}}, L"hello", 5, 5, 5},
        {"page up, shift-page down", "", L"", {{0, u"hello"}, {0, kPageUp}, {kShift, kPageDown}}, L"hello", 5, 0, 5},
        {"backspace", "", L"", {{0, u"hello"}, {0, kBackspace}}, L"hell", 4, -1, -1},
        {"delete", "", L"", {{0, u"hello"}, {0, kHome + kDelete}}, L"ello", 0, -1, -1},
        {"backspace takes the selection", "", L"", {{0, u"hello"}, {kShift, kLeft + kLeft}, {0, kBackspace}},
         L"hel", 3, 3, 3},
        {"control-shift-A selects all and types nothing", "", L"", {{0, u"hello"}, {kControl | kShift, u"A"}},
         L"hello", 5, 0, 5},
        {"control-A without shift is a plain letter key", "", L"", {{0, u"ab"}, {kControl, u"a"}}, L"ab", 2, 2, 2},
        {"control-backspace stops at a space", "", L"ab cd", {{0, kPageDown}, {kControl, kBackspace}}, L"ab", 2, -1,
         -1},
        {"control-backspace without a break", "", L"abcd", {{0, kPageDown}, {kControl, kBackspace}}, L"", 0, -1, -1},
        {"control-delete stops before a space", "", L"ab cd", {{kControl, kDelete}}, L" cd", 0, -1, -1},
        {"control-delete to the end", "", L" cd", {{kControl, kDelete}}, L"", 0, -1, -1},
        {"the limit refuses", "max_chars='3'", L"", {{0, u"abcd"}}, L"abc", 3, 3, 3},
        {"the limit lets a selection be replaced", "max_chars='3'", L"",
         {{0, u"abc"}, {kControl | kShift, u"A"}, {0, u"x"}}, L"x", 1, 1, 1},
        {"the limit refuses before erasing", "max_chars='3' text='abcd'", L"",
         {{0, kPageDown}, {kShift, kLeft}, {0, u"x"}}, L"abcd", 3, 3, 4},
        {"undo typing", "", L"", {{0, u"ab"}, {kControl | kShift, u"Z"}}, L"a", 1, -1, -1},
        {"redo typing", "", L"", {{0, u"ab"}, {kControl | kShift, u"Z"}, {kControl | kShift, u"Y"}}, L"ab", 1, -1, -1},
        {"undo past the first state does nothing more", "", L"",
         {{0, u"ab"}, {kControl | kShift, u"ZZZ"}}, L"a", 1, -1, -1},
        {"undo a deletion", "", L"", {{0, u"abc"}, {0, kBackspace}, {kControl | kShift, u"Z"}}, L"abc", 2, -1, -1},
        {"undo and redo a replacement", "", L"",
         {{0, u"abc"}, {kShift, kLeft}, {0, u"X"}, {kControl | kShift, u"Z"}}, L"abc", 3, -1, -1},
        {"redo a replacement", "", L"",
         {{0, u"abc"}, {kShift, kLeft}, {0, u"X"}, {kControl | kShift, u"ZY"}}, L"abX", 3, -1, -1},
        {"undo a word deletion", "", L"ab cd", {{0, kPageDown}, {kControl, kBackspace}, {kControl | kShift, u"Z"}},
         L"ab cd", 2, -1, -1},
        {"typing after an undo stays within the text", "", L"",
         {{0, u"abcd"}, {0, kHome}, {kShift, kRight + kRight + kRight + kRight}, {kControl | kShift, u"Z"},
          {0, u"X"}},
         L"X", 1, 1, 1},
        {"multi-line up", "multiline='true'", L"ab\ncd", {{0, kPageDown}, {0, kUp}}, L"ab\ncd", 2, 2, 2},
        {"multi-line down", "multiline='true'", L"ab\ncd", {{0, kRight + kRight}, {0, kDown}}, L"ab\ncd", 5, 5, 5},
        {"down on the last line goes to the end", "multiline='true'", L"ab\ncd",
         {{0, kPageDown + kLeft}, {0, kDown}}, L"ab\ncd", 5, 5, 5},
        {"shift-up selects back a line", "multiline='true'", L"ab\ncd", {{0, kPageDown}, {kShift, kUp}},
         L"ab\ncd", 2, 2, 5},
        {"home on the second line", "multiline='true'", L"\nab", {{0, kPageDown}, {0, kHome}}, L"\nab", 1, 1, 1},
        {"home on the first line", "multiline='true'", L"\nab", {{0, kHome}}, L"\nab", 0, 0, 0},
        {"end stops before the line break", "multiline='true'", L"ab\ncd", {{0, kEnd}}, L"ab\ncd", 2, 2, 2},
        {"down at the very end after a line break", "multiline='true'", L"ab\n", {{0, kPageDown}, {0, kDown + kUp}},
         L"ab\n", 0, -1, -1},
        {"return breaks the line", "multiline='true'", L"", {{0, u"ab"}, {0, kReturn}, {0, u"c"}}, L"ab\nc", 4, 4, 4},
    };
    for (const auto& c : cases) {
        // The field of the previous row goes first, so the host holds only the one under test.
        m_Host->RemoveAllWidgets();
        const auto edit = Load(c.attributes, c.start);
        for (const Keys& keys : c.keys)
            Press(keys);
        EXPECT_EQ(edit->GetText(), c.text) << c.what;
        EXPECT_EQ(edit->GetCursorPos(), c.caret) << c.what;
        // Only the start is tested for -1, so a row that skips the selection has to set both to
        // -1.
        if (c.selectionStart >= 0) {
            EXPECT_EQ(edit->GetSelectionStart(), c.selectionStart) << c.what;
            EXPECT_EQ(edit->GetSelectionEnd(), c.selectionEnd) << c.what;
        }
    }
}

TEST_F(EditWidgetTest, ARefusedEditChangesNothingAndReportsNothing)
{
    // The limit does not cut a loaded text: the field starts with 4 characters although it allows
    // 3.
    const auto edit = Load("max_chars='3' text='abcd'");
    EXPECT_TRUE(edit->GetHistory().GetStates().empty()) << "loaded text is not recorded";
    Press({0, kPageDown});
    // This selects the "d". Replacing it would give 4 - 1 + 1 = 4 characters, still over 3, so the
    // edit is refused, and it must be refused before the "d" is erased.
    Press({kShift, kLeft});
    // The caret moves above may have reported something; only the refused key is of interest.
    m_Host->actions.clear();
    Press({0, u"x"});
    EXPECT_EQ(edit->GetText(), L"abcd");
    EXPECT_TRUE(m_Host->actions.empty());
    EXPECT_TRUE(edit->GetHistory().GetStates().empty());

    CEditWidget::SetExcluedSymbols(L"x");
    // The new field takes the focus from the first one, so the keys below go to it.
    const auto open = Load("");
    Press({0, u"xyx"});
    EXPECT_EQ(open->GetText(), L"y");
    std::wstring symbols = L"y";
    CEditWidget::SetExcluedSymbols(symbols.c_str());
    // The buffer handed over is overwritten on purpose. A field that kept the pointer would now
    // refuse "q" and take "y", giving "yy"; with its own copy it refuses "y" and takes "q", giving
    // "yq".
    symbols = L"q";
    Press({0, u"yq"});
    EXPECT_EQ(open->GetText(), L"yq") << "the field keeps its own copy of the set";
    // The set holds only "y" now, so it is the missing glyph in the font "small" that keeps this
    // character out.
    Press({0, u"!"});
    EXPECT_EQ(open->GetText(), L"yq") << "the font cannot draw it";
    // Called directly, because the return value is what tells that the character was refused.
    EXPECT_FALSE(open->OnChar(0, 0, 0, false)) << "the character 0 is always refused";
}

TEST_F(EditWidgetTest, FocusShowsTheCaretAndReturnGivesItUp)
{
    const auto edit = Load("");
    // Load has already focused the field, so the caret must be visible before any key.
    EXPECT_FALSE(edit->GetCaret()->GetFlags() & zu::gui::CBaseWidget::FlagHidden);
    Press({0, u"ab"});
    // One report for each character typed. They are counted by name, so other actions in the list
    // do not disturb the check.
    EXPECT_EQ(std::count(m_Host->actions.begin(), m_Host->actions.end(), "text_changed:edit"), 2);
    m_Host->actions.clear();
    // In a single-line field Return gives up the focus; the multi-line row of the table above gets
    // a line break from the same key.
    Press({0, kReturn});
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_TRUE(edit->GetCaret()->GetFlags() & zu::gui::CBaseWidget::FlagHidden);
    // Comparing the whole list also shows that Return did not report a change of the text.
    EXPECT_EQ(m_Host->actions, std::vector<std::string>{"lost_focus:edit"});
    Press({0, u"c"});
    EXPECT_EQ(edit->GetText(), L"ab") << "keys go to the focused widget only";

    // The point is x 9, in the left half of the second letter, so the caret lands before it, at 1.
    Mouse(zu::core::EventLeftMouseDown, LeftHalfOf(1), 20);
    Mouse(zu::core::EventLeftMouseUp, LeftHalfOf(1), 20);
    EXPECT_TRUE(edit->IsFocused()) << "a click takes the focus back";
    EXPECT_EQ(edit->GetCursorPos(), 1);
}

TEST_F(EditWidgetTest, TheMouseSelectsByDraggingAndWithShift)
{
    const auto edit = Load("", L"abcdefgh");
    // The press fixes one end of the selection at 2, and the drag then moves the other end along
    // with the caret.
    Mouse(zu::core::EventLeftMouseDown, LeftHalfOf(2), 20);
    EXPECT_EQ(edit->GetCursorPos(), 2);
    Mouse(zu::core::EventLeftMouseDragged, LeftHalfOf(6), 20);
    EXPECT_EQ(edit->GetSelectionStart(), 2);
    EXPECT_EQ(edit->GetSelectionEnd(), 6);
    EXPECT_EQ(edit->GetCursorPos(), 6);
    // The release is far outside the 200 x 40 field and must still reach it. Otherwise the move
    // after it would stretch the selection to 7.
    Mouse(zu::core::EventLeftMouseUp, 600, 600);
    Mouse(zu::core::EventMouseMoved, LeftHalfOf(7), 20);
    EXPECT_EQ(edit->GetSelectionEnd(), 6) << "a release anywhere ends the drag";

    // Mouse records carry no keyboard state: a shift-click comes straight.
    EXPECT_TRUE(edit->OnMouseDown(Vector<int>(LeftHalfOf(4), 20), zu::gui::CBaseWidget::LeftButton,
                                  zu::gui::CBaseWidget::ShiftPressed, false));
    // The direct press needs its own release, so that the next steps do not start in the middle of
    // a drag.
    edit->OnMouseUp(Vector<int>(LeftHalfOf(4), 20), zu::gui::CBaseWidget::LeftButton, 0, false);
    // The selection was 2 to 6 with the caret at 6. The Shift press moves the caret's end to 4 and
    // leaves 2 in place.
    EXPECT_EQ(edit->GetSelectionStart(), 2) << "shift keeps the far end";
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
    // The x is 21 + 4 = 25. Character 3 covers 20 to 26 with its middle at 23, so the caret goes
    // after it. Without Shift the press also drops the selection.
    Mouse(zu::core::EventLeftMouseDown, LeftHalfOf(3) + 4, 20);
    EXPECT_EQ(edit->GetCursorPos(), 4) << "the right half of a character puts the caret after it";
    EXPECT_EQ(edit->GetSelectionStart(), edit->GetSelectionEnd());
}

// The caret (12 × 12) is centred on the line it stands on, at the edge of
// its character; in an empty field it stands where the first character
// typed will start. The text rectangle is 196 × 36 at (2, 2); a single line
// is centred in it, its 8 pixels from y 15.
TEST_F(EditWidgetTest, TheCaretStandsCentredOnItsLine)
{
    const struct
    {
        const char* what;
        std::string look;
        std::string attributes;
        std::wstring text;
        // The x is the text's edge: 2 + 2 * 6 = 14 after "ab", 2 + 196 / 2 = 100 when centred, 2 +
        // 196 = 198 when aligned right. The y is the middle of an 8 pixel line: 15 + 4 = 19 for a
        // single line, 2 + 4 = 6 for the first of several.
        Vector<float> centre;
    } cases[] = {
        {"after the text of a single line", "field", "", L"ab", {14, 19}},
        {"an empty single line", "field", "", L"", {2, 19}},
        {"an empty multi-line field, on its first line", "field", "multiline='true'", L"", {2, 6}},
        {"an empty centred line", "centred", "", L"", {100, 19}},
        {"an empty line aligned right", "right", "", L"", {198, 19}},
    };
    for (const auto& c : cases) {
        m_Host->RemoveAllWidgets();
        const auto edit = Load(c.attributes, c.text, c.look);
        // Placed again in the size Load did not know.
        edit->SetCursorPos(int(c.text.size()), true);
        const auto& caret = *edit->GetCaret();
        // The offset is the caret's top-left corner, so half of its size is added. For a centre of
        // (14, 19) the 12 x 12 caret sits at (8, 13).
        EXPECT_EQ(caret.GetOffset() + caret.GetSize() * 0.5f, c.centre) << c.what;
    }
}

TEST_F(EditWidgetTest, TheHorizontalBarFollowsTheCaret)
{
    // The bar needs both this attribute and the horizontal_scroll entry that the template "field"
    // has.
    const auto edit = Load("horz_scroll='true'");
    const auto& bar = edit->GetHorzScroll();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetOffset().y, 40 - bar->GetSize().y) << "along the bottom edge";
    // The field's 200 less the insets of 2 on either side.
    const int width = edit->CalcTextRenderDestBox().width;
    EXPECT_EQ(width, 196);
    // Fifty letters of 6 pixels make a line of 300, wider than the 196 that show.
    Press({0, std::u16string(50, u'w')});
    EXPECT_EQ(bar->GetMaxValue(), 300) << "counted in pixels";
    EXPECT_EQ(bar->GetPageSize(), 196);
    EXPECT_EQ(bar->GetValue(), 300 - 196) << "as far as the caret needs, held at the end of the range";
    // The view has moved by 104 pixels, so its left edge at x 2 shows pixel 104 of the line.
    // Character 17 covers 102 to 108.
    EXPECT_EQ(edit->GetCharAt(2, 12), 17) << "hit tests see the moved text";
    // The caret returns to the start of the line and the bar has to follow it all the way back.
    Press({0, kHome});
    EXPECT_EQ(bar->GetValue(), 0);
}

} // namespace
