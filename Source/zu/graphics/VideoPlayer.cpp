/*
 * Plays video clips through one video manager that all players share and the first one creates.
 * Load turns a memory map into a clip and a surface; Update moves the manager once per frame and
 * passes a due frame to ShowFrame, which converts and commits it; Draw only renders the surface.
 * When a clip has sound, the factory here makes a CBassInterface, whose stream position becomes
 * the clip's timer, so the picture follows the sound. Volume is shared by all players, while Pause
 * and Resume act on the current one.
 */
#include "zu/graphics/VideoPlayer.h"

#include "platform/video/MemoryDataSource.h"
#include "platform/video/VideoManager.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/TheoraTrack.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/sys/Threads.h"
#include "zu/sound/UserStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zu::graphics {

using zu::platform::video::CVideoClip;
using zu::platform::video::CVideoFrame;
using zu::platform::video::CVideoManager;

namespace {

const char* const kLogChannel = "video";

// A game-pack memory map read as the kit's data source.
class CMemMapDataSource final : public zu::platform::video::CMemoryDataSource
{
public:
    CMemMapDataSource() = default;
    // The source owns its map, so the file stays mapped for as long as the source lives.
    ~CMemMapDataSource() override { Unmap(); }

    bool LoadFile(const char* path)
    {
        Unmap();
        unsigned long size = 0;
        const void* const map = zu::g_GamePack::Instance().ReadOnlyMemMap(path != nullptr ? path : "", &size);
        if (map == nullptr)
            return false;
        SetMemory(map, uint32_t(size));
        return true;
    }

    std::string Describe() const override { return "memmap"; }

private:
    void Unmap()
    {
        // The memory pointer doubles as the mark of a live map; clearing it below keeps a second
        // call from unmapping twice.
        if (Memory() != nullptr)
            zu::g_GamePack::Instance().ReadOnlyMemUnmap(Memory());
        SetMemory(nullptr, 0);
    }
};

// Takes a clip's decoded sound into a push stream of the audio library, and
// serves as the clip's timer: its time is the stream's play position.
class CBassInterface final : public zu::platform::video::CAudioInterface, public zu::platform::video::CClipTimer
{
public:
    // Video sound volume, 0..100.
    static float m_Volume;

    // Opens no stream yet: OpenStream does that separately, so that the factory can see whether it
    // worked.
    CBassInterface(CVideoClip* clip, int channels, int rate) : CAudioInterface(clip, channels, rate) {}
    ~CBassInterface() override { Destroy(); }

    // A stream of the clip's format, playing at once, with a buffer of one
    // second of samples; false without one (the clip then plays silently).
    bool OpenStream()
    {
        m_Stream = zu::sound::UserStreamCreate(m_Rate, m_Channels);
        if (m_Stream == 0)
            return false;
        // Only a stream the library accepted has a sane format to size the buffer by.
        m_Capacity = uint32_t(m_Channels) * uint32_t(m_Rate);
        // One float per channel and sample: stereo at 44,100 Hz gives 88,200 floats, or 352,800
        // bytes.
        m_Buffer.assign(m_Capacity, 0.0f);
        zu::sound::UserStreamSetVolume(m_Stream, m_Volume);
        zu::sound::UserStreamPlay(m_Stream, true);
        m_AppliedVolume = m_Volume;
        return true;
    }

    // Interleaves the separate channel arrays (left 0, right 0, left 1, right 1) and hands them
    // over in buffer-sized pieces. At 44,100 Hz stereo, 50,000 samples go out as one piece of
    // 44,100 and one of 5,900.
    void InsertData(float** channelData, int samples) override
    {
        if (samples <= 0 || m_Stream == 0)
            return;
        uint32_t count = 0;
        for (int i = 0; i < samples; ++i) {
            for (int channel = 0; channel < m_Channels; ++channel)
                m_Buffer[count++] = channelData[channel][i];
            // Flushes as soon as another sample of all channels would not fit, so the write above
            // stays inside the buffer and no sample is split between pieces.
            if (count + uint32_t(m_Channels) > m_Capacity) {
                // The length is in bytes, four for each float.
                zu::sound::UserStreamPutData(m_Stream, m_Buffer.data(), int(count * 4));
                count = 0;
            }
        }
        if (count > 0)
            zu::sound::UserStreamPutData(m_Stream, m_Buffer.data(), int(count * 4));
    }

