#pragma once
// The quest engine: the quest model (quest, levels, scenes, scene groups and
// scene objects), its files, its widgets and its script API, built on the
// framework of the zu namespace.
//
// CTreeNode is the node every part of the quest model derives from: shared
// through boost::intrusive_ptr on the framework's reference count, and
// selectable by the editing scripts (only scene objects keep a selection).
//
// CNodeLink is the model's upward pointer (an object's scene and group, a
// scene's level): it does not own the node it names, and turns null when that
// node ends. A child can outlive its parent in many ways (carried by the
// cursor, kept by the inventory, a scene widget or a script, taken out of its
// list first), and none of them may leave it naming freed memory.
#include "zu/misc/RefCountedObj.h"

namespace qe {

class CTreeNode;

// The untyped part of a link: its place in the list of links that name one node.
class CNodeLinkBase
{
public:
    CNodeLinkBase(const CNodeLinkBase&) = delete;
    CNodeLinkBase& operator=(const CNodeLinkBase&) = delete;

protected:
    CNodeLinkBase() = default;
    ~CNodeLinkBase() { Attach(nullptr); }

    // Leaves the list of the node named so far and joins that of the given one.
    void Attach(CTreeNode* node);
    // Names the node the other link names.
    void AttachAs(const CNodeLinkBase& other) { Attach(other.m_Node); }
    bool IsAttached() const { return m_Node != nullptr; }

private:
    friend class CTreeNode;

    CTreeNode* m_Node = nullptr;
    CNodeLinkBase* m_Previous = nullptr;
    CNodeLinkBase* m_Next = nullptr;
};

class CTreeNode : public zu::misc::CRefCountedObj
{
public:
    CTreeNode() = default;
    // A copy is named by no link yet.
    CTreeNode(const CTreeNode& other) : zu::misc::CRefCountedObj(other) {}
    CTreeNode& operator=(const CTreeNode&) { return *this; }
    // Every link naming the node turns null, and a number handed out for the
    // node (qe.TreeNodeToInt) leads nowhere after this.
    ~CTreeNode() override;

    virtual bool IsSelected() const { return false; }
    virtual void SelectNode(bool select) {}

protected:
    // The same as the destructor's, once the node has ended while its
    // memory waits (see zu/misc/RefCountedObj.h).
    void EndLinks() override;

private:
    friend class CNodeLinkBase;

    CNodeLinkBase* m_Links = nullptr; // the links naming this node
};

// A link to a node of type Node. Setting it needs Node complete; reading it does not.
template <class Node>
class CNodeLink : private CNodeLinkBase
{
public:
    CNodeLink() = default;
    CNodeLink(const CNodeLink& other) : CNodeLinkBase(), m_Target(other.m_Target) { AttachAs(other); }
    CNodeLink& operator=(const CNodeLink& other)
    {
        AttachAs(other);
        m_Target = other.m_Target;
        return *this;
    }

    Node* Get() const { return IsAttached() ? m_Target : nullptr; }
    void Set(Node* node)
    {
        Attach(node);
        m_Target = node;
    }

private:
    Node* m_Target = nullptr;
};

} // namespace qe
