/*
 * Keeps one clip's pictures and sound decoded ahead of its timer. Under the manager's lock
 * TakeWork claims a free frame and notes the present generation, DoWork then decodes without the
 * lock, and Publish files the result under the lock again. Frames go round from free to decoding
 * to ready, and back to free once dropped, popped or overtaken by a seek. Open must succeed before
 * the rest, since it makes the decoder and the frames.
 */
#include "platform/video/VideoClip.h"

#include "platform/video/VideoManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zu::platform::video {

namespace {

// A frame counts as due this little before its time: clocks in float
// seconds land a hair short of frame times in double.
constexpr double kDueTolerance = 1e-4;

} // namespace

CVideoClip::CVideoClip(CVideoManager& manager, std::unique_ptr<CDataSource> source, OutputMode mode)
    : m_Manager(manager)
    , m_Source(std::move(source))
    , m_Mode(mode)
{
}

CVideoClip::~CVideoClip()
{
    // The interface may be the timer; it goes before the decoder it was fed from.
    m_Timer = &m_OwnTimer;
    m_Audio.reset();
}

bool CVideoClip::Open(std::string& error)
{
    if (BytesPerPixel(m_Mode) == 0) {
        error = "unknown output mode";
        return false;
    }
    m_Decoder = std::make_unique<CVideoDecoder>(*m_Source);
    if (!m_Decoder->Open(error))
        return false;
    m_Width = m_Decoder->GetWidth();
    m_Height = m_Decoder->GetHeight();
    m_FrameDuration = m_Decoder->GetFrameDuration();
    m_FrameCount = m_Decoder->GetFrameCount();
    m_Duration = m_Decoder->GetDuration();
    m_AudioRate = m_Decoder->GetAudioRate();
    for (int i = 0; i < kQueueLength; ++i)
        m_Frames.push_back(std::make_unique<CVideoFrame>(m_Width, m_Height, m_Mode));
    return true;
}

float CVideoClip::GetTimePosition() const
{
    return float(ClampToDuration(m_Timer->GetTime()));
}

double CVideoClip::ClampToDuration(double seconds) const
{
    // An unknown duration of 0 sets no upper limit: 12 s stays 12 s, while with a duration of 10 s
    // it becomes 10 s.
    return m_Duration > 0.0 ? std::clamp(seconds, 0.0, m_Duration) : std::max(seconds, 0.0);
}

CVideoFrame* CVideoClip::GetNextFrame()
{
    std::lock_guard<CKitLock> guard(m_Manager.Lock());
    const double now = m_Timer->GetTime();
    m_Now = ClampToDuration(now);
    // A frame whose successor is due as well is late: it is dropped.
    bool dropped = false;
    // With frames at 0.00, 0.04 and 0.08 s and the timer at 0.09, the first two are dropped and
    // the third is shown. The last one queued is never dropped by this loop, so a clip that lags
    // still has a picture.
    while (m_Ready.size() >= 2 && m_Ready[1]->m_Time <= now + kDueTolerance) {
        m_Ready.front()->m_State = CVideoFrame::State::Free;
        m_Ready.pop_front();
        dropped = true;
    }
    if (dropped)
        m_Manager.WakeWorkers();
    m_Shown = !m_Ready.empty() && m_Ready.front()->m_Time <= now + kDueTolerance ? m_Ready.front() : nullptr;
    return m_Shown;
}

void CVideoClip::PopFrame()
{
    std::lock_guard<CKitLock> guard(m_Manager.Lock());
    if (m_Shown == nullptr || m_Ready.empty() || m_Ready.front() != m_Shown)
        return;
    m_Shown->m_State = CVideoFrame::State::Free;
    m_Ready.pop_front();
    m_Shown = nullptr;
    m_Manager.WakeWorkers();
}

void CVideoClip::Seek(float seconds)
{
    const double time = ClampToDuration(seconds);
    {
        std::lock_guard<CKitLock> guard(m_Manager.Lock());
        // A worker may be decoding right now. Its frame is not in m_Ready and stays in the
        // decoding state until Publish sees the old generation and frees it.
        ++m_Generation;
        m_SeekPending = true;
        m_SeekTime = time;
        for (CVideoFrame* frame : m_Ready)
            frame->m_State = CVideoFrame::State::Free;
        m_Ready.clear();
        m_Shown = nullptr;
        m_PendingAudio.clear();
        m_VideoEnded = false;
        m_AudioEnded = !m_DecodesAudio;
        m_AudioSamples = SecondsToSamples(time, m_AudioRate);
        m_LastFrameTime = time;
        m_Now = time;
        m_Manager.WakeWorkers();
    }
    m_Timer->Seek(float(time));
}

