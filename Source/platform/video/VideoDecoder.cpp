/*
 * Takes an Ogg stream apart into pictures and sound. Pages come from the source one by one and are
 * queued in the stream they belong to, so whichever side asks for a packet also feeds the other.
 * Open must succeed first: it reads the headers, sets up the decoders and looks up the length.
 * After it, DecodeFrame and DecodeAudio advance independently, the one counted in frames, the
 * other in samples, and Seek goes back to the first byte and runs both forward to the target.
 */
#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zu::platform::video {

namespace {

// Bytes read from the source at a time.
constexpr int kReadSize = 16384;
// The length is read from the last pages: first from this many bytes at the
// end, then from twice as many, up to the whole file.
constexpr unsigned long kTailWindow = 65536;
// Silence is handed out in pieces of at most this many samples.
constexpr int64_t kSilencePiece = 65536;

// Theora headers have the top bit of their first byte set, Vorbis headers the bottom bit.
bool IsVorbisHeader(const ogg_packet& packet)
{
    return packet.bytes > 0 && (packet.packet[0] & 1) != 0;
}

} // namespace

CVideoDecoder::CVideoDecoder(CDataSource& source) : m_Source(source)
{
    // These five calls make the destructor's clears valid even when Open fails or is not called;
    // the streams and the Vorbis decoder are set up later and have flags of their own.
    ogg_sync_init(&m_Sync);
    th_info_init(&m_TheoraInfo);
    th_comment_init(&m_TheoraComment);
    vorbis_info_init(&m_VorbisInfo);
    vorbis_comment_init(&m_VorbisComment);
}

CVideoDecoder::~CVideoDecoder()
{
    // The block and the decoder state go before the info they were set up from, which they still
    // point to.
    if (m_AudioReady) {
        vorbis_block_clear(&m_Block);
        vorbis_dsp_clear(&m_Dsp);
    }
    vorbis_comment_clear(&m_VorbisComment);
    vorbis_info_clear(&m_VorbisInfo);
    if (m_AudioStreamReady)
        ogg_stream_clear(&m_AudioStream);
    if (m_Decoder != nullptr)
        th_decode_free(m_Decoder);
    th_setup_free(m_Setup);
    th_comment_clear(&m_TheoraComment);
    th_info_clear(&m_TheoraInfo);
    if (m_VideoStreamReady)
        ogg_stream_clear(&m_VideoStream);
    ogg_sync_clear(&m_Sync);
}

bool CVideoDecoder::ReadRawPage()
{
    // The page found points into m_Sync's memory, so it has to be routed before the next read.
    for (;;) {
        // -1 means bytes were skipped to find the next page.
        const int got = ogg_sync_pageout(&m_Sync, &m_Page);
        if (got == 1)
            return true;
        if (got < 0)
            continue;
        char* const buffer = ogg_sync_buffer(&m_Sync, kReadSize);
        if (buffer == nullptr)
            return false;
        const int read = m_Source.Read(buffer, kReadSize);
        if (read <= 0)
            return false;
        ogg_sync_wrote(&m_Sync, std::min(read, kReadSize));
    }
}

void CVideoDecoder::RoutePage()
{
    const int serial = ogg_page_serialno(&m_Page);
    if (m_VideoStreamReady && serial == m_VideoStream.serialno)
        ogg_stream_pagein(&m_VideoStream, &m_Page);
    else if (m_AudioStreamReady && serial == m_AudioStream.serialno)
        ogg_stream_pagein(&m_AudioStream, &m_Page);
}

bool CVideoDecoder::ReadPage()
{
    if (!ReadRawPage())
        return false;
    RoutePage();
    return true;
}

bool CVideoDecoder::NextVideoPacket(ogg_packet& packet)
{
    for (;;) {
        const int got = ogg_stream_packetout(&m_VideoStream, &packet);
        // Headers come again after a restart; -1 marks a gap in the data.
        if (got == 1 && th_packet_isheader(&packet) == 0)
            return true;
        // Only 0 means the stream is out of packets and another page is needed; after a header or
        // a gap the loop just tries again.
        if (got != 0)
            continue;
        if (!ReadPage())
            return false;
    }
}

bool CVideoDecoder::NextAudioPacket(ogg_packet& packet)
{
    for (;;) {
        const int got = ogg_stream_packetout(&m_AudioStream, &packet);
        if (got == 1 && !IsVorbisHeader(packet))
            return true;
        if (got != 0)
            continue;
        if (!ReadPage())
            return false;
    }
}

