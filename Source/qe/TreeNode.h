#pragma once
// The quest engine: the quest model (quest, levels, scenes, scene groups and
// scene objects), its files, its widgets and its script API, built on the
// framework of the zu namespace.
//
// CTreeNode is the node every part of the quest model derives from: shared
// through boost::intrusive_ptr on the framework's reference count, and
// selectable by the editing scripts (only scene objects keep a selection).
#include "zu/misc/RefCountedObj.h"

namespace qe {

class CTreeNode : public zu::misc::CRefCountedObj
{
public:
    CTreeNode() = default;
    // A number handed out for the node (qe.TreeNodeToInt) leads nowhere after this.
    ~CTreeNode() override;

    virtual bool IsSelected() const { return false; }
    virtual void SelectNode(bool select) {}
};

} // namespace qe
