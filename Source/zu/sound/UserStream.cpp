#include "zu/sound/UserStream.h"

#include "zu/sound/SoundSystem.h"

namespace zu::sound {

int UserStreamCreate(int freq, int channels)
{
    return static_cast<int>(g_BassDLL.StreamCreate(static_cast<uint32_t>(freq), static_cast<uint32_t>(channels),
                                                   ZA_FLAG_FLOAT));
}

int64_t UserStreamPutData(int handle, const void* data, int bytes)
{
    // A negative count would read far past the caller's data.
    if (bytes < 0)
        return -1;
    // The count is in bytes, not frames: 1024 stereo frames of 4-byte floats are 8192. Without the
    // test above, -4 would arrive as 4294967292.
    return g_BassDLL.StreamPutData(static_cast<ZA_Handle>(handle), data, static_cast<uint32_t>(bytes));
}

void UserStreamPlay(int handle, bool restart)
{
    g_BassDLL.ChannelPlay(static_cast<ZA_Handle>(handle), restart ? 1 : 0);
}

void UserStreamPause(int handle)
{
    g_BassDLL.ChannelPause(static_cast<ZA_Handle>(handle));
}

void UserStreamSetVolume(int handle, float volume)
{
    // The library's scale is 1 for full volume, so 50 becomes 0.5.
    g_BassDLL.ChannelSetAttribute(static_cast<ZA_Handle>(handle), ZA_ATTRIBUTE_VOLUME, volume / 100.0f);
}

void UserStreamDestroy(int handle)
{
    g_BassDLL.StreamFree(static_cast<ZA_Handle>(handle));
}

void UserStreamSetPosition(int handle, float seconds)
{
    const ZA_Handle stream = static_cast<ZA_Handle>(handle);
    // The stream does the conversion, as bytes per second depend on its rate and channels.
    g_BassDLL.ChannelSetPosition(stream, g_BassDLL.ChannelSecondsToBytes(stream, seconds), ZA_POSITION_BYTE);
}

float UserStreamGetPosition(int handle)
{
    const ZA_Handle stream = static_cast<ZA_Handle>(handle);
    return static_cast<float>(
        g_BassDLL.ChannelBytesToSeconds(stream, g_BassDLL.ChannelGetPosition(stream, ZA_POSITION_BYTE)));
}

} // namespace zu::sound
