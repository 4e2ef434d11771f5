// The quest model's script classes. Virtual members are bound on the class
// that declares them, so a call through a base class runs the object's own
// override. Clone of a scene object or a level gives the copy to the script.
#include "qe/SceneModelLuaBind.h"

#include "qe/Area.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Level.h"
#include "qe/Object.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "zu/core/Settings.h"
#include "zu/core/TimerGroup.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/StdString.h"
#include "zu/misc/XmlWriter.h"

namespace qe {

namespace {

using mluabind::Class;
using mluabind::Declare;
using mluabind::i::AdoptPolicy;
using mluabind::i::NewInHostMemory;
using zu::lua::BindBoostIntrusivePtr;
using zu::lua::BindGenericIterator;
using zu::lua::NeedsObjects;
using B = CBaseSceneObject;

// The copy a Clone returns belongs to the script.
const mluabind::i::GenericMethodPolicy& ToScript()
{
    // Needed because a Clone such as CSceneGroup's returns a bare pointer from new that no list
    // holds yet. Lookups such as GetStateById are bound without this policy, since what they
    // return still belongs to its container; adopting there would give one object two owners.
    return NewInHostMemory<AdoptPolicy>(-1);
}

// The nearest point reaches scripts through a link: a script keeps the pair
// while the area may let the point go.
using NearestPoint = std::pair<bool, zu::misc::CLifeLink<CAreaPoint>>;

// Bound as CArea's GetNearestPoint in place of the member itself. The pair type is registered
// separately, as "BoolAreaPointPair" at the end of AddSceneModel, so a change to either member
// type here has to be made there too.
NearestPoint GetNearestPoint(const CArea& area, const zu::misc::Vector<float>& position)
{
    const std::pair<bool, CAreaPoint*> nearest = area.GetNearestPoint(position);
    // The flag passes through unchanged and just the pointer is wrapped. A script that keeps the
    // pair should look at the link again before each later use, as the flag tells how the search
    // ended and not whether the point still exists.
    return NearestPoint(nearest.first, zu::misc::CLifeLink<CAreaPoint>(nearest.second));
}

// The id of the first visible state, as a value: the state is the group's,
// which a removal lets go.
IdString GetFirstVisibleState(const CSceneGroup& group)
{
    // The return type does the work here: the group hands out a reference, and returning IdString
    // by value copies it before the script can go on to remove the state. With no visible state
    // the script receives a copy of the empty id.
    return group.GetFirstVisibleState();
}

// A free function whose first parameter is the group, so it can be bound like a method of
// CSceneGroup. As in the member it calls, a null `after`, or one that is not a state of the group,
// means the front.
void InsertChild(CSceneGroup& group, const boost::intrusive_ptr<CBaseSceneObject>& state,
                 const CBaseSceneObject* after)
{
    // The same IsWithin test that CSceneGroup::InsertChild makes is passed to the script helper,
    // along with the name scripts know the method by. The member is called only when the helper
    // agrees. It then tests again for itself, so callers from C++ are held to the same rule.
    if (zu::lua::JoinsWithoutLoop<&CSceneGroup::IsWithin>("qe.CSceneGroup.InsertChild", group, state))
        group.InsertChild(state, after);
}

// Takes a class declaration that is partly built and returns a declaration of the same type, so
// that further Method calls can follow the closing bracket. CSceneGroup below is wrapped in this
// way.
template <class T>
mluabind::i::CCl<T>& WithBaseFlags(mluabind::i::CCl<T>& klass)
{
    // The member pointers are those of CBaseSceneObject, so T has to derive from it. These are the
    // general flags; the hidden flag that decides which state of a group shows goes through
    // RaiseObjectFlag and ClearObjectFlag, which a group gets from its base class.
    return klass.Method("RaiseFlag", &B::RaiseFlag)
        .Method("ClearFlag", &B::ClearFlag)
        .Method("ReadFlag", &B::ReadFlag)
        .Method("GetFlags", &B::GetFlags)
        .Method("SetFlags", &B::SetFlags);
}

} // namespace

// Works in two steps: each class is first described by a declaration of its own, then one sum at
// the end adds them all to the `qe` module. A new class therefore needs both its block here and a
// term in that sum. The declarations are held by auto&, which cannot bind to a temporary, so they
// are references to objects kept elsewhere and not local copies.
void AddSceneModel(mluabind::i::DeclaratorClass& qe)
{
    // Declared without methods. It is there to be named as the base of scene objects, quests,
    // levels and scenes, which gives the four a common root in the script's class tree.
    auto& treeNode = Class<CTreeNode>("CTreeNode");

    mluabind::BitFlags<B::Flags>();
    mluabind::BitFlags<B::SceneObjectFlags>();
    // No constructor is bound, so a script cannot make a bare scene object and has to start from a
    // class below that has one. Calls made through this class still suit the object: for a group,
    // GetPos gives the mean of its visible states and GetType gives GroupType. Two families of
    // flags stand side by side. FlagInvisible goes with RaiseFlag and ClearFlag, while
    // ObjectFlagHidden goes with RaiseObjectFlag and ClearObjectFlag, the pair that SetCurrent
    // itself uses, so a script showing or hiding a state by hand must use the second.
    auto& base = Class<B>("CBaseSceneObject")
                     .Base<CTreeNode>()
                     .Constant("FlagSelected", B::FlagSelected)
                     .Constant("FlagNoDrag", B::FlagNoDrag)
                     .Constant("FlagInvisible", B::FlagInvisible)
                     .Constant("FlagExpanded", B::FlagExpanded)
                     .Constant("ScriptMouseClick", B::ScriptMouseClick)
                     .Constant("ScriptMouseEnter", B::ScriptMouseEnter)
                     .Constant("ScriptMouseLeave", B::ScriptMouseLeave)
                     .Constant("ScriptInventoryClick", B::ScriptInventoryClick)
                     .Constant("ScriptCount", B::ScriptCount)
                     .Constant("ObjectFlagDisable", B::ObjectFlagDisable)
                     .Constant("ObjectFlagHidden", B::ObjectFlagHidden)
                     .Constant("ObjectFlagRemoved", B::ObjectFlagRemoved)
                     .Constant("ObjectFlagDoNotNeed", B::ObjectFlagDoNotNeed)
                     .Constant("ObjectCanAlwaysTake", B::ObjectCanAlwaysTake)
                     .Constant("ObjectFlagSavePos", B::ObjectFlagSavePos)
                     .Constant("ObjectType", B::ObjectType)
                     .Constant("GroupType", B::GroupType)
                     .Method("SetUserData", &B::SetUserData)
                     .Method("GetUserData", &B::GetUserData)
                     .Method("GetSize", &B::GetSize)
                     .Method("GetPos", &B::GetPos)
                     .Method("GetAngle", &B::GetAngle)
                     .Method("SetSize", &B::SetSize)
                     .Method("SetPos", &B::SetPos)
                     .Method("SetAngle", &B::SetAngle)
                     .Method("GetColor", &B::GetColor)
                     .Method("SetColor", &B::SetColor)
                     .Method("GetSourceId", &B::GetSourceId)
                     .Method("GetId", &B::GetId)
                     .Method("GetFullId", &B::GetFullId)
                     .Method("SetId", &B::SetId)
                     .Method("GetHint", &B::GetHint)
                     .Method("SetHint", &B::SetHint)
                     .Method("Update", &B::Update)
                     .Method("Draw", &B::Draw)
                     .Method("DrawGame", &B::DrawGame)
                     .Method("GetPoly", &B::GetPoly)
                     .Method("IsContains", &B::IsContains)
                     .Method("GetType", &B::GetType)
                     .Method("DoDrawForEditor", &B::DoDrawForEditor)
                     .Method("GetTransparency", &B::GetTransparency)
                     .Method("SetTransparency", &B::SetTransparency)
                     .Method("GetParentScene", &B::GetParentScene)
                     .Method("GetParentGroup", &B::GetParentGroup)
                     .Method("SetParentGroup", &B::SetParentGroup)
                     .Method("IsParentGroupVisible", &B::IsParentGroupVisible)
                     .Method("RaiseFlag", &B::RaiseFlag)
                     .Method("ReadFlag", &B::ReadFlag)
                     .Method("ClearFlag", &B::ClearFlag)
                     .Method("GetFlags", &B::GetFlags)
                     .Method("SetFlags", &B::SetFlags)
                     .Method("GetLuaScript", &B::GetLuaScript)
                     .Method("SetLuaScript", &B::SetLuaScript)
                     .Method("HasScript", &B::HasScript)
                     .Method("RaiseObjectFlag", &B::RaiseObjectFlag)
                     .Method("ClearObjectFlag", &B::ClearObjectFlag)
                     .Method("ReadObjectFlag", &B::ReadObjectFlag)
                     .Method("GetObjectFlags", &B::GetObjectFlags)
                     .Method("SetObjectFlags", &B::SetObjectFlags)
                     .Method("Clone", &B::Clone, ToScript())
                     .Method("Save", &B::Save)
                     .Method("Load", &B::Load);

    using ChildIterator = zu::misc::CGenericIterator<CSceneGroup::ChildList>;
    using ConstChildIterator = zu::misc::CConstGenericIterator<CSceneGroup::ChildList>;
    // InsertChild and GetFirstVisibleState name the free functions above, not the members, so a
    // change to either member's signature must be followed there. GetChilds exists in a const and
    // a non-const form, and each cast picks one; without the casts the address would be ambiguous.
    // SetCurrent is bound with no defaults, so its four parameters are the C++ ones, with the
    // duration in milliseconds. InsertChild leaves the parent link unset, and a script that needs
    // it calls SetParentGroup from the base class.
    auto& group = WithBaseFlags(Class<CSceneGroup>("CSceneGroup")
                                    .Base<B>()
                                    .Constructor<>()
                                    .Method("RemoveChild", &CSceneGroup::RemoveChild)
                                    .Method("InsertChild", NeedsObjects<&InsertChild>)
                                    .Method("EnumChilds", &CSceneGroup::EnumChilds)
                                    .Method("GetChilds", static_cast<ChildIterator (CSceneGroup::*)()>(
                                                             &CSceneGroup::GetChilds))
                                    .Method("GetChilds", static_cast<ConstChildIterator (CSceneGroup::*)() const>(
                                                             &CSceneGroup::GetChilds)))
                      .Method("IsCurrent", &CSceneGroup::IsCurrent)
                      .Method("SetCurrent", &CSceneGroup::SetCurrent)
                      .Method("SetCurrentByNumber", &CSceneGroup::SetCurrentByNumber)
                      .Method("GetFirstVisibleState", &GetFirstVisibleState)
                      .Method("FindState", &CSceneGroup::FindState)
                      .Method("GetStateById", &CSceneGroup::GetStateById);
    // The star applies to Declare before the additions, so both iterator types are added to the
    // declaration named "CSceneGroup" and not straight to the module. Each BindGenericIterator
    // call is given an empty iterator, whose type tells the template what to bind. The two types
    // match the two forms of GetChilds above.
    auto& groupIterators = *Declare("CSceneGroup") + BindGenericIterator(ChildIterator(), "GroupChildIteratorT") +
                           BindGenericIterator(ConstChildIterator(), "ConstGroupChildIteratorT");

    // The accessors are listed again with the base class's member pointers, so for virtual ones
    // the object's own override still runs. The sound pair is what this class adds. No constructor
    // is bound; scripts make the concrete kinds below.
    auto& sceneObject = Class<CSceneObject>("CSceneObject")
                            .Base<B>()
                            .Method("GetSourceId", &B::GetSourceId)
                            .Method("GetPos", &B::GetPos)
                            .Method("GetAngle", &B::GetAngle)
                            .Method("SetAngle", &B::SetAngle)
                            .Method("SetPos", &B::SetPos)
                            .Method("SetSize", &B::SetSize)
                            .Method("GetSize", &B::GetSize)
                            .Method("GetColor", &B::GetColor)
                            .Method("SetColor", &B::SetColor)
                            .Method("GetSound", &CSceneObject::GetSound)
                            .Method("SetSound", &CSceneObject::SetSound);
    // SetPos, GetSize and SetSize are listed again, this time as CObject sees them, while GetPos,
    // the angle and the colour keep the entries of CSceneObject. Anyone adding a version of
    // another accessor to CObject that is not a virtual override has to list it here as well, or
    // scripts go on reaching the inherited one.
    auto& object = Class<CObject>("CObject")
                       .Base<CSceneObject>()
                       .Method("GetSourceSize", &CObject::GetSourceSize)
                       .Method("SetPos", &CObject::SetPos)
                       .Method("GetSize", &CObject::GetSize)
                       .Method("SetSize", &CObject::SetSize);
    // Stands outside the scene object classes: it names no base, so the flags, ids and scripts of
    // scene objects do not apply to it. A script can make a point only with a position, as no
    // empty constructor is bound, and passes it to an area through InsertPoint.
    auto& areaPoint = Class<CAreaPoint>("CAreaPoint")
                          .Constructor<const zu::misc::Vector<float>&>()
                          .Method("GetPos", &CAreaPoint::GetPos)
                          .Method("SetPos", &CAreaPoint::SetPos);
    // Lists just what it adds. Position, size, flags, drawing and Clone reach it through CObject,
    // CSceneObject and CBaseSceneObject, so the chain of Base entries must stay whole for a script
    // to move or hide an image.
    auto& imageObject = Class<CImageObject>("CImageObject")
                            .Base<CObject>()
                            .Constructor<>()
                            .Method("SetTextureId", &CImageObject::SetTextureId)
                            .Method("SetTexture", &CImageObject::SetTexture)
                            .Method("PlayFromStart", &CImageObject::PlayFromStart)
                            .Method("GetTotalTime", &CImageObject::GetTotalTime);
    // The cast on GetClip picks the form that is not const. It returns a reference, so what a
    // script does to the clip is done to this object's own clip and not to a copy. CClip itself is
    // not among the classes this function declares.
    auto& clipObject = Class<CClipObject>("CClipObject")
                           .Base<CObject>()
                           .Constructor<>()
                           .Method("GetClip", static_cast<zu::misc::anim::CClip& (CClipObject::*)()>(&CClipObject::GetClip))
                           .Method("SetClipId", &CClipObject::SetClipId)
                           .Method("GetClipTime", &CClipObject::GetClipTime)
                           .Method("Play", &CClipObject::Play)
                           .Method("Stop", &CClipObject::Stop)
                           .Method("Pause", &CClipObject::Pause)
                           .Method("DisableSounds", &CClipObject::DisableSounds)
                           .Method("UseAlpha", &CClipObject::UseAlpha)
                           .Method("IsUsingAlpha", &CClipObject::IsUsingAlpha);

    // Derives from CSceneObject and not from CObject, so GetSourceSize and CObject's own position
    // and size entries are not offered here. GetNearestPoint is the wrapper above that returns a
    // link, whereas its two neighbours are bound to the members directly. InsertPoint goes through
    // NeedsObjects, as does every other Insert method bound in this function, and a new one should
    // follow suit.
    auto& area = Class<CArea>("CArea")
                     .Base<CSceneObject>()
                     .Constructor<>()
                     .Method("PointIsNearToContour", &CArea::PointIsNearToContour)
                     .Method("GetNearestPoint", &GetNearestPoint)
                     .Method("GetNearestPointOnBorder", &CArea::GetNearestPointOnBorder)
                     .Method("GetNearestIntersect", &CArea::GetNearestIntersect)
                     .Method("UpdatePosition", &CArea::UpdatePosition)
                     .Method("InsertPoint", NeedsObjects<&CArea::InsertPoint>)
                     .Method("RemovePoint", &CArea::RemovePoint)
                     .Method("EnumPoints", &CArea::EnumPoints)
                     .Method("GetPoints", static_cast<CArea::PointIterator (CArea::*)()>(&CArea::GetPoints))
                     .Method("GetPoints",
                             static_cast<CArea::ConstPointIterator (CArea::*)() const>(&CArea::GetPoints));
    // The iterator types come from CArea's own names, so they follow the class if its container
    // changes. They must be the same types that the two GetPoints casts name, since those are what
    // a script receives.
    auto& areaIterators = *Declare("CArea") + BindGenericIterator(CArea::PointIterator(), "PointIteratorT") +
                          BindGenericIterator(CArea::ConstPointIterator(), "ConstPointIteratorT");

    // A quest is copied through its second constructor, as no Clone is bound for it. Levels found
    // by GetLevelById carry no adopt policy, so the script does not become the owner of what it
    // looks up.
    auto& quest =
        Class<CQuest>("CQuest")
            .Base<CTreeNode>()
            .Constructor<>()
            .Constructor<const CQuest&>(mluabind::i::NoPolicy(), true)
            .Method("Load", &CQuest::Load)
            .Method("Save", &CQuest::Save)
            .Method("EnumLevels", &CQuest::EnumLevels)
            .Method("InsertLevel", NeedsObjects<&CQuest::InsertLevel>)
            .Method("RemoveLevel", &CQuest::RemoveLevel)
            .Method("GetLevelById", &CQuest::GetLevelById)
            .Method("GetLevels", static_cast<CQuest::LevelIterator (CQuest::*)()>(&CQuest::GetLevels))
            .Method("GetLevels", static_cast<CQuest::ConstLevelIterator (CQuest::*)() const>(&CQuest::GetLevels));
    // Serves the two forms of GetLevels. If either return type changes, this line has to change
    // with it.
    auto& questIterators = *Declare("CQuest") + BindGenericIterator(CQuest::LevelIterator(), "LevelIteratorT") +
                           BindGenericIterator(CQuest::ConstLevelIterator(), "ConstLevelIteratorT");

    // A level can be copied in two ways: through the copy constructor, or through Clone, whose
    // result needs ToScript because it arrives as a pointer the script must take over.
    // GetSceneById, FindObjectById and GetFocusedObject are lookups and carry no such policy.
    auto& level =
        Class<CLevel>("CLevel")
            .Base<CTreeNode>()
            .Constant("ScriptLevel", CLevel::ScriptLevel)
            .Constant("ScriptStart", CLevel::ScriptStart)
            .Constant("ScriptCount", CLevel::ScriptCount)
            .Constructor<>()
            .Constructor<const CLevel&>(mluabind::i::NoPolicy(), true)
            .Method("GetSceneById", &CLevel::GetSceneById)
            .Method("Clone", &CLevel::Clone, ToScript())
            .Method("UpdateLinks", &CLevel::UpdateLinks)
            .Method("EnumScenes", &CLevel::EnumScenes)
            .Method("GetId", &CLevel::GetId)
            .Method("SetId", &CLevel::SetId)
            .Method("InsertScene", NeedsObjects<&CLevel::InsertScene>)
            .Method("RemoveScene", &CLevel::RemoveScene)
            .Method("GetScenes", static_cast<CLevel::SceneIterator (CLevel::*)()>(&CLevel::GetScenes))
            .Method("GetScenes", static_cast<CLevel::ConstSceneIterator (CLevel::*)() const>(&CLevel::GetScenes))
            .Method("RemoveObject", &CLevel::RemoveObject)
            .Method("GetLuaScript", &CLevel::GetLuaScript)
            .Method("SetLuaScript", &CLevel::SetLuaScript)
            .Method("RunStartLevelScript", &CLevel::RunStartLevelScript)
            .Method("RunLevelScript", &CLevel::RunLevelScript)
            .Method("SetShowChildSceneAreas", &CLevel::SetShowChildSceneAreas)
            .Method("GetShowChildSceneAreas", &CLevel::GetShowChildSceneAreas)
            .Method("UpdateHint", &CLevel::UpdateHint)
            .Method("UpdateFocusedObject", &CLevel::UpdateFocusedObject)
            .Method("GetFocusedObject", &CLevel::GetFocusedObject)
            .Method("FindObjectById", &CLevel::FindObjectById)
            .Method("Load", &CLevel::Load)
            .Method("Save", &CLevel::Save)
            .Method("ClearObjectsList", &CLevel::ClearObjectsList);
    // Kept apart from the level class itself, under the same name, as for groups, areas and
    // quests. The scene iterators named here are the ones the two GetScenes entries return.
    auto& levelIterators = *Declare("CLevel") + BindGenericIterator(CLevel::SceneIterator(), "SceneIteratorT") +
                           BindGenericIterator(CLevel::ConstSceneIterator(), "ConstSceneIteratorT");

    using ObjectIterator = CScene::ObjectIterator;
    using ConstObjectIterator = CScene::ConstObjectIterator;
    // The flag methods are CScene's own. Its script base is CTreeNode and not CBaseSceneObject, so
    // WithBaseFlags, which binds the members of scene objects, cannot be used for it. Objects,
    // childs and areas are offered as three separate lists, each with a count and a pair of
    // iterator getters.
    auto& scene = Class<CScene>("CScene")
                      .Base<CTreeNode>()
                      .Constant("FlagMainScene", CScene::FlagMainScene)
                      .Constant("FlagSceneInNewWindow", CScene::FlagSceneInNewWindow)
                      .Constructor<>()
                      .Method("RunSceneScript", &CScene::RunSceneScript)
                      .Method("Clone", &CScene::Clone)
                      .Method("Draw", &CScene::Draw)
                      .Method("DrawInEditor", &CScene::DrawInEditor)
                      .Method("DrawGame", &CScene::DrawGame)
                      .Method("Update", &CScene::Update)
                      .Method("GetOffset", &CScene::GetOffset)
                      .Method("GetId", &CScene::GetId)
                      .Method("UpdateTotalChildList", &CScene::UpdateTotalChildList)
                      .Method("InsertObject", NeedsObjects<&CScene::InsertObject>)
                      .Method("EnumObjects", &CScene::EnumObjects)
                      .Method("GetObjects", static_cast<ObjectIterator (CScene::*)()>(&CScene::GetObjects))
                      .Method("GetObjects",
                              static_cast<ConstObjectIterator (CScene::*)() const>(&CScene::GetObjects))
                      .Method("RemoveObject", &CScene::RemoveObject)
                      .Method("FindObjectById", &CScene::FindObjectById)
                      .Method("EnumChilds", &CScene::EnumChilds)
                      .Method("GetChilds", static_cast<ObjectIterator (CScene::*)()>(&CScene::GetChilds))
                      .Method("GetChilds", static_cast<ConstObjectIterator (CScene::*)() const>(&CScene::GetChilds))
                      .Method("EnumAreas", &CScene::EnumAreas)
                      .Method("GetAreas", static_cast<ObjectIterator (CScene::*)()>(&CScene::GetAreas))
                      .Method("GetAreas", static_cast<ConstObjectIterator (CScene::*)() const>(&CScene::GetAreas))
                      .Method("InsertArea", NeedsObjects<&CScene::InsertArea>)
                      .Method("RemoveArea", &CScene::RemoveArea)
                      .Method("SetId", &CScene::SetId)
                      .Method("SetSize", &CScene::SetSize)
                      .Method("GetSize", &CScene::GetSize)
                      .Method("SetOffset", &CScene::SetOffset)
                      .Method("RaiseFlag", &CScene::RaiseFlag)
                      .Method("ClearFlag", &CScene::ClearFlag)
                      .Method("ReadFlag", &CScene::ReadFlag)
                      .Method("GetFlags", &CScene::GetFlags)
                      .Method("SetFlags", &CScene::SetFlags)
                      .Method("GetScript", &CScene::GetScript)
                      .Method("SetScript", &CScene::SetScript)
                      .Method("GetGroupId", &CScene::GetGroupId)
                      .Method("SetGroupId", &CScene::SetGroupId)
                      .Method("GetParentLevel", &CScene::GetParentLevel)
                      .Method("SetParentLevel", &CScene::SetParentLevel)
                      .Method("IsContentObject", &CScene::IsContentObject)
                      .Method("IsContentArea", &CScene::IsContentArea);
    // One pair of iterator types is enough for all three lists, because GetObjects, GetChilds and
    // GetAreas share the same two return types. Giving one of them a type of its own would call
    // for another registration here.
    auto& sceneIterators = *Declare("CScene") + BindGenericIterator(ObjectIterator(), "ObjectIteratorT") +
                           BindGenericIterator(ConstObjectIterator(), "ConstObjectIteratorT");

    // The sum runs from left to right, and each class comes after the one it names as its base:
    // CTreeNode, then CBaseSceneObject, then groups and CSceneObject, then CObject and its kinds.
    // Keep that order when adding a term. Counted pointer types are registered for
    // CBaseSceneObject, CSceneGroup, CSceneObject, CAreaPoint, CLevel and CScene; the first is the
    // type InsertChild takes for a state. "BoolAreaPointPair" must match NearestPoint above.
    qe + treeNode + base + BindBoostIntrusivePtr<B>("CBaseSceneObjectPtrT") + group + groupIterators +
        BindBoostIntrusivePtr<CSceneGroup>("CSceneGroupPtrT") + sceneObject +
        BindBoostIntrusivePtr<CSceneObject>("CSceneObjectPtrT") + object + areaPoint +
        BindBoostIntrusivePtr<CAreaPoint>("CAreaPointPtrT") + imageObject + clipObject + area + areaIterators +
        quest + questIterators + level + BindBoostIntrusivePtr<CLevel>("CLevelPtrT") + levelIterators + scene +
        zu::lua::BindPair<bool, zu::misc::CLifeLink<CAreaPoint>>("BoolAreaPointPair") +
        zu::lua::BindPair<bool, std::string>("BoolStringPair") + sceneIterators +
        BindBoostIntrusivePtr<CScene>("CScenePtrT");
}

} // namespace qe
