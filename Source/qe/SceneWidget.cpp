// The scene widget: frame, drawing, hover, the click road and closing.
#include "qe/SceneWidget.h"

#include "qe/Cursor.h"
#include "qe/Level.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/ScriptRunGuard.h"
#include "qe/StoredScripts.h"
#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/Poly.h"

#include <strings.h>

#include <cmath>

#include <vector>

namespace qe {

const zu::gui::loader::WidgetRegisterer<CSceneWidget> scene_widget("scene_widget");

namespace {

using zu::misc::FloatMatrix;
using zu::misc::TruncateToInt;
typedef zu::misc::Vector<float> FloatVector;
typedef zu::misc::Vector<int> IntVector;

const char* const kClickWhat = "the scene widget's click";
const char* const kCloseWhat = "the scene widget's close calls";

// Where a new close button sits until the widget's first SetSize centres it.
const float kCloseButtonOffset = 40;

// Serves both objects and their groups in the hit test. Areas do not go through it, because only
// the disable flag takes them out.
bool IsBlocked(const CBaseSceneObject& object)
{
    return object.ReadObjectFlag(CBaseSceneObject::ObjectFlagDisable) ||
           object.ReadObjectFlag(CBaseSceneObject::ObjectFlagHidden) ||
           object.ReadObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
}

// The inset attribute as the C library's atof reads it; absent or empty gives 0.
float ReadInset(const zu::core::CSettingsGroup& insets, const char* name)
{
    // Text that does not parse is only logged: the frame is still built, with the value as the
    // parser left it.
    float value = 0;
    const std::string& text = insets.GetValue(name);
    if (!text.empty() && !zu::misc::ParseNumber(text, value))
        zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogWarning,
                                         "Scene widget template: inset \"%s\" is no clean number: \"%s\"", name,
                                         text.c_str());
    return value;
}

} // namespace

CSceneWidget::CSceneWidget() : CWidget(IdString(), 0, 0) {}

// The border flag is set in the initialiser list because LoadTemplates reads it and builds nothing
// while it is false.
CSceneWidget::CSceneWidget(const std::string& templateName, bool showBorder,
                           const zu::core::CSettingsGroup& templates)
    : CWidget(IdString(), showBorder ? 10 : 0, 0), m_ShowBorder(showBorder)
{
    LoadTemplates(templateName, templates);
}

CSceneWidget::~CSceneWidget() = default;

void CSceneWidget::LoadTemplates(const std::string& templateName, const zu::core::CSettingsGroup& templates)
{
    const zu::core::CSettingsGroup& frame =
        templates.GetChildByAttribute("scene_widget_template", "id", templateName, false);
    // Without a border the widget gets no button, background or insets from the template.
    if (!m_ShowBorder)
        return;
    // The template element is also the button's node: its "button_template"
    // gives the button's look.
    if (m_CloseButton)
        RemoveWidget(m_CloseButton.get());
    m_CloseButton.reset(new zu::gui::CButtonWidget(zu::graphics::CImage(IdString()), nullptr, IdString(), 0, 0));
    m_CloseButton->Load(frame, templates);
    m_CloseButton->SetOffset(kCloseButtonOffset, kCloseButtonOffset);
    // The text goes in before the preferred size is asked for, so that the button is measured with
    // it.
    m_CloseButton->SetText(m_CloseButtonText);
    const FloatVector preferred = m_CloseButton->GetPreferredSize();
    m_CloseButton->SetSize(preferred.x, preferred.y);
    AddWidget(m_CloseButton);

    m_Background.reset(new zu::gui::CImageWidget(IdString(frame.GetValue("background").c_str()), IdString(), 0, 0));
    m_Background->SetSize(GetSize().x, GetSize().y);
    zu::graphics::CImage& image = m_Background->GetImage();
    image.SetFlags(image.GetFlags() | zu::graphics::CImage::FlagBoxImage | zu::graphics::CImage::FlagIntDest);
    const zu::core::CSettingsGroup& insets = frame.GetNamedChild("insets", false);
    zu::gui::FloatInsets values;
    values.Left = ReadInset(insets, "left");
    values.Top = ReadInset(insets, "top");
    values.Right = ReadInset(insets, "right");
    values.Bottom = ReadInset(insets, "bottom");
    // SetScene computes the widget's size and the scene offset from these insets, so the frame has
    // to be loaded before the scene is set.
    SetInsets(values);
}

