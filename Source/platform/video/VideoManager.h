#pragma once
// The engine's small video kit: Ogg Theora videos with Vorbis sound,
// decoded ahead by worker threads (std::thread) with libogg, libtheora and
// libvorbis, for a caller that draws on its own thread.
//
//     CVideoManager manager(1);
//     manager.SetAudioInterfaceFactory(&factory);     // optional: sound
//     CVideoClip* clip = manager.CreateVideoClip(source, OutputPackedYuv);
//     each frame:
//         manager.Update(seconds);                     // timers, sound
//         if (CVideoFrame* frame = clip->GetNextFrame()) { show it; clip->PopFrame(); }
//     manager.DestroyVideoClip(clip);
//
// The manager owns its clips and its workers; a clip's worker never
// outlives it (destroying a clip waits for the turn in progress), and the
// manager's destruction joins every worker. The first manager made is the
// one GetSingletonPtr answers while it lives.
//
// Threads: everything here is for one calling thread, which also receives
// the sound (in Update). Workers share the clips' queues with it under one
// lock, the caller's when it hands one in.
#include "platform/video/AudioInterface.h"
#include "platform/video/DataSource.h"
#include "platform/video/KitLock.h"
#include "platform/video/VideoClip.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zu::platform::video {

class CVideoManager
{
public:
    // The lock, when given, must outlive the manager. Without workers (0 or less)
    // nothing decodes until the caller does the workers' turns itself with
    // WorkStep: a manager stepped like that plays the same at any speed.
    explicit CVideoManager(int workerThreads = 1, CKitLock* lock = nullptr);
    // Stops and joins the workers and destroys the clips left.
    ~CVideoManager();
    CVideoManager(const CVideoManager&) = delete;
    CVideoManager& operator=(const CVideoManager&) = delete;

    static CVideoManager* GetSingletonPtr() { return s_Instance; }

    // Not owned; clips made from now on get their audio interface from it.
    void SetAudioInterfaceFactory(CAudioInterfaceFactory* factory) { m_Factory = factory; }
    CAudioInterfaceFactory* GetAudioInterfaceFactory() const { return m_Factory; }

    // A clip of the source, which it takes over (also when it fails). Null,
    // with the reason in `error` when given, when the source holds no video
    // this kit plays or the mode is unknown.
    CVideoClip* CreateVideoClip(CDataSource* source, OutputMode mode, std::string* error = nullptr);
    // Waits for a worker's turn on the clip, then destroys it; a clip of
    // another manager, or null, is left alone.
    void DestroyVideoClip(CVideoClip* clip);

    // Moves every clip's timer on by `seconds` and hands each clip's decoded
    // sound to its audio interface.
    void Update(float seconds);

    // Returns once no worker has anything left to do: every queue is full or
    // at its end and the sound is decoded as far ahead as it goes. Only for
    // a manager with workers.
    void WaitUntilIdle();
    // One worker's turn on the calling thread; false, doing nothing, when no
    // clip has anything left to do.
    bool WorkStep();

    int GetWorkerCount() const { return int(m_Workers.size()); }

private:
    friend class CVideoClip;

    CKitLock& Lock() { return *m_Lock; }
    // Under the lock: the state of some clip changed.
    void WakeWorkers() { m_WorkAvailable.notify_all(); }
    void WorkerLoop();
    // Under the lock, which is let go while the clip is decoded.
    void WorkOn(CVideoClip& clip, std::unique_lock<CKitLock>& lock);
    // Under the lock: the clip that needs a worker most, or null.
    CVideoClip* FindWork() const;

    static CVideoManager* s_Instance;

    std::unique_ptr<CKitLock> m_OwnLock;
    CKitLock* m_Lock;
    CAudioInterfaceFactory* m_Factory = nullptr;
    std::vector<CVideoClip*> m_Clips;
    std::condition_variable_any m_WorkAvailable;
    std::condition_variable_any m_WorkDone;
    bool m_Stopping = false;
    std::vector<std::thread> m_Workers;
};

} // namespace zu::platform::video
