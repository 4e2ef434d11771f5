#pragma once
// The scene widget shows a scene and turns the player's clicks and hovering
// into the objects' scripts.
//
// The scene is drawn at the scene offset (the left and top insets of the
// frame) through the widget's transformation matrix: a scene point p shows
// at p × M + offset. Input maps back through the inverse of M; the objects
// are hit-tested from the front (the top of the total child list) to the
// back, hidden, disabled and removed ones and the states of such groups
// skipped, then the areas in list order (only disabled ones skipped). Every
// meaning of a click is decided in Lua, in the state "qe_level": while
// "IsClikThread" answers true a click does nothing. A hit runs
// "quest.SetModifyFlag"(false), "quest.SetClickPos"(pos), the object's click
// script as a script thread, then "quest.right_click"(pos) or
// "wrong_click"(pos) as "quest.GetModifyFlag" answers, and "clear_cursor"();
// a miss runs "cursor_lua_widget.AllowChangeCursor"(), "wrong_click"(pos)
// and "clear_cursor"(). The click position is relative to the window that
// holds the widget. Any mouse button clicks.
//
// An object script runs as a script thread: its stored text is wrapped into
// the Lua function "__object_script(self)", compiled in the state
// "qe_level", and handed with the object to "CreateScript" in the thread
// manager's state, which must be that same state. Click scripts are framed by
// "pre_click_event()" and "post_click_event()"; a click on an object also
// calls "wrone_item_click()" after its script, and a click on an object
// without any click script starts "empty_script_function" instead. A state
// without a script of its own runs its group's, with the group as self; a
// disabled group blocks its states' scripts. Main thread only: one script is
// compiled at a time, in one reused buffer.
//
// A framed widget (show border) takes its insets, background image and
// close button from the "scene_widget_template" of the GUI templates whose
// "id" is the template name; it draws its scene clipped to the scene's
// rectangle over opaque black. The close button is a button child loaded
// from that template element (its "button_template" gives the look), shows
// the close button text and sits centred on the bottom edge; pressing it
// tells the parent "close_button_pressed" and closes the widget. Closing only marks the widget dead and tells
// the scripts ("quest._OnCloseScene", "quest.OnCloseScene",
// "quest.OnLevelChanged"); the scripts remove it.
//
// Layouts create it by the kind "scene_widget" (attributes "show_border"
// and "scene_widget_template").
#include "qe/BaseSceneObject.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Widget.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/misc/Matrix.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace qe {

class CScene;

class CSceneWidget : public zu::gui::CWidget
{
public:
    // An empty id, layer 0, no broadcast events, no frame.
    CSceneWidget();
    // Layer 10 when framed, else 0; builds the frame from the template.
    CSceneWidget(const std::string& templateName, bool showBorder, const zu::core::CSettingsGroup& templates);
    ~CSceneWidget() override;

    // Shows the scene (null allowed) and sizes the widget to it plus the
    // insets; a scene shown in a new window also moves the widget so that
    // the scene's origin lands on the scene's own offset.
    void SetScene(CScene* scene);
    CScene* GetScene() const { return m_Scene.get(); }
    // zu::EmptyIdString without a scene.
    const IdString& GetSceneId() const;
    void SetTransformationMatrix(const zu::misc::FloatMatrix& matrix) { m_Matrix = matrix; }
    const zu::misc::FloatMatrix& GetTransformationMatrix() const { return m_Matrix; }
    // Kept for the scripts; the engine does not read it.
    void SetInitPos(const zu::misc::Vector<float>& position) { m_InitPos = position; }
    const zu::misc::Vector<float>& GetInitPos() const { return m_InitPos; }
    const zu::misc::Vector<float>& GetSceneOffset() const { return m_SceneOffset; }
    bool GetShowBorder() const { return m_ShowBorder; }

    // Stores the text; a close button shows it at its preferred size and is placed again.
    void SetCloseButtonText(const std::wstring& text);
    const std::wstring& GetCloseButtonText() const { return m_CloseButtonText; }
    // Centres the close button on the bottom edge, inside the widget.
    void UpdateCloseButtonPos();
    void DisableCloseButton(bool disable);
    zu::gui::CButtonWidget* GetCloseButton() const { return m_CloseButton.get(); }
    // Not a child: the widget draws it itself, under the scene.
    const zu::gui::CImageWidget* GetBackground() const { return m_Background.get(); }