bool CVideoDecoder::ReadHeaders(std::string& error)
{
    // Beginning-of-stream pages: the first Theora and the first Vorbis
    // stream are taken, any other is left aside.
    for (;;) {
        if (!ReadRawPage()) {
            error = m_VideoStreamReady ? "the file ends inside its headers" : "no Ogg Theora stream";
            return false;
        }
        // The first page that begins no stream ends the search; it stays in m_Page and is routed
        // below.
        if (!ogg_page_bos(&m_Page))
            break;
        ogg_stream_state trial;
        if (ogg_stream_init(&trial, ogg_page_serialno(&m_Page)) != 0)
            continue;
        ogg_packet packet;
        if (ogg_stream_pagein(&trial, &m_Page) != 0 || ogg_stream_packetout(&trial, &packet) != 1) {
            ogg_stream_clear(&trial);
            continue;
        }
        if (!m_VideoStreamReady && th_packet_isheader(&packet) == 1) {
            if (th_decode_headerin(&m_TheoraInfo, &m_TheoraComment, &m_Setup, &packet) > 0) {
                // The plain copy takes over the trial's buffers, so the trial is not cleared on
                // this path.
                m_VideoStream = trial;
                m_VideoStreamReady = true;
                continue;
            }
            th_info_clear(&m_TheoraInfo);
            th_info_init(&m_TheoraInfo);
        } else if (!m_AudioStreamReady && IsVorbisHeader(packet)) {
            if (vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) == 0) {
                m_AudioStream = trial;
                m_AudioStreamReady = true;
                continue;
            }
            vorbis_info_clear(&m_VorbisInfo);
            vorbis_info_init(&m_VorbisInfo);
        }
        ogg_stream_clear(&trial);
    }
    if (!m_VideoStreamReady) {
        error = "no Ogg Theora stream";
        return false;
    }

    // The other headers follow in the pages after the first ones.
    RoutePage();
    int theoraHeaders = 1;
    // Counts the headers read so far; 3 stands for nothing left to wait for, which also covers a
    // file without sound.
    int vorbisHeaders = m_AudioStreamReady ? 1 : 3;
    const auto dropAudio = [this, &vorbisHeaders] {
        ogg_stream_clear(&m_AudioStream);
        m_AudioStreamReady = false;
        vorbis_comment_clear(&m_VorbisComment);
        vorbis_info_clear(&m_VorbisInfo);
        vorbis_comment_init(&m_VorbisComment);
        vorbis_info_init(&m_VorbisInfo);
        vorbisHeaders = 3;
    };
    // Each round takes at most one packet per stream, and a new page is read only when neither
    // gave a header.
    while (theoraHeaders < 3 || vorbisHeaders < 3) {
        bool progress = false;
        ogg_packet packet;
        if (theoraHeaders < 3) {
            const int got = ogg_stream_packetout(&m_VideoStream, &packet);
            if (got < 0 || (got == 1 && th_decode_headerin(&m_TheoraInfo, &m_TheoraComment, &m_Setup, &packet) <= 0)) {
                error = "damaged Theora headers";
                return false;
            }
            if (got == 1) {
                ++theoraHeaders;
                progress = true;
            }
        }
        if (vorbisHeaders < 3) {
            const int got = ogg_stream_packetout(&m_AudioStream, &packet);
            if (got < 0 || (got == 1 && vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) != 0)) {
                dropAudio();
            } else if (got == 1) {
                ++vorbisHeaders;
                progress = true;
            }
        }
        if (progress)
            continue;
        // At the end of the source, unfinished Theora headers refuse the file, while unfinished
        // Vorbis headers only cost it the sound.
        if (!ReadPage()) {
            if (theoraHeaders < 3) {
                error = "the file ends inside its headers";
                return false;
            }
            dropAudio();
        }
    }
    return true;
}

bool CVideoDecoder::Open(std::string& error)
{
    if (!ReadHeaders(error))
        return false;
    const th_info& info = m_TheoraInfo;
    if (info.pic_width == 0 || info.pic_height == 0 || info.frame_width > uint32_t(kMaxFrameSide) ||
        info.frame_height > uint32_t(kMaxFrameSide) || info.pic_x + info.pic_width > info.frame_width ||
        info.pic_y + info.pic_height > info.frame_height) {
        error = "a picture size this decoder does not show";
        return false;
    }
    if (info.fps_numerator == 0 || info.fps_denominator == 0) {
        error = "no frame rate";
        return false;
    }
    m_Decoder = th_decode_alloc(&m_TheoraInfo, m_Setup);
    if (m_Decoder == nullptr) {
        error = "the decoder refuses its headers";
        return false;
    }
    m_Picture = {int(info.pic_x), int(info.pic_y), int(info.pic_width), int(info.pic_height)};
    m_FrameDuration = double(info.fps_denominator) / double(info.fps_numerator);

    // Sound that cannot be set up is no failure; m_AudioReady is set only when both parts exist,
    // so the destructor clears both or neither.
    if (m_AudioStreamReady && vorbis_synthesis_init(&m_Dsp, &m_VorbisInfo) == 0) {
        if (vorbis_block_init(&m_Dsp, &m_Block) == 0)
            m_AudioReady = true;
        else
            vorbis_dsp_clear(&m_Dsp);
    }
    // Comes last because the frame number is worked out with m_Decoder.
    ReadFrameCount();
    return true;
}

