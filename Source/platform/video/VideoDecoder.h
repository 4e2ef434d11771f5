#pragma once
// Reads one Ogg file from a data source: its first Theora stream as pictures
// and its first Vorbis stream, when there is one, as float sound. Other
// logical streams are skipped. Pictures are numbered from 0 and timed by the
// frame rate; sound is counted in samples from the start of the stream, and
// a sound track that ends before the picture is followed by silence up to
// the video's end, so that a clock run by the sound reaches the last frame.
//
// Every read stops at the end of the source, so damaged, truncated or foreign
// data ends in a refusal (Open) or an early end (the rest), never in a loop.
// Not thread-safe: one thread at a time (a clip hands it from the thread
// that opens it to its worker).
#include "platform/video/DataSource.h"
#include "platform/video/PixelFormats.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zu::platform::video {

// Sound, one array of samples per channel.
typedef std::vector<std::vector<float>> PlanarAudio;

// Seconds as a count of samples at `rate`, rounded, never below 0. Whoever
// asks how far the sound reaches counts with this rounding: a time between
// two samples compared as seconds is never reached.
int64_t SecondsToSamples(double seconds, int rate);

class CVideoDecoder
{
public:
    // Pictures wider or higher than this are refused: the decoder would
    // otherwise allocate whatever a damaged header asks for.
    static constexpr int kMaxFrameSide = 4096;

    explicit CVideoDecoder(CDataSource& source);
    ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    // Reads the headers and the length. False, with the reason, when the
    // source holds no Theora stream this decoder can show. A Vorbis stream
    // with damaged headers is dropped: the video plays without sound.
    bool Open(std::string& error);

    int GetWidth() const { return m_Picture.width; }
    int GetHeight() const { return m_Picture.height; }
    // Seconds per frame, and the number of frames and seconds read from the
    // last pages (0 when no page tells).
    double GetFrameDuration() const { return m_FrameDuration; }
    unsigned GetFrameCount() const { return m_FrameCount; }
    double GetDuration() const { return m_FrameCount * m_FrameDuration; }

    bool HasAudio() const { return m_AudioReady; }
    int GetAudioChannels() const { return m_AudioReady ? m_VorbisInfo.channels : 0; }
    int GetAudioRate() const { return m_AudioReady ? int(m_VorbisInfo.rate) : 0; }

    // The next picture into `out` (width × height pixels in the mode); false
    // when there is none left.
    bool DecodeFrame(OutputMode mode, uint8_t* out, unsigned& frameNumber);
    bool VideoEnded() const { return m_VideoEnded; }

    // Appends the sound up to `seconds` from the start to `out`; false when
    // the sound (with its silent tail) ends before.
    bool DecodeAudio(double seconds, PlanarAudio& out);
    // Seconds, and samples, of sound decoded so far, counted from the start.
    double GetAudioTime() const;
    int64_t GetAudioSamples() const { return m_AudioSamples; }
    // No sound track, or all of it decoded.
    bool AudioEnded() const;

    // Starts over so that the next picture is frame `frame` and the sound
    // goes on from `seconds`; the sound decoded on the way from `seconds`
    // up to that frame's time is appended to `out`.
    void Seek(unsigned frame, double seconds, PlanarAudio& out);

private:
    // The next page of the source into m_Page; false at the end of the source.
    bool ReadRawPage();
    // Hands m_Page to the stream it belongs to, if any.
    void RoutePage();
    bool ReadPage();
    bool NextVideoPacket(ogg_packet& packet);
    bool NextAudioPacket(ogg_packet& packet);
    bool ReadHeaders(std::string& error);
    void ReadFrameCount();
    // Back to the first byte, with fresh decoders.
    void Restart();
    // Appends `count` samples of each channel (silence when `pcm` is null),
    // less those before the seek target.
    void Deliver(float** pcm, int count, PlanarAudio& out);
    double FrameTime(unsigned frame) const { return frame * m_FrameDuration; }
    int64_t ToSamples(double seconds) const { return SecondsToSamples(seconds, int(m_VorbisInfo.rate)); }

    CDataSource& m_Source;
    ogg_sync_state m_Sync;
    ogg_page m_Page;

    ogg_stream_state m_VideoStream;
    bool m_VideoStreamReady = false;
    th_info m_TheoraInfo;
    th_comment m_TheoraComment;
    th_setup_info* m_Setup = nullptr;
    th_dec_ctx* m_Decoder = nullptr;
    PictureRect m_Picture = {0, 0, 0, 0};
    double m_FrameDuration = 0.0;
    unsigned m_FrameCount = 0;
    unsigned m_NextFrame = 0;
    bool m_HasPicture = false; // a frame was decoded since the last start
    bool m_VideoEnded = false;

    ogg_stream_state m_AudioStream;
    bool m_AudioStreamReady = false;
    vorbis_info m_VorbisInfo;
    vorbis_comment m_VorbisComment;
    vorbis_dsp_state m_Dsp;
    vorbis_block m_Block;
    bool m_AudioReady = false;
    bool m_VorbisEnded = false;
    int64_t m_AudioSamples = 0;   // decoded since the start, silence included
    int64_t m_AudioSkipUntil = 0; // samples before this are dropped (a seek)
};

} // namespace zu::platform::video
