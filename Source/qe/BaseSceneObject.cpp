/*
 * Gives scene objects their common behaviour: flags, scripts, parent links, drawing and the
 * attributes they share in XML. Drawing wraps the object's own Draw, which paints around the
 * origin: the game path tints and places it, the editor path places it and may add an outline.
 * Save and Load mirror each other, and in state mode both stop before the editor flags and the
 * scripts, which then stay as the object already has them.
 */
#include "qe/BaseSceneObject.h"

#include "qe/Area.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

#include <algorithm>
#include <cmath>

namespace qe {

namespace {

const zu::graphics::Color kOpaqueWhite(255, 255, 255, 255);

// The attribute names of the four scripts, by slot.
const char* const kScriptAttributes[CBaseSceneObject::ScriptCount] = {"s1", "s2", "s3", "s4"};

bool IsScriptSlot(CBaseSceneObject::Scripts slot)
{
    // Guards the index into m_Scripts for both the getter and the setter, since an enum parameter
    // can carry a number outside its named values.
    return slot >= 0 && slot < CBaseSceneObject::ScriptCount;
}

// One channel of the game view's colour: object times renderer over 255,
// in floating point, truncated, held in 0..255. Computed in int so that an
// alpha scaled by a large transparency cannot wrap.
int16_t ModulateChannel(int object, int renderer)
{
    // The clamp comes after the product, so an alpha above 255 still counts: 300 under a renderer
    // alpha of 128 gives 150.6, cut to 150, where clamping first would give 128.
    const int value = zu::misc::TruncateToInt(float(object) * float(renderer) / 255.0f);
    return int16_t(std::clamp(value, 0, 255));
}

// Position first, then the turn about it, then Draw's origin at the position.
void ApplyObjectTransform(zu::graphics::CRenderer* renderer, const zu::misc::Vector<float>& pos, float angle)
{
    renderer->ApplyMatrix(zu::misc::MatrixRotation(angle, pos.x, pos.y));
    renderer->ApplyMatrix(zu::misc::MatrixTranslation(pos.x, pos.y));
}

} // namespace

bool CBaseSceneObject::IsSelected() const
{
    return ReadFlag(FlagSelected);
}

void CBaseSceneObject::SelectNode(bool select)
{
    if (select)
        RaiseFlag(FlagSelected);
    else
        ClearFlag(FlagSelected);
}

const IdString& CBaseSceneObject::GetSourceId() const
{
    return zu::EmptyIdString;
}

void CBaseSceneObject::RaiseFlag(Flags flag)
{
    // SetFlags is called only when the flag really changes, and the new value goes through it
    // rather than straight into a field as the object flags do.
    if (!ReadFlag(flag))
        SetFlags(GetFlags() | flag);
}

void CBaseSceneObject::ClearFlag(Flags flag)
{
    if (ReadFlag(flag))
        SetFlags(GetFlags() & ~flag);
}

void CBaseSceneObject::RaiseObjectFlag(SceneObjectFlags flag)
{
    if (!ReadObjectFlag(flag))
        m_ObjectFlags |= flag;
}

void CBaseSceneObject::ClearObjectFlag(SceneObjectFlags flag)
{
    if (ReadObjectFlag(flag))
        m_ObjectFlags &= ~flag;
}

const std::string& CBaseSceneObject::GetLuaScript(Scripts slot) const
{
    // A slot out of range yields the shared empty string, so the returned reference is valid
    // either way.
    return IsScriptSlot(slot) ? m_Scripts[slot] : zu::EmptyStdString;
}

void CBaseSceneObject::SetLuaScript(const std::string& script, Scripts slot)
{
    if (IsScriptSlot(slot))
        m_Scripts[slot] = script;
}

bool CBaseSceneObject::HasScript() const
{
    return std::any_of(std::begin(m_Scripts), std::end(m_Scripts),
                       [](const std::string& script) { return !script.empty(); });
}

void CBaseSceneObject::SetParentScene(CScene* scene)
{
    m_ParentScene.Set(scene);
}

void CBaseSceneObject::SetParentGroup(CSceneGroup* group)
{
    m_ParentGroup.Set(group);
}

std::string CBaseSceneObject::GetFullId() const
{
    const CScene* const scene = m_ParentScene.Get();
    if (!scene)
        return GetId().c_str();
    // Object "door" in scene "hall" gives "hall/door"; with no scene it is just "door".
    return std::string(scene->GetId().c_str()) + "/" + GetId().c_str();
}

zu::misc::Poly<4> CBaseSceneObject::GetPoly() const
{
    return GetObjectRect(GetPos(), GetSize(), GetAngle());
}

bool CBaseSceneObject::IsParentGroupVisible() const
{
    const CSceneGroup* const group = m_ParentGroup.Get();
    // An object in no group counts as visible. Only the direct group's own flag is read here, not
    // that of a group around it.
    return !group || !group->ReadFlag(FlagInvisible);
}

void CBaseSceneObject::DrawGame(zu::graphics::CRenderer* renderer) const
{
    renderer->PushColor();
    const zu::graphics::Color object = GetColor();
    int alpha = object.a;
    // Above kNoTransparency the value is a factor on the alpha, so a larger one makes the object
    // more opaque: where it applies, 0.25 turns an alpha of 200 into 50.
    if (m_Transparency > kNoTransparency)
        alpha = zu::misc::TruncateToInt(float(alpha) * m_Transparency);
    // Read before SetColor replaces it: the object's colour multiplies whatever tint the caller
    // has set, and PopColor gives that tint back.
    const zu::graphics::Color current = renderer->GetColor();
    renderer->SetColor(zu::graphics::Color(ModulateChannel(object.r, current.r), ModulateChannel(object.g, current.g),
                                           ModulateChannel(object.b, current.b), ModulateChannel(alpha, current.a)));
    DoDrawGame(renderer);
    renderer->PopColor();
}

void CBaseSceneObject::DoDrawGame(zu::graphics::CRenderer* renderer) const
{
    renderer->PushMatrix();
    ApplyObjectTransform(renderer, GetPos(), GetAngle());
    Draw(renderer);
    renderer->PopMatrix();
}

// Uses the object's own colour, without m_Transparency or the renderer's current tint. A hidden
// object is skipped unless it is selected; then it is drawn faintly, so that it can still be found
// and edited.
void CBaseSceneObject::DoDrawForEditor(zu::graphics::CRenderer* renderer) const
{
    renderer->PushState();
    zu::graphics::Color colour = GetColor();
    const bool selected = ReadFlag(FlagSelected);
    const bool visible = !ReadFlag(FlagInvisible) && IsParentGroupVisible();
    if (visible || selected) {
        if (!visible)
            colour.a = kFaintAlpha;
        // This inner push keeps the object's transform from reaching the outline below, which
        // works in scene coordinates and applies the rotation itself; otherwise the outline would
        // be turned and moved twice.
        renderer->PushState();
        renderer->SetColor(colour);
        ApplyObjectTransform(renderer, GetPos(), GetAngle());
        Draw(renderer);
        renderer->PopState();
    }
    // An area draws its own contour.
    if (selected && !dynamic_cast<const CArea*>(this))
        DrawSelectionOutline(renderer, GetPos(), GetSize(), GetAngle());
    renderer->PopState();
}

void CBaseSceneObject::Save(zu::misc::CXmlElement& element, bool stateMode)
{
    // State mode leaves out zero flags to keep the element short; Load reads a missing attribute
    // as 0, so the value survives.
    if (!stateMode || m_ObjectFlags != 0)
        element.Attr("object_flags", zu::misc::ToString(m_ObjectFlags));
    WriteTextAttribute(element, "id", GetId().c_str());
    if (!stateMode || !m_Hint.empty())
        WriteTextAttribute(element, "hint", m_Hint);
    // The user data is loaded as the text it is, so it is written as the text
    // it is: any bytes come back unchanged.
    if (!stateMode || !m_UserData.empty())
        WriteTextAttribute(element, "ud", m_UserData);
    if (stateMode)
        return;
    // Selection is masked out here and cleared again in Load, so a file that carries the bit does
    // not bring an object back selected.
    element.Attr("editor_flags", zu::misc::ToString(GetFlags() & ~FlagSelected));
    for (int slot = 0; slot < ScriptCount; ++slot)
        WriteTextAttribute(element, kScriptAttributes[slot], m_Scripts[slot]);
}

bool CBaseSceneObject::Load(const zu::core::CSettingsGroup* group, bool stateMode)
{
    // Refused before anything is changed; CArea::Load relies on this false to stop before it walks
    // the element's children.
    if (!group)
        return false;
    if (!ReadNumberAttribute(*group, "object_flags", m_ObjectFlags))
        m_ObjectFlags = 0;
    SetId(MakeId(group->GetValue("id")));
    if (const zu::core::CSettingsGroup::KeyVal* const data = group->FindAttribute("ud"))
        m_UserData = data->value.Text();
    SetHint(zu::misc::UTF8ToWString(group->GetValue("hint")));
    if (stateMode)
        return true;
    int editorFlags = GetFlags();
    if (!ReadNumberAttribute(*group, "editor_flags", editorFlags))
        editorFlags = 0;
    SetFlags(editorFlags);
    ClearFlag(FlagSelected);
    for (int slot = 0; slot < ScriptCount; ++slot)
        m_Scripts[slot] = group->GetValue(kScriptAttributes[slot]);
    return true;
}

// Corners run top left, top right, bottom right, bottom left before the turn, with y growing
// downwards. The angle is in radians. The absolute size keeps that order for a negative width or
// height. With pos (10, 20), size (4, 2) and a quarter turn, the first corner is offset by (-2,
// -1) and lands at (11, 18).
zu::misc::Poly<4> GetObjectRect(const zu::misc::Vector<float>& pos, const zu::misc::Vector<float>& size, float angle)
{
    const float halfWidth = std::fabs(size.x) / 2;
    const float halfHeight = std::fabs(size.y) / 2;
    const zu::misc::Vector<float> corners[4] = {
        {pos.x - halfWidth, pos.y - halfHeight},
        {pos.x + halfWidth, pos.y - halfHeight},
        {pos.x + halfWidth, pos.y + halfHeight},
        {pos.x - halfWidth, pos.y + halfHeight},
    };
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    zu::misc::Poly<4> rect;
    for (int i = 0; i < 4; ++i) {
        const zu::misc::Vector<float> d = corners[i] - pos;
        rect.Points[i] = zu::misc::Vector<float>(pos.x + d.x * cosine - d.y * sine, pos.y + d.x * sine + d.y * cosine);
    }
    return rect;
}

void DrawSelectionOutline(zu::graphics::CRenderer* renderer, const zu::misc::Vector<float>& pos,
                          const zu::misc::Vector<float>& size, float angle)
{
    // Set before the push, so this colour is still in force after the function returns;
    // DoDrawForEditor encloses the call in its own push and pop.
    renderer->SetColor(kOpaqueWhite);
    renderer->PushState();
    // Only the rotation is applied, because the corners below already include the position. A
    // negative size merely swaps opposite sides, which leaves the same outline.
    renderer->ApplyMatrix(zu::misc::MatrixRotation(angle, pos.x, pos.y));
    const float left = pos.x - size.x / 2;
    const float right = pos.x + size.x / 2;
    const float top = pos.y - size.y / 2;
    const float bottom = pos.y + size.y / 2;
    const zu::misc::Vector<float> topLeft(left, top), topRight(right, top), bottomRight(right, bottom),
        bottomLeft(left, bottom);
    renderer->RenderLine(topLeft, topRight, kOpaqueWhite);
    renderer->RenderLine(topRight, bottomRight, kOpaqueWhite);
    renderer->RenderLine(bottomRight, bottomLeft, kOpaqueWhite);
    renderer->RenderLine(bottomLeft, topLeft, kOpaqueWhite);
    renderer->PopState();
}

} // namespace qe
