/*
 * Keeps a group's states in one front-to-back list and switches between them by raising and
 * clearing each state's hidden flag. Drawing, position and the visibility queries read that flag
 * afresh from the states, so there is no separate record of the current one that could fall out of
 * step. Insertion looks for loops first, because updating, saving and cloning go down into nested
 * groups without any check of their own. Load and Clone append states directly and set the parent
 * group of each themselves.
 */
#include "qe/SceneGroup.h"

#include "qe/ObjectEffects.h"
#include "qe/Scene.h"
#include "qe/ScriptRunGuard.h"
#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/XmlWriter.h"

#include <algorithm>

namespace qe {

const IdString CSceneGroup::kInventoryStateId("__inv");
const IdString CSceneGroup::kCursorStateId("__cur");

namespace {

bool IsHidden(const CBaseSceneObject& state)
{
    return state.ReadObjectFlag(CBaseSceneObject::ObjectFlagHidden);
}

} // namespace

CSceneGroup::~CSceneGroup() = default;

void CSceneGroup::InsertChild(const boost::intrusive_ptr<CBaseSceneObject>& state, const CBaseSceneObject* after)
{
    if (!state) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Group \"%s\": a null state is not inserted", GetId().c_str());
        return;
    }
    // If A already holds B, inserting A into B is refused here: the search starts at A and finds B
    // among its states. Inserting B into A a second time passes, so one state can be listed twice.
    if (IsWithin(*state)) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogError, "Group \"%s\" cannot be a state inside itself",
                                         state->GetId().c_str());
        return;
    }
    ChildList::iterator position = m_Childs.begin();
    if (after) {
        const ChildList::iterator found = std::find_if(
            m_Childs.begin(), m_Childs.end(),
            [after](const boost::intrusive_ptr<CBaseSceneObject>& child) { return child.get() == after; });
        // With states a, b, c and `after` = b the new state lands between b and c. When `after` is
        // the last state, found + 1 is end(), which insert takes as an append.
        if (found != m_Childs.end())
            position = found + 1;
    }
    m_Childs.insert(position, state);
}

// States set no parent links, so root's states are searched.
bool CSceneGroup::IsWithin(const CBaseSceneObject& root) const
{
    // Ends the recursion. Every call keeps the same `this`, the object looked for, and takes a
    // state one level further down as the new root.
    if (&root == this)
        return true;
    const CSceneGroup* const group = dynamic_cast<const CSceneGroup*>(&root);
    if (!group)
        return false;
    return std::any_of(group->m_Childs.begin(), group->m_Childs.end(),
                       [this](const boost::intrusive_ptr<CBaseSceneObject>& state) { return IsWithin(*state); });
}

void CSceneGroup::RemoveChild(const CBaseSceneObject& state)
{
    const ChildList::iterator found =
        std::find_if(m_Childs.begin(), m_Childs.end(),
                     [&state](const boost::intrusive_ptr<CBaseSceneObject>& child) { return child.get() == &state; });
    if (found != m_Childs.end()) {
        // The entry is handed over before the erase, because erasing invalidates `found`. With a
        // state listed twice, a second call is needed to drop the other entry.
        ReleaseAfterScripts(*found);
        m_Childs.erase(found);
    }
}

// Take A shown at the front and B hidden behind it: SetCurrent(B, true, 500, timer) meets B first
// and fades it in with keepFirstOpaque true, then fades A out with it false.
void CSceneGroup::SetCurrent(const IdString& id, bool keepFirstOpaque, float duration, zu::core::CGroupTimer* timer)
{
    // Zero and negative durations switch at once. So does 0.01f, which widens to a double slightly
    // below 0.01.
    const bool fading = double(duration) > kShortestFade;
    // Effects are made in the walk, so keepFirstOpaque reaches only the
    // rearmost state that changes.
    for (ChildList::reverse_iterator position = m_Childs.rbegin(); position != m_Childs.rend(); ++position) {
        const boost::intrusive_ptr<CBaseSceneObject>& state = *position;
        // Read before either branch changes the flag. A state already as wanted gets no effect, so
        // repeating a call with the same id starts no new fades.
        const bool hidden = IsHidden(*state);
        if (state->GetId() == id) {
            if (hidden && fading) {
                g_EffectsList::Instance().AddEffect(new CAlphaEffect(state, true, keepFirstOpaque, duration, timer));
                keepFirstOpaque = false;
            }
            state->ClearObjectFlag(ObjectFlagHidden);
        } else {
            if (!hidden && fading) {
                g_EffectsList::Instance().AddEffect(new CAlphaEffect(state, false, keepFirstOpaque, duration, timer));
                keepFirstOpaque = false;
            }
            // The flag is raised at once, not when the fade ends, so IsCurrent already answers for
            // the new state while DoDrawGame goes on drawing this one by its transparency.
            state->RaiseObjectFlag(ObjectFlagHidden);
        }
    }
}

void CSceneGroup::SetCurrentByNumber(int position)
{
    for (size_t index = 0; index < m_Childs.size(); ++index) {
        // Position 2 shows index 1. The test for at least 1 comes first, so zero or a negative
        // number is never converted to size_t, where it would wrap to a huge value.
        if (position >= 1 && size_t(position) - 1 == index)
            m_Childs[index]->ClearObjectFlag(ObjectFlagHidden);
        else
            m_Childs[index]->RaiseObjectFlag(ObjectFlagHidden);
    }
}

