/*
 * Turns the kind of cursor last asked for into a system cursor or a centred image. A mouse move
 * resets the kind, a widget may then set another, ApplyCursor looks the kind up among the images
 * and leaves the result in m_CurrentImage, and Draw shows that image at the mouse. Draw does not
 * look at the kind itself, so a new kind shows after the next ApplyCursor. m_CurrentImage points
 * into m_Images, a map whose entries stay where they are when others are added.
 */
#include "zu/gui/Cursor.h"

#include "zu/core/SystemIntegration.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/gui/ApplicationLink.h"

#include <algorithm>

namespace zu::gui {

namespace {

// The texture of each kind's image; the custom kind's image takes the
// texture SetCustomCursor gives.
const char* TextureId(CCursor::Cursors kind)
{
    switch (kind) {
    case CCursor::CursorPointer:
        return "gui_cursors_pointer";
    case CCursor::CursorHand:
        return "gui_cursors_hand";
    case CCursor::CursorText:
        return "gui_cursors_text";
    case CCursor::CursorHourglass:
        return "gui_cursors_hourglass";
    default:
        return "";
    }
}

bool IsApplicationActive()
{
    // A missing application link counts as inactive; with custom cursors on, ApplyCursor then
    // leaves the system cursor and the picked image as they are.
    const CApplicationLink* const application = GetApplicationLink();
    return application != nullptr && application->GetActiveFlag() && !application->GetMinimizedFlag();
}

zu::core::CSystemIntegration::SysCursor SystemKind(CCursor::Cursors kind)
{
    switch (kind) {
    case CCursor::CursorHand:
        return zu::core::CSystemIntegration::SysCursorHand;
    case CCursor::CursorText:
        return zu::core::CSystemIntegration::SysCursorText;
    case CCursor::CursorHourglass:
        return zu::core::CSystemIntegration::SysCursorHourglass;
    // The custom kind, CursorNone and numbers outside the kinds end here too.
    default:
        return zu::core::CSystemIntegration::SysCursorPointer;
    }
}

} // namespace

void CCursor::Centre(zu::graphics::CImage& image)
{
    // A texture of 32 by 48 is shifted by -16 and -24, so its middle lies on the point it is drawn
    // at.
    const zu::misc::Vector<int> size = image.GetTextureSize();
    image.SetTransformationMatrix(zu::misc::MatrixTranslation(-float(size.x) / 2, -float(size.y) / 2));
}

void CCursor::SetCustomCursor(const zu::graphics::CTexture* texture)
{
    m_Kind = CursorCustom;
    m_CustomTexture.Set(texture);
}

void CCursor::EnableCustomCursors(bool enable)
{
    m_CustomCursorsOn = enable;
    if (enable)
        InitCustomCursors();
}

void CCursor::InitCustomCursors()
{
    // CursorNone lies past the end of the loop and gets no image, so with custom cursors nothing
    // is drawn for it.
    for (int value = CursorPointer; value <= CursorCustom; ++value) {
        const Cursors kind = Cursors(value);
        if (m_Images.count(kind) != 0)
            continue;
        const zu::graphics::CTexture* const texture =
            zu::core::g_TextureManager::Instance().GetItem(TextureId(kind));
        // The custom kind gets its image even without a texture, so that ApplyCursor has an entry
        // to put SetCustomCursor's texture into.
        if (texture == nullptr && kind != CursorCustom)
            continue;
        zu::graphics::CImage& image = m_Images.emplace(kind, zu::graphics::CImage(texture)).first->second;
        Centre(image);
    }
}

void CCursor::OnMouseMove(const zu::misc::Vector<int>& position)
{
    if (!m_Hidden)
        m_Kind = CursorPointer;
    m_Position = position;
}

void CCursor::ApplyCursor()
{
    zu::core::CSystemIntegration* const platform = GetSystemIntegration();
    if (!m_CustomCursorsOn) {
        if (platform != nullptr)
            platform->SetSysCursor(SystemKind(m_Kind), true);
        return;
    }
    if (!IsApplicationActive())
        return;
    if (platform != nullptr)
        platform->ShowSysCursor(false);
    const auto found = m_Images.find(m_Kind);
    m_CurrentImage = found != m_Images.end() ? &found->second : nullptr;
    // The shift made by Centre depends on the texture's size, so a new custom texture must be
    // centred again.
    if (m_Kind == CursorCustom && m_CurrentImage != nullptr && m_CurrentImage->GetTexture() != m_CustomTexture.Get()) {
        m_CurrentImage->SetTexture(m_CustomTexture.Get(), true);
        Centre(*m_CurrentImage);
    }
}

void CCursor::Draw(zu::graphics::CRenderer* renderer) const
{
    zu::core::CSystemIntegration* const platform = GetSystemIntegration();
    if (!m_CustomCursorsOn || m_CurrentImage == nullptr || m_Hidden || renderer == nullptr || platform == nullptr)
        return;
    // The drawing follows the real mouse, not the last position the GUI saw.
    zu::misc::Vector<int> mouse;
    platform->GetMouseCursorPos(mouse);
    platform->ScreenCoordsIntoClient(mouse);

    const zu::misc::Rect<float> active = renderer->GetActiveRect();
    const zu::misc::Vector<float>& scale = renderer->GetScale();
    // With an active area starting at x 100, 800 wide, and a scale of 2, a mouse at 500 gives (500
    // - 100) / 2 = 200, and a mouse at 50 is first held to 100 and gives 0.
    const int x = zu::misc::TruncateToInt(std::min(std::max(float(mouse.x), active.x), active.x + active.width));
    const int y = zu::misc::TruncateToInt(std::min(std::max(float(mouse.y), active.y), active.y + active.height));
    const int guiX = zu::misc::TruncateToInt(float(x - zu::misc::TruncateToInt(active.x)) / scale.x);
    const int guiY = zu::misc::TruncateToInt(float(y - zu::misc::TruncateToInt(active.y)) / scale.y);
    const zu::misc::Vector<int> size = m_CurrentImage->GetTextureSize();
    m_CurrentImage->Draw(renderer, zu::misc::Rect<float>(float(guiX), float(guiY), float(size.x), float(size.y)));
}

CCursor* g_Cursor::Instance()
{
    static CCursor* const cursor = new CCursor();
    return cursor;
}

} // namespace zu::gui
