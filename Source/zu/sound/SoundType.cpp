/*
 * Turns a declared sound file into something playable and decides whether another play may start.
 * Load opens a stream over a kept memory map, decodes a sample at once, or only remembers the
 * path, in which case CreateChannel decodes it at the first play. CanPlay and CanPlayAnother only
 * test the limits, so the caller must report starts and ends through the counting methods. The
 * maximum given to Load also decides which library calls CreateChannel and FreeHandle use.
 */
#include "zu/sound/SoundType.h"

#include "zu/core/AudioManager.h"
#include "zu/core/Timer.h"
#include "zu/core/TimerGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/GamePack.h"
#include "zu/sound/SoundSystem.h"

#include <limits>
#include <map>

namespace zu::sound {

namespace {

// Playbacks of one sample that may sound at once.
constexpr uint32_t kSamplePlaybacks = 8;

// The start time of a type never played: long enough ago that no concurrent
// play delay holds back its first play, whatever its timer reads.
constexpr float kNeverStarted = std::numeric_limits<float>::lowest();

// Files of stream types, mapped once: a stream reads its file from memory for
// as long as it exists, so the maps are never released.
struct StreamMap
{
    const void* data;
    unsigned long size;
};
// Keyed by path, so types that stream the same file share one map.
std::map<std::string, StreamMap>& StreamMaps()
{
    static std::map<std::string, StreamMap> maps;
    return maps;
}

void LogLoadFailure(const char* path)
{
    diag::g_Log::Instance().LogA("sound", diag::LogError, "Cannot create sound from file \"%s\", error=%d", path,
                                 static_cast<int>(g_BassDLL.ErrorGetCode()));
}

} // namespace

CSoundType::CSoundType()
    : m_Handle(0), m_Length(-1.0), m_PlayingCount(0), m_MaxConcurrent(-1), m_LastStartTime(kNeverStarted),
      m_ConcurrentDelay(-1.0f), m_Timer(core::g_AudioManager::Instance().GetParentTimer()->AttachTimer())
{
}

CSoundType::CSoundType(const CSoundType& other)
    : CBaseSound(other), m_Handle(other.m_Handle), m_DeferredPath(other.m_DeferredPath), m_Length(other.m_Length),
      m_PlayingCount(other.m_PlayingCount), m_MaxConcurrent(other.m_MaxConcurrent),
      m_LastStartTime(other.m_LastStartTime), m_ConcurrentDelay(other.m_ConcurrentDelay),
      m_Timer(other.m_Timer)
{
}

CSoundType& CSoundType::operator=(const CSoundType& other)
{
    if (this == &other)
        return *this;
    CBaseSound::operator=(other);
    // The previous handle is overwritten, not freed; call FreeHandle first if no other copy uses
    // it.
    m_Handle = other.m_Handle;
    m_DeferredPath = other.m_DeferredPath;
    m_Length = other.m_Length;
    m_PlayingCount = other.m_PlayingCount;
    m_MaxConcurrent = other.m_MaxConcurrent;
    m_LastStartTime = other.m_LastStartTime;
    m_ConcurrentDelay = other.m_ConcurrentDelay;
    m_Timer.Reset(other.m_Timer->Copy(nullptr));
    return *this;
}

CSoundType::~CSoundType() = default;

float CSoundType::Now() const
{
    return static_cast<float>(m_Timer->GetTime());
}

// Needs a handle. The length goes from bytes to seconds to ms, so 2.5 seconds is stored as 2500.
void CSoundType::ReadLength()
{
    m_Length = g_BassDLL.ChannelBytesToSeconds(m_Handle, g_BassDLL.ChannelGetLength(m_Handle, ZA_POSITION_BYTE)) *
               1000.0;
}

bool CSoundType::Load(const char* path, int maxConcurrent, bool onDemand)
{
    // Without the library nothing can be declared; the one line InitBASS logged says why.
    if (m_Handle != 0 || !path || !IsAudioLibraryLoaded())
        return false;
    // Must be set before IsStream is asked, since that reads it.
    m_MaxConcurrent = maxConcurrent;
    const CGamePack& pack = g_GamePack::Instance();

    // Streams open at once, whatever onDemand says.
    if (IsStream()) {
        auto found = StreamMaps().find(path);
        if (found == StreamMaps().end()) {
            StreamMap map{nullptr, 0};
            map.data = pack.ReadOnlyMemMap(path, &map.size);
            // A failed map is not stored, so a later Load of the path tries again.
            if (!map.data)
                return false;
            found = StreamMaps().emplace(path, map).first;
        }
        m_Handle = g_BassDLL.StreamCreateMemory(found->second.data, static_cast<uint32_t>(found->second.size), 0);
        if (m_Handle == 0) {
            LogLoadFailure(path);
            return false;
        }
        ZA_ChannelInfo info{};
        const bool known = g_BassDLL.ChannelGetInfo(m_Handle, &info) == 1;
        if (known)
            m_BaseFrequency = static_cast<float>(info.frequency);
        ReadLength();
        return known;
    }

    if (!pack.Access(path))
        return false;
    // Only the file's presence has been checked by now; one that cannot be decoded fails at its
    // first play.
    if (onDemand) {
        m_DeferredPath = path;
        return true;
    }
    return LoadFromFile(path);
}

bool CSoundType::LoadFromFile(const char* path)
{
    if (m_Handle != 0 || !path || !IsAudioLibraryLoaded())
        return false;
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* data = pack.ReadOnlyMemMap(path, &size);
    if (!data)
        return false;
    // The library decodes the whole file into its own memory.
    m_Handle = g_BassDLL.SampleLoad(data, static_cast<uint32_t>(size), kSamplePlaybacks, 0);
    pack.ReadOnlyMemUnmap(data);
    if (m_Handle == 0) {
        LogLoadFailure(path);
        return false;
    }
    ZA_SampleInfo info{};
    if (g_BassDLL.SampleGetInfo(m_Handle, &info) == 1)
        m_BaseFrequency = static_cast<float>(info.frequency);
    ReadLength();
    return true;
}

ZA_Handle CSoundType::CreateChannel()
{
    // A failed load leaves the handle 0 and the path in place, so the next call tries again.
    if (m_Handle == 0 && !m_DeferredPath.empty())
        LoadFromFile(m_DeferredPath.c_str());
    if (m_Handle == 0)
        return 0;
    if (IsStream())
        return m_Handle;
    return g_BassDLL.SampleGetChannel(m_Handle, 0);
}

void CSoundType::FreeHandle()
{
    if (m_Handle == 0)
        return;
    // The kind of handle is worked out from m_MaxConcurrent, which therefore must not change while
    // a handle exists.
    if (IsStream())
        g_BassDLL.StreamFree(m_Handle);
    else
        g_BassDLL.SampleFree(m_Handle);
    // Zero lets LoadFromFile run again and makes a second FreeHandle harmless here, but copies
    // still hold the freed number.
    m_Handle = 0;
}

void CSoundType::UnloadIfOnDemand()
{
    // Load sets the path only for samples on demand, so other types keep their handles.
    if (!m_DeferredPath.empty())
        FreeHandle();
}

bool CSoundType::CanPlayAnother() const
{
    // With a maximum of 3, a count of 2 allows one more play and a count of 3 refuses; a maximum
    // of 0 refuses every play.
    return m_MaxConcurrent < 0 || m_PlayingCount < m_MaxConcurrent;
}

bool CSoundType::CanPlay() const
{
    // With a delay of 200 and a last start at 1000, plays are refused until the timer reads 1200,
    // which is itself allowed.
    if (m_ConcurrentDelay >= 0.0f && m_LastStartTime + m_ConcurrentDelay > Now())
        return false;
    return CanPlayAnother();
}

void CSoundType::IncPlayingCount()
{
    ++m_PlayingCount;
    m_LastStartTime = Now();
}

void CSoundType::DecPlayingCount()
{
    // Stops at 0: a negative count would let more plays through than the maximum.
    if (m_PlayingCount != 0)
        --m_PlayingCount;
}

} // namespace zu::sound
