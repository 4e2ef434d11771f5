// The library's C entry points: each takes the mixer's lock, checks its
// arguments, does its work, and records its outcome for ZA_ErrorGetCode.
#include "platform/audio/ZuAudio.h"

#include "platform/audio/FileSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Output.h"

#include <cmath>

using namespace zu::platform::audio;

namespace {

// Output rates ZA_Init accepts, in Hz.
constexpr uint32_t kMinOutputRate = 8000;
constexpr uint32_t kMaxOutputRate = 192000;
// Simultaneous playbacks one sample may have.
constexpr uint32_t kMaxPlays = 65535;

// Kept per thread, so a failure here is not overwritten by a call on another thread before it is
// read.
thread_local int32_t t_LastError = ZA_OK;

CMixer g_Mixer;
// Opened, closed and queried under g_LifeLock, never by a thread that holds the mixer's lock.
COutput g_Output;
// Serialises ZA_Init and ZA_Free, which open and close the output without
// holding the mixer's lock (closing waits for the device's thread, which takes it).
std::mutex g_LifeLock;

// Stores the outcome for the calling thread and turns it into the result many entry points return:
// 1 for ZA_OK, 0 for an error. A success overwrites an earlier error.
bool Report(int32_t code)
{
    t_LastError = code;
    return code == ZA_OK;
}

// The output calls this to get its frames. It needs no readiness check, because ZA_Init opens the
// output after Start and ZA_Free closes it before Reset.
void MixForDevice(float* out, uint32_t frames)
{
    std::lock_guard<std::mutex> guard(g_Mixer.Lock());
    g_Mixer.Mix(out, frames);
}

// Runs `body(mixer)` under the lock once the library is initialised; its code.
template <typename Body>
int32_t WithMixer(Body&& body)
{
    // The lock is held until `body` has returned, so the readiness answer stays true throughout.
    // `body` must not take the lock again, directly or through another entry point: a std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard<std::mutex> guard(g_Mixer.Lock());
    if (!g_Mixer.Ready())
        return ZA_ERROR_NOT_INITIALISED;
    return body(g_Mixer);
}

// Runs `body(channel)` on the channel behind a handle.
template <typename Body>
int32_t WithChannel(ZA_Handle handle, Body&& body)
{
    // The pointer is good only inside `body`: once the lock is released, another thread may free
    // the channel.
    return WithMixer([&](CMixer& mixer) -> int32_t {
        CChannel* channel = mixer.FindChannel(handle);
        return channel ? body(*channel) : ZA_ERROR_HANDLE;
    });
}

// Runs `body(format)` on the format of a sample or a channel.
template <typename Body>
int32_t WithFormat(ZA_Handle handle, Body&& body)
{
    return WithMixer([&](CMixer& mixer) -> int32_t {
        CMixer::Format format{};
        const int32_t code = mixer.GetFormat(handle, format);
        // `body` is skipped on an error, so the caller's preset result, such as -1, stays in
        // place.
        return code == ZA_OK ? body(format) : code;
    });
}

// The answer can go out of date as soon as it is returned, unless g_LifeLock is held as in
// ZA_Free. The loading functions use it only to give up early and check again through WithMixer.
int32_t CheckReady()
{
    return WithMixer([](CMixer&) -> int32_t { return ZA_OK; });
}

int32_t CheckMode(uint32_t mode) { return mode == ZA_POSITION_BYTE ? ZA_OK : ZA_ERROR_PARAMETER; }

} // namespace