    // The elapsed time is not used: the stream's position is the clock.
    void Update(float) override
    {
        if (m_Stream == 0)
            return;
        // SetVolume changes only the shared value; each stream picks it up here, and the library
        // is called only on a change.
        if (m_AppliedVolume != m_Volume) {
            zu::sound::UserStreamSetVolume(m_Stream, m_Volume);
            m_AppliedVolume = m_Volume;
        }
        m_Time = zu::sound::UserStreamGetPosition(m_Stream);
        const float duration = m_Clip->GetDuration();
        // The stream's position is held at the clip's end. A duration of 0 sets no limit.
        if (duration > 0.0f && m_Time > duration)
            m_Time = duration;
    }

    // Not counted: a second Pause does nothing, and a single Play resumes.
    void Pause() override
    {
        if (m_Paused)
            return;
        zu::sound::UserStreamPause(m_Stream);
        m_Paused = true;
    }

    void Play() override
    {
        if (!m_Paused)
            return;
        zu::sound::UserStreamPlay(m_Stream, false);
        m_Paused = false;
    }

    void Seek(float seconds) override
    {
        zu::sound::UserStreamSetPosition(m_Stream, seconds);
        // Stored at once, so that the timer shows the new position before the next Update.
        m_Time = seconds;
    }

    // May run more than once. With the stream at 0, InsertData and Update return at once.
    void Destroy()
    {
        // Assigning an empty vector gives the memory back, which clear() would not do.
        m_Buffer = std::vector<float>();
        m_Capacity = 0;
        if (m_Stream != 0)
            zu::sound::UserStreamDestroy(m_Stream);
        m_Stream = 0;
    }

private:
    uint32_t m_Capacity = 0;
    std::vector<float> m_Buffer;
    int m_Stream = 0;
    float m_AppliedVolume = 0.0f;
};

// Starts at 0, so video sound is silent until SetVolume is called.
float CBassInterface::m_Volume = 0.0f;

class CBassInterfaceFactory final : public zu::platform::video::CAudioInterfaceFactory
{
public:
    zu::platform::video::CAudioInterface* CreateInstance(CVideoClip* clip, int channels, int rate) override
    {
        auto* const audio = new CBassInterface(clip, channels, rate);
        // Only an object with a stream may become the timer: without one its Update never moves
        // the time, and the picture would stand still.
        if (audio->OpenStream())
            clip->SetTimer(audio);
        return audio;
    }
};

// The kit's lock is the engine's critical section.
class CCriticalSectionLock final : public zu::platform::video::CKitLock
{
public:
    CCriticalSectionLock() { m_Section.InitializeCriticalSection(); }
    void lock() override { m_Section.EnterCriticalSection(); }
    void unlock() override { m_Section.LeaveCriticalSection(); }

private:
    zu::CCriticalSection m_Section;
};

// The kit's manager moves once per frame, whichever player asks first: it
// moves every clip, so a move per player would run N players N times too fast.
bool g_ManagerMoved = false;
// A time of 0 is a possible stamp, so g_ManagerMoved is needed to tell the first call from a
// repeated one.
uint32_t g_ManagerMovedAt = 0;

// Converts the packed Y, U, V frame into the surface's pixel copy
// (surfaceWidth × surfaceHeight BGRA words), writing no more than the copy
// holds. Alpha comes from the lower half of a double-height frame, or from
// the alpha clip's RGBA frame (its red byte, the luma of a grey picture);
// with an alpha clip but no frame of it this time the alpha stays as it was;
// otherwise it is opaque.
void ConvertFrame(const CVideoFrame& frame, bool doubleHeight, bool hasAlphaClip, const CVideoFrame* alpha,
                  uint32_t* pixels, int surfaceWidth, int surfaceHeight)
{
    const int frameWidth = frame.GetWidth();
    // A double-height frame of 640 by 960 holds a picture of 480 rows with its alpha in the 480
    // rows below.
    const int pictureHeight = doubleHeight ? frame.GetHeight() / 2 : frame.GetHeight();
    const int width = std::min(frameWidth, surfaceWidth);
    const int height = std::min(pictureHeight, surfaceHeight);
    const uint8_t* const yuv = frame.GetBuffer();
    for (int row = 0; row < height; ++row) {
        const uint8_t* const source = yuv + size_t(row) * size_t(frameWidth) * 3;
        // The strides differ: source rows are frame width times 3 bytes, target rows are surface
        // width in words. Mixing them up would skew the picture whenever the sizes differ.
        uint32_t* const target = pixels + size_t(row) * size_t(surfaceWidth);
        if (hasAlphaClip && alpha == nullptr) {
            for (int column = 0; column < width; ++column) {
                uint8_t red, green, blue;
                zu::platform::video::YuvToRgb(source[column * 3], source[column * 3 + 1], source[column * 3 + 2],
                                              red, green, blue);
                // Keeps the top byte, the alpha of an earlier frame, and replaces the three colour
                // bytes.
                target[column] = (target[column] & 0xFF000000u) | uint32_t(blue) | uint32_t(green) << 8 |
                                 uint32_t(red) << 16;
            }
            continue;
        }
        // Opaque first, in a loop of its own that the compiler can keep tight.
        for (int column = 0; column < width; ++column) {
            uint8_t red, green, blue;
            zu::platform::video::YuvToRgb(source[column * 3], source[column * 3 + 1], source[column * 3 + 2], red,
                                          green, blue);
            // Blue is the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0xFF102030, which
            // little-endian memory holds as B, G, R, A.
            target[column] = 0xFF000000u | uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16;
        }
        if (doubleHeight) {
            // With a picture of 480 rows, the alpha of row 10 is in frame row 490. Only the first
            // of each three bytes, the luma, is used.
            const uint8_t* const lower = yuv + size_t(row + pictureHeight) * size_t(frameWidth) * 3;
            for (int column = 0; column < width; ++column)
                target[column] = (target[column] & 0xFFFFFFu) | uint32_t(LumaToAlpha(lower[column * 3])) << 24;
        } else if (alpha != nullptr && row < alpha->GetHeight()) {
            const uint8_t* const red = alpha->GetBuffer() + size_t(row) * size_t(alpha->GetWidth()) * 4;
            // Pixels beyond the alpha frame's width or height keep the opaque value set above.
            const int covered = std::min(width, alpha->GetWidth());
            for (int column = 0; column < covered; ++column)
                target[column] = (target[column] & 0xFFFFFFu) | uint32_t(red[column * 4]) << 24;
        }
    }
}

} // namespace