void CVideoClip::Advance(float seconds)
{
    m_Timer->Update(seconds);
    PlanarAudio audio;
    {
        std::lock_guard<CKitLock> guard(m_Manager.Lock());
        audio.swap(m_PendingAudio);
        m_Now = ClampToDuration(m_Timer->GetTime());
        m_Manager.WakeWorkers();
    }
    if (m_Audio == nullptr || audio.empty() || audio[0].empty())
        return;
    std::vector<float*> channels;
    // The pointers lead into the local buffer, which goes away when Advance returns. Channels have
    // equal lengths, since the decoder appends the same count to each.
    for (std::vector<float>& samples : audio)
        channels.push_back(samples.data());
    m_Audio->InsertData(channels.data(), int(audio[0].size()));
}

CVideoFrame* CVideoClip::FreeFrame() const
{
    for (const std::unique_ptr<CVideoFrame>& frame : m_Frames)
        if (frame->m_State == CVideoFrame::State::Free)
            return frame.get();
    return nullptr;
}

double CVideoClip::AudioTarget() const
{
    // With the timer at 2.0 s and the last queued frame at 2.12 s, sound is wanted up to 2.62 s.
    return std::max(m_Now, m_LastFrameTime) + kAudioLead;
}

bool CVideoClip::NeedsWork() const
{
    if (m_Busy)
        return false;
    if (m_SeekPending)
        return true;
    if (!m_VideoEnded && FreeFrame() != nullptr)
        return true;
    // Compared in samples with the decoder's own rounding: 2.62 s at 44100 Hz is 115542 samples,
    // which the count can reach exactly.
    return m_DecodesAudio && !m_AudioEnded && m_AudioSamples < SecondsToSamples(AudioTarget(), m_AudioRate);
}

CVideoClip::WorkOrder CVideoClip::TakeWork()
{
    WorkOrder order;
    order.generation = m_Generation;
    // Taking the seek clears it here, so a Seek that comes while this order runs sets it anew for
    // the next one.
    if (m_SeekPending) {
        order.seek = true;
        order.seekTime = m_SeekTime;
        m_SeekPending = false;
    }
    if (!m_VideoEnded) {
        order.frame = FreeFrame();
        if (order.frame != nullptr)
            order.frame->m_State = CVideoFrame::State::Decoding;
    }
    if (m_DecodesAudio)
        order.audioUntil = AudioTarget();
    return order;
}

void CVideoClip::DoWork(WorkOrder& order)
{
    if (order.seek) {
        // At 10 frames a second, 0.7 s arrives from a float as 0.69999999 and divides to just
        // under 7; the added 1e-6 still gives frame 7.
        unsigned frame = unsigned(std::floor(order.seekTime / m_FrameDuration + 1e-6));
        // Seeking to the very end lands one past the last frame: 4 s at 25 frames a second gives
        // 100, and a count of 100 holds it to 99.
        if (m_FrameCount > 0)
            frame = std::min(frame, m_FrameCount - 1);
        m_Decoder->Seek(frame, order.seekTime, order.audio);
    }
    if (order.frame != nullptr)
        order.frameDecoded = m_Decoder->DecodeFrame(m_Mode, order.frame->GetBuffer(), order.frameNumber);
    // Sound that stops short of what was asked has nothing more to give:
    // asking again would only spin.
    const bool reached = !m_DecodesAudio || m_Decoder->DecodeAudio(order.audioUntil, order.audio);
    order.videoEnded = m_Decoder->VideoEnded();
    order.audioEnded = m_Decoder->AudioEnded() || !reached;
    order.audioSamples = m_Decoder->GetAudioSamples();
}

void CVideoClip::Publish(WorkOrder& order)
{
    const bool current = order.generation == m_Generation;
    // The frame leaves the decoding state on both paths; left in it, it would be lost to the
    // queue.
    if (order.frame != nullptr) {
        if (current && order.frameDecoded) {
            order.frame->m_State = CVideoFrame::State::Ready;
            order.frame->m_FrameNumber = order.frameNumber;
            order.frame->m_Time = order.frameNumber * m_FrameDuration;
            m_Ready.push_back(order.frame);
            m_LastFrameTime = order.frame->m_Time;
        } else {
            order.frame->m_State = CVideoFrame::State::Free;
        }
    }
    // A seek came meanwhile: what was decoded belongs to the old place.
    if (!current)
        return;
    // Only an order of the current generation may write these: an old end mark would stop the
    // decoding that a seek just asked for.
    m_VideoEnded = order.videoEnded;
    m_AudioEnded = order.audioEnded;
    m_AudioSamples = order.audioSamples;
    if (order.audio.empty())
        return;
    m_PendingAudio.resize(order.audio.size());
    for (size_t channel = 0; channel < order.audio.size(); ++channel)
        m_PendingAudio[channel].insert(m_PendingAudio[channel].end(), order.audio[channel].begin(),
                                       order.audio[channel].end());
}

} // namespace zu::platform::video