extern "C" {

// Arguments are checked before the state, so a bad rate on a running library gives
// ZA_ERROR_PARAMETER, not ZA_ERROR_ALREADY. The rate matters for ZA_DEVICE_NONE too, since the
// mixer is started with it either way.
int32_t ZA_Init(int32_t device, uint32_t frequency)
{
    std::lock_guard<std::mutex> life(g_LifeLock);
    if (device != ZA_DEVICE_NONE && device != ZA_DEVICE_DEFAULT)
        return Report(ZA_ERROR_DEVICE);
    if (frequency < kMinOutputRate || frequency > kMaxOutputRate)
        return Report(ZA_ERROR_PARAMETER);
    {
        std::lock_guard<std::mutex> guard(g_Mixer.Lock());
        if (g_Mixer.Ready())
            return Report(ZA_ERROR_ALREADY);
        // The mixer has to be started before the output opens, since the device's thread may ask
        // for frames at once.
        g_Mixer.Start(frequency);
    }
    if (device == ZA_DEVICE_DEFAULT && !g_Output.Open(frequency, MixForDevice)) {
        // Undoes Start, so that a failed call leaves the library uninitialised and ZA_Init can be
        // tried again.
        std::lock_guard<std::mutex> guard(g_Mixer.Lock());
        g_Mixer.Reset();
        return Report(ZA_ERROR_DEVICE);
    }
    return Report(ZA_OK);
}

int32_t ZA_Stop(void)
{
    return Report(WithMixer([](CMixer& mixer) -> int32_t {
        mixer.StopAll();
        return ZA_OK;
    }));
}

int32_t ZA_Free(void)
{
    // Taken before the mixer's lock, in the same order as in ZA_Init, so the two functions cannot
    // block each other.
    std::lock_guard<std::mutex> life(g_LifeLock);
    if (!Report(CheckReady()))
        return 0;
    // Close must come before the mixer's lock is taken: a device thread waiting for that lock in
    // MixForDevice would never finish, and Close would wait for it forever.
    g_Output.Close();
    std::lock_guard<std::mutex> guard(g_Mixer.Lock());
    g_Mixer.Reset();
    return 1;
}

// Reading does not clear the code, but the next call that records an outcome replaces it, even
// with ZA_OK.
int32_t ZA_ErrorGetCode(void) { return t_LastError; }

int32_t ZA_HasSoundDevice(void)
{
    // Waits for a ZA_Init or ZA_Free under way on another thread, so the output is not read while
    // it opens or closes.
    std::lock_guard<std::mutex> life(g_LifeLock);
    return g_Output.HasSoundDevice() ? 1 : 0;
}

int32_t ZA_MixFrames(float* out, uint32_t frames)
{
    return Report(WithMixer([&](CMixer& mixer) -> int32_t {
        // A null `out` is accepted when no frames are asked for.
        if (!out && frames > 0)
            return ZA_ERROR_PARAMETER;
        mixer.Mix(out, frames);
        return ZA_OK;
    }));
}

ZA_Handle ZA_SampleLoad(const void* data, uint32_t length, uint32_t maxPlays, uint32_t flags)
{
    if (!Report(CheckReady()))
        return 0;
    // Looping is the only flag allowed here: 0x104 & ~0x4 leaves 0x100, so ZA_FLAG_FLOAT is
    // refused.
    if (!data || length == 0 || maxPlays == 0 || maxPlays > kMaxPlays || (flags & ~uint32_t(ZA_FLAG_LOOP))) {
        Report(ZA_ERROR_PARAMETER);
        return 0;
    }
    // Decoding happens outside the lock, so the device keeps playing meanwhile.
    const std::unique_ptr<CSource> source = OpenFileSource(static_cast<const uint8_t*>(data), length);
    if (!source) {
        Report(ZA_ERROR_FORMAT);
        return 0;
    }
    auto decoded = std::make_shared<SampleData>();
    if (!Report(DecodeSample(*source, *decoded)))
        return 0;
    ZA_Handle sample = 0;
    // Another thread may have called ZA_Free during the decoding, so readiness is checked again
    // here. In that case `sample` stays 0 and the decoded data is released on return.
    Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.AddSample(std::move(decoded), maxPlays, flags, sample); }));
    return sample;
}

int32_t ZA_SampleFree(ZA_Handle sample)
{
    return Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.FreeSample(sample); }));
}

int32_t ZA_SampleGetInfo(ZA_Handle sample, ZA_SampleInfo* info)
{
    return Report(WithMixer([&](CMixer& mixer) -> int32_t {
        // A null `info` is reported before the handle is looked up; ZA_ChannelGetInfo does it the
        // other way round.
        return info ? mixer.GetSampleInfo(sample, *info) : ZA_ERROR_PARAMETER;
    }));
}

