#include "zu/graphics/TheoraTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zu::graphics {

namespace {

// Above this size a file is read 32 KB at a time.
constexpr uint32_t kLargeFile = 65535;
constexpr uint32_t kLargeChunk = 32768;
// The duration is read from windows of 4 KB, 8 KB, ... up to 64 KB at the end of the file.
constexpr uint32_t kDurationWindowStep = 4096;
constexpr uint32_t kDurationWindows = 16;
// Frames wider or higher than this are refused: the decoder would allocate
// whatever the header asks for, gigabytes for a damaged one, and no texture
// of the engine is larger.
constexpr uint32_t kMaxFrameSide = 4096;

// The next complete page of the file into track.page; false when the file is used up.
bool NextPage(TheoraTrack& track, uint32_t chunk)
{
    while (ogg_sync_pageout(&track.sync, &track.page) != 1)
        if (!PushData(track, chunk))
            return false;
    return true;
}

// Milliseconds truncated and held in 32 bits (a damaged granule position
// can give any time at all).
uint32_t TruncateMilliseconds(double ms)
{
    if (!(ms > 0.0))
        return 0;
    if (ms >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(ms);
}

// 13-bit fixed-point BT.601 factors by 8-bit value, and the clamp from a
// fixed-point sum to a byte.
struct ConversionTables
{
    int luma[256];
    int redV[256];
    int greenU[256];
    int greenV[256];
    int blueU[256];
    uint8_t clamp[1024];

    ConversionTables()
    {
        for (int k = 0; k < 256; ++k) {
            luma[k] = int((k - 16) * 9535.988);
            redV[k] = int((k - 128) * 13074.932);
            greenU[k] = int((k - 128) * 3203.572);
            greenV[k] = int((k - 128) * 6660.596);
            blueU[k] = int((k - 128) * 16531.956);
        }
        for (int i = 0; i < 1024; ++i)
            clamp[i] = uint8_t(std::clamp(i - 320, 0, 255));
    }

    uint8_t Clamp(int value) const { return clamp[(value >> 13) + 320]; }
};

const ConversionTables& Tables()
{
    static const ConversionTables tables;
    return tables;
}

// Converts the colour picture into B, G, R of each 4-byte pixel; `alphaRow`,
// when not null, gives the alpha picture's luma row by row for the fourth byte.
void Convert(const yuv_buffer& colour, const yuv_buffer* alpha, uint8_t* pixels)
{
    const ConversionTables& t = Tables();
    const int width = colour.y_width;
    const int height = colour.y_height;
    const unsigned char* yRow = colour.y;
    const unsigned char* uRow = colour.u;
    const unsigned char* vRow = colour.v;
    const unsigned char* alphaRow = alpha != nullptr ? alpha->y : nullptr;
    // The stream's pixel format shows in its chroma planes: one narrower (or
    // lower) than the luma plane is subsampled by two that way, so 4:2:0
    // halves both, 4:2:2 only the width and 4:4:4 neither.
    const int chromaShiftX = colour.uv_width < width ? 1 : 0;
    const bool chromaRowPerLumaRow = colour.uv_height >= height;
    for (int r = 0; r < height; ++r) {
        uint8_t* out = pixels + size_t(r) * size_t(width) * 4;
        for (int c = 0; c < width; ++c, out += 4) {
            const int y = t.luma[yRow[c]];
            const int u = uRow[c >> chromaShiftX];
            const int v = vRow[c >> chromaShiftX];
            out[0] = t.Clamp(y + t.blueU[u]);
            out[1] = t.Clamp(y - t.greenU[u] - t.greenV[v]);
            out[2] = t.Clamp(y + t.redV[v]);
            if (alphaRow != nullptr)
                out[3] = LumaToAlpha(alphaRow[c]);
        }
        yRow += colour.y_stride;
        if (alphaRow != nullptr)
            alphaRow += alpha->y_stride;
        if (chromaRowPerLumaRow || r % 2 == 1) {
            uRow += colour.uv_stride;
            vRow += colour.uv_stride;
        }
    }
}

} // namespace

uint32_t ReadChunkSize(uint32_t fileSize)
{
    if (fileSize > kLargeFile)
        return kLargeChunk;
    uint32_t power = 1;
    while (power < fileSize)
        power <<= 1;
    return power / 8;
}

bool PushData(TheoraTrack& track, uint32_t chunk)
{
    if (track.base == nullptr || !track.syncReady)
        return false;
    const uint32_t remaining = uint32_t(track.base + track.size - track.read);
    const uint32_t bytes = std::min(remaining, chunk);
    if (bytes == 0)
        return false;
    char* const buffer = ogg_sync_buffer(&track.sync, long(bytes));
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, track.read, bytes);
    ogg_sync_wrote(&track.sync, long(bytes));
    track.read += bytes;
    return true;
}

