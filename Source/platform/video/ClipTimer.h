#pragma once
// The clock of one clip, in seconds. A clip has one of its own, which the
// manager's Update advances; a clip with sound may be given another (its
// audio interface) whose time is the sound's play position. Only the thread
// that calls the manager's Update uses a timer.
namespace zu::platform::video {

class CClipTimer
{
public:
    virtual ~CClipTimer() = default;

    // Moves the time on by `seconds` unless paused.
    virtual void Update(float seconds);
    virtual void Pause() { m_Paused = true; }
    virtual void Play() { m_Paused = false; }
    // Sets the time.
    virtual void Seek(float seconds) { m_Time = seconds; }

    bool IsPaused() const { return m_Paused; }
    float GetTime() const { return m_Time; }

protected:
    float m_Time = 0.0f;
    bool m_Paused = false;
};

} // namespace zu::platform::video