// The border flag must be read before LoadTemplates, which depends on it. A missing "show_border"
// keeps the flag as it was, and any value other than exactly "true" turns it off.
void CSceneWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    if (node.IsValue("show_border"))
        m_ShowBorder = node.GetValue("show_border") == "true";
    LoadTemplates(node.GetValue("scene_widget_template"), templates);
    CWidget::Load(node, templates);
}

// With insets of 10 left and right and 20 top and bottom, an 800 by 600 scene gives a widget of
// 820 by 640 and a scene offset of (10, 20). If that scene opens in a new window at (100, 50), the
// widget moves to (90, 30). A null scene leaves the size of the insets alone and keeps the former
// scene offset.
void CSceneWidget::SetScene(CScene* scene)
{
    const zu::gui::FloatInsets& insets = GetInsets();
    float width = insets.Left + insets.Right;
    float height = insets.Top + insets.Bottom;
    m_Scene = scene;
    if (m_Scene) {
        m_SceneOffset = FloatVector(insets.Left, insets.Top);
        width += m_Scene->GetSize().x;
        height += m_Scene->GetSize().y;
        if (m_Scene->ReadFlag(CScene::FlagSceneInNewWindow))
            SetOffset(m_Scene->GetOffset().x - insets.Left, m_Scene->GetOffset().y - insets.Top);
    }
    SetSize(width, height);
    if (m_Background)
        m_Background->SetSize(GetSize().x, GetSize().y);
}

const IdString& CSceneWidget::GetSceneId() const
{
    return m_Scene ? m_Scene->GetId() : zu::EmptyIdString;
}

// The button's place depends on the widget's size, so it is worked out again after each change
// made here.
void CSceneWidget::SetSize(float width, float height)
{
    CWidget::SetSize(width, height);
    UpdateCloseButtonPos();
}

void CSceneWidget::SetCloseButtonText(const std::wstring& text)
{
    // Stored even without a button, because LoadTemplates gives this text to the button it creates
    // later.
    m_CloseButtonText = text;
    if (!m_CloseButton)
        return;
    m_CloseButton->SetText(text);
    const FloatVector preferred = m_CloseButton->GetPreferredSize();
    m_CloseButton->SetSize(preferred.x, preferred.y);
    UpdateCloseButtonPos();
}

void CSceneWidget::UpdateCloseButtonPos()
{
    if (!m_CloseButton)
        return;
    const FloatVector& size = GetSize();
    const FloatVector& button = m_CloseButton->GetSize();
    // A 100 by 30 button in a 400 by 300 widget lands at (150, 270), its lower edge on the
    // widget's.
    m_CloseButton->SetOffset(size.x * 0.5f - button.x * 0.5f, size.y - button.y);
}

void CSceneWidget::DisableCloseButton(bool disable)
{
    if (!m_CloseButton)
        return;
    if (disable)
        m_CloseButton->AddFlags(FlagDisabled);
    else
        m_CloseButton->RemFlags(FlagDisabled);
}

void CSceneWidget::OnChildAction(const char* action, zu::gui::CWidget* widget)
{
    // The scripts run by the parent and by Close may let this widget go.
    const boost::intrusive_ptr<CSceneWidget> self = KeepWhileCounted(this);
    CWidget::OnChildAction(action, widget);
    // The button is recognised by its pointer, not by an id, and the action name is compared
    // without regard to case.
    if (!widget || widget != m_CloseButton.get() || !action || strcasecmp(action, "pressed") != 0)
        return;
    // The parent hears of the press before the widget is marked dead and the close scripts run.
    if (zu::gui::CBaseWidget* const parent = GetParentWidget())
        parent->OnChildAction("close_button_pressed", this);
    Close(false);
}