ZA_Handle ZA_SampleGetChannel(ZA_Handle sample, int32_t onlyNew)
{
    ZA_Handle channel = 0;
    Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.GetSampleChannel(sample, onlyNew != 0, channel); }));
    return channel;
}

ZA_Handle ZA_StreamCreate(uint32_t frequency, uint32_t channels, uint32_t flags)
{
    ZA_Handle stream = 0;
    Report(WithMixer([&](CMixer& mixer) -> int32_t {
        if (!(flags & ZA_FLAG_FLOAT))
            return ZA_ERROR_FORMAT;
        // ZA_FLAG_FLOAT is known to be set by now, so the comparison refuses any further flag:
        // 0x104, float with looping, is a parameter error. The rate has its own limits, not those
        // of the output.
        if (flags != ZA_FLAG_FLOAT || channels < 1 || channels > 2 || frequency < 1 || frequency > kMaxFrequency)
            return ZA_ERROR_PARAMETER;
        return mixer.AddPushStream(frequency, channels, stream);
    }));
    return stream;
}

int64_t ZA_StreamPutData(ZA_Handle stream, const void* data, uint32_t bytes)
{
    // Stays -1 when the library is not initialised, so a result of 0 can mean an empty queue.
    int64_t queued = -1;
    Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.PushData(stream, data, bytes, queued); }));
    return queued;
}

ZA_Handle ZA_StreamCreateMemory(const void* data, uint32_t length, uint32_t flags)
{
    if (!Report(CheckReady()))
        return 0;
    if (!data || length == 0 || (flags & ~uint32_t(ZA_FLAG_LOOP))) {
        Report(ZA_ERROR_PARAMETER);
        return 0;
    }
    std::unique_ptr<CSource> source = OpenFileSource(static_cast<const uint8_t*>(data), length);
    if (!source) {
        Report(ZA_ERROR_FORMAT);
        return 0;
    }
    ZA_Handle stream = 0;
    // The source goes to the mixer still undecoded, and so keeps needing the caller's `data`. If
    // the library was freed in the meantime, the move does not happen and the source is destroyed
    // on return.
    Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.AddFileStream(std::move(source), flags, stream); }));
    return stream;
}

int32_t ZA_StreamFree(ZA_Handle stream)
{
    return Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.FreeStream(stream); }));
}

int32_t ZA_ChannelGetInfo(ZA_Handle handle, ZA_ChannelInfo* info)
{
    return Report(WithChannel(handle, [&](CChannel& channel) -> int32_t {
        if (!info)
            return ZA_ERROR_PARAMETER;
        *info = ZA_ChannelInfo{channel.Source().Rate(), channel.Source().Channels(), channel.Flags(),
                               channel.Sample()};
        return ZA_OK;
    }));
}

double ZA_ChannelBytesToSeconds(ZA_Handle handle, int64_t bytes)
{
    double seconds = -1.0;
    Report(WithFormat(handle, [&](const CMixer::Format& format) -> int32_t {
        if (bytes < 0)
            return ZA_ERROR_PARAMETER;
        // For 16-bit stereo at 44100 Hz, 176400 bytes / (4 * 44100) is 1.0 second. Bytes that do
        // not fill a frame count as a fraction of one.
        seconds = double(bytes) / (double(format.bytesPerFrame) * double(format.rate));
        return ZA_OK;
    }));
    return seconds;
}

int64_t ZA_ChannelSecondsToBytes(ZA_Handle handle, double seconds)
{
    int64_t bytes = -1;
    Report(WithFormat(handle, [&](const CMixer::Format& format) -> int32_t {
        // Past this many frames the byte count would not fit.
        constexpr double kMaxFrames = double(int64_t(1) << 52);
        const double frames = seconds * double(format.rate);
        // Written as a negated >= so that NaN, which fails every comparison, is refused along with
        // negative times. As an example of the whole step, 0.5 s at 44100 Hz is 22050 frames, or
        // 88200 bytes in 16-bit stereo.
        if (!(frames >= 0.0) || frames > kMaxFrames)
            return ZA_ERROR_PARAMETER;
        // The nearest frame, so that a time read from a position gives that position back.
        bytes = std::llround(frames) * format.bytesPerFrame;
        return ZA_OK;
    }));
    return bytes;
}

