/*
 * Draws a scene object at the mouse, over a backing texture, and a hint text near it. The setters
 * choose what is shown; Draw reads the mouse afresh on each call and converts it from window
 * pixels to the renderer's source coordinates before placing anything. m_Object is what the caller
 * handed over, while m_ShownObject is the drawable object picked from it, for a group one of its
 * states. The hint needs no object, but an object can lock its text while m_ObjectHint is set.
 */
#include "qe/Cursor.h"

#include "qe/SceneGroup.h"
#include "qe/SceneObject.h"
#include "zu/core/FontManager.h"
#include "zu/core/SystemIntegration.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/StringTable.h"

#include <algorithm>

namespace qe {

namespace {

const zu::graphics::Color kHintColour(255, 255, 255, 255);
const zu::graphics::Color kNoBackground(0, 0, 0, 0);

// The mouse in the window's client coordinates; (0, 0) while no platform
// object is linked.
zu::misc::Vector<int> ClientMousePosition()
{
    zu::misc::Vector<int> point(0, 0);
    if (zu::core::CSystemIntegration* const platform = zu::gui::GetSystemIntegration()) {
        // The position is read in screen coordinates and then converted in place, so the two calls
        // must stay in this order.
        platform->GetMouseCursorPos(point);
        platform->ScreenCoordsIntoClient(point);
    }
    return point;
}

// One axis of the mouse in source coordinates: held inside the letterboxed
// picture [start, start + length], then taken from window pixels.
int SourceCoordinate(int client, float start, float length, float scale)
{
    // std::clamp needs its bounds in order, and a negative length would swap them.
    const float low = std::min(start, start + length);
    const float high = std::max(start, start + length);
    const float held = std::clamp(float(client), low, high);
    // Both ends are truncated before subtracting, so the distance is in whole window pixels. With
    // start 100, length 800 and scale 1.25, a client position of 900 gives 800 / 1.25 = 640, and
    // one of 50 is held at 100 and gives 0.
    const int fromStart = zu::misc::TruncateToInt(held) - zu::misc::TruncateToInt(start);
    return zu::misc::TruncateToInt(float(fromStart) / scale);
}

// The scale that fits a size into a square of the given side; a side of 0
// sets no bound on its axis, and nothing to fit leaves the size as it is.
float FitScale(float side, const zu::misc::Vector<float>& size)
{
    // The smaller ratio wins so that both axes fit: side 64 and size (128, 32) give min(0.5, 2) =
    // 0.5.
    if (size.x != 0 && size.y != 0)
        return std::min(side / size.x, side / size.y);
    if (size.x != 0)
        return side / size.x;
    if (size.y != 0)
        return side / size.y;
    return 1.0f;
}

} // namespace

// The cast makes the null a texture pointer, which selects the matching constructor: the backing
// starts without a texture.
CCursor::CCursor() : m_PreObject(static_cast<const zu::graphics::CTexture*>(nullptr)) {}

CCursor::~CCursor() = default;

void CCursor::SetCursorObject(CBaseSceneObject* object)
{
    m_Object = object;
    CBaseSceneObject* shown = object;
    if (const CSceneGroup* const group = dynamic_cast<const CSceneGroup*>(object)) {
        // For a group the state marked for the cursor is preferred, then the inventory one, then
        // the first visible, and last simply the first.
        const GroupStateMarks marks = FindGroupStateMarks(*group);
        if (!marks.first)
            return;
        shown = marks.cursor     ? marks.cursor
                : marks.inventory ? marks.inventory
                : marks.firstVisible ? marks.firstVisible
                                     : marks.first;
    }
    // A null object passes through both casts as null, which empties the shown object without a
    // warning.
    m_ShownObject = dynamic_cast<CSceneObject*>(shown);
    if (shown && !m_ShownObject)
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "The cursor cannot draw \"%s\": it is not a drawn scene object",
                                         shown->GetId().c_str());
}

void CCursor::ClearCursor(bool resetHints)
{
    m_Object.reset();
    m_ShownObject.reset();
    // A hint tied to the object goes with it even when the caller did not ask for a reset;
    // otherwise the text and both switches survive.
    if (resetHints || m_ObjectHint) {
        m_DisableHints = false;
        m_ShowHints = true;
        m_HintText.clear();
    }
}

void CCursor::SetPreObject(const IdString& textureId)
{
    m_PreObject.SetTexture(textureId, true);
}

void CCursor::SetHintText(const std::wstring& text, bool)
{
    // While an object is held and m_ObjectHint is set, other texts are ignored. The unnamed flag
    // has no effect.
    if (m_Object && m_ObjectHint)
        return;
    m_HintText = zu::misc::g_StringTable::Instance().FormatByStringsID(text);
}

void CCursor::SetHintFont(const IdString& fontId)
{
    // The result is stored unchecked because Draw tests the font for null before measuring with
    // it.
    m_HintFont = zu::core::g_FontManager::Instance().GetItem(fontId.c_str());
}

void CCursor::Draw(zu::graphics::CRenderer* renderer) const
{
    if (!renderer)
        return;
    const zu::misc::Vector<int> mouse = ClientMousePosition();
    const zu::misc::Rect<float> picture = renderer->GetActiveRect();
    const Vector scale = renderer->GetScale();
    const int cx = SourceCoordinate(mouse.x, picture.x, picture.width, scale.x);
    const int cy = SourceCoordinate(mouse.y, picture.y, picture.height, scale.y);

    if (m_ShownObject) {
        // The backing is drawn first, so it lies under the object, and its own pushed state keeps
        // its translation from shifting the object.
        renderer->PushState();
        renderer->ApplyMatrix(
            zu::misc::MatrixTranslation(float(cx) + m_PreObjectOffset.x, float(cy) + m_PreObjectOffset.y));
        m_PreObject.Draw(renderer);
        renderer->PopState();

        // Fitted into the square box, centred on the anchor, turned by the
        // object's own angle about it.
        renderer->PushState();
        const float k = FitScale(m_ObjectWidth, m_ShownObject->GetSize());
        // The anchor is cut to whole units: 640 plus an offset of 10.5 becomes 650.
        const float px = float(zu::misc::TruncateToInt(float(cx) + m_ObjectOffset.x));
        const float py = float(zu::misc::TruncateToInt(float(cy) + m_ObjectOffset.y));
        // The last matrix applied acts first on the object's coordinates: scaled about its origin,
        // moved to the anchor, then turned about the anchor.
        renderer->ApplyMatrix(zu::misc::MatrixRotation(m_ShownObject->GetAngle(), px, py));
        renderer->ApplyMatrix(zu::misc::MatrixTranslation(px, py));
        renderer->ApplyMatrix(zu::misc::MatrixScale(k, k));
        m_ShownObject->Draw(renderer);
        renderer->PopState();
    }

    if (m_ShowHints && m_HintFont && !m_DisableHints) {
        const int width = int(m_HintFont->GetStringWidth(m_HintText.c_str()));
        const float right = m_WorkAreaOffset.x + m_WorkAreaSize.x;
        float x = float(cx) + m_HintOffset.x;
        // Text that would pass the work area's right edge is shifted left to end on it: with the
        // edge at 1024 and width 200, x 900 becomes 824. Only this edge is held, so a very wide
        // text may begin left of the area.
        if (x + float(width) > right)
            x = right - float(width);
        renderer->RenderString(m_HintFont, m_HintText, x, float(cy) + m_HintOffset.y, -1, -1, 1.0f, kHintColour,
                               kNoBackground);
    }
}

} // namespace qe