bool ReadTrackHeaders(TheoraTrack& track, const void* data, uint32_t size, uint32_t chunk)
{
    std::memset(&track, 0, sizeof(track));
    track.base = static_cast<const uint8_t*>(data);
    track.read = track.base;
    track.size = size;
    ogg_sync_init(&track.sync);
    track.syncReady = true;
    theora_comment_init(&track.comment);
    theora_info_init(&track.info);
    track.headersReady = true;

    // Beginning-of-stream pages: the first stream whose first packet is a
    // Theora header is the track's; the others are tried and dropped.
    int headers = 0;
    for (;;) {
        if (!NextPage(track, chunk))
            return false;
        if (!ogg_page_bos(&track.page))
            break;
        if (headers != 0)
            continue;
        ogg_stream_state trial;
        if (ogg_stream_init(&trial, ogg_page_serialno(&track.page)) != 0)
            return false;
        if (ogg_stream_pagein(&trial, &track.page) != 0) {
            ogg_stream_clear(&trial);
            return false;
        }
        const int got = ogg_stream_packetout(&trial, &track.packet);
        if (got < 0) {
            ogg_stream_clear(&trial);
            return false;
        }
        if (got == 1 && theora_decode_header(&track.info, &track.comment, &track.packet) >= 0) {
            track.stream = trial;
            track.streamReady = true;
            headers = 1;
        } else {
            ogg_stream_clear(&trial);
        }
    }
    if (headers == 0)
        return false;

    // The first other page starts the rest of the headers; pages of other
    // streams are refused by the Theora stream and so ignored.
    ogg_stream_pagein(&track.stream, &track.page);
    while (headers < 3) {
        const int got = ogg_stream_packetout(&track.stream, &track.packet);
        if (got < 0)
            return false;
        if (got == 0) {
            if (!NextPage(track, chunk))
                return false;
            ogg_stream_pagein(&track.stream, &track.page);
            continue;
        }
        if (theora_decode_header(&track.info, &track.comment, &track.packet) != 0)
            return false;
        ++headers;
    }
    return track.info.width != 0 && track.info.height != 0 && track.info.width <= kMaxFrameSide &&
           track.info.height <= kMaxFrameSide;
}

bool StartDecoder(TheoraTrack& track)
{
    if (!track.headersReady || track.decoderReady)
        return false;
    track.hasPicture = false;
    if (theora_decode_init(&track.decoder, &track.info) != 0)
        return false;
    track.decoderReady = true;
    return true;
}

PacketResult TakePacket(TheoraTrack& track, uint32_t chunk)
{
    if (!track.streamReady || !track.decoderReady)
        return PacketNoData;
    for (;;) {
        const int got = ogg_stream_packetout(&track.stream, &track.packet);
        if (got == 1)
            break;
        // -1 marks a gap in the data; the packets after it come out next.
        if (got < 0)
            continue;
        if (!NextPage(track, chunk))
            return PacketNoData;
        ogg_stream_pagein(&track.stream, &track.page);
    }
    const int result = theora_decode_packetin(&track.decoder, &track.packet);
    if (result == 0)
        track.hasPicture = true;
    return result == OC_BADPACKET ? PacketRefused : PacketDecoded;
}

