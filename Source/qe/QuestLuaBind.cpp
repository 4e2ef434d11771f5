// qe::LuaBind: the qe table. Scripts reach the quest model, the engine's
// singletons (quest data, script threads, effects, the game cursor), the
// scene widget, the inventory box and its widget, effects, the alpha-tested
// image widget and the shader pass, the clip helpers (qe.misc) and the free
// functions of ScriptFunctions.h.
//
// Objects a script constructs are the script's until it wraps them in a
// pointer class (…PtrT), whose constructor hands them to the reference
// count; engine objects returned by pointer or reference stay the engine's.
// Only the two Clone methods give their result to the script.
#include "qe/LuaBind.h"

#include "qe/AlphaImageWidget.h"
#include "qe/Area.h"
#include "qe/ClipHelpers.h"
#include "qe/ClipObject.h"
#include "qe/Cursor.h"
#include "qe/ImageObject.h"
#include "qe/Level.h"
#include "qe/LuaThreadManager.h"
#include "qe/Object.h"
#include "qe/ObjectEffects.h"
#include "qe/ObjectsBox.h"
#include "qe/ObjectsBoxWidget.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneModelLuaBind.h"
#include "qe/SceneWidget.h"
#include "qe/ScriptFunctions.h"
#include "qe/ShaderDraw.h"
#include "zu/core/Settings.h"
#include "zu/core/SettingsGroup.h"
#include "zu/core/TimerGroup.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/Window.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/StdString.h"
#include "zu/misc/animation/Clip.h"

