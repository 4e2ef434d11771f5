#pragma once
// The quest engine's game cursor: the item the player carries on the mouse,
// drawn at the mouse over an optional underlay image, and the hint text that
// names what lies under the mouse. It draws beside the framework's mouse
// cursor, which keeps its own image. Scripts set the carried object, the
// images, offsets, font and work area and call Draw while drawing; the
// level sets the hint for the hovered object; the scene widget clears the
// drag flag at every click on an object.
//
// A carried group shows one of its states: "__cur" when it has one, else
// "__inv", else its first visible state, else its first (the inventory box
// prefers "__inv", so an item can look one way in the box and another on
// the cursor). Both are held by counted references, so a carried object
// lives while it is carried, whoever else lets it go. Main thread only.
#include "qe/BaseSceneObject.h"
#include "zu/graphics/Image.h"

#include <boost/intrusive_ptr.hpp>
#include <loki/Singleton.h>

#include <string>

namespace zu::graphics {
class CFont;
}

namespace qe {

class CSceneObject;

class CCursor : public zu::misc::CRefCountedObj
{
public:
    typedef zu::misc::Vector<float> Vector;

    CCursor();
    ~CCursor() override;
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Carries the object (null: nothing) and chooses the state shown. A
    // group without states keeps the state shown before.
    void SetCursorObject(CBaseSceneObject* object);
    CBaseSceneObject* GetCursorObject() const { return m_Object.get(); }
    // What is drawn: the carried object or one state of a carried group.
    CSceneObject* GetShownObject() const { return m_ShownObject.get(); }
    // Drops the carried object; with resetHints, or while the object hint
    // flag is set, also shows hints again and empties the text.
    void ClearCursor(bool resetHints);

    // The underlay under a carried object: the texture, re-initialised.
    void SetPreObject(const IdString& textureId);
    void SetPreObjectOffset(Vector offset) { m_PreObjectOffset = offset; }
    void SetObjectOffset(Vector offset) { m_ObjectOffset = offset; }
    // The side of the square box the carried object is fitted into.
    void SetObjectWidth(float width) { m_ObjectWidth = width; }
    // Stored for scripts; drawing does not use it.
    void SetCursorObjectScale(Vector scale) { m_ObjectScale = scale; }
    // With the offset, the area whose right edge bounds the hint.
    void SetWorkAreaSize(const Vector& size) { m_WorkAreaSize = size; }
    void SetWorkAreaOffset(const Vector& offset) { m_WorkAreaOffset = offset; }
    void SetHintOffset(Vector offset) { m_HintOffset = offset; }
    Vector GetHintOffset() const { return m_HintOffset; }

    // The text with its string-table references expanded; kept as it is
    // while an object is carried and the object hint flag is set.
    void SetHintText(const std::wstring& text, bool unused);
    std::wstring GetHintText() const { return m_HintText; }
    // The font manager's font with that id; none hides the hint.
    void SetHintFont(const IdString& fontId);
    void SetShowHints(bool show) { m_ShowHints = show; }
    bool GetShowHints() const { return m_ShowHints; }
    void SetDisableHints(bool disable) { m_DisableHints = disable; }
    bool GetDisableHints() const { return m_DisableHints; }
    void SetIsDrag(bool drag) { m_IsDrag = drag; }
    bool GetIsDrag() const { return m_IsDrag; }
    // While set and an object is carried, hover hints leave the text alone.
    void ShowCursorObjectHint(bool show) { m_ObjectHint = show; }

    // The underlay and the carried object at the mouse, then the hint.
    void Draw(zu::graphics::CRenderer* renderer) const;

private:
    boost::intrusive_ptr<CBaseSceneObject> m_Object;
    boost::intrusive_ptr<CSceneObject> m_ShownObject;
    Vector m_WorkAreaSize{1024, 768};
    Vector m_WorkAreaOffset{0, 0};
    Vector m_HintOffset{10, 10};
    bool m_IsDrag = false;
    bool m_ShowHints = true;
    bool m_DisableHints = false;
    bool m_ObjectHint = false;
    std::wstring m_HintText;
    const zu::graphics::CFont* m_HintFont = nullptr; // the font manager's
    Vector m_ObjectScale{1, 1};
    Vector m_ObjectOffset{0, 0};
    Vector m_PreObjectOffset{0, 0};
    zu::graphics::CImage m_PreObject;
    float m_ObjectWidth = 100;
};

// The engine's cursor, created on first use and never destroyed.
typedef Loki::SingletonHolder<CCursor, Loki::CreateUsingNew, Loki::NoDestroy> g_Cursor;

} // namespace qe