void CSceneWidget::Close(bool flag)
{
    // Set before anything else, so that IsDead already answers true inside the scripts, and also
    // when there is no level state to tell.
    m_Dead = true;
    zu::lua::CLua* const level = FindLevelState(kCloseWhat);
    if (!level)
        return;
    // The first script may drop the last outside reference, yet the next call still passes this
    // widget.
    const boost::intrusive_ptr<CSceneWidget> self = KeepWhileCounted(this);
    zu::lua::CallScript(level, "quest._OnCloseScene", this, flag);
    zu::lua::CallScript(level, "quest.OnCloseScene", this, flag);
    zu::lua::CallScript(level, "quest.OnLevelChanged");
}

void CSceneWidget::CloseChildScenes()
{
    CloseChildScenesWhere([](const CSceneWidget&) { return true; }, false);
}

void CSceneWidget::CloseChildSceneById(const IdString& id, bool flag)
{
    CloseChildScenesWhere([&id](const CSceneWidget& scene) { return scene.GetSceneId() == id; }, flag);
}

// Works in two passes: the choice is complete before the first script runs, so what a script
// changes in another scene cannot alter who was picked.
template <typename Pick>
void CSceneWidget::CloseChildScenesWhere(const Pick& pick, bool flag)
{
    // The close scripts may add and remove scene widgets, this one among
    // them: the walk goes over the children this widget had, each held, and
    // passes over one that left it or was removed on the way.
    const boost::intrusive_ptr<CSceneWidget> self = KeepWhileCounted(this);
    const ChildPass pass(*this);
    struct Picked
    {
        boost::intrusive_ptr<CSceneWidget> scene;
        // Whether the child was already removed when the walk began. Such a child is still closed;
        // only one removed during the walk is passed over.
        bool removed;
    };
    std::vector<Picked> scenes;
    for (const WidgetPtr& child : pass.m_Children)
        if (auto* const scene = dynamic_cast<CSceneWidget*>(child.get()))
            if (pick(*scene))
                scenes.push_back({scene, scene->IsRemoved()});
    for (const Picked& picked : scenes)
        if (pass.IsListed(picked.scene.get()) && (picked.removed || !picked.scene->IsRemoved()))
            picked.scene->Close(flag);
}

const FloatMatrix& CSceneWidget::InverseMatrix() const
{
    const FloatMatrix& m = m_Matrix;
    // Expanded along the first row. A scale of 2 in x and y with m8 at 1 gives 2 * (2 * 1) = 4, so
    // the matrix is inverted; a scale of 0 gives 0 and the stored inverse stays, which is the
    // identity at first.
    const float determinant = m.m0 * (m.m4 * m.m8 - m.m5 * m.m7) + m.m1 * (m.m5 * m.m6 - m.m3 * m.m8) +
                              m.m2 * (m.m3 * m.m7 - m.m4 * m.m6);
    // A singular matrix (a scale of 0) has no inverse: the mapping of the
    // last invertible one stays rather than points of infinities.
    if (determinant != 0 && std::isfinite(determinant))
        m_LastInverse = zu::misc::MatrixInvert(m);
    return m_LastInverse;
}

// Undoes the drawing in reverse order: the offset comes off first, then the matrix is inverted.
// With an offset of (10, 20) and a scale of 2, the widget point (110, 220) becomes (100, 200) and
// then the scene point (50, 100).
IntVector CSceneWidget::WidgetToScene(const IntVector& point) const
{
    const FloatVector d(float(point.x - TruncateToInt(m_SceneOffset.x)),
                        float(point.y - TruncateToInt(m_SceneOffset.y)));
    const FloatVector q = d * InverseMatrix();
    return IntVector(TruncateToInt(q.x), TruncateToInt(q.y));
}

