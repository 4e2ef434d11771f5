#pragma once
// The interface of everything a scene shows or hit-tests: images, clips,
// polygon areas and groups of alternative states. A scene object carries its
// id, hint, four event scripts, user data, the editor and object flag words,
// its parent scene and group (links that do not own: the scene and the group
// hold the object, not the other way round, and an object that outlives them
// finds its links null) and a transparency override that the fade effects
// drive.
//
// Geometry: positions are object centres in scene units, angles radians,
// matrices 3×3 on row vectors. Drawing: a scene draws an object through
// DrawGame (its colour and transparency times the renderer's colour), which
// turns about the object's position and calls Draw with the origin there.
//
// Every object saves its shared attributes to an XML element and reads them
// back from a settings group, either in full (the quest file) or in state
// mode (what a saved game keeps). Main thread only.
#include "qe/Identifier.h"
#include "qe/TreeNode.h"
#include "zu/graphics/Color.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Vector.h"

#include <string>

namespace zu::core {
class CSettingsGroup;
}
namespace zu::graphics {
class CRenderer;
}
namespace zu::misc {
class CXmlElement;
}

namespace qe {

class CScene;
class CSceneGroup;

class CBaseSceneObject : public CTreeNode
{
public:
    typedef zu::misc::Vector<float> Vector;

    // Editor flags.
    enum Flags
    {
        FlagSelected = 1,  // never saved, cleared by a full load
        FlagNoDrag = 2,    // the scripts' own
        FlagInvisible = 4, // hidden in editor drawing, and so are a group's states
        FlagExpanded = 8,  // the scripts' own
    };

    enum Scripts
    {
        ScriptMouseClick = 0,
        ScriptMouseEnter = 1,
        ScriptMouseLeave = 2,
        ScriptInventoryClick = 3,
        ScriptCount = 4,
    };

    // Object flags.
    enum SceneObjectFlags
    {
        ObjectFlagDisable = 1,   // skipped by hovering and clicks
        ObjectFlagHidden = 2,    // not drawn unless a fade runs; skipped by hit tests
        ObjectFlagRemoved = 4,   // neither drawn nor updated nor hit
        ObjectFlagDoNotNeed = 8, // the scripts' own
        ObjectCanAlwaysTake = 16,
        ObjectFlagSavePos = 32, // the position is kept by saved games
    };

    // What GetType answers.
    enum ObjectTypes
    {
        ObjectType = 1,
        GroupType = 2,
    };

    // No transparency override: the colour's alpha applies as it is.
    static constexpr float kNoTransparency = -1.0f;
    // The alpha of an invisible but selected object in editor drawing.
    static constexpr int16_t kFaintAlpha = 100;

    CBaseSceneObject() = default;
    // Copies every field, the selection and the parent links included; the
    // copy starts with no holders.
    CBaseSceneObject(const CBaseSceneObject& other) = default;
    ~CBaseSceneObject() override = default;

