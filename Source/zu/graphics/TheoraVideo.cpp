/*
 * Keeps one decoded picture waiting ahead of the video clock, from one Theora track or from a
 * colour and an alpha track in step. Load maps the files, reads the headers, starts the decoders
 * and decodes a first picture. After that Update only moves the clock and raises frameDue, while
 * Draw converts the waiting picture, uploads it and decodes the next. Looping and seeking both go
 * through MoveToTime. The methods share one context that CleanUp zeroes as a whole, so code that
 * pulls packets must look at loaded or ended afterwards.
 */
#include "zu/graphics/TheoraVideo.h"

#include "zu/core/AudioManager.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/GamePack.h"

#include <cstdlib>
#include <cstring>

namespace zu::graphics {

namespace {

const char* const kLogChannel = "video";

// The three header packets that start a decoder again, refused by it.
constexpr int kHeaderPackets = 3;

// Zeroed memory is a valid unloaded context: null map and pixel pointers and false library flags
// give CleanUp nothing to free.
TheoraVideoContext* NewContext()
{
    return static_cast<TheoraVideoContext*>(std::calloc(1, sizeof(TheoraVideoContext)));
}

} // namespace

CTheoraVideo::CTheoraVideo(int trackCount) : m_Context(NewContext()), m_TrackCount(trackCount)
{
}

CTheoraVideo::~CTheoraVideo()
{
    // Release reads the context, so the context itself is freed only after it.
    Release();
    std::free(m_Context);
}

// Leaves the surface and the texture alone, so a video that unloads itself at its end can still
// have its last picture drawn by the Draw call that met the end.
void CTheoraVideo::CleanUp()
{
    // The sound id lives in the context, so the sound has to be stopped before the context is
    // zeroed.
    if (m_Context->sound != 0)
        zu::core::g_AudioManager::Instance().Stop(m_Context->sound, 0);
    for (TheoraTrack& track : m_Context->tracks) {
        // ClearTrack zeroes base along with the rest, so the map's address is kept aside for the
        // unmapping. The decoder goes first because its stream reads from the map.
        const uint8_t* const map = track.base;
        ClearTrack(track);
        if (map != nullptr)
            zu::g_GamePack::Instance().ReadOnlyMemUnmap(map);
    }
    std::free(m_Context->pixels);
    std::memset(m_Context, 0, sizeof(TheoraVideoContext));
}

void CTheoraVideo::Release()
{
    if (m_Context->loaded)
        CleanUp();
    // Checked apart from loaded: after a video without looping has run out, the context is already
    // clean but the surface is still held.
    if (m_Surface != nullptr) {
        m_Texture = CTexture();
        m_Surface = nullptr;
        zu::core::g_TextureManager::Instance().CollectUnusedResources();
    }
}

bool CTheoraVideo::LoadFailed(const char* path, const char* reason)
{
    zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Video \"%s\" cannot be loaded: %s", path,
                                     reason);
    CleanUp();
    return false;
}