    bool IsDead() const { return m_Dead; }
    // Marks the widget dead and tells the scripts, with the flag.
    void Close(bool flag);
    void CloseChildScenes();
    void CloseChildSceneById(const IdString& id, bool flag);

    // The hover at the mouse position the framework's cursor last recorded,
    // so the focus follows a scene that changed under a still mouse.
    void UpdateFocusedObject();
    // The click sequence for a known object (the spelling is the scripts').
    void RunMouseCickScript(CBaseSceneObject* object, const zu::misc::Vector<float>& clickPosition);
    // The object's inventory-click script; "IsClikThread" is not asked.
    void RunIventoryClickScript(CBaseSceneObject* object);

    // Compiles and starts the object's script of the slot. The click flag
    // frames it as a click script and hands the object to
    // "quest.SetScriptObject" first; the wrong-item flag adds
    // "wrone_item_click()" and starts "empty_script_function" when there is
    // no script. Nothing starts without a state in the thread manager, nor
    // when the script does not compile (the runtime reports it). The chunk
    // is named after the object, its scene and its level, and quest.xml, so
    // that the script's errors lead to it.
    static void RunScript(CBaseSceneObject::Scripts slot, CBaseSceneObject* object, bool click, bool wrongItem);
    // The text RunScript compiled last, kept in the one buffer every object
    // script is built in; empty before the first.
    static const std::string& GetLastScriptText();
    // The enter and leave scripts, unless "IsClikThread" says a click script runs.
    static void RunMouseEnterScript(CBaseSceneObject* object);
    static void RunMouseLeaveScript(CBaseSceneObject* object);

    // The click at the widget point c: the object there gets the click
    // sequence, a miss the miss calls. Whether c lies within the widget.
    bool MouseEventImpl(const zu::misc::Vector<int>& point, MouseButtons button, int keyboardState, bool broadcast);
    // Builds the frame when the widget shows a border.
    void LoadTemplates(const std::string& templateName, const zu::core::CSettingsGroup& templates);

    // The scene point under the widget-local point.
    zu::misc::Vector<int> WidgetToScene(const zu::misc::Vector<int>& point) const;
    // The object or area the hit test finds at the scene point, or null.
    CBaseSceneObject* HitTest(const zu::misc::Vector<float>& scenePoint) const;

    // "show_border", then the frame from "scene_widget_template", then the widget's keys.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    void SetSize(float width, float height) override;
    // A "pressed" of the close button also raises "close_button_pressed" to
    // the parent and closes the widget.
    void OnChildAction(const char* action, zu::gui::CWidget* widget) override;
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    void DoUpdate() override;

private:
    // Closes the child scene widgets that pick chooses, with the flag.
    template <typename Pick>
    void CloseChildScenesWhere(const Pick& pick, bool flag);
    // M⁻¹, or the last invertible matrix's inverse while M is singular.
    const zu::misc::FloatMatrix& InverseMatrix() const;

    // The frame image, drawn by the widget itself as a nine-part box.
    boost::intrusive_ptr<zu::gui::CImageWidget> m_Background;
    boost::intrusive_ptr<zu::gui::CButtonWidget> m_CloseButton;
    boost::intrusive_ptr<CScene> m_Scene;
    zu::misc::Vector<float> m_SceneOffset;
    bool m_ShowBorder = false;
    zu::misc::Vector<float> m_InitPos;
    std::wstring m_CloseButtonText;
    bool m_Dead = false;
    zu::misc::FloatMatrix m_Matrix = zu::misc::MatrixIdentity();
    mutable zu::misc::FloatMatrix m_LastInverse = zu::misc::MatrixIdentity();
    mutable zu::misc::FloatMatrix m_InvertedMatrix = zu::misc::MatrixIdentity();
};

// The layout kind "scene_widget".
extern const zu::gui::loader::WidgetRegisterer<CSceneWidget> scene_widget;

} // namespace qe