// The player constructed last. When it is destroyed there is no current one; an earlier player
// does not take its place.
CVideoPlayer* CVideoPlayer::m_CurrentVideo = nullptr;

CVideoPlayer::CVideoPlayer(zu::core::CGroupTimer* group)
    : m_Timer(zu::core::g_TimeManager::Instance().AttachTimer(group))
    , m_Manager(CVideoManager::GetSingletonPtr())
{
    if (m_Manager == nullptr) {
        // Kept for the life of the process, as are its lock and factory.
        m_Manager = new CVideoManager(1, new CCriticalSectionLock());
        // Set while the manager has no clips yet, so that the first clip already gets its sound
        // through this factory.
        m_Manager->SetAudioInterfaceFactory(new CBassInterfaceFactory());
    }
    m_CurrentVideo = this;
}

CVideoPlayer::~CVideoPlayer()
{
    // Only this player: another may be the current one.
    if (m_CurrentVideo == this)
        m_CurrentVideo = nullptr;
    UnloadVideo();
    m_Timer.Reset(nullptr);
}

// Builds the clip before the surface, because the surface takes its size from the clip. Each
// failure leaves the player unloaded.
bool CVideoPlayer::Load(const char* path, bool doubleHeight)
{
    UnloadVideo();
    const char* const name = path != nullptr ? path : "";
    auto* const source = new CMemMapDataSource();
    if (!source->LoadFile(name)) {
        // No clip has taken the source, so it must be deleted here; this also unmaps anything it
        // holds.
        delete source;
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Video \"%s\" is missing", name);
        return false;
    }
    std::string error;
    m_Clip = m_Manager->CreateVideoClip(source, zu::platform::video::OutputPackedYuv, &error);
    m_DoubleHeight = doubleHeight ? 1 : 0;
    // GetWidth and GetHeight read m_Clip and m_DoubleHeight, so both must be set by now.
    const unsigned long width = GetWidth();
    const unsigned long height = GetHeight();
    if (m_Clip != nullptr && height == 0)
        error = "a double-height picture needs at least two rows";
    // Covers two failures: without a clip the height is 0, and a double-height clip of one row
    // halves to 0.
    if (height == 0) {
        UnloadVideo();
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Video \"%s\" cannot be played: %s", name,
                                         error.c_str());
        return false;
    }
    m_Surface = zu::core::g_TextureManager::Instance().CreateSurface(width, height);
    // All four bytes are zero, alpha included, until the first frame is shown.
    std::vector<uint8_t> black(size_t(width) * height * 4, 0);
    m_Surface->CommitExternalBuffer(black.data());
    m_Texture = CTexture(m_Surface);
    // The player's own reference, given back by UnloadVideo.
    m_Surface->AddReference();
    return true;
}