bool CTheoraVideo::Load(const char* const paths[])
{
    // Loading over a loaded video would leak its maps and decoders. The
    // opaque video starts from a zeroed context; the translucent one keeps
    // its loop flag and its pauses.
    const uint8_t loop = m_Context->loop;
    // Both values are copied out before CleanUp, which zeroes them.
    const int pauses = m_Context->pauseCount;
    CleanUp();
    if (IsTranslucent()) {
        m_Context->loop = loop;
        m_Context->pauseCount = pauses;
    }
    for (int i = 0; i < m_TrackCount; ++i) {
        const char* const path = paths[i] != nullptr ? paths[i] : "";
        unsigned long size = 0;
        const void* const map = zu::g_GamePack::Instance().ReadOnlyMemMap(path, &size);
        if (map == nullptr || size == 0 || size > UINT32_MAX) {
            // The track does not hold this map yet, so CleanUp in LoadFailed would not find it.
            zu::g_GamePack::Instance().ReadOnlyMemUnmap(map);
            return LoadFailed(path, "missing or empty");
        }
        // There is one chunk size for all tracks. Each file's headers are read with its own, but
        // later packets of both tracks use the size worked out for the file opened last.
        m_ChunkSize = ReadChunkSize(uint32_t(size));
        TheoraTrack& track = m_Context->tracks[i];
        // The track holds the map from here on, so that clean-up releases it.
        if (!ReadTrackHeaders(track, map, uint32_t(size), m_ChunkSize))
            return LoadFailed(path, "no Ogg Theora video, or damaged headers");
    }
    for (int i = 0; i < m_TrackCount; ++i)
        if (!StartDecoder(m_Context->tracks[i]))
            return LoadFailed(paths[i], "the decoder refuses its headers");

    TheoraTrack& colour = m_Context->tracks[0];
    ReadTrackDuration(colour, m_Context->duration, m_Context->frameCount);
    // The duration search works in a window at the end of the file, so the track must return to
    // its start before packets are taken. Only the colour track is searched and rewound.
    RewindTrack(colour);
    m_Context->time = 0;

    // The colour track gives its headers again (refused) and its first
    // picture; the alpha track is already past its headers.
    for (int i = 0; i <= kHeaderPackets; ++i)
        NextPacket(0);
    if (IsTranslucent())
        NextPacket(1);
    // Set before the conversion, so that Release runs CleanUp if the conversion fails.
    m_Context->loaded = 1;
    // This first conversion also tests the files: it fails without a picture or when the two
    // tracks differ in size. It sets pixelsWidth and pixelsHeight too, which MakeSurface needs.
    if (!ConvertPicture()) {
        const char* const path = paths[0];
        Release();
        return LoadFailed(path, IsTranslucent() ? "no first pictures of the same size" : "no first picture");
    }
    // Nothing has been uploaded yet; the first Draw does it because of this flag.
    m_Context->frameDue = 1;
    MakeSurface();
    return true;
}

void CTheoraVideo::MakeSurface()
{
    // A surface that already has the right size is kept across loads, and the texture on it stays
    // as it is.
    if (m_Surface != nullptr &&
        (m_Surface->GetWidth() != m_Context->pixelsWidth || m_Surface->GetHeight() != m_Context->pixelsHeight)) {
        m_Texture = CTexture();
        m_Surface = nullptr;
        zu::core::g_TextureManager::Instance().CollectUnusedResources();
    }
    if (m_Surface == nullptr) {
        m_Surface = zu::core::g_TextureManager::Instance().CreateSurface(m_Context->pixelsWidth,
                                                                        m_Context->pixelsHeight);
        m_Texture = CTexture(m_Surface);
    }
}

// False means either a refused packet or the end of the data; callers tell them apart by the ended
// flag. An alpha track that runs out does not end the video.
bool CTheoraVideo::NextPacket(int track)
{
    const PacketResult result = TakePacket(m_Context->tracks[track], m_ChunkSize);
    if (result == PacketNoData) {
        if (track == 0) {
            if (!m_Context->loop)
                CleanUp();
            // Must follow CleanUp, which would wipe the flag. When the video loops, loaded stays
            // set and Draw starts it over.
            m_Context->ended = 1;
        }
        return false;
    }
    return result == PacketDecoded;
}

// Takes one packet per track and step, so the nth colour picture stays paired with the nth alpha
// picture. With 40 ms frames and a time of 100, the decoder passes 40 and 80 and stops at 120,
// holding the picture for 80 to 120 ms.
void CTheoraVideo::DecodeUntil(uint32_t time)
{
    while (m_Context->loaded && !m_Context->ended) {
        NextPacket(0);
        if (IsTranslucent())
            NextPacket(1);
        // The ended test comes first because CleanUp may just have cleared the decoder that
        // DecodedTime would ask.
        if (m_Context->ended || DecodedTime(m_Context->tracks[0]) >= double(time))
            break;
    }
}

