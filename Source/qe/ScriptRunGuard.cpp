// The quest model's names for the script runtime's deferred releases.
#include "qe/ScriptRunGuard.h"

#include "zu/lua/mluabind/impl/Host.h"

#include <utility>

namespace qe {

CScriptRunGuard::CScriptRunGuard()
{
    mluabind::CHost::OpenReleaseHold();
}

CScriptRunGuard::~CScriptRunGuard()
{
    mluabind::CHost::CloseReleaseHold();
}

void ReleaseAfterScripts(boost::intrusive_ptr<const zu::misc::CRefCountedObj> node)
{
    mluabind::CHost::ReleaseAfterCalls(std::move(node));
}

} // namespace qe
