/*
 * Saves the host's count of temporaries at construction and rolls back to it at destruction, so
 * guards must nest.
 */
#include "zu/lua/mluabind/impl/Temporaries.h"

#include "zu/lua/mluabind/impl/Host.h"

namespace mluabind::i {

HostImplicitCreatedStackFrameGuard::HostImplicitCreatedStackFrameGuard(CHost* host)
    : m_Host(host), m_Count(host->GetImplicitCreatedCount())
{
}

HostImplicitCreatedStackFrameGuard::~HostImplicitCreatedStackFrameGuard()
{
    m_Host->RollBackImplicitCreated(m_Count);
}

} // namespace mluabind::i
