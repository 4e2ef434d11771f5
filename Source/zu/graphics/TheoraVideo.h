#pragma once
// What the opaque and the translucent videos share (OpaqueVideo.h,
// TranslucentVideo.h): Ogg Theora files decoded on the main thread, frame by
// frame as they are drawn, from read-only memory maps of the game pack. Each
// shown frame is converted from YUV to BGRA with integer tables, uploaded
// into a surface of the texture manager and drawn with the renderer. An
// optional declared sound plays alongside and follows pause, seek and
// looping. Scripts must call Update and Draw every frame; nothing else
// drives these objects. (CVideoPlayer is the threaded alternative.)
//
// Times are in ms of the time manager's root group.
#include "zu/graphics/TheoraTrack.h"
#include "zu/graphics/Texture.h"

#include <cstdint>

namespace zu::graphics {

class CRenderer;
class CSurface;

// The decoding state of one video object: its tracks (colour, then alpha for
// the translucent video) and the fields they share.
struct TheoraVideoContext
{
    TheoraTrack tracks[2];
    uint8_t* pixels; // BGRA, pixelsWidth × pixelsHeight, made at the first conversion
    uint32_t pixelsWidth;
    uint32_t pixelsHeight;
    uint32_t time;       // the video clock
    uint32_t duration;
    uint32_t frameCount;
    int pauseCount;
    uint8_t frameDue;
    uint8_t ended;
    uint8_t loaded;
    uint8_t loop;
    uint32_t sound; // live sound id of the attached sound, 0 for none
};

class CTheoraVideo
{
public:
    virtual ~CTheoraVideo();
    CTheoraVideo(const CTheoraVideo&) = delete;
    CTheoraVideo& operator=(const CTheoraVideo&) = delete;

    // Unloads; the surface is let go and collected by the texture manager.
    void Release();
    // Advances the clock by the frame's step unless paused or not loaded.
    void Update();
    // A negative width or height stands for the surface's.
    void Draw(CRenderer* renderer, float x, float y, float w, float h);
    void Draw(CRenderer* renderer, float x, float y) { Draw(renderer, x, y, -1, -1); }
    // Seeks; times beyond the duration, or equal to the clock, are ignored.
    void MoveToTime(unsigned ms);
    // Counted; the attached sound pauses with the first and resumes with the
    // last. Resuming a video that is not paused does nothing.
    void Pause();
    void Resume();
    void CycleAfterEnd(bool loop);
    // Plays the declared sound type alongside; false before a load or when it cannot play.
    bool AttachSound(const char* soundType);

    unsigned GetTime() const { return m_Context->time; }
    unsigned GetDuration() const { return m_Context->duration; }
    CTexture& GetTexture() { return m_Texture; }
    const CTexture& GetTexture() const { return m_Texture; }
    // The surface's size, 0 without one.
    virtual unsigned long GetWidth() const;
    virtual unsigned long GetHeight() const;

protected:
    explicit CTheoraVideo(int trackCount);
    // Loads one file per track (colour first). A video already loaded is
    // unloaded first. False, with a log line, when a file is missing or no
    // usable Ogg Theora video, or when the tracks differ in size.
    bool Load(const char* const paths[]);

    bool IsTranslucent() const { return m_TrackCount == 2; }
    const TheoraVideoContext& Context() const { return *m_Context; }
    const CSurface* Surface() const { return m_Surface; }

private:
    // The next packet of a track. At the end of the data the colour track
    // unloads the video unless it loops, and marks it ended.
    bool NextPacket(int track);
    // Packets of all tracks in step until the colour track's time reaches `time`.
    void DecodeUntil(uint32_t time);
    // Converts the decoders' current pictures into the pixel buffer; false
    // when there is nothing to convert.
    bool ConvertPicture();
    // Gives the pixels to the surface when their sizes agree.
    void UploadPixels();
    // A surface of the decoded size, replacing one of another size.
    void MakeSurface();
    // Stops the sound, frees every track, the maps and the pixels, and
    // zeroes the context.
    void CleanUp();
    // Releases and logs why `path` did not load; false.
    bool LoadFailed(const char* path, const char* reason);

    TheoraVideoContext* m_Context;
    CSurface* m_Surface = nullptr;
    CTexture m_Texture;
    uint32_t m_ChunkSize = 0;
    const int m_TrackCount;
};

} // namespace zu::graphics