bool CTheoraVideo::ConvertPicture()
{
    TheoraVideoContext& context = *m_Context;
    if (!FetchPicture(context.tracks[0]))
        return false;
    const yuv_buffer& colour = context.tracks[0].picture;
    if (IsTranslucent()) {
        if (!FetchPicture(context.tracks[1]))
            return false;
        const yuv_buffer& alpha = context.tracks[1].picture;
        if (alpha.y_width != colour.y_width || alpha.y_height != colour.y_height)
            return false;
    }
    const uint32_t width = uint32_t(colour.y_width);
    const uint32_t height = uint32_t(colour.y_height);
    // The buffer is reused from frame to frame and replaced only when the picture size changes.
    if (context.pixels == nullptr || context.pixelsWidth != width || context.pixelsHeight != height) {
        std::free(context.pixels);
        const size_t bytes = size_t(width) * height * 4;
        context.pixels = static_cast<uint8_t*>(IsTranslucent() ? std::calloc(bytes, 1) : std::malloc(bytes));
        if (context.pixels == nullptr) {
            // With a null buffer, UploadPixels does nothing and the next conversion tries the
            // allocation again.
            context.pixelsWidth = context.pixelsHeight = 0;
            return false;
        }
        // The opaque picture's fourth byte is never written.
        if (!IsTranslucent())
            std::memset(context.pixels, 255, bytes);
        context.pixelsWidth = width;
        context.pixelsHeight = height;
    }
    if (IsTranslucent())
        ConvertTranslucent(colour, context.tracks[1].picture, context.pixels);
    else
        ConvertOpaque(colour, context.pixels);
    return true;
}

// CommitExternalBuffer receives a bare pointer and no size, so the sizes have to be compared here.
void CTheoraVideo::UploadPixels()
{
    if (m_Context->pixels != nullptr && m_Surface != nullptr && m_Surface->GetWidth() == m_Context->pixelsWidth &&
        m_Surface->GetHeight() == m_Context->pixelsHeight)
        m_Surface->CommitExternalBuffer(m_Context->pixels);
}

void CTheoraVideo::Update()
{
    TheoraVideoContext& context = *m_Context;
    if (context.pauseCount != 0 || !context.loaded)
        return;
    context.time += uint32_t(zu::core::g_TimeManager::Instance().GetRootDelta());
    // The picture decoded ahead is due once the clock passes its start, a
    // frame before the time at which it ends.
    TheoraTrack& colour = context.tracks[0];
    // With 40 ms frames, a decoder at 120 holds the picture that starts at 80: a clock of 80 is
    // not yet enough, 81 is.
    if (double(context.time) > DecodedTime(colour) - FrameLength(colour) && !context.ended)
        context.frameDue = 1;
}

void CTheoraVideo::Draw(CRenderer* renderer, float x, float y, float w, float h)
{
    if (!m_Context->loaded)
        return;
    if (m_Context->frameDue && (IsTranslucent() || m_Context->pixels != nullptr)) {
        // Conversion has to come before the next packet, since decoding replaces the picture in
        // the decoder.
        ConvertPicture();
        UploadPixels();
        // Decoding runs ahead to the clock: the picture now in the decoder
        // is the one the next due frame shows.
        do {
            // If the clock is at 210 and the decoder at 120 with 40 ms frames, this decodes to
            // 160, 200 and 240 and stops. The two pictures in between are decoded, because later
            // ones build on them, but never converted.
            const bool decoded = NextPacket(0);
            if (IsTranslucent())
                NextPacket(1);
            if (!decoded && m_Context->ended)
                break;
            if (DecodedTime(m_Context->tracks[0]) >= double(m_Context->time))
                break;
        } while (!m_Context->ended);
        m_Context->frameDue = 0;
    }
    // A video without looping never gets here once ended: CleanUp has zeroed its loop flag.
    if (m_Context->loop && m_Context->ended) {
        // Just after 0: the step this frame would have moved.
        MoveToTime(unsigned(zu::core::g_TimeManager::Instance().GetRootDelta()));
        if (!IsTranslucent())
            FetchPicture(m_Context->tracks[0]);
    }
    // Tested only now, so that a call without a renderer still keeps the decoding up with the
    // clock.
    if (renderer == nullptr || m_Surface == nullptr)
        return;
    const float width = w < 0 ? float(m_Surface->GetWidth()) : w;
    const float height = h < 0 ? float(m_Surface->GetHeight()) : h;
    renderer->RenderTexture(&m_Texture, CRenderer::RectF(x, y, width, height), ~0ul, Color(255, 255, 255, 255));
}