    bool IsSelected() const override;
    void SelectNode(bool select) override;
    // The id of the resource shown; the empty id here.
    virtual const IdString& GetSourceId() const;
    virtual const IdString& GetId() const { return m_Id; }
    virtual Vector GetPos() const { return Vector(0, 0); }
    virtual Vector GetSize() const { return Vector(0, 0); }
    virtual float GetAngle() const { return 0; }
    virtual zu::graphics::Color GetColor() const { return zu::graphics::Color(255, 255, 255, 255); }
    virtual void SetId(const IdString& id) { m_Id = id; }
    virtual void SetPos(const Vector& pos) {}
    virtual void SetSize(const Vector& size) {}
    virtual void SetAngle(float angle) {}
    virtual void SetColor(const zu::graphics::Color& colour) {}
    virtual void SetHint(const std::wstring& hint) { m_Hint = hint; }
    virtual void Update() {}
    // Draws in the object's own coordinates: origin at its position, axes turned by its angle.
    virtual void Draw(zu::graphics::CRenderer* renderer) const {}
    // Draws with the object's colour as it is, faintly when invisible but
    // selected, and outlines a selected object.
    virtual void DoDrawForEditor(zu::graphics::CRenderer* renderer) const;
    // Turns about the position and calls Draw.
    virtual void DoDrawGame(zu::graphics::CRenderer* renderer) const;
    // The colour rule of the game view around DoDrawGame.
    virtual void DrawGame(zu::graphics::CRenderer* renderer) const;
    // Raise sets the bits only when ReadFlag finds none of them set; Clear
    // clears them only when it finds one set; Read is true for any bit set.
    virtual void RaiseFlag(Flags flag);
    virtual void ClearFlag(Flags flag);
    virtual bool ReadFlag(Flags flag) const { return (m_EditorFlags & flag) != 0; }
    virtual int GetFlags() const { return m_EditorFlags; }
    virtual void SetFlags(int flags) { m_EditorFlags = flags; }
    virtual void RaiseObjectFlag(SceneObjectFlags flag);
    virtual void ClearObjectFlag(SceneObjectFlags flag);
    virtual bool ReadObjectFlag(SceneObjectFlags flag) const { return (m_ObjectFlags & flag) != 0; }
    virtual void SetParentScene(CScene* scene);
    virtual int GetType() const { return ObjectType; }
    virtual bool IsContains(const Vector& point) const { return false; }
    // The shared attributes, written into the element itself.
    virtual void Save(zu::misc::CXmlElement& element, bool stateMode);
    // Nothing without a group.
    virtual bool Load(const zu::core::CSettingsGroup* group, bool stateMode);
    // A new object that nothing holds yet; the caller takes it over.
    virtual CBaseSceneObject* Clone() = 0;

    const std::string& GetUserData() const { return m_UserData; }
    void SetUserData(const std::string& data) { m_UserData = data; }
    const std::wstring& GetHint() const { return m_Hint; }
    // The empty text for a slot outside 0 to 3.
    const std::string& GetLuaScript(Scripts slot) const;
    // A slot outside 0 to 3 changes nothing.
    void SetLuaScript(const std::string& script, Scripts slot);
    bool HasScript() const;
    // The parent scene's id, "/", and the id; the id alone without a parent scene.
    std::string GetFullId() const;
    // The object's rectangle turned by its angle about its position.
    zu::misc::Poly<4> GetPoly() const;
    // Only the direct parent group is asked.
    bool IsParentGroupVisible() const;
    int GetObjectFlags() const { return m_ObjectFlags; }
    void SetObjectFlags(int flags) { m_ObjectFlags = flags; }
    // Both parents are null once they have ended.
    CSceneGroup* GetParentGroup() const { return m_ParentGroup.Get(); }
    void SetParentGroup(CSceneGroup* group);
    CScene* GetParentScene() const { return m_ParentScene.Get(); }
    float GetTransparency() const { return m_Transparency; }
    void SetTransparency(float transparency) { m_Transparency = transparency; }

private:
    int m_EditorFlags = 0;
    int m_ObjectFlags = 0;
    IdString m_Id;
    std::wstring m_Hint;
    // Lua source as Lua reads it: the UTF-8 of the quest file, or the bytes
    // a script set.
    std::string m_Scripts[ScriptCount];
    std::string m_UserData;
    CNodeLink<CSceneGroup> m_ParentGroup;
    CNodeLink<CScene> m_ParentScene;
    float m_Transparency = kNoTransparency;
};

// The rectangle of the given size centred on pos (a negative size counts as
// its absolute value), corners top-left, top-right, bottom-right,
// bottom-left, each turned by angle about pos.
zu::misc::Poly<4> GetObjectRect(const zu::misc::Vector<float>& pos, const zu::misc::Vector<float>& size, float angle);

// The white outline of a selected object: the four sides of that rectangle,
// top, right, bottom, left, turned about pos, in a pushed renderer state.
void DrawSelectionOutline(zu::graphics::CRenderer* renderer, const zu::misc::Vector<float>& pos,
                          const zu::misc::Vector<float>& size, float angle);

} // namespace qe
