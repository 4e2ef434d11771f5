#include "qe/TreeNode.h"

#include "qe/ScriptFunctions.h"

namespace qe {

CTreeNode::~CTreeNode()
{
    ForgetTreeNodeHandle(this);
}

} // namespace qe
