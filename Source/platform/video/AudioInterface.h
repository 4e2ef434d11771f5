#pragma once
// Where a clip's decoded sound goes. When a clip with a sound track is made
// and the manager has a factory, the factory makes one interface for it,
// which the clip owns; the manager's Update hands it the sound decoded since
// the last Update, on the thread that calls Update.
namespace zu::platform::video {

class CVideoClip;

class CAudioInterface
{
public:
    CAudioInterface(CVideoClip* clip, int channels, int rate) : m_Channels(channels), m_Rate(rate), m_Clip(clip) {}
    virtual ~CAudioInterface() = default;
    CAudioInterface(const CAudioInterface&) = delete;
    CAudioInterface& operator=(const CAudioInterface&) = delete;

    // `samples` samples of each channel, one array per channel.
    virtual void InsertData(float** channelData, int samples) = 0;

    int GetChannelCount() const { return m_Channels; }
    int GetRate() const { return m_Rate; }
    CVideoClip* GetClip() const { return m_Clip; }

protected:
    int m_Channels;
    int m_Rate;
    CVideoClip* m_Clip;
};

class CAudioInterfaceFactory
{
public:
    virtual ~CAudioInterfaceFactory() = default;
    // The interface for a clip whose sound has that many channels at that
    // rate; null leaves the clip silent.
    virtual CAudioInterface* CreateInstance(CVideoClip* clip, int channels, int rate) = 0;
};

} // namespace zu::platform::video