void CVideoDecoder::ReadFrameCount()
{
    const unsigned long size = m_Source.Size();
    // m_Sync already holds bytes read up to here, so the source must be put back to this place,
    // and the tail is parsed with a sync state of its own.
    const unsigned long resume = m_Source.Tell();
    ogg_int64_t last = -1;
    for (unsigned long window = kTailWindow;; window *= 2) {
        // In a source of 100000 bytes the first try starts at byte 34464; if no video page tells,
        // the second covers it all and is the last.
        window = std::min(window, size);
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        m_Source.Seek(size - window);
        for (unsigned long left = window; left > 0;) {
            const int wanted = int(std::min<unsigned long>(left, kReadSize));
            char* const buffer = ogg_sync_buffer(&sync, wanted);
            const int read = buffer != nullptr ? m_Source.Read(buffer, wanted) : 0;
            if (read <= 0)
                break;
            ogg_sync_wrote(&sync, read);
            left -= static_cast<unsigned long>(read);
            ogg_page page;
            int got;
            // A window can start in the middle of a page, which gives -1 until the next page is
            // found. A page on which no packet ends has position -1 and is passed over; of the
            // others the last one wins.
            while ((got = ogg_sync_pageout(&sync, &page)) != 0)
                if (got == 1 && ogg_page_serialno(&page) == m_VideoStream.serialno && ogg_page_granulepos(&page) >= 0)
                    last = ogg_page_granulepos(&page);
        }
        ogg_sync_clear(&sync);
        if (last >= 0 || window >= size)
            break;
    }
    m_Source.Seek(resume);
    if (last < 0)
        return;
    const ogg_int64_t frame = th_granule_frame(m_Decoder, last);
    // Frames are numbered from 0, so a last frame 249 makes 250 frames.
    if (frame >= 0)
        m_FrameCount = unsigned(std::min<ogg_int64_t>(frame + 1, std::numeric_limits<unsigned>::max()));
}

void CVideoDecoder::Restart()
{
    m_Source.Seek(0);
    ogg_sync_reset(&m_Sync);
    ogg_stream_reset(&m_VideoStream);
    if (m_AudioStreamReady)
        ogg_stream_reset(&m_AudioStream);
    if (m_Decoder != nullptr)
        th_decode_free(m_Decoder);
    // The kept setup data allows a new decoder without parsing the headers again. Should this
    // fail, m_VideoEnded keeps DecodeFrame and Seek away from the null decoder.
    m_Decoder = th_decode_alloc(&m_TheoraInfo, m_Setup);
    if (m_AudioReady)
        vorbis_synthesis_restart(&m_Dsp);
    m_NextFrame = 0;
    m_HasPicture = false;
    m_VideoEnded = m_Decoder == nullptr;
    m_VorbisEnded = false;
    m_AudioSamples = 0;
    m_AudioSkipUntil = 0;
}

bool CVideoDecoder::DecodeFrame(OutputMode mode, uint8_t* out, unsigned& frameNumber)
{
    if (m_VideoEnded)
        return false;
    ogg_packet packet;
    if (!NextVideoPacket(packet)) {
        m_VideoEnded = true;
        return false;
    }
    // A damaged packet leaves the last picture; an empty one repeats it.
    if (th_decode_packetin(m_Decoder, &packet, nullptr) == 0)
        m_HasPicture = true;
    // A damaged packet uses up a number too, so the pictures after it keep their times.
    frameNumber = m_NextFrame++;
    th_ycbcr_buffer picture;
    if (m_HasPicture && th_decode_ycbcr_out(m_Decoder, picture) == 0)
        WritePicture(picture, m_Picture, mode, out);
    else
        WriteBlack(m_Picture.width * m_Picture.height, mode, out);
    return true;
}

