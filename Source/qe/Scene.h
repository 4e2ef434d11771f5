#pragma once
// A scene: one screen of a level. So far it carries its id, which its
// objects' full ids name, and the loader that builds a drawn object from an
// "object" element of the quest file or of a saved level.
#include "qe/Identifier.h"
#include "qe/TreeNode.h"

namespace zu::core {
class CSettingsGroup;
}

namespace qe {

class CBaseSceneObject;

class CScene : public CTreeNode
{
public:
    CScene() = default;

    const IdString& GetId() const { return m_Id; }
    void SetId(const IdString& id) { m_Id = id; }

    // A new image ("type" "image") or clip ("clip") object loaded from the
    // element with the mode; null for any other type, an absent one
    // included, and for a null element. Nothing holds the new object yet:
    // the caller takes it over.
    static CBaseSceneObject* LoadObject(const zu::core::CSettingsGroup* element, bool stateMode);

private:
    IdString m_Id;
};

} // namespace qe
