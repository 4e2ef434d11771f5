// Nodes let go of while a script runs, kept until the outermost run ends.
#include "qe/ScriptRunGuard.h"

#include <utility>
#include <vector>

namespace qe {

namespace {

int g_Depth = 0;

std::vector<boost::intrusive_ptr<const zu::misc::CRefCountedObj>>& Parked()
{
    static std::vector<boost::intrusive_ptr<const zu::misc::CRefCountedObj>> nodes;
    return nodes;
}

} // namespace

CScriptRunGuard::CScriptRunGuard()
{
    ++g_Depth;
}

CScriptRunGuard::~CScriptRunGuard()
{
    if (g_Depth > 1) {
        --g_Depth;
        return;
    }
    // Still counted as running while the parked nodes die: their
    // destructors may let go of further nodes, which join the list and die
    // in a later round rather than inside this one.
    std::vector<boost::intrusive_ptr<const zu::misc::CRefCountedObj>>& parked = Parked();
    while (!parked.empty()) {
        std::vector<boost::intrusive_ptr<const zu::misc::CRefCountedObj>> dying;
        dying.swap(parked);
        dying.clear();
    }
    g_Depth = 0;
}

void ReleaseAfterScripts(boost::intrusive_ptr<const zu::misc::CRefCountedObj> node)
{
    if (node && g_Depth > 0)
        Parked().push_back(std::move(node));
}

} // namespace qe
