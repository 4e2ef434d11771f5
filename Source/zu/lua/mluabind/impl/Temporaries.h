#pragma once
// Temporaries built while extracting arguments (implicit constructions) live
// on the host's stack of temporaries until the call that needed them ends.
// The frame guard releases them on every way out of the call, also when a
// script error unwinds it (Lua is built as C++, so errors unwind frames).

namespace mluabind {
class CHost;
}

namespace mluabind::i {

struct ImplicitCreatedHolder
{
    void* object;
    void (*release)(void* object);
};

// The release function of a temporary of type T.
template <class T>
struct CICH
{
    static void Release(void* object) { delete static_cast<T*>(object); }
};

class HostImplicitCreatedStackFrameGuard
{
public:
    explicit HostImplicitCreatedStackFrameGuard(CHost* host);
    ~HostImplicitCreatedStackFrameGuard();
    HostImplicitCreatedStackFrameGuard(const HostImplicitCreatedStackFrameGuard&) = delete;
    HostImplicitCreatedStackFrameGuard& operator=(const HostImplicitCreatedStackFrameGuard&) = delete;

private:
    CHost* m_Host;
    unsigned long m_Count;
};

} // namespace mluabind::i