// Theora pictures build on earlier ones, so a seek decodes everything on the way. Forwards it
// continues from the current picture; backwards it restarts at the first packet, which costs more
// the later the target is.
void CTheoraVideo::MoveToTime(unsigned ms)
{
    TheoraVideoContext& context = *m_Context;
    if (!context.loaded || ms > context.duration || ms == context.time)
        return;
    if (context.sound != 0)
        zu::core::g_AudioManager::Instance().SetPosition(context.sound, float(ms) / 1000.0f);
    // Cleared before decoding (a video that ended is seeking back into its
    // data), so that the flag tells when the data runs out on the way.
    context.ended = 0;
    if (ms > context.time) {
        context.time = ms;
        if (ms != 0)
            DecodeUntil(ms);
    } else {
        // Backwards: every decoder starts over from the first packet.
        for (int i = 0; i < m_TrackCount; ++i) {
            TheoraTrack& track = context.tracks[i];
            if (track.decoderReady) {
                // The old decoder state is freed before StartDecoder sets up a new one, which
                // would otherwise leak it. The info read from the headers is kept and used again.
                theora_clear(&track.decoder);
                track.decoderReady = false;
            }
            StartDecoder(track);
            RewindTrack(track);
            for (int packet = 0; packet < kHeaderPackets && context.loaded; ++packet)
                NextPacket(i);
        }
        if (!context.loaded)
            return;
        context.time = ms;
        if (!IsTranslucent())
            context.tracks[0].decoder.granulepos = 0;
        if (ms != 0)
            DecodeUntil(ms);
    }
    // Raised here because Update does not do it while paused; a paused video thus shows the new
    // position at its next Draw.
    context.frameDue = 1;
    context.ended = 0;
}

void CTheoraVideo::Pause()
{
    if (++m_Context->pauseCount == 1 && m_Context->sound != 0)
        zu::core::g_AudioManager::Instance().Pause(m_Context->sound, true);
}

void CTheoraVideo::Resume()
{
    // Resuming what is not paused would leave the video paused the other way round.
    if (m_Context->pauseCount == 0)
        return;
    if (--m_Context->pauseCount == 0 && m_Context->sound != 0)
        zu::core::g_AudioManager::Instance().Pause(m_Context->sound, false);
}

// The flag lives in the context: loading an opaque video clears it, so there it must be set after
// the load. The sound gets the same repeat counts as in AttachSound, so either call may come
// first.
void CTheoraVideo::CycleAfterEnd(bool loop)
{
    m_Context->loop = loop ? 1 : 0;
    if (m_Context->sound != 0)
        zu::core::g_AudioManager::Instance().SetRepeatCount(m_Context->sound, loop ? -1 : 1);
}

bool CTheoraVideo::AttachSound(const char* soundType)
{
    if (!m_Context->loaded)
        return false;
    // The sound lasts no longer than the loaded video, since CleanUp stops it.
    m_Context->sound =
        zu::core::g_AudioManager::Instance().Play(soundType, -2, -2, -2, m_Context->loop ? -1 : 1, -2,
                                                  "a video's AttachSound");
    return m_Context->sound != 0;
}

// Measures the surface, not the decoder, so the size outlives a video that ended and lasts until
// Release.
unsigned long CTheoraVideo::GetWidth() const
{
    return m_Surface != nullptr ? m_Surface->GetWidth() : 0;
}

unsigned long CTheoraVideo::GetHeight() const
{
    return m_Surface != nullptr ? m_Surface->GetHeight() : 0;
}

} // namespace zu::graphics