// Objects are searched before areas, so an object wins over an area under the same point. The
// result is a plain pointer into the scene's lists, so a caller that runs scripts must keep the
// scene alive itself.
CBaseSceneObject* CSceneWidget::HitTest(const FloatVector& scenePoint) const
{
    if (!m_Scene)
        return nullptr;
    for (const CScene::ObjectPtr& object : m_Scene->GetChildList()) {
        if (IsBlocked(*object))
            continue;
        // A state that is itself unblocked still cannot be hit while its group is blocked.
        if (const CSceneGroup* const group = object->GetParentGroup())
            if (IsBlocked(*group))
                continue;
        if (object->IsContains(scenePoint))
            return object.get();
    }
    for (const CScene::ObjectPtr& area : m_Scene->GetAreaList())
        if (!area->ReadObjectFlag(CBaseSceneObject::ObjectFlagDisable) && area->IsContains(scenePoint))
            return area.get();
    return nullptr;
}

bool CSceneWidget::OnMouseMove(const IntVector& position, int keyboardState, bool broadcast)
{
    if (CWidget::OnMouseMove(position, keyboardState, broadcast))
        return true;
    // A broadcast move reaches the children above but never changes the focus.
    if (broadcast)
        return false;
    CLevel* const level = m_Scene ? m_Scene->GetParentLevel() : nullptr;
    if (!level)
        return true;
    // The scene and the level stay alive through the enter and leave scripts.
    const boost::intrusive_ptr<CScene> scene(m_Scene);
    const boost::intrusive_ptr<CLevel> keptLevel = KeepWhileCounted(level);
    const IntVector q = WidgetToScene(position);
    if (CBaseSceneObject* const hit = HitTest(FloatVector(float(q.x), float(q.y)))) {
        level->UpdateFocusedObject(hit);
        return true;
    }
    // A miss beyond the right or bottom edge leaves the focused object as it is.
    if (float(position.x) <= GetSize().x && float(position.y) <= GetSize().y)
        level->UpdateFocusedObject(nullptr);
    return true;
}

void CSceneWidget::UpdateFocusedObject()
{
    // Broadcast is false because OnMouseMove returns before the focus step on a broadcast.
    OnMouseMove(zu::gui::g_Cursor::Instance()->GetPosition(), 0, false);
}

bool CSceneWidget::OnMouseDown(const IntVector& position, MouseButtons button, int keyboardState, bool broadcast)
{
    if (CWidget::OnMouseDown(position, button, keyboardState, broadcast))
        return true;
    const IntVector q = WidgetToScene(position);
    // The offset is added back because MouseEventImpl subtracts it again. With an offset of (10,
    // 20) and a scale of 2, a press at (110, 220) maps to the scene point (50, 100) and is passed
    // on as (60, 120).
    const IntVector c(TruncateToInt(float(q.x) + m_SceneOffset.x), TruncateToInt(float(q.y) + m_SceneOffset.y));
    MouseEventImpl(c, button, keyboardState, broadcast);
    return true;
}

bool CSceneWidget::OnMouseUp(const IntVector& position, MouseButtons button, int keyboardState, bool broadcast)
{
    return CWidget::OnMouseUp(position, button, keyboardState, broadcast);
}