bool CSceneGroup::IsCurrent(const IdString& id) const
{
    // Both tests must hold for the same state, so among several states sharing the id one visible
    // state is enough.
    return std::any_of(m_Childs.begin(), m_Childs.end(), [&id](const boost::intrusive_ptr<CBaseSceneObject>& state) {
        return state->GetId() == id && !IsHidden(*state);
    });
}

bool CSceneGroup::FindState(const IdString& id) const
{
    return GetStateById(id) != nullptr;
}

CBaseSceneObject* CSceneGroup::GetStateById(const IdString& id) const
{
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : m_Childs)
        if (state->GetId() == id)
            return state.get();
    return nullptr;
}

// The reference must not be kept past the state's removal.
const IdString& CSceneGroup::GetFirstVisibleState() const
{
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : m_Childs)
        if (!IsHidden(*state))
            return state->GetId();
    return zu::EmptyIdString;
}

CBaseSceneObject::Vector CSceneGroup::GetPos() const
{
    // Both sums are gathered in one pass, so the fallback needs no second walk. Visible states at
    // (0, 0) and (10, 20) with a hidden one at (100, 100) give (5, 10).
    Vector visibleSum(0, 0);
    Vector allSum(0, 0);
    unsigned visible = 0;
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : m_Childs) {
        const Vector pos = state->GetPos();
        allSum = allSum + pos;
        if (!IsHidden(*state)) {
            visibleSum = visibleSum + pos;
            ++visible;
        }
    }
    if (visible > 0)
        return Vector(visibleSum.x / float(visible), visibleSum.y / float(visible));
    // Without this test the division below would be by zero.
    if (m_Childs.empty())
        return Vector(0, 0);
    const float count = float(m_Childs.size());
    return Vector(allSum.x / count, allSum.y / count);
}

void CSceneGroup::SetParentScene(CScene* scene)
{
    CBaseSceneObject::SetParentScene(scene);
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : m_Childs)
        state->SetParentScene(scene);
}

void CSceneGroup::Update()
{
    // By index and held: a state's update may run code that changes the list.
    for (size_t index = m_Childs.size(); index-- > 0;) {
        // If an update at index 4 cuts the list to two states, indexes 3 and 2 are passed over and
        // the walk goes on at 1.
        if (index >= m_Childs.size())
            continue;
        const boost::intrusive_ptr<CBaseSceneObject> state = m_Childs[index];
        state->Update();
    }
}

void CSceneGroup::DoDrawGame(zu::graphics::CRenderer* renderer) const
{
    for (ChildList::const_reverse_iterator position = m_Childs.rbegin(); position != m_Childs.rend(); ++position) {
        const CBaseSceneObject& state = **position;
        if (!IsHidden(state) || state.GetTransparency() > kNoTransparency)
            state.DrawGame(renderer);
    }
}

void CSceneGroup::Save(zu::misc::CXmlElement& element, bool stateMode)
{
    zu::misc::CXmlElement group(element, "group");
    CBaseSceneObject::Save(group, stateMode);
    // States are written front to back and Load appends them in reading order, so a saved group
    // keeps its drawing order.
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : m_Childs)
        state->Save(group, stateMode);
}

bool CSceneGroup::Load(const zu::core::CSettingsGroup* group, bool stateMode)
{
    // A failure in the shared attributes returns before any state is added. States already in the
    // list are kept either way, as Load appends to them.
    if (!CBaseSceneObject::Load(group, stateMode))
        return false;
    m_Childs.reserve(m_Childs.size() + group->EnumChildren("object"));
    // The first "object" anywhere below, then every sibling after it.
    for (const zu::core::CSettingsGroup* element = group->GetChildRef("object", true); element;
         element = element->GetNextSiblingRef()) {
        CBaseSceneObject* const state = CScene::LoadObject(element, stateMode);
        // An element that gives no object is skipped, and the load still succeeds with the
        // remaining states.
        if (!state)
            continue;
        m_Childs.push_back(state);
        state->SetParentGroup(this);
    }
    return true;
}

CBaseSceneObject* CSceneGroup::Clone()
{
    // The copy constructor shares the states, so the list is cleared before copies go in. Clearing
    // drops just the copy's references; this group still holds the originals.
    CSceneGroup* const copy = new CSceneGroup(*this);
    copy->m_Childs.clear();
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : m_Childs) {
        CBaseSceneObject* const stateCopy = state->Clone();
        if (!stateCopy)
            continue;
        copy->m_Childs.push_back(stateCopy);
        stateCopy->SetParentGroup(copy);
    }
    return copy;
}

GroupStateMarks FindGroupStateMarks(const CSceneGroup& group)
{
    GroupStateMarks marks;
    for (const boost::intrusive_ptr<CBaseSceneObject>& state : group.GetChildList()) {
        // The first two marks are guarded and keep the first match, while the other two are
        // overwritten by later ones. A lone visible state named "__inv" fills first, firstVisible
        // and inventory, and leaves cursor null.
        if (!marks.first)
            marks.first = state.get();
        if (!marks.firstVisible && !IsHidden(*state))
            marks.firstVisible = state.get();
        if (state->GetId() == CSceneGroup::kInventoryStateId)
            marks.inventory = state.get();
        if (state->GetId() == CSceneGroup::kCursorStateId)
            marks.cursor = state.get();
    }
    return marks;
}

} // namespace qe
