#include "platform/audio/VorbisSource.h"

// The header's static callback sets are unused here (they read stdio files).
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zu::platform::audio {

namespace {

// Frames decoded per Read; libvorbisfile hands out at most one packet anyway.
constexpr uint32_t kDecodeFrames = 4096;

// A damaged stretch of a file is reported once per gap; past this many in one
// Read the file is treated as ended rather than spun on.
constexpr int kMaxHolesPerRead = 64;

size_t ReadMemory(void* out, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<CVorbisSource::Memory*>(source);
    if (size == 0)
        return 0;
    const size_t items = std::min(count, (memory->size - memory->at) / size);
    std::memcpy(out, memory->data + memory->at, items * size);
    memory->at += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<CVorbisSource::Memory*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = ogg_int64_t(memory->at);
    else if (whence == SEEK_END)
        base = ogg_int64_t(memory->size);
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(memory->size))
        return -1;
    memory->at = size_t(target);
    return 0;
}

long TellMemory(void* source) { return long(static_cast<CVorbisSource::Memory*>(source)->at); }

} // namespace

struct CVorbisSource::Decoder
{
    Memory memory;
    OggVorbis_File file;
    bool open = false;

    ~Decoder()
    {
        if (open)
            ov_clear(&file);
    }
};

std::unique_ptr<CVorbisSource> CVorbisSource::Open(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    auto decoder = std::make_unique<Decoder>();
    decoder->memory = Memory{data, size, 0};
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&decoder->memory, &decoder->file, nullptr, 0, callbacks) != 0)
        return nullptr;
    decoder->open = true;
    const vorbis_info* info = ov_info(&decoder->file, -1);
    const ogg_int64_t frames = ov_pcm_total(&decoder->file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > long(kMaxFrequency)
        || frames < 0)
        return nullptr;
    return std::unique_ptr<CVorbisSource>(
        new CVorbisSource(uint32_t(info->channels), uint32_t(info->rate), frames, std::move(decoder)));
}

CVorbisSource::CVorbisSource(uint32_t channels, uint32_t rate, int64_t frames, std::unique_ptr<Decoder> decoder)
    : CSource(channels, rate), m_Frames(frames), m_Decoder(std::move(decoder)),
      m_Interleaved(size_t(kDecodeFrames) * channels)
{
}

CVorbisSource::~CVorbisSource() = default;

uint32_t CVorbisSource::Read(const float** frames, uint32_t wanted)
{
    const int limit = int(std::min(wanted, kDecodeFrames));
    for (int holes = 0; limit > 0 && holes < kMaxHolesPerRead; ++holes) {
        float** planar = nullptr;
        int link = 0;
        const long count = ov_read_float(&m_Decoder->file, &planar, limit, &link);
        if (count == OV_HOLE)
            continue;
        if (count <= 0)
            return 0;
        // A chained file whose later part has another format is cut there.
        const vorbis_info* info = ov_info(&m_Decoder->file, link);
        if (!info || uint32_t(info->channels) != Channels() || info->rate != long(Rate()))
            return 0;
        const uint32_t channels = Channels();
        float* out = m_Interleaved.data();
        for (long i = 0; i < count; ++i)
            for (uint32_t c = 0; c < channels; ++c)
                *out++ = planar[c][i];
        *frames = m_Interleaved.data();
        return uint32_t(count);
    }
    return 0;
}

bool CVorbisSource::Seek(int64_t frame)
{
    if (frame < 0 || frame > m_Frames)
        return false;
    // A stream with no samples (headers and nothing after them, or only an
    // empty last page) plays as silence: its start is its end, which
    // libvorbisfile will not seek to when there is no audio page at all.
    if (m_Frames == 0)
        return true;
    return ov_pcm_seek(&m_Decoder->file, frame) == 0;
}

} // namespace zu::platform::audio
