#pragma once
// Plays an Ogg Theora video with its Vorbis sound through the video kit
// (platform/video/VideoManager.h): the kit's worker decodes frames ahead
// into a queue, and the main thread only converts and uploads the frame that
// is due. The sound goes into a float push stream of the audio library, and
// that stream's play position is the video's clock, so picture and sound
// stay together; a video without sound runs on the kit's own clock, moved by
// the player's timer. Scripts create players and call Update and Draw every
// frame.
//
// Two ways to give a video transparency: LoadFromFileAlpha takes a video of
// double height whose lower half is the alpha (its luma, 16 transparent and
// 235 opaque) of the upper half; the two-file LoadFromFile takes a second
// video of the same size whose picture is the alpha. Main thread only.
#include "zu/core/TimerWrapper.h"
#include "zu/graphics/Texture.h"

#include <cstdint>

namespace zu::platform::video {
class CVideoClip;
class CVideoFrame;
class CVideoManager;
} // namespace zu::platform::video

namespace zu::graphics {

class CRenderer;
class CSurface;

class CVideoPlayer
{
public:
    // The player's timer goes under `group`. The kit's manager, its worker
    // and the sound factory are made with the first player and kept.
    explicit CVideoPlayer(zu::core::CGroupTimer* group);
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // False, with a log line, when a file is missing or holds no video the
    // kit plays; the player is empty then.
    bool LoadFromFile(const char* path);
    bool LoadFromFile(const char* path, const char* alphaPath);
    bool LoadFromFileAlpha(const char* path);
    void UnloadVideo();

    // Once per frame: moves the kit on (once per frame for all players) and
    // shows the frame that is due.
    void Update();
    void Draw(CRenderer* renderer, float x, float y, float w, float h) const;
    // At the picture's size.
    void Draw(CRenderer* renderer, float x, float y) const;

    // The picture's size (half the frame's height in the double-height form); 0 without a video.
    unsigned long GetWidth() const;
    unsigned long GetHeight() const;
    // Milliseconds; 0 without a video.
    float GetDuration() const;
    float GetTime() const;
    // True where a video with alpha shows a fully transparent pixel now.
    bool IsTransparent(int x, int y) const;

    // The volume of video sound, 0..100, taken up by each stream at its next update.
    static void SetVolume(float volume);
    // Pause and resume the current player's video and its sound.
    static void Pause();
    static void Resume();

    // The player most recently constructed, until it is destroyed.
    static CVideoPlayer* m_CurrentVideo;

private:
    bool Load(const char* path, bool doubleHeight);
    // The frame's pixels into the surface's pixel copy, uploaded; the frame is released.
    void ShowFrame(zu::platform::video::CVideoFrame& due);

    // Stands still once a script removes it (with its group).
    zu::core::CTimerWrapper m_Timer;
    zu::platform::video::CVideoManager* m_Manager;
    CSurface* m_Surface = nullptr;
    CTexture m_Texture;
    zu::platform::video::CVideoClip* m_Clip = nullptr;
    uint8_t m_DoubleHeight = 0;
    zu::platform::video::CVideoClip* m_AlphaClip = nullptr;
};

} // namespace zu::graphics