bool CVideoPlayer::LoadFromFile(const char* path)
{
    return Load(path, false);
}

bool CVideoPlayer::LoadFromFileAlpha(const char* path)
{
    return Load(path, true);
}

// All or nothing: if the alpha clip fails, the colour clip that already loaded is unloaded too.
bool CVideoPlayer::LoadFromFile(const char* path, const char* alphaPath)
{
    if (!LoadFromFile(path))
        return false;
    const char* const name = alphaPath != nullptr ? alphaPath : "";
    auto* const source = new CMemMapDataSource();
    std::string error = "missing";
    // ConvertFrame reads this clip as four bytes per pixel, so the output format here and the
    // reading there must change together.
    if (source->LoadFile(name))
        m_AlphaClip = m_Manager->CreateVideoClip(source, zu::platform::video::OutputRgba, &error);
    else
        delete source;
    if (m_AlphaClip != nullptr)
        return true;
    zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Alpha video \"%s\" cannot be played: %s",
                                     name, error.c_str());
    UnloadVideo();
    return false;
}

// Returns the player to its state before a load, and resets each pointer so that it can run again;
// Load, its failures and the destructor all rely on that.
void CVideoPlayer::UnloadVideo()
{
    m_Manager->DestroyVideoClip(m_Clip);
    m_Clip = nullptr;
    m_Manager->DestroyVideoClip(m_AlphaClip);
    m_AlphaClip = nullptr;
    if (m_Surface != nullptr) {
        m_Surface->DropBuffer();
        // The texture lets go of the surface before the player gives up its reference.
        m_Texture = CTexture();
        m_Surface->RemoveReference();
        m_Surface = nullptr;
    }
    m_DoubleHeight = 0;
}

void CVideoPlayer::Update()
{
    const uint32_t frame = zu::core::CTimeManager::m_CurrentTime;
    if (!g_ManagerMoved || g_ManagerMovedAt != frame) {
        g_ManagerMoved = true;
        g_ManagerMovedAt = frame;
        // Milliseconds become seconds, so a step of 16 gives 0.016. This comes before the test for
        // a clip, so a player with nothing loaded still moves the others' clips.
        m_Manager->Update(float(m_Timer->GetFrameDelta()) / 1000.0f);
    }
    if (m_Surface == nullptr || m_Clip == nullptr)
        return;
    // Shows at most one frame per call; when none is due the surface keeps its last picture.
    CVideoFrame* const due = m_Clip->GetNextFrame();
    if (due != nullptr)
        ShowFrame(*due);
}

