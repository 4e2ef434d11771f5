#pragma once
// Where the time manager's milliseconds come from. The manager reads one
// IClock once per frame; the default reads the system's monotonic clock, and
// tests install a clock they step by hand so that no test waits on real time.
namespace zu::core {

class IClock
{
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary origin; only differences matter, and
    // they must never be negative (a monotonic source).
    virtual double Now() const = 0;
};

// Milliseconds per tick of the system's monotonic clock.
extern double g_Time;

// The monotonic clock of the system, in milliseconds: ticks times g_Time.
class CSystemClock : public IClock
{
public:
    double Now() const override;
};

// The one system clock, shared by every time manager that has no other.
IClock& SystemClock();

class CTime
{
public:
    // Milliseconds per tick of the system clock, as a record of its own.
    struct MachAbsTime
    {
        double m_Factor = 0.0;
        void Init();
    };
};

} // namespace zu::core