void CVideoDecoder::Deliver(float** pcm, int count, PlanarAudio& out)
{
    const int channels = m_VorbisInfo.channels;
    out.resize(size_t(channels));
    // With the skip mark at 48000, 47900 samples counted and 256 arriving, 100 are dropped and 156
    // appended. The count still grows by 256, since it is the place in the stream and not the
    // amount handed out.
    const int64_t skipped = std::clamp<int64_t>(m_AudioSkipUntil - m_AudioSamples, 0, count);
    for (int channel = 0; channel < channels; ++channel) {
        std::vector<float>& samples = out[size_t(channel)];
        if (pcm != nullptr)
            samples.insert(samples.end(), pcm[channel] + skipped, pcm[channel] + count);
        else
            samples.resize(samples.size() + size_t(count - skipped), 0.0f);
    }
    m_AudioSamples += count;
}

int64_t SecondsToSamples(double seconds, int rate)
{
    // 1.00001 s at 44100 Hz is 44100.441 and gives 44100. The upper limit lies just under what
    // int64_t holds, so a huge time does not overflow the cast.
    return int64_t(std::clamp(std::floor(seconds * double(rate) + 0.5), 0.0, 9.0e18));
}

bool CVideoDecoder::DecodeAudio(double seconds, PlanarAudio& out)
{
    if (!m_AudioReady)
        return false;
    const int64_t wanted = ToSamples(seconds);
    // Ready samples go first, then silence if Vorbis is done, else the next packet. Whole blocks
    // are delivered, so the count may pass `wanted`.
    while (m_AudioSamples < wanted) {
        float** pcm = nullptr;
        const int ready = vorbis_synthesis_pcmout(&m_Dsp, &pcm);
        if (ready > 0) {
            Deliver(pcm, ready, out);
            vorbis_synthesis_read(&m_Dsp, ready);
            continue;
        }
        // Reached only when no samples are ready, so the last packet's sound is out before silence
        // begins. An unknown duration of 0 adds none.
        if (m_VorbisEnded) {
            // Silence after the sound, up to the end of the picture.
            const int64_t end = std::min(wanted, ToSamples(GetDuration()));
            while (m_AudioSamples < end)
                Deliver(nullptr, int(std::min(end - m_AudioSamples, kSilencePiece)), out);
            break;
        }
        ogg_packet packet;
        if (!NextAudioPacket(packet)) {
            m_VorbisEnded = true;
            continue;
        }
        if (vorbis_synthesis(&m_Block, &packet) == 0)
            vorbis_synthesis_blockin(&m_Dsp, &m_Block);
        if (packet.e_o_s)
            m_VorbisEnded = true;
    }
    return m_AudioSamples >= wanted;
}

double CVideoDecoder::GetAudioTime() const
{
    return m_AudioReady ? double(m_AudioSamples) / double(m_VorbisInfo.rate) : 0.0;
}

bool CVideoDecoder::AudioEnded() const
{
    // The end of the Vorbis data is not enough: the silent tail has to be out as well.
    return !m_AudioReady || (m_VorbisEnded && m_AudioSamples >= ToSamples(GetDuration()));
}

void CVideoDecoder::Seek(unsigned frame, double seconds, PlanarAudio& out)
{
    Restart();
    if (m_VideoEnded)
        return;
    // Set after Restart, which clears it; Deliver then drops whatever lies before the target.
    if (m_AudioReady)
        m_AudioSkipUntil = ToSamples(seconds);
    // Pictures are skipped undecoded, but those since the last key frame
    // are kept: the target frame is built on them.
    std::vector<std::vector<unsigned char>> sinceKeyframe;
    // For frame 100 with the last key frame at 64, packets 0 to 99 are read, 64 to 99 are kept,
    // and the next DecodeFrame gives frame 100.
    while (m_NextFrame < frame) {
        ogg_packet packet;
        if (!NextVideoPacket(packet)) {
            m_VideoEnded = true;
            break;
        }
        if (th_packet_iskeyframe(&packet) == 1)
            sinceKeyframe.clear();
        // The bytes are copied because the packet points into the stream's memory, which later
        // calls reuse.
        sinceKeyframe.emplace_back(packet.packet, packet.packet + packet.bytes);
        ++m_NextFrame;
        // The sound keeps pace, so that its packets do not pile up meanwhile.
        DecodeAudio(std::min(FrameTime(m_NextFrame), seconds), out);
    }
    for (std::vector<unsigned char>& data : sinceKeyframe) {
        ogg_packet packet = {};
        packet.packet = data.data();
        packet.bytes = long(data.size());
        packet.granulepos = -1;
        if (th_decode_packetin(m_Decoder, &packet, nullptr) == 0)
            m_HasPicture = true;
    }
    // Brings the sound the rest of the way, since the target may lie between two frames.
    DecodeAudio(seconds, out);
}

} // namespace zu::platform::video
