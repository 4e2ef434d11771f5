#pragma once
// One Ogg Theora file decoded on the main thread through libtheora's
// compatibility interface: the file is read straight from a memory map in
// chunks whose size follows the file's size, pages go to the Theora stream
// and its packets to the decoder. The opaque video has one such track, the
// translucent one a colour and an alpha track (TheoraVideo.h).
//
// A track is plain data that starts zeroed; the flags say which of the
// library's states are live, so that clearing frees exactly those. Every
// reader stops at the end of the mapped bytes: damaged, truncated or foreign
// files end in a false result, never in a read past the map.
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>

namespace zu::graphics {

struct TheoraTrack
{
    ogg_stream_state stream;
    ogg_sync_state sync;
    ogg_page page;
    ogg_packet packet;
    theora_comment comment;
    theora_info info;
    theora_state decoder;
    yuv_buffer picture;
    const uint8_t* base; // the memory map; null when no file is open
    const uint8_t* read;
    uint32_t size;
    // Which library states are live.
    bool syncReady;
    bool streamReady;
    bool headersReady; // comment and info initialised
    bool decoderReady;
    // The decoder has decoded a frame since it started: before that the
    // library's picture pointers are not set, and must not be read.
    bool hasPicture;
};

// Chunk size for a file of `fileSize` bytes: 32,768 above 65,535 bytes,
// otherwise an eighth of the smallest power of two not below the size (so a
// file of 5,000 bytes reads 1,024 at a time). Files under 8 bytes give 0,
// which reads as an empty file.
uint32_t ReadChunkSize(uint32_t fileSize);

// Copies up to `chunk` bytes from the read pointer into the sync buffer;
// false when nothing was left to copy.
bool PushData(TheoraTrack& track, uint32_t chunk);

// Zeroes the track and opens it on `size` bytes at `data`, then reads the
// headers: the first logical stream whose first packet is a Theora header
// becomes the track's stream (other streams are ignored) and its three
// header packets fill the info and the comment. False on anything else;
// the caller clears the track.
bool ReadTrackHeaders(TheoraTrack& track, const void* data, uint32_t size, uint32_t chunk);

// Starts the decoder on the headers' info; false when the library refuses.
bool StartDecoder(TheoraTrack& track);

// Results of TakePacket.
enum PacketResult
{
    PacketNoData,   // the file is used up
    PacketRefused,  // the decoder refused it (a header, or damage)
    PacketDecoded,
};
// The next packet of the Theora stream, handed to the decoder.
PacketResult TakePacket(TheoraTrack& track, uint32_t chunk);

// The length of the video in ms and its frame count, read from the last
// Theora page with a granule position in a window at the end of the file
// (4 KB, growing to 64 KB until one holds such a page); both 0 when none does.
void ReadTrackDuration(TheoraTrack& track, uint32_t& duration, uint32_t& frameCount);

// The sync state starts over at the start of the file.
void RewindTrack(TheoraTrack& track);

// Frees what is live and zeroes the track. The memory map is the caller's.
void ClearTrack(TheoraTrack& track);

// The decoder's granule position as a time in ms: libtheora gives the time
// at which the last decoded frame ends (its successor is due).
double DecodedTime(TheoraTrack& track);
// The length of one frame in ms; 0 without a frame rate.
double FrameLength(const TheoraTrack& track);

// Fills track.picture with the decoder's current picture; false when the
// decoder has none (no frame decoded since it started).
bool FetchPicture(TheoraTrack& track);

// Pictures (4:2:0, 4:2:2 or 4:4:4) to BGRA with the integer BT.601 tables. Opaque writes only
// B, G and R; translucent also writes alpha from the alpha picture's luma.
// `pixels` holds picture.y_width × picture.y_height × 4 bytes.
void ConvertOpaque(const yuv_buffer& picture, uint8_t* pixels);
void ConvertTranslucent(const yuv_buffer& colour, const yuv_buffer& alpha, uint8_t* pixels);

// The alpha of an alpha picture's luma: 0 up to 16, 255 from 235, a straight
// line in between.
uint8_t LumaToAlpha(int luma);

} // namespace zu::graphics