int64_t ZA_ChannelGetLength(ZA_Handle handle, uint32_t mode)
{
    int64_t bytes = -1;
    Report(WithFormat(handle, [&](const CMixer::Format& format) -> int32_t {
        if (CheckMode(mode) != ZA_OK)
            return ZA_ERROR_PARAMETER;
        // A negative frame count marks a format without a length, as push streams have.
        if (format.lengthFrames < 0)
            return ZA_ERROR_NOT_AVAILABLE;
        bytes = format.lengthFrames * format.bytesPerFrame;
        return ZA_OK;
    }));
    return bytes;
}

int32_t ZA_ChannelStop(ZA_Handle channel)
{
    // Left to the mixer, not to the channel itself, because stopping a sample's channel also frees
    // it.
    return Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.StopChannel(channel); }));
}

int32_t ZA_ChannelGetAttribute(ZA_Handle channel, uint32_t attribute, float* value)
{
    return Report(WithChannel(channel, [&](CChannel& found) -> int32_t {
        return value ? found.GetAttribute(attribute, *value) : ZA_ERROR_PARAMETER;
    }));
}

int32_t ZA_ChannelSetAttribute(ZA_Handle channel, uint32_t attribute, float value)
{
    return Report(WithChannel(channel, [&](CChannel& found) -> int32_t { return found.SetAttribute(attribute, value); }));
}

int32_t ZA_ChannelPlay(ZA_Handle channel, int32_t restart)
{
    return Report(WithMixer([&](CMixer& mixer) -> int32_t { return mixer.PlayChannel(channel, restart != 0); }));
}

int32_t ZA_ChannelPause(ZA_Handle channel)
{
    return Report(WithChannel(channel, [](CChannel& found) -> int32_t { return found.Pause(); }));
}

uint32_t ZA_ChannelIsActive(ZA_Handle channel)
{
    // Also the result for a bad handle; only the recorded error tells that apart from a channel
    // that is really stopped.
    uint32_t active = ZA_ACTIVE_STOPPED;
    Report(WithChannel(channel, [&](CChannel& found) -> int32_t {
        switch (found.State()) {
        case ChannelState::Playing: active = ZA_ACTIVE_PLAYING; break;
        case ChannelState::Paused: active = ZA_ACTIVE_PAUSED; break;
        case ChannelState::Stopped: active = ZA_ACTIVE_STOPPED; break;
        }
        return ZA_OK;
    }));
    return active;
}

int64_t ZA_ChannelGetPosition(ZA_Handle channel, uint32_t mode)
{
    int64_t bytes = -1;
    Report(WithChannel(channel, [&](CChannel& found) -> int32_t {
        if (CheckMode(mode) != ZA_OK)
            return ZA_ERROR_PARAMETER;
        bytes = found.PositionFrames() * found.BytesPerFrame();
        return ZA_OK;
    }));
    return bytes;
}

// Negative positions are passed on as -1 because integer division rounds toward zero: -1 / 4 would
// give frame 0, a valid place. With 4-byte frames, position 10 becomes frame 2.
int32_t ZA_ChannelSetPosition(ZA_Handle channel, int64_t position, uint32_t mode)
{
    return Report(WithChannel(channel, [&](CChannel& found) -> int32_t {
        if (CheckMode(mode) != ZA_OK)
            return ZA_ERROR_PARAMETER;
        // A position inside a frame means that frame.
        return found.SetPositionFrames(position < 0 ? -1 : position / found.BytesPerFrame());
    }));
}

uint32_t ZA_ChannelFlags(ZA_Handle channel, uint32_t flags, uint32_t mask)
{
    uint32_t result = ZA_FLAGS_ERROR;
    Report(WithChannel(channel, [&](CChannel& found) -> int32_t {
        // Only looping can change once a channel exists.
        const uint32_t changing = mask & ZA_FLAG_LOOP;
        // Bits outside `changing` keep their value: flags 0x100 with `flags` and `mask` both 0x4
        // become 0x104. A mask of 0 changes nothing, which makes the call a plain query.
        found.SetFlags((found.Flags() & ~changing) | (flags & changing));
        result = found.Flags();
        return ZA_OK;
    }));
    return result;
}

} // extern "C"
