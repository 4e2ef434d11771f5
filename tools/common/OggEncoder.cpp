/*
 * Encodes generated pictures and sound in memory and returns the finished Ogg file as a string.
 * Each encoder turns its packets into pages sorted into three runs (identification, other headers,
 * timed data), and the public functions join these runs in file order. Because every packet is
 * flushed onto pages at once, data pages carry the time of their own packet, which is what lets
 * two streams be interleaved by a plain sort. An encoder that refuses its settings yields empty
 * runs, so its stream is simply absent from the result.
 */
#include "OggEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace tools::ogg {

namespace {

// The time is in seconds for both streams, so that video and audio pages can be compared directly.
struct TimedPage
{
    double time;
    std::string bytes;
};

// Header and body lie in separate memory owned by the stream, which later calls on it may reuse,
// so both are copied out.
std::string PageBytes(const ogg_page& page)
{
    return std::string(reinterpret_cast<const char*>(page.header), size_t(page.header_len)) +
           std::string(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// Every page the stream holds, each packet on a page of its own.
void FlushPages(ogg_stream_state& stream, std::vector<std::string>& out)
{
    ogg_page page;
    // A flush gives out a page even if it is not full. It is repeated because a large packet spans
    // several pages.
    while (ogg_stream_flush(&stream, &page) != 0)
        out.push_back(PageBytes(page));
}

// One logical stream's pages, in the three runs a multiplexed file interleaves.
struct StreamPages
{
    std::vector<std::string> first;   // the identification header (beginning of stream)
    std::vector<std::string> headers; // the other two headers
    std::vector<TimedPage> data;
};

// Needs a callable spec.pixel as soon as there is a frame to encode.
StreamPages EncodeVideo(const Spec& spec)
{
    StreamPages out;
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 x 16 blocks, so sizes are rounded up: a width of 50 becomes 64, while
    // 320 stays as it is.
    info.frame_width = uint32_t((spec.width + 15) & ~15);
    info.frame_height = uint32_t((spec.height + 15) & ~15);
    info.pic_width = uint32_t(spec.width);
    info.pic_height = uint32_t(spec.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = uint32_t(spec.fpsNumerator);
    info.fps_denominator = uint32_t(spec.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = spec.chroma == Chroma::Full        ? TH_PF_444
                     : spec.chroma == Chroma::HalfWidth ? TH_PF_422
                                                        : TH_PF_420;
    // With no target bitrate the encoder works from the quality value instead.
    info.target_bitrate = 0;
    info.quality = spec.quality;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (encoder == nullptr) {
        th_info_clear(&info);
        return out;
    }
    ogg_uint32_t interval = ogg_uint32_t(spec.keyframeInterval);
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));

    ogg_stream_state stream;
    ogg_stream_init(&stream, spec.videoSerial);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    // All header packets must be fetched before the first frame goes in. The first is flushed
    // alone, since the page that begins a stream may hold only the identification header.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            FlushPages(stream, out.first);
        first = false;
    }
    FlushPages(stream, out.headers);

    const int width = int(info.frame_width);
    const int height = int(info.frame_height);
    // For a 32 x 32 frame the chroma planes are 16 x 16 with Half, 16 x 32 with HalfWidth and 32 x
    // 32 with Full.
    const int shiftX = spec.chroma == Chroma::Full ? 0 : 1;
    const int shiftY = spec.chroma == Chroma::Half ? 1 : 0;
    const int chromaWidth = width >> shiftX;
    const int chromaHeight = height >> shiftY;
    std::vector<uint8_t> luma(size_t(width) * height), cb(size_t(chromaWidth) * chromaHeight),
        cr(size_t(chromaWidth) * chromaHeight);
    for (int frame = 0; frame < spec.frames; ++frame) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The padding repeats the picture's last column and row, so pixel is never asked
                // for a position outside the picture: at width 50, columns 50 to 63 use column 49.
                const Yuv colour = spec.pixel(frame, std::min(x, spec.width - 1), std::min(y, spec.height - 1));
                luma[size_t(y) * width + x] = colour.y;
                // With Half, pixel (6, 4) also sets chroma sample (3, 2), while (7, 4) gives only
                // luma.
                if (x % (1 << shiftX) == 0 && y % (1 << shiftY) == 0) {
                    cb[size_t(y >> shiftY) * chromaWidth + (x >> shiftX)] = colour.u;
                    cr[size_t(y >> shiftY) * chromaWidth + (x >> shiftX)] = colour.v;
                }
            }
        th_ycbcr_buffer buffer;
        buffer[0] = {width, height, width, luma.data()};
        buffer[1] = {chromaWidth, chromaHeight, chromaWidth, cb.data()};
        buffer[2] = {chromaWidth, chromaHeight, chromaWidth, cr.data()};
        th_encode_ycbcr_in(encoder, buffer);
        // The flag marks the final frame's packet as the end of the stream. Packets are drained
        // after each frame, before the next one is submitted.
        while (th_encode_packetout(encoder, frame + 1 == spec.frames, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            std::vector<std::string> pages;
            FlushPages(stream, pages);
            // Needs the encoder still alive, as it turns the granule position into seconds by the
            // stream's frame rate. All pages of one packet share this time.
            const double time = th_granule_time(encoder, packet.granulepos);
            for (std::string& page : pages)
                out.data.push_back({time, std::move(page)});
        }
    }
    th_comment_clear(&comment);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

StreamPages EncodeAudio(int channels, int rate, const std::vector<float>& interleaved, int serial)
{
    StreamPages out;
    vorbis_info info;
    vorbis_info_init(&info);
    // The quality 0.4 is on Vorbis's scale from -0.1 to 1.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet identification, commentHeader, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    FlushPages(stream, out.first);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing here makes the sound data start on a fresh page, as Vorbis in Ogg requires.
    FlushPages(stream, out.headers);

    // Channels must not be 0. Values that do not fill a last frame are dropped: 7 values in 2
    // channels give 3 frames.
    const int frames = int(interleaved.size()) / channels;
    // The encoder wants one array per channel, so the interleaved values are spread out into its
    // own buffer.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buffer[c][i] = interleaved[size_t(i) * channels + c];
    vorbis_analysis_wrote(&dsp, frames);
    // A count of 0 declares the end of the input, so that the remaining blocks come out and the
    // last packet is marked as the end of the stream.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            ogg_stream_packetin(&stream, &packet);
            std::vector<std::string> pages;
            FlushPages(stream, pages);
            // The granule position counts samples per channel, so 22050 at a rate of 44100 is 0.5
            // seconds. A negative position is taken as time 0.
            const double time = double(std::max<ogg_int64_t>(packet.granulepos, 0)) / rate;
            for (std::string& page : pages)
                out.data.push_back({time, std::move(page)});
        }
    }
    // The info is cleared last because the block and the analysis state refer to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string Join(const std::vector<std::string>& pages)
{
    std::string out;
    for (const std::string& page : pages)
        out += page;
    return out;
}

std::string Join(const std::vector<TimedPage>& pages)
{
    std::string out;
    for (const TimedPage& page : pages)
        out += page.bytes;
    return out;
}

// A file of one stream alone.
std::string Join(const StreamPages& stream)
{
    return Join(stream.first) + Join(stream.headers) + Join(stream.data);
}

} // namespace

std::string MakeVideo(const Spec& spec)
{
    const StreamPages video = EncodeVideo(spec);
    if (spec.audioChannels == 0)
        return Join(video);

    const StreamPages audio = EncodeAudio(spec.audioChannels, spec.audioRate, spec.audio, spec.audioSerial);
    // Beginning-of-stream pages first, then the other headers, then data
    // pages by time (stable, so each stream keeps its own order).
    std::string out = Join(video.first) + Join(audio.first) + Join(video.headers) + Join(audio.headers);
    // Video goes in first, so at equal times the stable sort puts the video page before the audio
    // page.
    std::vector<TimedPage> data = video.data;
    data.insert(data.end(), audio.data.begin(), audio.data.end());
    std::stable_sort(data.begin(), data.end(),
                     [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
    return out + Join(data);
}

std::string MakeVorbisOnly(int channels, int rate, const std::vector<float>& interleaved)
{
    return Join(EncodeAudio(channels, rate, interleaved, 7));
}

} // namespace tools::ogg