// Expects a point from which the matrix is already undone, and so takes off only the scene offset
// before the hit test. A hit returns true wherever the point lies; after a miss the result comes
// from comparing the point with the widget's size.
bool CSceneWidget::MouseEventImpl(const IntVector& point, MouseButtons, int, bool)
{
    const boost::intrusive_ptr<CSceneWidget> self = KeepWhileCounted(this);
    const boost::intrusive_ptr<CScene> scene(m_Scene);
    const CScriptRunGuard running;
    const FloatVector clickPosition = GetAbsPos(false) + FloatVector(float(point.x), float(point.y));
    const FloatVector scenePoint(float(point.x - TruncateToInt(m_SceneOffset.x)),
                                 float(point.y - TruncateToInt(m_SceneOffset.y)));
    if (CBaseSceneObject* const hit = HitTest(scenePoint)) {
        RunMouseCickScript(hit, clickPosition);
        return true;
    }
    if (zu::lua::CLua* const level = FindLevelState(kClickWhat)) {
        // The miss branch asks this itself, while for a hit RunMouseCickScript asks it.
        if (!zu::lua::CallScript<bool>(level, "IsClikThread")) {
            zu::lua::CallScript(level, "cursor_lua_widget.AllowChangeCursor");
            zu::lua::CallScript(level, "wrong_click", clickPosition);
            zu::lua::CallScript(level, "clear_cursor");
        }
    }
    return float(point.x) <= GetSize().x && float(point.y) <= GetSize().y;
}

void CSceneWidget::RunMouseCickScript(CBaseSceneObject* object, const FloatVector& clickPosition)
{
    // The object's own scripts, and any script a finaliser runs on the way,
    // may remove it from its scene.
    const CScriptRunGuard running;
    zu::lua::CLua* const level = FindLevelState(kClickWhat);
    if (!level || zu::lua::CallScript<bool>(level, "IsClikThread"))
        return;
    // Reset ahead of the object's script, because the flag is read back below to choose between
    // the two outcomes; a value left from an earlier click could choose wrongly.
    zu::lua::CallScript(level, "quest.SetModifyFlag", false);
    g_Cursor::Instance().SetIsDrag(false);
    // Passed on before the object's script starts, so the position is in place when that script
    // runs.
    zu::lua::CallScript(level, "quest.SetClickPos", clickPosition);
    RunScript(CBaseSceneObject::ScriptMouseClick, object, true, true);
    if (zu::lua::CallScript<bool>(level, "quest.GetModifyFlag"))
        zu::lua::CallScript(level, "quest.right_click", clickPosition);
    else
        zu::lua::CallScript(level, "wrong_click", clickPosition);
    zu::lua::CallScript(level, "clear_cursor");
}

void CSceneWidget::RunIventoryClickScript(CBaseSceneObject* object)
{
    // Still framed as a click script, but without the wrong-item part: no "wrone_item_click"
    // follows, and an object without a script starts nothing.
    RunScript(CBaseSceneObject::ScriptInventoryClick, object, true, false);
}

// Paints from back to front: the background, the scene, then the child widgets, so that the close
// button lies over the scene.
void CSceneWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    if (m_Background)
        m_Background->Draw(renderer);
    if (m_Scene) {
        renderer->PushState();
        // Matrix first, then offset. WidgetToScene inverts exactly this order, so the two must
        // change together or clicks will miss what is shown.
        renderer->ApplyMatrix(m_Matrix * zu::misc::MatrixTranslation(m_SceneOffset.x, m_SceneOffset.y));
        if (m_ShowBorder) {
            const zu::misc::Rect<float> area(0, 0, m_Scene->GetSize().x, m_Scene->GetSize().y);
            const zu::misc::Poly<4> quad = zu::misc::Poly4FromRect(area);
            // Set after the matrix, so the clip rectangle is given in scene coordinates, from the
            // origin to the scene's size.
            renderer->SetClipPoly(quad);
            renderer->RenderFilledPoly4(quad, zu::graphics::Color(0, 0, 0, 255));
        }
        m_Scene->DrawGame(renderer);
        // Restores the renderer's state before the children draw, so that the scene's matrix and
        // clip do not apply to them.
        renderer->PopState();
    }
    CWidget::DoDraw(renderer);
}

void CSceneWidget::DoUpdate()
{
    if (m_Scene)
        m_Scene->UpdateGame();
}

} // namespace qe
