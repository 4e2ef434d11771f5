#pragma once
// The mouse cursor the player sees over the window: a custom image that the
// renderer draws above the whole picture, or the system cursor of the
// matching kind.
//
// Widgets choose the kind while they handle mouse moves: the widget manager
// hands the cursor every move first (OnMouseMove), so the kind falls back
// to the pointer and a widget under the mouse can ask for its own in its
// move handler. The application applies the choice at the end of its
// update (ApplyCursor, while the mouse is over the window) and draws the
// custom image at the end of its drawing (Draw, while active).
#include "zu/graphics/Image.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/Vector.h"

#include <map>

namespace zu::graphics {
class CRenderer;
class CTexture;
}

namespace zu::gui {

class CCursor
{
public:
    // A fixed underlying type: scripts may store any number as the kind, and
    // a value outside the kinds must still be a valid Cursors.
    enum Cursors : int
    {
        CursorPointer = 0,
        CursorHand = 1,
        CursorText = 2,
        CursorHourglass = 3,
        CursorCustom = 4,
        CursorNone = 5,
    };

    void SetCursor(Cursors kind) { m_Kind = kind; }
    Cursors GetCursor() const { return m_Kind; }
    // Kind CursorCustom, drawn with this texture.
    void SetCustomCursor(const zu::graphics::CTexture* texture);
    // A hidden cursor is not drawn and keeps its kind against mouse moves;
    // the system cursor is not affected.
    void HideCursor(bool hidden) { m_Hidden = hidden; }
    bool IsHidden() const { return m_Hidden; }
    // Images in place of the system cursor; switching on loads the images
    // of the textures known by then.
    void EnableCustomCursors(bool enable);
    bool IsCustomCursorsEnabled() const { return m_CustomCursorsOn; }
    // Makes the images still missing, from the textures "gui_cursors_pointer",
    // "gui_cursors_hand", "gui_cursors_text" and "gui_cursors_hourglass",
    // each centred on the mouse; images made before stay. Run again once
    // more textures are known.
    void InitCustomCursors();
    // Unless hidden the kind becomes the pointer; the position is stored either way.
    void OnMouseMove(const zu::misc::Vector<int>& position);
    // The last position the widget manager gave, in GUI coordinates.
    zu::misc::Vector<int> GetPosition() const { return m_Position; }

    // Once a frame: with custom cursors, hides the system cursor and picks
    // the kind's image (nothing while the application is inactive, which
    // shows the system cursor itself); without, shows the system cursor of
    // the kind.
    void ApplyCursor();
    void OnSetCursor() { ApplyCursor(); }
    // Draws the picked image centred on the real mouse position, held to
    // the letterboxed picture.
    void Draw(zu::graphics::CRenderer* renderer) const;

private:
    // The image's centre on its rectangle's origin.
    static void Centre(zu::graphics::CImage& image);

    Cursors m_Kind = CursorNone;
    zu::graphics::CImage* m_CurrentImage = nullptr;
    bool m_Hidden = false;
    bool m_CustomCursorsOn = false;
    std::map<Cursors, zu::graphics::CImage> m_Images;
    // A script's texture may end before the cursor lets it go.
    zu::misc::CLifeLink<const zu::graphics::CTexture> m_CustomTexture;
    zu::misc::Vector<int> m_Position;
};

// The one cursor, created on first use and never destroyed.
class g_Cursor
{
public:
    static CCursor* Instance();
};

} // namespace zu::gui
