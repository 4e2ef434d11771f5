/*
 * Draws and saves an owned scene object by the editor's rules, with selection and visibility read
 * through flags that the owned object keeps.
 */
#include "qe/SceneObjectWraper.h"

#include "qe/Area.h"
#include "qe/SceneGroup.h"
#include "zu/graphics/Renderer.h"

namespace qe {

void CSceneObjectWraper::SelectNode(bool select)
{
    if (select)
        RaiseFlag(FlagSelected);
    else
        ClearFlag(FlagSelected);
}

bool CSceneObjectWraper::IsParentGroupVisible() const
{
    // An object without a wrapper group counts as having a visible one.
    return !m_WrapperParentGroup || !m_WrapperParentGroup->ReadFlag(FlagInvisible);
}

zu::misc::Poly<4> CSceneObjectWraper::GetPoly() const
{
    return GetObjectRect(m_Object->GetPos(), m_Object->GetSize(), m_Object->GetAngle());
}

void CSceneObjectWraper::Save(zu::misc::CXmlElement& element)
{
    if (m_Object)
        m_Object->Save(element, false);
}

void CSceneObjectWraper::Draw(zu::graphics::CRenderer* renderer) const
{
    renderer->PushState();
    zu::graphics::Color colour = m_Object->GetColor();
    const bool selected = ReadFlag(FlagSelected);
    const bool visible = !ReadFlag(FlagInvisible) && IsParentGroupVisible();
    if (visible || selected) {
        // Only this local copy of the colour turns faint; the object keeps its own alpha.
        if (!visible)
            colour.a = kFaintAlpha;
        renderer->SetColor(colour);
        m_Object->Draw(renderer);
    }
    // The outline is for everything but areas, which show their selection only by being drawn even
    // when invisible.
    if (selected && !dynamic_cast<const CArea*>(m_Object.get()))
        DrawSelectionOutline(renderer, m_Object->GetPos(), m_Object->GetSize(), m_Object->GetAngle());
    renderer->PopState();
}

} // namespace qe