void ReadTrackDuration(TheoraTrack& track, uint32_t& duration, uint32_t& frameCount)
{
    duration = 0;
    frameCount = 0;
    if (track.base == nullptr || !track.streamReady || !track.decoderReady)
        return;
    const int serial = track.stream.serialno;
    for (uint32_t n = 1; n <= kDurationWindows; ++n) {
        const uint32_t window = std::min(track.size, kDurationWindowStep * n);
        ogg_sync_reset(&track.sync);
        char* const buffer = ogg_sync_buffer(&track.sync, long(window));
        if (buffer == nullptr)
            return;
        std::memcpy(buffer, track.base + track.size - window, window);
        ogg_sync_wrote(&track.sync, long(window));
        // The last page of the Theora stream that ends a frame: the first one
        // of a window may lie many frames before the end, or be the very
        // first page of a small file. Its granule time is the end of the
        // last frame, and so the video's length.
        ogg_int64_t last = -1;
        int found;
        while ((found = ogg_sync_pageout(&track.sync, &track.page)) != 0)
            if (found == 1 && ogg_page_serialno(&track.page) == serial && ogg_page_granulepos(&track.page) >= 0)
                last = ogg_page_granulepos(&track.page);
        if (last >= 0) {
            const ogg_int64_t granule = last & 0xFFFFFFFF;
            duration = TruncateMilliseconds(theora_granule_time(&track.decoder, granule) * 1000.0);
            const ogg_int64_t frame = theora_granule_frame(&track.decoder, granule);
            frameCount = frame < 0 ? 0 : uint32_t(std::min<ogg_int64_t>(frame + 1, std::numeric_limits<uint32_t>::max()));
        }
        if (duration != 0 || window == track.size)
            break;
    }
}

void RewindTrack(TheoraTrack& track)
{
    if (!track.syncReady)
        return;
    ogg_sync_reset(&track.sync);
    // Packets still queued from before would otherwise come out first.
    if (track.streamReady)
        ogg_stream_reset(&track.stream);
    track.read = track.base;
}

void ClearTrack(TheoraTrack& track)
{
    if (track.streamReady)
        ogg_stream_clear(&track.stream);
    if (track.decoderReady)
        theora_clear(&track.decoder);
    if (track.headersReady) {
        theora_comment_clear(&track.comment);
        theora_info_clear(&track.info);
    }
    if (track.syncReady)
        ogg_sync_clear(&track.sync);
    std::memset(&track, 0, sizeof(track));
}

double DecodedTime(TheoraTrack& track)
{
    if (!track.decoderReady)
        return 0.0;
    return theora_granule_time(&track.decoder, track.decoder.granulepos) * 1000.0;
}

double FrameLength(const TheoraTrack& track)
{
    const uint32_t numerator = track.info.fps_numerator;
    const uint32_t denominator = track.info.fps_denominator;
    return numerator != 0 && denominator != 0 ? double(denominator) * 1000.0 / double(numerator) : 0.0;
}

bool FetchPicture(TheoraTrack& track)
{
    if (!track.decoderReady || !track.hasPicture || theora_decode_YUVout(&track.decoder, &track.picture) != 0)
        return false;
    return track.picture.y != nullptr && track.picture.u != nullptr && track.picture.v != nullptr &&
           track.picture.y_width > 0 && track.picture.y_height > 0;
}

void ConvertOpaque(const yuv_buffer& picture, uint8_t* pixels)
{
    Convert(picture, nullptr, pixels);
}

void ConvertTranslucent(const yuv_buffer& colour, const yuv_buffer& alpha, uint8_t* pixels)
{
    Convert(colour, &alpha, pixels);
}

uint8_t LumaToAlpha(int luma)
{
    if (luma <= 16)
        return 0;
    if (luma >= 235)
        return 255;
    return uint8_t((luma - 16) * 255 / 219);
}

} // namespace zu::graphics
