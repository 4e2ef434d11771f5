#pragma once
// One declared sound: its file loaded into the audio library, the parameters
// its plays start with, and its limits on concurrent plays.
//
// A type whose maximum of concurrent plays is 1 streams its file from a
// memory map that stays for the life of the process, and all its sounds share
// the stream's one channel; any other type decodes its file once into a
// sample with up to 8 simultaneous playbacks. A sample type loaded on demand
// keeps only its path until its first play.
#include "zu/sound/BaseSound.h"

#include "platform/audio/ZuAudio.h"

#include <string>

namespace zu::sound {

class CSoundType : public CBaseSound
{
public:
    CSoundType();
    // The library handle is shared by copies; only FreeHandle frees it.
    CSoundType(const CSoundType& other);
    CSoundType& operator=(const CSoundType& other);
    ~CSoundType() override;

    // Declares the file of the game pack at `path`. False when a handle
    // exists, the file is absent or the library cannot read it.
    bool Load(const char* path, int maxConcurrent, bool onDemand);
    // Decodes the file into a sample now; false when a handle exists or it fails.
    bool LoadFromFile(const char* path);
    // A channel to play on (loading a deferred file first), 0 when none.
    ZA_Handle CreateChannel();
    void FreeHandle();
    // Frees the handle of a type loaded on demand; its next play loads the file again.
    void UnloadIfOnDemand();

    // Under the limits: fewer plays than the maximum, and the concurrent play
    // delay over since the last start.
    bool CanPlay() const;
    // Fewer plays than the maximum: what a paused sound needs to play on.
    bool CanPlayAnother() const;
    // A play starts (counted, and stamped for the delay), a paused one plays
    // on (counted only), or one ends.
    void IncPlayingCount();
    void ResumePlay() { ++m_PlayingCount; }
    void DecPlayingCount();
    int GetPlayingCount() const { return m_PlayingCount; }

    // In ms; -1 until the file is loaded.
    double GetLength() const { return m_Length; }
    int GetMaxConcurrentSoundPlayAmount() const { return m_MaxConcurrent; }
    void SetConcurrentSoundPlayDelay(float ms) { m_ConcurrentDelay = ms; }
    ZA_Handle GetHandle() const { return m_Handle; }

private:
    bool IsStream() const { return m_MaxConcurrent == 1; }
    float Now() const;
    void ReadLength();

    ZA_Handle m_Handle;
    std::string m_DeferredPath;
    double m_Length;
    int32_t m_PlayingCount;
    int32_t m_MaxConcurrent;
    float m_LastStartTime;
    float m_ConcurrentDelay;
    core::CTimerWrapper m_Timer;
};

} // namespace zu::sound
