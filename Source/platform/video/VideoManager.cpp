/*
 * Decodes clips ahead on a pool of threads while the caller plays them. A turn picks a clip and
 * takes its order under the lock, decodes with the lock released, then publishes under it again;
 * WorkerLoop and WorkStep share that path through WorkOn. Two conditions link the sides: one wakes
 * workers when there may be work, the other tells waiters that a turn has ended.
 */
#include "platform/video/VideoManager.h"

#include <algorithm>
#include <mutex>

namespace zu::platform::video {

CVideoManager* CVideoManager::s_Instance = nullptr;

CVideoManager::CVideoManager(int workerThreads, CKitLock* lock)
{
    if (lock == nullptr) {
        m_OwnLock = std::make_unique<CStandardKitLock>();
        lock = m_OwnLock.get();
    }
    m_Lock = lock;
    if (s_Instance == nullptr)
        s_Instance = this;
    // Threads start last, because WorkerLoop locks m_Lock as soon as it runs.
    for (int i = 0; i < workerThreads; ++i)
        m_Workers.emplace_back(&CVideoManager::WorkerLoop, this);
}

CVideoManager::~CVideoManager()
{
    {
        // Setting the flag under the lock keeps a worker from missing the wake between its test
        // and its sleep. The guard must end before the joins, since workers need the lock to
        // leave.
        std::lock_guard<CKitLock> guard(*m_Lock);
        m_Stopping = true;
        WakeWorkers();
    }
    for (std::thread& worker : m_Workers)
        worker.join();
    for (CVideoClip* clip : m_Clips)
        delete clip;
    if (s_Instance == this)
        s_Instance = nullptr;
}

CVideoClip* CVideoManager::CreateVideoClip(CDataSource* source, OutputMode mode, std::string* error)
{
    std::unique_ptr<CDataSource> owned(source);
    std::string reason;
    if (owned == nullptr) {
        if (error != nullptr)
            *error = "no data source";
        return nullptr;
    }
    auto* const clip = new CVideoClip(*this, std::move(owned), mode);
    if (!clip->Open(reason)) {
        if (error != nullptr)
            *error = reason;
        delete clip;
        return nullptr;
    }
    // The clip is not in m_Clips yet, so no worker can reach it and its audio is set up without
    // the lock.
    const CVideoDecoder& decoder = *clip->m_Decoder;
    if (decoder.HasAudio() && m_Factory != nullptr)
        clip->m_Audio.reset(m_Factory->CreateInstance(clip, decoder.GetAudioChannels(), decoder.GetAudioRate()));
    clip->m_DecodesAudio = clip->m_Audio != nullptr;
    clip->m_AudioEnded = !clip->m_DecodesAudio;

    std::lock_guard<CKitLock> guard(*m_Lock);
    m_Clips.push_back(clip);
    WakeWorkers();
    return clip;
}

void CVideoManager::DestroyVideoClip(CVideoClip* clip)
{
    {
        std::unique_lock<CKitLock> lock(*m_Lock);
        const auto found = std::find(m_Clips.begin(), m_Clips.end(), clip);
        if (found == m_Clips.end())
            return;
        // Erased before the wait, which lets go of the lock: FindWork can then no longer hand the
        // clip to another worker.
        m_Clips.erase(found);
        m_WorkDone.wait(lock, [clip] { return !clip->m_Busy; });
    }
    delete clip;
}

void CVideoManager::Update(float seconds)
{
    // Only this thread adds or removes clips, so the list is read without the lock.
    for (CVideoClip* clip : m_Clips)
        clip->Advance(seconds);
}

void CVideoManager::WaitUntilIdle()
{
    std::unique_lock<CKitLock> lock(*m_Lock);
    m_WorkDone.wait(lock, [this] {
        return std::none_of(m_Clips.begin(), m_Clips.end(),
                            [](const CVideoClip* clip) { return clip->m_Busy || clip->NeedsWork(); });
    });
}

CVideoClip* CVideoManager::FindWork() const
{
    // The clip with the fewest frames ready is the nearest to running dry.
    CVideoClip* best = nullptr;
    // The comparison is strict, so the earlier clip wins a tie: with 2, 1 and 1 frames ready, the
    // second is chosen.
    for (CVideoClip* clip : m_Clips)
        if (clip->NeedsWork() && (best == nullptr || clip->ReadyFrames() < best->ReadyFrames()))
            best = clip;
    return best;
}

void CVideoManager::WorkerLoop()
{
    std::unique_lock<CKitLock> lock(*m_Lock);
    for (;;) {
        CVideoClip* clip = nullptr;
        m_WorkAvailable.wait(lock, [this, &clip] { return m_Stopping || (clip = FindWork()) != nullptr; });
        if (m_Stopping)
            return;
        WorkOn(*clip, lock);
    }
}

bool CVideoManager::WorkStep()
{
    std::unique_lock<CKitLock> lock(*m_Lock);
    CVideoClip* const clip = FindWork();
    if (clip == nullptr)
        return false;
    WorkOn(*clip, lock);
    return true;
}

void CVideoManager::WorkOn(CVideoClip& clip, std::unique_lock<CKitLock>& lock)
{
    // Raised before the lock is released, so that DestroyVideoClip waits instead of deleting the
    // clip under DoWork.
    clip.m_Busy = true;
    CVideoClip::WorkOrder order = clip.TakeWork();
    lock.unlock();
    clip.DoWork(order);
    lock.lock();
    clip.Publish(order);
    clip.m_Busy = false;
    m_WorkDone.notify_all();
}

} // namespace zu::platform::video
