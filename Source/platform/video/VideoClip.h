#pragma once
// One video being played: a worker of the manager decodes its pictures
// ahead into a short queue of frames, and its sound, when it has a sound
// track and an audio interface, into a buffer that the manager's Update
// hands to the interface. The clip's timer says which frame is due.
//
// Clips are made and destroyed by the manager (VideoManager.h). Every
// operation here is for the thread that calls the manager's Update.
#include "platform/video/AudioInterface.h"
#include "platform/video/ClipTimer.h"
#include "platform/video/DataSource.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoFrame.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zu::platform::video {

class CVideoManager;

class CVideoClip
{
public:
    // Frames decoded ahead: enough to ride out a slow frame of the worker,
    // few enough to keep a large picture's queue small.
    static constexpr int kQueueLength = 4;
    // Seconds of sound decoded ahead of the later of the clock and the last queued frame.
    static constexpr double kAudioLead = 0.5;

    CVideoClip(const CVideoClip&) = delete;
    CVideoClip& operator=(const CVideoClip&) = delete;

    // The frame due at the timer's time, or null when none is ready; frames
    // passed over on the way are dropped. It stays valid, and is returned
    // again, until PopFrame or Seek.
    CVideoFrame* GetNextFrame();
    // Releases the frame GetNextFrame returned.
    void PopFrame();

    CClipTimer* GetTimer() const { return m_Timer; }
    // Null gives the clip back its own timer.
    void SetTimer(CClipTimer* timer) { m_Timer = timer != nullptr ? timer : &m_OwnTimer; }
    CAudioInterface* GetAudioInterface() const { return m_Audio.get(); }

    // Seconds; 0 when the file does not tell.
    float GetDuration() const { return float(m_Duration); }
    // The timer's time, held within the duration when it is known.
    float GetTimePosition() const;
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    OutputMode GetOutputMode() const { return m_Mode; }

    // The timer's.
    void Pause() { m_Timer->Pause(); }
    void Play() { m_Timer->Play(); }
    bool IsPaused() const { return m_Timer->IsPaused(); }
    // Goes to the frame showing at `seconds` (held within the duration) and
    // sets the timer there; the queue fills again from that frame.
    void Seek(float seconds);

private:
    friend class CVideoManager;

    // One turn of a worker on this clip: what it was asked to do, taken
    // under the lock, and what it did, handed back under the lock.
    struct WorkOrder
    {
        unsigned generation = 0;
        bool seek = false;
        double seekTime = 0.0;
        CVideoFrame* frame = nullptr;
        double audioUntil = 0.0;

        bool frameDecoded = false;
        unsigned frameNumber = 0;
        PlanarAudio audio;
        bool videoEnded = false;
        bool audioEnded = false;
        int64_t audioSamples = 0;
    };

    CVideoClip(CVideoManager& manager, std::unique_ptr<CDataSource> source, OutputMode mode);
    ~CVideoClip();

    // On the calling thread, before any worker sees the clip.
    bool Open(std::string& error);
    // The manager's Update: the timer moves, and the sound decoded since goes to the interface.
    void Advance(float seconds);

    // Under the lock.
    bool NeedsWork() const;
    int ReadyFrames() const { return int(m_Ready.size()); }
    WorkOrder TakeWork();
    void Publish(WorkOrder& order);
    // By the worker that marked the clip busy, without the lock.
    void DoWork(WorkOrder& order);

    CVideoFrame* FreeFrame() const;
    // Seconds the sound is decoded ahead to.
    double AudioTarget() const;
    double ClampToDuration(double seconds) const;

    CVideoManager& m_Manager;
    std::unique_ptr<CDataSource> m_Source;
    std::unique_ptr<CVideoDecoder> m_Decoder;
    const OutputMode m_Mode;
    CClipTimer m_OwnTimer;
    CClipTimer* m_Timer = &m_OwnTimer;
    std::unique_ptr<CAudioInterface> m_Audio;
    int m_Width = 0;
    int m_Height = 0;
    double m_Duration = 0.0;
    double m_FrameDuration = 0.0;
    unsigned m_FrameCount = 0;

    // Guarded by the manager's lock.
    std::vector<std::unique_ptr<CVideoFrame>> m_Frames;
    std::deque<CVideoFrame*> m_Ready; // decoded, in frame order
    CVideoFrame* m_Shown = nullptr;   // returned by GetNextFrame, not yet popped
    PlanarAudio m_PendingAudio;
    bool m_Busy = false;
    unsigned m_Generation = 0; // counts seeks: work begun before one is thrown away
    bool m_SeekPending = false;
    double m_SeekTime = 0.0;
    bool m_VideoEnded = false;
    bool m_DecodesAudio = false;
    bool m_AudioEnded = true;
    int m_AudioRate = 0;
    int64_t m_AudioSamples = 0; // decoded from the start, as the decoder counts them
    double m_LastFrameTime = 0.0;
    double m_Now = 0.0; // the timer's time at the last look
};

} // namespace zu::platform::video
