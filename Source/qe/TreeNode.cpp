/*
 * Threads links into a doubly linked list headed by the node they name, and empties it when the
 * node ends.
 */
#include "qe/TreeNode.h"

#include "qe/ScriptFunctions.h"

namespace qe {

void CNodeLinkBase::Attach(CTreeNode* node)
{
    if (node == m_Node)
        return;
    if (m_Node) {
        (m_Previous ? m_Previous->m_Next : m_Node->m_Links) = m_Next;
        if (m_Next)
            m_Next->m_Previous = m_Previous;
        m_Previous = nullptr;
        m_Next = nullptr;
    }
    m_Node = node;
    if (m_Node) {
        m_Next = m_Node->m_Links;
        if (m_Next)
            m_Next->m_Previous = this;
        m_Node->m_Links = this;
    }
}

CTreeNode::~CTreeNode()
{
    EndLinks();
}

void CTreeNode::EndLinks()
{
    // Attach moves m_Links on to the next link, so the loop ends with the list empty.
    while (m_Links)
        m_Links->Attach(nullptr);
    ForgetTreeNodeHandle(this);
}

} // namespace qe