void CVideoPlayer::ShowFrame(CVideoFrame& due)
{
    // The buffer is kept between frames: IsTransparent reads it, and ConvertFrame takes the old
    // alpha from it when no alpha frame is due.
    if (m_Surface->GetBuffer() == nullptr)
        m_Surface->CreateBuffer();
    CVideoFrame* alpha = nullptr;
    if (m_AlphaClip != nullptr) {
        // The alpha video keeps to the picture's clock.
        if (m_AlphaClip->GetAudioInterface() == nullptr)
            m_AlphaClip->GetTimer()->Seek(m_Clip->GetTimer()->GetTime());
        alpha = m_AlphaClip->GetNextFrame();
    }
    if (m_Surface->GetBuffer() != nullptr) {
        ConvertFrame(due, m_DoubleHeight != 0, m_AlphaClip != nullptr, alpha,
                     reinterpret_cast<uint32_t*>(m_Surface->GetBuffer()), int(m_Surface->GetWidth()),
                     int(m_Surface->GetHeight()));
        m_Surface->CommitBuffer();
    }
    // The frames are popped only after the conversion has read their buffers. The colour frame is
    // popped even if the surface has no buffer, so that playback moves on.
    if (alpha != nullptr)
        m_AlphaClip->PopFrame();
    m_Clip->PopFrame();
}

// Uses the width and height as given; unlike in CTheoraVideo::Draw, negative values do not stand
// for the video's own size.
void CVideoPlayer::Draw(CRenderer* renderer, float x, float y, float w, float h) const
{
    if (renderer == nullptr || m_Surface == nullptr || m_Clip == nullptr)
        return;
    renderer->RenderTexture(&m_Texture, CRenderer::RectF(x, y, w, h), ~0ul, Color(255, 255, 255, 255));
}

void CVideoPlayer::Draw(CRenderer* renderer, float x, float y) const
{
    if (m_Clip == nullptr)
        return;
    // The picture's own size: a double-height frame shows only its upper half.
    Draw(renderer, x, y, float(GetWidth()), float(GetHeight()));
}

unsigned long CVideoPlayer::GetWidth() const
{
    return m_Clip != nullptr ? static_cast<unsigned long>(m_Clip->GetWidth()) : 0;
}

// The visible picture's height, with an odd row dropped: 481 rows halve to 240.
unsigned long CVideoPlayer::GetHeight() const
{
    if (m_Clip == nullptr)
        return 0;
    return static_cast<unsigned long>(m_DoubleHeight ? m_Clip->GetHeight() / 2 : m_Clip->GetHeight());
}

float CVideoPlayer::GetDuration() const
{
    return m_Clip != nullptr ? m_Clip->GetDuration() * 1000.0f : 0.0f;
}

float CVideoPlayer::GetTime() const
{
    return m_Clip != nullptr ? m_Clip->GetTimePosition() * 1000.0f : 0.0f;
}

// True only for a fully transparent pixel. Points outside the surface and videos without alpha
// give false.
bool CVideoPlayer::IsTransparent(int x, int y) const
{
    if (m_Clip == nullptr || (m_DoubleHeight == 0 && m_AlphaClip == nullptr) || m_Surface == nullptr)
        return false;
    const uint8_t* const pixels = m_Surface->GetBuffer();
    if (pixels == nullptr || x < 0 || y < 0 || static_cast<unsigned long>(x) >= m_Surface->GetWidth() ||
        static_cast<unsigned long>(y) >= m_Surface->GetHeight())
        return false;
    uint32_t pixel;
    // Copied byte by byte because the buffer is a byte pointer, with no promise of alignment for a
    // 32-bit read.
    std::memcpy(&pixel, pixels + (size_t(y) * m_Surface->GetWidth() + size_t(x)) * 4, sizeof(pixel));
    // Alpha is the top byte, so a value below 0x1000000 means alpha 0; an alpha of 1 already gives
    // at least 0x1000000.
    return pixel < 0x1000000u;
}

void CVideoPlayer::SetVolume(float volume)
{
    CBassInterface::m_Volume = volume;
}

// Stops the clip's timer. With sound that is the CBassInterface, so its stream pauses as well.
void CVideoPlayer::Pause()
{
    if (m_CurrentVideo != nullptr && m_CurrentVideo->m_Clip != nullptr)
        m_CurrentVideo->m_Clip->GetTimer()->Pause();
}

// Acts on the player that is current now, which need not be the one that was paused if another has
// been constructed since.
void CVideoPlayer::Resume()
{
    if (m_CurrentVideo != nullptr && m_CurrentVideo->m_Clip != nullptr)
        m_CurrentVideo->m_Clip->GetTimer()->Play();
}

} // namespace zu::graphics