namespace qe {

namespace {

using mluabind::Class;
using mluabind::Declare;
using mluabind::Function;
using mluabind::LivesForTheRun;
using zu::lua::BindBoostIntrusivePtr;
using zu::lua::BindGenericIterator;
using zu::lua::NeedsObjects;

// Makes the item for a script's BoxItem(item, inventState) call. It is handed to ConstructorWith
// below in place of a constructor signature, so its two parameters are the arguments a script has
// to give.
BoxItem* NewBoxItem(CBaseSceneObject* item, CSceneObject* inventState)
{
    return new BoxItem(item, inventState);
}

// The id of the widget's scene, as a value: the scene is not the widget's
// part, and another SetScene may let it go.
IdString GetSceneId(const CSceneWidget& widget)
{
    return widget.GetSceneId();
}

} // namespace

// Works in two stages. Each class is first described in a local of its own, which no script can
// see yet; then the locals are joined into one qe table, and that table is put into the Lua state.
// A class that is described but left out of the joining expressions never reaches scripts, so a
// new one needs both its description and its place in a sum.
void LuaBind(zu::lua::CLua& lua)
{
    // Opens the binding that FinishBinding closes at the end of the function. The descriptions,
    // the AddSceneModel call and the insertion of the table all have to stay between the two.
    lua.StartBinding();

    // Described without a constructor: this table gives scripts the one quest data object through
    // g_QuestData.Instance, not a way to make another.
    auto& questData = Class<CQuestData>("CQuestData")
                          .Method("Load", &CQuestData::Load)
                          .Method("CreateLevel", &CQuestData::CreateLevel);
    // Like the quest data, it has no constructor here and is reached through
    // g_LuaThreadManager.Instance.
    auto& threadManager = Class<CLuaThreadManager>("CLuaThreadManager")
                              .Method("Clear", &CLuaThreadManager::Clear)
                              .Method("SetLua", &CLuaThreadManager::SetLua)
                              .Method("SetTimer", &CLuaThreadManager::SetTimer)
                              .Method("Error", &CLuaThreadManager::Error)
                              .Method("GetElapsedTime", &CLuaThreadManager::GetElapsedTime);

    // The quoted names are what scripts call, and they are separate from the C++ names beside
    // them. RunMouseCickScript and RunIventoryClickScript are spelled this way on both sides;
    // changing a quoted spelling breaks each script that uses it, while renaming only the C++
    // member does not. GetSceneId is bound to the free function above, which takes the widget as
    // its first parameter and so is called from Lua like any other method.
    auto& sceneWidget =
        Class<CSceneWidget>("CSceneWidget")
            .Base<zu::gui::CWidget>()
            .Constructor<>()
            .Constructor<const std::string&, bool, const zu::core::CSettingsGroup&>()
            .Method("SetScene", &CSceneWidget::SetScene)
            .Method("GetScene", &CSceneWidget::GetScene)
            .Method("CloseChildScenes", &CSceneWidget::CloseChildScenes)
            .Method("CloseChildSceneById", &CSceneWidget::CloseChildSceneById)
            .Method("GetSceneId", &GetSceneId)
            .Method("RunMouseCickScript", &CSceneWidget::RunMouseCickScript)
            .Method("RunIventoryClickScript", &CSceneWidget::RunIventoryClickScript)
            .Method("OnMouseDown", &CSceneWidget::OnMouseDown)
            .Method("OnMouseUp", &CSceneWidget::OnMouseUp)
            .Method("SetInitPos", &CSceneWidget::SetInitPos)
            .Method("GetInitPos", &CSceneWidget::GetInitPos)
            .Method("SetCloseButtonText", &CSceneWidget::SetCloseButtonText)
            .Method("UpdateCloseButtonPos", &CSceneWidget::UpdateCloseButtonPos)
            .Method("DisableCloseButton", &CSceneWidget::DisableCloseButton)
            .Method("IsDead", &CSceneWidget::IsDead)
            .Method("SetTransformationMatrix", &CSceneWidget::SetTransformationMatrix)
            .Method("GetTransformationMatrix", &CSceneWidget::GetTransformationMatrix)
            .Method("GetCloseButton", &CSceneWidget::GetCloseButton)
            .Method("UpdateFocusedObject", &CSceneWidget::UpdateFocusedObject);
    // Scripts create this widget empty and connect it to a box with SetObjectsBox. The box is a
    // class of its own, described next, with its own pointer class.
    auto& objectsBoxWidget = Class<CObjectsBoxWidget>("CObjectsBoxWidget")
                                 .Base<zu::gui::CWidget>()
                                 .Constructor<>()
                                 .Method("SetObjectsBox", &CObjectsBoxWidget::SetObjectsBox)
                                 .Method("GetSelectedObject", &CObjectsBoxWidget::GetSelectedObject)
                                 .Method("GetOverObject", &CObjectsBoxWidget::GetOverObject);

    // GetObjects is overloaded on const, so its bare address would be ambiguous; each cast picks
    // one overload by its full type. The two iterator types named in the casts are the ones bound
    // just below, and a change to ItemList or to a return type has to be made in both places.
    // InsertObject goes through NeedsObjects, while the other methods are bound directly.
    auto& objectsBox =
        Class<CObjectsBox>("CObjectsBox")
            .Constructor<>()
            .Method("RemoveObject", &CObjectsBox::RemoveObject)
            .Method("InsertObject", NeedsObjects<&CObjectsBox::InsertObject>)
            .Method("EnumObjects", &CObjectsBox::EnumObjects)
            .Method("Clear", &CObjectsBox::Clear)
            .Method("FindObjectInBox", &CObjectsBox::FindObjectInBox)
            .Method("SetItemNextState", &CObjectsBox::SetItemNextState)
            .Method("SetItemStateById", &CObjectsBox::SetItemStateById)
            .Method("GetObject", &CObjectsBox::GetObject)
            .Method("GetObjects",
                    static_cast<zu::misc::CGenericIterator<CObjectsBox::ItemList> (CObjectsBox::*)()>(
                        &CObjectsBox::GetObjects))
            .Method("GetObjects",
                    static_cast<zu::misc::CConstGenericIterator<CObjectsBox::ItemList> (CObjectsBox::*)() const>(
                        &CObjectsBox::GetObjects));
    // A scope with the same name as the class, which places the iterator types under CObjectsBox
    // and not directly in qe. It is summed in a statement of its own so that both iterators land
    // in this scope. The iterators built here serve only to give the template its type; they refer
    // to no list.
    auto& objectsBoxIterators =
        *Declare("CObjectsBox") +
        BindGenericIterator(zu::misc::CGenericIterator<CObjectsBox::ItemList>(), "ObjectsListIteratorT") +
        BindGenericIterator(zu::misc::CConstGenericIterator<CObjectsBox::ItemList>(), "ConstObjectsListIteratorT");
    // The box names its items by their objects; an item shown by nothing is
    // merely not drawn.
    using HeldItem = zu::lua::NeedsObject<&BoxItem::Item>;
    // Item is a property, so a script's assignment passes through HeldItem::Set. InventState is
    // bound as the plain field and is written directly. Turning Item into a Member would bypass
    // that setter.
    auto& boxItem = Class<BoxItem>("BoxItem")
                        .ConstructorWith<&NewBoxItem>()
                        .Property("Item", &HeldItem::Get, &HeldItem::Set)
                        .Member("InventState", &BoxItem::InventState);

    // Scripts can construct a list of their own besides the engine's, which they get from
    // g_EffectsList.Instance. A list of their own has to be updated by them through Update.
    auto& effectsList = Class<CEffectsList>("CEffectsList")
                            .Constructor<>()
                            .Method("Update", &CEffectsList::Update)
                            .Method("AddEffect", &CEffectsList::AddEffect)
                            .Method("Clear", &CEffectsList::Clear);
    // Bound with a constructor and no methods. It is here mainly as the base that CAlphaEffect
    // names, so that an alpha effect can be given where a base effect is expected.
    auto& baseEffect = Class<CBaseEffect>("CBaseEffect").Constructor<>();
    auto& alphaEffect = Class<CAlphaEffect>("CAlphaEffect")
                            .Base<CBaseEffect>()
                            .Constructor<const boost::intrusive_ptr<CBaseSceneObject>&, bool, bool, float,
                                         zu::core::CGroupTimer*>();

    // A script can construct a cursor or take the game's from g_Cursor.Instance; both are this
    // class and offer the same methods. Settings made on a constructed cursor do not reach the
    // game's one.
    auto& cursor = Class<CCursor>("CCursor")
                       .Constructor<>()
                       .Method("Draw", &CCursor::Draw)
                       .Method("ClearCursor", &CCursor::ClearCursor)
                       .Method("SetCursorObject", &CCursor::SetCursorObject)
                       .Method("GetCursorObject", &CCursor::GetCursorObject)
                       .Method("SetWorkAreaSize", &CCursor::SetWorkAreaSize)
                       .Method("SetWorkAreaOffset", &CCursor::SetWorkAreaOffset)
                       .Method("SetIsDrag", &CCursor::SetIsDrag)
                       .Method("GetIsDrag", &CCursor::GetIsDrag)
                       .Method("SetShowHints", &CCursor::SetShowHints)
                       .Method("GetShowHints", &CCursor::GetShowHints)
                       .Method("SetHintOffset", &CCursor::SetHintOffset)
                       .Method("GetHintOffset", &CCursor::GetHintOffset)
                       .Method("SetHintText", &CCursor::SetHintText)
                       .Method("GetHintText", &CCursor::GetHintText)
                       .Method("SetCursorObjectScale", &CCursor::SetCursorObjectScale)
                       .Method("SetObjectOffset", &CCursor::SetObjectOffset)
                       .Method("SetPreObjectOffset", &CCursor::SetPreObjectOffset)
                       .Method("SetPreObject", &CCursor::SetPreObject)
                       .Method("SetObjectWidth", &CCursor::SetObjectWidth)
                       .Method("SetHintFont", &CCursor::SetHintFont)
                       .Method("SetDisableHints", &CCursor::SetDisableHints)
                       .Method("GetDisableHints", &CCursor::GetDisableHints)
                       .Method("ShowCursorObjectHint", &CCursor::ShowCursorObjectHint);

    // Every image widget method comes through the framework's class.
    auto& alphaImageWidget = Class<CAlphaImageWidget>("CAlphaImageWidget")
                                 .Base<zu::gui::CImageWidget>()
                                 .Constructor<const IdString&, const IdString&, unsigned int, int>()
                                 .Constructor<const zu::graphics::CImage&, const IdString&, unsigned int, int>();
    // Unlike the widgets, the effects and the cursor, this class gets no pointer class in the sums
    // below, and neither do BoxItem and CEffectsList. An object of these three that a script
    // constructs therefore has no such wrapper here to hand it to a reference count.
    auto& shaderDraw = Class<CShaderDraw>("CShaderDraw")
                           .Constructor<>()
                           .Method("Init", &CShaderDraw::Init)
                           .Method("LoadShader", &CShaderDraw::LoadShader)
                           .Method("SetShaderValue", &CShaderDraw::SetShaderValue)
                           .Method("StartSurface", &CShaderDraw::StartSurface)
                           .Method("FlushSurface", &CShaderDraw::FlushSurface)
                           .Method("SetTargetShaderSurface", &CShaderDraw::SetTargetShaderSurface)
                           .Method("IsShadersEnabled", &CShaderDraw::IsShadersEnabled);

    // Becomes a nested table, so scripts write qe.misc.FindChildClipById and not
    // qe.FindChildClipById. It is complete before it is added to qe as a single element.
    auto& clipHelpers = *Declare("misc") + Function("InitLeaveAreaEffectS15", &misc::InitLeaveAreaEffectS15) +
                        Function("InitObjectEffectS14", &misc::InitObjectEffectS14) +
                        Function("ReplaceImageInClip", &misc::ReplaceImageInClip) +
                        Function("ReplaceTextInClip", &misc::ReplaceTextInClip) +
                        Function("FindChildClipById", &misc::FindChildClipById);

    // The additions run from left to right and each goes into the table on the far left. That is
    // why the singletons are in parentheses: without them g_QuestData would be added empty and its
    // Instance would land directly in qe, where the Instance functions of the other singletons
    // would land too. StringFormat is added twice under one name, once for two wide strings and
    // once for a string with two integers, and the casts select the overload.
    auto& qe = *Declare("qe") + clipHelpers +
               Function("StringFormat",
                        static_cast<std::wstring (*)(const std::wstring&, const std::wstring&)>(&StringFormat)) +
               Function("StringFormat", static_cast<std::wstring (*)(const std::wstring&, int, int)>(&StringFormat)) +
               Function("ChangeCursorPos", &ChangeCursorPos) + Function("PrepareProfileName", &PrepareProfileName) +
               Function("ReplaceDollarByS", &ReplaceDollarByS) + Function("StartLevel", &StartLevel) +
               Function("TreeNodeToInt", &TreeNodeToInt) + Function("IntToIntTreeNode", &IntToIntTreeNode) +
               Function("OnClose", &OnClose) + Function("FindObjectInventCondition", &FindObjectInventCondition) +
               Function("GetClipTime", &GetClipTime) + Function("Clip_GetObjectById", &Clip_GetObjectById) +
               questData + (*Declare("g_QuestData") + Function("Instance", LivesForTheRun<&g_QuestData::Instance>)) +
               threadManager +
               (*Declare("g_LuaThreadManager") + Function("Instance", LivesForTheRun<&g_LuaThreadManager::Instance>)) +
               sceneWidget + BindBoostIntrusivePtr<CSceneWidget>("CSceneWidgetPtrT") + objectsBoxWidget +
               BindBoostIntrusivePtr<CObjectsBoxWidget>("CObjectsBoxWidgetPtrT");
    // Extends the same table in place with the scene model's classes. The table has to exist by
    // now, and the next statement goes on adding to it.
    AddSceneModel(qe);
    // The result of this sum is not stored: adding changes qe itself, so the statement is complete
    // as it stands. The box's class and the scope of its iterators share a name and are added one
    // after the other, the class first. The singletons are in parentheses for the same reason as
    // above.
    qe + objectsBox + objectsBoxIterators + BindBoostIntrusivePtr<CObjectsBox>("CObjectsBoxPtrT") + boxItem +
        effectsList + (*Declare("g_EffectsList") + Function("Instance", LivesForTheRun<&g_EffectsList::Instance>)) +
        baseEffect + BindBoostIntrusivePtr<CBaseEffect>("CBaseEffectPtrT") + alphaEffect +
        BindBoostIntrusivePtr<CAlphaEffect>("CAlphaEffectPtrT") + cursor + BindBoostIntrusivePtr<CCursor>("CCursorPtrT") +
        (*Declare("g_Cursor") + Function("Instance", LivesForTheRun<&g_Cursor::Instance>)) + alphaImageWidget +
        BindBoostIntrusivePtr<CAlphaImageWidget>("CAlphaImageWidgetPtrT") + shaderDraw;
    // Comes after the last addition, so that the state receives the whole table, the scene model
    // and the second sum included. Further classes belong above this line.
    lua.Insert(qe);
    // Ends what StartBinding began. It is a static call on the host and not on the Lua object,
    // which makes the pair easy to overlook; nothing may be bound between here and the return.
    mluabind::CHost::FinishBinding();
}

} // namespace qe
