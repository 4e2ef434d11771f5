#pragma once
// A scene object that owns another one and shows it the way the editor
// does: in its own colour, faintly when invisible but selected, outlined
// when selected. The editor flags live on the wrapped object. Abstract: a
// subclass supplies Clone.
#include "qe/SceneObject.h"

#include <boost/scoped_ptr.hpp>

namespace qe {

class CSceneObjectWraper : public CBaseSceneObject
{
public:
    // Takes the object over; every operation but Save needs one.
    explicit CSceneObjectWraper(CSceneObject* object) : m_Object(object) {}
    CSceneObjectWraper(const CSceneObjectWraper&) = delete;
    CSceneObjectWraper& operator=(const CSceneObjectWraper&) = delete;

    void SelectNode(bool select) override;
    void Update() override { m_Object->Update(); }
    // The wrapped object draws in the coordinates the caller set up: no move
    // to its position.
    void Draw(zu::graphics::CRenderer* renderer) const override;
    void RaiseFlag(Flags flag) override { m_Object->RaiseFlag(flag); }
    void ClearFlag(Flags flag) override { m_Object->ClearFlag(flag); }
    bool ReadFlag(Flags flag) const override { return m_Object->ReadFlag(flag); }
    int GetFlags() const override { return m_Object->GetFlags(); }
    void SetFlags(int flags) override { m_Object->SetFlags(flags); }
    int GetType() const override { return ObjectType; }

    // By the wrapper's own parent group, which nothing sets.
    bool IsParentGroupVisible() const;
    // The wrapped object's rectangle.
    zu::misc::Poly<4> GetPoly() const;
    using CBaseSceneObject::Save;
    // The wrapped object in full mode; nothing without one.
    void Save(zu::misc::CXmlElement& element);

    CSceneObject* GetObject() const { return m_Object.get(); }

private:
    boost::scoped_ptr<CSceneObject> m_Object;
    CSceneGroup* m_WrapperParentGroup = nullptr; // not owning
};

} // namespace qe
