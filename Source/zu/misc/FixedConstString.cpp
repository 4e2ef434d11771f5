#include "zu/misc/FixedConstString.h"

#include <loki/Singleton.h>
#include <set>

namespace zu {

namespace {

struct WideStringsPool
{
    std::set<std::wstring> m_Strings;
};

// Never destroyed: handles stay valid until the process ends, static destructors included.
typedef Loki::SingletonHolder<WideStringsPool, Loki::CreateUsingNew, Loki::NoDestroy> g_WideStringsPool;

std::set<std::wstring>& GetStringsPool()
{
    return g_WideStringsPool::Instance().m_Strings;
}

// Typical texts fit without the scratch string growing.
constexpr std::size_t kScratchReserve = 1024;

} // namespace

const std::wstring* CFixedConstString::FindOrAllocateString(const std::wstring& text)
{
    return &*GetStringsPool().insert(text).first;
}

const std::wstring* CFixedConstString::FindOrAllocateString(const wchar_t* text)
{
    // One scratch string, so that looking up a known text does not allocate.
    static std::wstring scratch = [] {
        std::wstring reserved;
        reserved.reserve(kScratchReserve);
        return reserved;
    }();
    if (text)
        scratch.assign(text);
    else
        scratch.clear();
    return FindOrAllocateString(scratch);
}

} // namespace zu
